#include "scenes/world_builder.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/navigation/navigation_world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "persistence/data_manager.h"
#include "persistence/loader.h"
#include "presentation/info.h"
#include "presentation/load_failure.h"
#include "presentation/quick_save.h"
#include "scenes/species.h"

namespace myrmex {

namespace {

GameObject& widget(Scene& scene, const char* name, Transform& parent, RectTransform rect) {
  GameObject& o = scene.create(name, &parent);
  o.layer = 5;
  o.add_component<RectTransform>(rect);
  return o;
}

}  // namespace

void WorldBuilder::start() {
  Scene& s = scene();
  GameObject& screen = s.create("Loading_Screen");
  screen.layer = 5;
  Canvas& canvas = screen.add_component<Canvas>();
  canvas.sort_order = 100;
  Transform& root = screen.transform();
  widget(s, "Backdrop", root, RectTransform::stretched())
      .add_component<Image>(Vec4(0.07f, 0.06f, 0.05f, 1.f));
  const SpeciesLook& species = kSpecies[static_cast<size_t>(std::clamp(options.species, 0, 2))];
  widget(s, "Title", root, {{0.5f, 0.5f}, {0.f, 90.f}, {900.f, 90.f}})
      .add_component<Text>("Myrmex", 72);
  widget(s, "Species", root, {{0.5f, 0.5f}, {0.f, 20.f}, {900.f, 40.f}})
      .add_component<Text>(std::string(species.name), 30);
  widget(s, "Bar_Back", root, {{0.5f, 0.5f}, {0.f, -60.f}, {640.f, 22.f}})
      .add_component<Image>(Vec4(0.22f, 0.19f, 0.16f, 1.f));
  Image& bar = widget(s, "Bar", root, {{0.5f, 0.5f}, {0.f, -60.f}, {636.f, 18.f}})
                   .add_component<Image>(Vec4(0.86f, 0.62f, 0.22f, 1.f));
  bar.type = ImageType::Filled;
  bar.fill_method = FillMethod::Horizontal;
  Text& status = widget(s, "Status", root, {{0.5f, 0.5f}, {0.f, -100.f}, {900.f, 30.f}})
                     .add_component<Text>("", 22);
  screen_ = Ref<GameObject>(screen);
  bar_ = Ref<Image>(bar);
  status_ = Ref<Text>(status);
  start_routine(build());
}

void WorldBuilder::show_progress(float progress, const char* status) {
  progress_ = progress;
  if (bar_) bar_->set_fill_amount(progress);
  if (status_) status_->text = status;
}

void WorldBuilder::watch_the_load(Loader& loader) {
  Data_Manager* data = loader.data.get();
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
  world_.species = std::clamp(options.species, 0, static_cast<int>(kSpecies.size()) - 1);
  show_progress(0.05f, "Shaping the land");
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
  NavigationWorld& navigation = s.system<NavigationWorld>();
  navigation.set_cache_folder(navigation_cache);
  NavBuildReport report = navigation.build_from_scene();
  navigation_seconds_ = report.seconds;
  navigation_from_cache_ = report.from_cache;
  Loader& loader = build_loader(s, world_);
  watch_the_load(loader);
  place_insects(s, world_);
  show_progress(1.f, "");
  co_await next_frame();
  if (screen_) screen_->set_active(false);
  done_ = true;
}

}  // namespace myrmex
