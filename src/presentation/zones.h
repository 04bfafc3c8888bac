#pragma once
// Where the player stands, as the cameras, sky, light and sound see it. The surface zone and
// its complement, the leaving test, share their bounds (inclusive on both sides), so a player
// exactly on a bound passes both.

#include "engine/core/math.h"

namespace myrmex::zones {

// Over the open terrain: z >= 0 and 0 <= x <= 980.
inline bool in_surface_zone(Vec3 p) {
  return p.z >= 0.f && p.x >= 0.f && p.x <= 980.f;
}
// Leaving the surface: z <= 0 or x <= 0 or x >= 980.
inline bool passes_leaving_test(Vec3 p) {
  return p.z <= 0.f || p.x <= 0.f || p.x >= 980.f;
}
// Strictly inside the surface, as the sky and the terrain layer switch: z > 0 and 0 < x < 980.
inline bool strictly_on_surface(Vec3 p) {
  return p.z > 0.f && p.x > 0.f && p.x < 980.f;
}
// Under the open sky (full light, ambient sound): z > 20.
inline bool in_open_air(Vec3 p) {
  return p.z > 20.f;
}

}  // namespace myrmex::zones
