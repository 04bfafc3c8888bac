#pragma once
// The program's scenes: 0 the menu, 1..3 the game scenes of the three species.

#include <filesystem>

namespace myrmex {

class Engine;

struct SceneSetup {
  std::filesystem::path navigation_cache;  // empty: no cache
  uint32_t terrain_seed = 1;
  std::filesystem::path data_folder{};  // where the menu finds the saves; empty: none
};

void register_scenes(Engine& engine, const SceneSetup& setup);

}  // namespace myrmex
