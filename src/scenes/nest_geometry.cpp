#include "scenes/nest_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace myrmex {

void MeshData::add_triangle(Vec3 a, Vec3 b, Vec3 c) {
  auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c});
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

void MeshData::add_quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c, d});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void MeshData::append(const MeshData& other) {
  auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  for (uint32_t i : other.indices) indices.push_back(base + i);
}

namespace {

// Cross-section of a tunnel in its own frame: x across (right), y up. Floor first, then the
// right wall, the arch, the left wall; consecutive points form the faces.
std::vector<Vec2> tunnel_profile(float width, float height) {
  float half = width * 0.5f;
  float wall = height * 0.65f;
  std::vector<Vec2> profile{{-half, 0.f}, {half, 0.f}, {half, wall}};
  const int arch = 5;
  for (int i = 1; i < arch; ++i) {
    float a = static_cast<float>(i) / arch * std::numbers::pi_v<float>;
    profile.push_back({half * std::cos(a), wall + (height - wall) * std::sin(a)});
  }
  profile.push_back({-half, wall});
  profile.push_back({-half, 0.f});
  return profile;
}

}  // namespace

MeshData tunnel_mesh(const std::vector<Vec3>& path, float width, float height) {
  MeshData mesh;
  if (path.size() < 2) return mesh;
  const std::vector<Vec2> profile = tunnel_profile(width, height);
  // A frame per path point: forward along the path (averaged at joints), right level with the
  // ground.
  std::vector<std::vector<Vec3>> rings;
  for (size_t i = 0; i < path.size(); ++i) {
    Vec3 ahead = i == 0                 ? path[1] - path[0]
                 : i + 1 == path.size() ? path[i] - path[i - 1]
                                        : glm::normalize(path[i + 1] - path[i]) +
                                              glm::normalize(path[i] - path[i - 1]);
    Vec3 flat = math::normalized(Vec3(ahead.x, 0.f, ahead.z));
    Vec3 right = glm::cross(kVecUp, flat);
    std::vector<Vec3> ring;
    for (Vec2 p : profile) ring.push_back(path[i] + right * p.x + kVecUp * p.y);
    rings.push_back(std::move(ring));
  }
  for (size_t i = 0; i + 1 < rings.size(); ++i) {
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
      // profile runs left to right along the floor, so this order faces every quad inwards
      mesh.add_quad(rings[i][k], rings[i + 1][k], rings[i + 1][k + 1], rings[i][k + 1]);
    }
  }
  return mesh;
}

MeshData chamber_mesh(Vec3 centre, float radius, float wall_height, float dome_height,
                      const std::vector<ChamberDoor>& doors, int segments) {
  MeshData mesh;
  const float step = 2.f * std::numbers::pi_v<float> / static_cast<float>(segments);
  auto rim = [&](int i, float r, float y) {
    float a = step * static_cast<float>(i);
    return centre + Vec3(std::cos(a) * r, y, std::sin(a) * r);
  };
  auto in_door = [&](int i) {
    float a = step * (static_cast<float>(i) + 0.5f);
    Vec3 mid(std::cos(a), 0.f, std::sin(a));
    for (const ChamberDoor& door : doors) {
      Vec3 d = math::normalized(Vec3(door.direction.x, 0.f, door.direction.z));
      float along = radius * std::acos(std::clamp(glm::dot(mid, d), -1.f, 1.f));
      if (along < door.half_width + radius * step * 0.5f) return true;
    }
    return false;
  };
  const int rings = 4;
  for (int i = 0; i < segments; ++i) {
    int j = i + 1;
    // floor: fan from the centre, facing up
    mesh.add_triangle(centre, rim(j, radius, 0.f), rim(i, radius, 0.f));
    if (!in_door(i))
      mesh.add_quad(rim(i, radius, 0.f), rim(j, radius, 0.f), rim(j, radius, wall_height),
                    rim(i, radius, wall_height));
    // dome: rings from the wall top to the apex, facing down
    for (int r = 0; r < rings; ++r) {
      float a0 = static_cast<float>(r) / rings * std::numbers::pi_v<float> * 0.5f;
      float a1 = static_cast<float>(r + 1) / rings * std::numbers::pi_v<float> * 0.5f;
      float r0 = radius * std::cos(a0), r1 = radius * std::cos(a1);
      float y0 = wall_height + dome_height * std::sin(a0),
            y1 = wall_height + dome_height * std::sin(a1);
      if (r + 1 == rings) {
        mesh.add_triangle(rim(i, r0, y0), rim(j, r0, y0), centre + Vec3(0.f, y1, 0.f));
      } else {
        mesh.add_quad(rim(i, r0, y0), rim(j, r0, y0), rim(j, r1, y1), rim(i, r1, y1));
      }
    }
  }
  return mesh;
}

MeshBounds bounds_of(const MeshData& mesh) {
  MeshBounds b{Vec3(std::numeric_limits<float>::max()), Vec3(std::numeric_limits<float>::lowest())};
  for (Vec3 v : mesh.vertices) {
    b.min = glm::min(b.min, v);
    b.max = glm::max(b.max, v);
  }
  return b;
}

}  // namespace myrmex
