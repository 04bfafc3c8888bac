#include "scenes/nest_geometry.h"

#include <algorithm>
#include <array>
#include <cassert>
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

namespace {

// Where a door opens the chamber's wall: from where one side wall of its tunnel crosses the rim
// to where the other does, as (middle, half) angles. A tunnel that comes in aslant may start one
// side wall outside the rim; the cheek from the rim to that wall's start closes the gap.
struct DoorCut {
  Vec2 opening;
  std::vector<std::array<Vec2, 2>> cheeks;  // from the rim to a side wall's start, on the floor
};

DoorCut cut_of(const ChamberDoor& door, Vec3 centre, float radius) {
  const Vec2 c(centre.x, centre.z);
  const Vec2 from(door.line_from.x, door.line_from.z);
  const Vec2 to(door.line_to.x, door.line_to.z);
  const Vec2 heading = glm::normalize(to - from);
  const Vec2 side(-heading.y, heading.x);
  const float middle = std::atan2(from.y - c.y, from.x - c.x);  // towards the tunnel's end
  DoorCut cut;
  float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
  for (float s : {-1.f, 1.f}) {
    // where the wall line start + t * heading leaves the circle
    const Vec2 start = from + side * (s * door.half_width) - c;
    const float b = glm::dot(start, heading);
    const float disc = b * b - (glm::dot(start, start) - radius * radius);
    assert(disc >= 0.f && "a door's tunnel reaches the chamber's rim");
    const float t = -b + std::sqrt(disc);
    const Vec2 x = start + heading * t;
    if (t < 0.f) cut.cheeks.push_back({x + c, start + c});
    const float offset =
        std::remainder(std::atan2(x.y, x.x) - middle, 2.f * std::numbers::pi_v<float>);
    lo = std::min(lo, offset);
    hi = std::max(hi, offset);
  }
  cut.opening = {middle + (lo + hi) * 0.5f, (hi - lo) * 0.5f};
  return cut;
}

// Parts of the arc [from, to] (radians, increasing) outside the door openings.
std::vector<Vec2> arc_outside(float from, float to, const std::vector<Vec2>& openings) {
  std::vector<Vec2> kept{{from, to}};
  for (Vec2 opening : openings) {  // middle, half angle
    std::vector<Vec2> rest;
    for (Vec2 part : kept) {
      const float offset = std::remainder(part.x - opening.x, 2.f * std::numbers::pi_v<float>);
      const float end = offset + (part.y - part.x);
      if (end <= -opening.y || offset >= opening.y) {
        rest.push_back(part);
        continue;
      }
      if (offset < -opening.y) rest.push_back({part.x, part.x + (-opening.y - offset)});
      if (end > opening.y) rest.push_back({part.y - (end - opening.y), part.y});
    }
    kept = std::move(rest);
  }
  std::erase_if(kept, [](Vec2 part) { return part.y - part.x < 1e-4f; });
  return kept;
}

}  // namespace

MeshData chamber_mesh(Vec3 centre, float radius, float wall_height, float dome_height,
                      const std::vector<ChamberDoor>& doors, int segments) {
  MeshData mesh;
  const float step = 2.f * std::numbers::pi_v<float> / static_cast<float>(segments);
  auto at = [&](float a, float r, float y) {
    return centre + Vec3(std::cos(a) * r, y, std::sin(a) * r);
  };
  auto rim = [&](int i, float r, float y) { return at(step * static_cast<float>(i), r, y); };
  // A door opens the wall exactly where the tunnel's side walls meet the rim: a wider gap would
  // let whatever rolls along the wall out beside the tunnel, where there is no floor.
  std::vector<Vec2> openings;
  for (const ChamberDoor& door : doors) {
    const DoorCut cut = cut_of(door, centre, radius);
    openings.push_back(cut.opening);
    for (const auto& cheek : cut.cheeks) {
      const Vec3 a(cheek[0].x, centre.y, cheek[0].y), b(cheek[1].x, centre.y, cheek[1].y);
      const Vec3 up(0.f, wall_height, 0.f);
      // facing the chamber's middle, as the rest of the wall does
      const bool flip = glm::dot(glm::cross(b - a, up), centre - a) < 0.f;
      if (flip)
        mesh.add_quad(b, a, a + up, b + up);
      else
        mesh.add_quad(a, b, b + up, a + up);
    }
  }
  const int rings = 4;
  for (int i = 0; i < segments; ++i) {
    int j = i + 1;
    // floor: fan from the centre, facing up
    mesh.add_triangle(centre, rim(j, radius, 0.f), rim(i, radius, 0.f));
    for (Vec2 part :
         arc_outside(step * static_cast<float>(i), step * static_cast<float>(j), openings))
      mesh.add_quad(at(part.x, radius, 0.f), at(part.y, radius, 0.f),
                    at(part.y, radius, wall_height), at(part.x, radius, wall_height));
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

ChamberDoor door_of_tunnel(Vec3 centre, const std::vector<Vec3>& path, float half_width) {
  auto flat = [&](Vec3 p) { return glm::length(Vec2(p.x - centre.x, p.z - centre.z)); };
  const bool front = flat(path.front()) <= flat(path.back());
  const Vec3 end = front ? path.front() : path.back();
  const Vec3 next = front ? path[1] : path[path.size() - 2];
  return {half_width, end, next};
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
