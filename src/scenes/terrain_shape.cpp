#include "scenes/terrain_shape.h"

#include <algorithm>
#include <cmath>

#include <stb_perlin.h>

#include "scenes/world_layout.h"

namespace myrmex {

namespace {

float smoothstep(float edge0, float edge1, float x) {
  float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

// Distance from p to the segment a-b on the ground plane, and the segment parameter.
float distance_to_segment(Vec2 p, Vec2 a, Vec2 b, float& t) {
  Vec2 ab = b - a;
  t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
  return glm::length(p - (a + ab * t));
}

}  // namespace

TerrainShape::TerrainShape(uint32_t seed)
    : seed_(static_cast<int>(seed & 0xff)), tunnel_path_(layout::entrance_tunnel_path()) {
  Vec3 e = layout::kNestEntrance;
  offset_ = e.y - (hills(e.x, e.z) + ridge(e.z));
}

float TerrainShape::hills(float x, float z) const {
  float broad = stb_perlin_fbm_noise3(x / 480.f, 0.5f, z / 480.f, 2.f, 0.5f, 4);
  float small = stb_perlin_noise3_seed(x / 90.f, 1.5f, z / 90.f, 0, 0, 0, seed_);
  float shift = static_cast<float>(seed_) * 37.f;
  float seeded =
      stb_perlin_fbm_noise3((x + shift) / 260.f, 2.5f, (z - shift) / 260.f, 2.f, 0.5f, 3);
  // the far edges rise a little, so the land reads as a valley
  float rim = 14.f * (smoothstep(60.f, 0.f, x) + smoothstep(940.f, 1000.f, x) +
                      smoothstep(940.f, 1000.f, z));
  return 100.f + 16.f * broad + 9.f * seeded + 2.5f * small + rim;
}

float TerrainShape::ridge(float z) const {
  // a foot slope, then a steep bank above the entrance: the nest lies beyond it
  return 5.f * smoothstep(80.f, 18.f, z) + 13.f * smoothstep(30.f, 4.f, z);
}

float TerrainShape::entrance_cut(float x, float z, float h) const {
  const Vec3 e = layout::kNestEntrance;
  // a level spot in front of the mouth
  float d = glm::length(Vec2(x - e.x, z - e.z));
  h = glm::mix(h, e.y, smoothstep(14.f, 5.f, d) * smoothstep(6.f, 19.f, z));
  // the cut that holds the entrance tunnel: below the tunnel floor, a little wider than the tunnel
  // open towards the mouth only: nothing changes behind it, where most of the land lies
  const float open = smoothstep(e.z + 0.5f, e.z - 2.f, z);
  if (open == 0.f) return h;
  const std::vector<Vec3>& path = tunnel_path_;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    float t;
    float across =
        distance_to_segment({x, z}, {path[i].x, path[i].z}, {path[i + 1].x, path[i + 1].z}, t);
    if (path[i].z > 0.f || path[i + 1].z > 0.f) {
      // level with the tunnel floor at the mouth, a little below it inside the bank
      float floor = glm::mix(path[i].y, path[i + 1].y, t) - 0.4f * smoothstep(16.5f, 13.f, z);
      float weight =
          smoothstep(layout::kTunnelWidth * 0.5f + 3.f, layout::kTunnelWidth * 0.5f + 0.5f, across);
      // only where the ground stands above the tunnel floor
      if (h > floor) h = glm::mix(h, floor, weight * open);
    }
  }
  return h;
}

float TerrainShape::height(float x, float z) const {
  return entrance_cut(x, z, land_height(x, z));
}

std::vector<float> TerrainShape::heightmap(int resolution, float size) const {
  std::vector<float> heights(static_cast<size_t>(resolution) * resolution);
  float step = size / static_cast<float>(resolution - 1);
  for (int zi = 0; zi < resolution; ++zi)
    for (int xi = 0; xi < resolution; ++xi)
      heights[static_cast<size_t>(zi) * resolution + xi] = height(xi * step, zi * step);
  return heights;
}

}  // namespace myrmex
