#pragma once
// The 32 object layers: fixed names, masks, and the matrix of which layers touch which.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace myrmex {

using LayerMask = uint32_t;

namespace layers {
inline constexpr int kDefault = 0;
inline constexpr int kTransparentFX = 1;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kWater = 4;
inline constexpr int kUI = 5;
inline constexpr int kMarkers = 8;     // pheromone markers
inline constexpr int kNestPieces = 9;  // chambers and tunnels
inline constexpr int kAnts = 10;
inline constexpr int kTerrain = 11;
inline constexpr int kNest = 12;
inline constexpr int kInsects = 13;
inline constexpr int kBuilder = 14;
inline constexpr int kGround = 15;    // the second terrain layer
inline constexpr int kBiteAway = 17;  // objects the player bites away whole

inline constexpr LayerMask kAllLayers = 0xffffffffu;
inline constexpr LayerMask kNoLayers = 0u;
// What a ray sees unless told otherwise: everything but the ignore-raycast layer.
inline constexpr LayerMask kDefaultRaycastLayers = ~(1u << kIgnoreRaycast);
}  // namespace layers

class Layers {
 public:
  static constexpr int kCount = 32;
  // "" for an unnamed or out-of-range layer.
  static std::string_view layer_to_name(int layer);
  // -1 for an unknown name.
  static int name_to_layer(std::string_view name);
  // Mask of the named layers; unknown names add nothing.
  static LayerMask get_mask(std::initializer_list<std::string_view> names);
  static constexpr LayerMask mask(int layer) {
    return layer >= 0 && layer < kCount ? 1u << layer : 0u;
  }
  static constexpr bool contains(LayerMask mask, int layer) {
    return (mask & Layers::mask(layer)) != 0;
  }
};

// Symmetric: whether objects on two layers collide and report contacts. All pairs do by default.
class LayerCollisionMatrix {
 public:
  LayerCollisionMatrix() { rows_.fill(layers::kAllLayers); }
  void set(int a, int b, bool collide);
  bool collides(int a, int b) const { return (rows_[index(a)] & Layers::mask(b)) != 0; }
  LayerMask row(int layer) const { return rows_[index(layer)]; }

 private:
  static int index(int layer) { return layer >= 0 && layer < Layers::kCount ? layer : 0; }
  std::array<LayerMask, Layers::kCount> rows_{};
};

}  // namespace myrmex
