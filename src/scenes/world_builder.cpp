/*
 * Builds the world in a coroutine whose stages fill one shared GameWorld. The loading screen is
 * made on awake, and start launches the routine, which shapes the terrain, digs the nest, adds
 * surroundings and inhabitants, and then builds navigation from the resulting scene. The loader
 * and the insects come last, after the mesh.
 */
#include "scenes/world_builder.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/navigation/navigation_world.h"
#include "engine/ui/graphic.h"
#include "persistence/data_manager.h"
#include "persistence/loader.h"
#include "presentation/info.h"
#include "presentation/load_failure.h"
#include "presentation/loading_screen.h"
#include "presentation/quick_save.h"
#include "scenes/loading_screen.h"
#include "scenes/species.h"

namespace myrmex {

void WorldBuilder::awake() {
  // at once, so that the scene's first picture is already the loading screen
  const SpeciesLook& species = kSpecies[static_cast<size_t>(std::clamp(options.species, 0, 2))];
  Loading_Screen& screen =
      build_loading_screen(scene(), "Loading_Screen", std::string(species.name));
  screen_ = Ref<GameObject>(screen.game_object());
  loading_ = Ref<Loading_Screen>(screen);
}

void WorldBuilder::start() {
  start_routine(build());
}

// Keeps the raw value for progress() but scales the bar by loader_from, so the building fills only
// that part of it. With loader_from at 0.5, a progress of 0.6 would show as 0.3. Does nothing to
// the bar once the screen is gone.
void WorldBuilder::show_progress(float progress, const char* status) {
  progress_ = progress;
  if (Loading_Screen* screen = loading_.get()) screen->show(screen->loader_from * progress, status);
}

void WorldBuilder::watch_the_load(Loader& loader) {
  Data_Manager* data = loader.data.get();
  // Without a data manager neither the failure handling nor the quick save is attached.
  if (!data) return;
  Load_Failure& failure = game_object().add_component<Load_Failure>();
  failure.loader = Ref<Loader>(loader);
  failure.screen = screen_;
  Quick_Save& save = data->game_object().add_component<Quick_Save>();
  save.data = Ref<Data_Manager>(*data);
  save.loader = Ref<Loader>(loader);
  if (world_.info) save.msg_system = world_.info->get_component<Info>();
}

Routine WorldBuilder::build() {
  Scene& s = scene();
  // Out-of-range options are pulled to the nearest entry, so -1 picks species 0.
  world_.species = std::clamp(options.species, 0, static_cast<int>(kSpecies.size()) - 1);
  show_progress(0.05f, "Shaping the land");
  // Giving up the frame here lets the new status appear before the next stage's work holds the
  // frame.
  co_await next_frame();
  world_.terrain = build_terrain(s, options.terrain_seed);
  show_progress(0.35f, "Digging the nest");
  co_await next_frame();
  build_nest(s, world_);
  build_surroundings(s, world_);
  show_progress(0.5f, "Hatching the creatures");
  co_await next_frame();
  build_inhabitants(s, world_);
  show_progress(0.6f, "Laying out the paths");
  co_await next_frame();
  // The mesh is made from what stands in the scene, so whatever should shape it has to be built
  // above this point.
  NavigationWorld& navigation = s.system<NavigationWorld>();
  navigation.set_cache_folder(navigation_cache);
  NavBuildReport report = navigation.build_from_scene();
  navigation_seconds_ = report.seconds;
  navigation_from_cache_ = report.from_cache;
  Loader& loader = build_loader(s, world_);
  watch_the_load(loader);
  place_insects(s, world_);
  show_progress(1.f, "The world stands");
  // the screen stays up, following the loader, until the colony exists
  if (Loading_Screen* screen = loading_.get()) screen->follow(loader);
  co_await next_frame();
  // Set a frame after progress() reaches 1, so a full progress value does not yet mean done().
  done_ = true;
}

}  // namespace myrmex
