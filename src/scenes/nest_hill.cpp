#include "scenes/nest_hill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/mesh_library.h"
#include "scenes/build_helpers.h"
#include "scenes/nest_geometry.h"
#include "scenes/terrain_shape.h"
#include "scenes/world_layout.h"

namespace myrmex {

namespace {

// The hill's vertices over the entrance tunnel, raised to keep above its roof: the first rows
// beyond the terrain's edge fall into the cut above the tunnel and would pass through it, and
// drawn there they stand between the ant at the tunnel's bend and a camera behind it.
std::vector<bool> raise_over_tunnel(std::vector<Vec3>& vertices, float reach, float clearance) {
  const std::vector<Vec3> tunnel = layout::entrance_tunnel_path();
  std::vector<bool> raised(vertices.size(), false);
  for (size_t k = 0; k < vertices.size(); ++k) {
    Vec3& v = vertices[k];
    for (size_t i = 0; i + 1 < tunnel.size(); ++i) {
      const Vec2 a(tunnel[i].x, tunnel[i].z), ab = Vec2(tunnel[i + 1].x, tunnel[i + 1].z) - a;
      const float t = std::clamp(glm::dot(Vec2(v.x, v.z) - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
      if (glm::length(Vec2(v.x, v.z) - (a + ab * t)) > reach) continue;
      const float roof = glm::mix(tunnel[i].y, tunnel[i + 1].y, t) + layout::kTunnelHeight;
      if (v.y < roof + clearance) {
        v.y = roof + clearance;
        raised[k] = true;
      }
    }
  }
  return raised;
}

// Where the tunnel's shell cuts the upright plane z = `z`: per x, its floor and its ceiling.
struct TunnelCut {
  std::vector<std::pair<Vec2, Vec2>> segments;  // (x, y) ends

  TunnelCut(const MeshData& tunnel, float z) {
    for (size_t i = 0; i + 2 < tunnel.indices.size(); i += 3) {
      std::vector<Vec2> ends;
      for (int e = 0; e < 3; ++e) {
        const Vec3 a = tunnel.vertices[tunnel.indices[i + e]];
        const Vec3 b = tunnel.vertices[tunnel.indices[i + (e + 1) % 3]];
        if ((a.z - z) * (b.z - z) > 0.f || a.z == b.z) continue;
        const Vec3 p = glm::mix(a, b, (z - a.z) / (b.z - a.z));
        ends.push_back({p.x, p.y});
      }
      if (ends.size() >= 2) segments.push_back({ends[0], ends[1]});
    }
  }
  std::optional<std::pair<float, float>> at(float x) const {
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (const auto& [a, b] : segments) {
      if ((a.x - x) * (b.x - x) > 0.f) continue;
      if (a.x == b.x) {
        lo = std::min({lo, a.y, b.y});
        hi = std::max({hi, a.y, b.y});
        continue;
      }
      const float y = glm::mix(a.y, b.y, (x - a.x) / (b.x - a.x));
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
    if (lo > hi) return std::nullopt;
    return std::pair{lo, hi};
  }
};

// The hill's face where the tunnel goes in: the upright plane z = `z` across [x_from, x_to], from
// under the terrain up to the raised hill's edge there (`edge`), open where the tunnel passes.
// Without it a look from the meadow under the raised edge runs on inside the hill to the sky.
void add_tunnel_mouth(MeshGeometry& hill, const TerrainShape& shape, float z, float x_from,
                      float x_to, const std::function<float(float)>& edge) {
  constexpr float kColumn = 0.1f;  // metres; the opening's outline is followed this closely
  constexpr float kUnderGround = 0.5f;
  const TunnelCut cut(
      tunnel_mesh(layout::entrance_tunnel_path(), layout::kTunnelWidth, layout::kTunnelHeight), z);
  // one upright quad per column and band, facing the meadow (+z)
  auto band = [&](float xa, float xb, float a_lo, float a_hi, float b_lo, float b_hi) {
    if (a_hi <= a_lo && b_hi <= b_lo) return;
    const auto first = static_cast<uint32_t>(hill.vertices.size());
    hill.vertices.insert(hill.vertices.end(),
                         {Vec3(xa, a_lo, z), Vec3(xb, b_lo, z), Vec3(xb, std::max(b_hi, b_lo), z),
                          Vec3(xa, std::max(a_hi, a_lo), z)});
    hill.indices.insert(hill.indices.end(),
                        {first, first + 1, first + 2, first, first + 2, first + 3});
  };
  const int columns = static_cast<int>(std::ceil((x_to - x_from) / kColumn));
  for (int c = 0; c < columns; ++c) {
    const float xa = x_from + c * kColumn, xb = std::min(x_to, xa + kColumn);
    const float ground_a = shape.height(xa, z) - kUnderGround;
    const float ground_b = shape.height(xb, z) - kUnderGround;
    const auto open_a = cut.at(xa), open_b = cut.at(xb);
    // a column the tunnel's wall passes through is closed: the face reaches the wall
    if (open_a && open_b) {
      band(xa, xb, ground_a, open_a->first, ground_b, open_b->first);
      band(xa, xb, open_a->second, edge(xa), open_b->second, edge(xb));
    } else {
      band(xa, xb, ground_a, edge(xa), ground_b, edge(xb));
    }
  }
}

}  // namespace

// The hill the nest lies in, beyond the terrain's edge: drawn only (on the distant-terrain
// layer), its faces look outwards, so it hides the nest from the surface and vanishes from
// inside the nest and from the nest camera, which leaves that layer out.
void build_nest_hill(Scene& scene, const TerrainShape& shape, uint32_t seed) {
  constexpr float kHillOverTunnel = 0.6f;  // the hill over the tunnel's roof, metres
  const float x0 = 360.f, x1 = 580.f, z0 = -75.f, z1 = 3.f, step = 2.f;
  auto height = [&](float x, float z) {
    // beyond the edge the hill closes over the tunnel: no gully there
    float edge = z > 0.f ? shape.height(x, z) : shape.land_height(x, 0.f);
    // a crown over the chambers, sinking away beyond them
    float dx = (x - 462.f) / 60.f, dz = (z + 16.f) / 34.f;
    float crown = 132.f + 5.f * std::max(0.f, 1.f - dx * dx - dz * dz);
    float fall =
        std::clamp(std::min({(x - x0) / 50.f, (x1 - x) / 50.f, (z - z0) / 22.f}), 0.f, 1.f);
    fall = fall * fall * (3.f - 2.f * fall);
    // the crown rises out of the terrain's edge instead of standing on it like a wall
    float rise = std::clamp(-z / 9.f, 0.f, 1.f);
    rise = rise * rise * (3.f - 2.f * rise);
    float top =
        glm::mix(edge, std::max(edge, crown), rise) * fall + layout::kNestHillRim * (1.f - fall);
    return z > 0.f ? edge - 0.3f * z : top;
  };
  auto mesh = std::make_shared<MeshGeometry>();
  const int nx = static_cast<int>((x1 - x0) / step) + 1,
            nz = static_cast<int>((z1 - z0) / step) + 1;
  for (int iz = 0; iz < nz; ++iz)
    for (int ix = 0; ix < nx; ++ix) {
      float x = x0 + ix * step, z = z0 + iz * step;
      mesh->vertices.push_back({x, height(x, z), z});
    }
  for (int iz = 0; iz + 1 < nz; ++iz)
    for (int ix = 0; ix + 1 < nx; ++ix) {
      auto i = static_cast<uint32_t>(iz * nx + ix);
      auto n = static_cast<uint32_t>(nx);
      mesh->indices.insert(mesh->indices.end(), {i, i + n, i + 1, i + 1, i + n, i + n + 1});
    }
  const std::vector<bool> raised =
      raise_over_tunnel(mesh->vertices, layout::kTunnelWidth * 0.5f + step, kHillOverTunnel);
  // The rows under the terrain close the drawn seam; over the tunnel the terrain's cut is the
  // way in, so there the seam stays open and the hill's face closes it. They stand in nobody's
  // way: no collider.
  auto under_terrain = [&](const uint32_t* corner) {
    return std::any_of(corner, corner + 3, [&](uint32_t k) { return mesh->vertices[k].z > step; });
  };
  auto shape_of_hill = std::make_shared<TriangleMesh>();
  shape_of_hill->vertices = mesh->vertices;
  std::vector<uint32_t> drawn;
  for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
    const uint32_t* corner = mesh->indices.data() + i;
    if (!under_terrain(corner))
      shape_of_hill->indices.insert(shape_of_hill->indices.end(), corner, corner + 3);
    if (!under_terrain(corner) ||
        std::none_of(corner, corner + 3, [&](uint32_t k) { return static_cast<bool>(raised[k]); }))
      drawn.insert(drawn.end(), corner, corner + 3);
  }
  mesh->indices = std::move(drawn);
  // the face stands on the first row over the terrain, under the raised edge of the hill
  const int front = static_cast<int>(std::ceil(-z0 / step));
  const float front_z = z0 + front * step;
  float raised_from = x1, raised_to = x0;
  for (int ix = 0; ix < nx; ++ix)
    if (raised[static_cast<size_t>(front * nx + ix)]) {
      raised_from = std::min(raised_from, x0 + (ix - 1) * step);
      raised_to = std::max(raised_to, x0 + (ix + 1) * step);
    }
  auto edge = [&](float x) {
    const float at = std::clamp((x - x0) / step, 0.f, static_cast<float>(nx - 1));
    const int left = std::min(static_cast<int>(at), nx - 2);
    return glm::mix(mesh->vertices[static_cast<size_t>(front * nx + left)].y,
                    mesh->vertices[static_cast<size_t>(front * nx + left + 1)].y,
                    at - static_cast<float>(left));
  };
  if (raised_from < raised_to)
    add_tunnel_mouth(*mesh, shape, front_z, raised_from, raised_to, edge);
  mesh->ground = true;
  // its shape follows the land's seed, so the name does too
  const std::string name = "nest_hill#" + std::to_string(seed);
  scene.service<MeshLibrary>().add(name, mesh);
  // drawn as ground, so it is ground: the player walks over the crest onto it
  GameObject& hill = build::object(scene, "Nest_Hill", nullptr, {}, layers::kGround, "terrain");
  hill.add_component<MeshCollider>(shape_of_hill);
  build::renderer(hill, name, {1.f, 1.f, 1.f, 1.f}, Vec3((x1 - x0) * 0.5f, 30.f, (z1 - z0) * 0.5f),
                  Vec3((x0 + x1) * 0.5f, 115.f, (z0 + z1) * 0.5f));
}

}  // namespace myrmex
