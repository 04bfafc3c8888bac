#pragma once
// WorldBuilder: builds a game scene's world in stages over the first frames, behind a loading
// screen with a progress bar, and then builds (or loads from the cache) the navigation mesh. The
// screen then follows the Loader, which hides it once the colony exists.

#include <filesystem>

#include "engine/core/component.h"
#include "scenes/game_world.h"

namespace myrmex {

class Loader;
class Loading_Screen;

class WorldBuilder final : public ComponentOf<WorldBuilder> {
 public:
  WorldBuilder() = default;
  WorldBuilder(WorldOptions options, std::filesystem::path navigation_cache)
      : options(options), navigation_cache(std::move(navigation_cache)) {}
  WorldBuilder(const WorldBuilder& other)
      : ComponentOf(other), options(other.options), navigation_cache(other.navigation_cache) {}

  WorldOptions options;
  std::filesystem::path navigation_cache;  // empty: build the mesh every time

  // Of the world's building (the loading screen's bar goes on with the Loader's work).
  float progress() const { return progress_; }
  // The world stands; the Loader populates it 1.3 s after.
  bool done() const { return done_; }
  const GameWorld& world() const { return world_; }
  GameWorld& world() { return world_; }
  double navigation_seconds() const { return navigation_seconds_; }
  bool navigation_from_cache() const { return navigation_from_cache_; }

  void awake() override;
  void start() override;

 private:
  Routine build();
  void show_progress(float progress, const char* status);
  // The loading screen comes back if the saved game fails to load; F5 saves the game.
  void watch_the_load(Loader& loader);

  GameWorld world_;
  float progress_ = 0.f;
  bool done_ = false;
  double navigation_seconds_ = 0.0;
  bool navigation_from_cache_ = false;
  Ref<GameObject> screen_;
  Ref<Loading_Screen> loading_;
};

}  // namespace myrmex
