/*
 * Translates between layer numbers and names through one table built at compile time and edits the
 * collision matrix, answering bad input with an empty name, -1 or no change.
 */
#include "engine/physics/layers.h"

namespace myrmex {

namespace {
constexpr std::array<std::string_view, Layers::kCount> kNames = [] {
  std::array<std::string_view, Layers::kCount> names{};
  names[layers::kDefault] = "Default";
  names[layers::kTransparentFX] = "TransparentFX";
  names[layers::kIgnoreRaycast] = "Ignore Raycast";
  names[layers::kWater] = "Water";
  names[layers::kUI] = "UI";
  names[layers::kMarkers] = "Pheromone";
  names[layers::kNestPieces] = "NestPiece";
  names[layers::kAnts] = "ants";
  names[layers::kTerrain] = "Terrain";
  names[layers::kNest] = "nest";
  names[layers::kInsects] = "Insect";
  names[layers::kBuilder] = "builder";
  names[layers::kGround] = "Ground";
  names[layers::kBiteAway] = "BiteAway";
  return names;
}();
}  // namespace

std::string_view Layers::layer_to_name(int layer) {
  return layer >= 0 && layer < kCount ? kNames[layer] : std::string_view{};
}

int Layers::name_to_layer(std::string_view name) {
  // Unnamed layers hold empty strings, so without this check an empty name would match layer 3,
  // the first gap.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (kNames[i] == name) return i;
  return -1;
}

LayerMask Layers::get_mask(std::initializer_list<std::string_view> names) {
  LayerMask result = 0;
  for (std::string_view name : names) result |= mask(name_to_layer(name));
  return result;
}

void LayerCollisionMatrix::set(int a, int b, bool collide) {
  if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) return;
  // collides(a, b) reads only row a, so both rows must change together: set(8, 10, false) clears
  // bit 10 of row 8 and bit 8 of row 10.
  if (collide) {
    rows_[a] |= Layers::mask(b);
    rows_[b] |= Layers::mask(a);
  } else {
    rows_[a] &= ~Layers::mask(b);
    rows_[b] &= ~Layers::mask(a);
  }
}

}  // namespace myrmex
