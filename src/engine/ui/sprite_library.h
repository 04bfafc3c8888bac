#pragma once
// Sprites made by scene code (the icons of the panels): small RGBA images. An Image whose
// `sprite` names an entry here is drawn with it, tinted by its colour.

#include <cstdint>
#include <vector>

#include "engine/core/asset_library.h"

namespace myrmex {

struct SpriteImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // rows from the top, 4 bytes a pixel
};

using SpriteLibrary = AssetLibrary<SpriteImage>;

}  // namespace myrmex
