#include "render/object_models.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include <glm/gtc/constants.hpp>

namespace myrmex::render {

namespace {

const Vec3 kWhite{1.f};
const Vec3 kDark{0.3f};

struct Cut {
  int segments, rings;
};

Cut cut_for(int detail) {
  const int segments = 8 + 2 * std::clamp(detail, 0, 5);
  return {segments, segments / 2 + 1};
}

MeshData shaded(MeshData mesh, Vec3 shade) {
  mesh.set_colour(shade);
  return mesh;
}

// A repeatable pseudo-random value in -1..1 from a position (no state: the same point always
// gets the same value, so seams where vertices coincide stay closed).
float hash_noise(Vec3 p, float seed) {
  const float h = std::sin(glm::dot(p, Vec3(12.9898f, 78.233f, 37.719f)) + seed) * 43758.5453f;
  return 2.f * (h - std::floor(h)) - 1.f;
}

// Every triangle gets its own vertices with the face normal: a chipped, faceted look.
MeshData faceted(const MeshData& mesh) {
  MeshData out;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    Vertex a = mesh.vertices[mesh.indices[i]], b = mesh.vertices[mesh.indices[i + 1]],
           c = mesh.vertices[mesh.indices[i + 2]];
    const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::length(n) < 1e-9f) continue;
    a.normal = b.normal = c.normal = glm::normalize(n);
    const auto base = static_cast<uint32_t>(out.vertices.size());
    out.vertices.insert(out.vertices.end(), {a, b, c});
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2});
  }
  return out;
}

// A sphere pushed in and out by `roughness` along its normals.
MeshData lump(int segments, int rings, float roughness, float seed) {
  MeshData mesh = make_sphere(0.5f, segments, rings);
  for (Vertex& v : mesh.vertices)
    v.position *= 1.f + roughness * hash_noise(glm::round(v.position * 1000.f) / 1000.f, seed);
  return faceted(mesh);
}

// Scales uniformly so that the largest side is `size` and centres the bounds on the origin.
MeshData fit(MeshData mesh, float size = 1.f) {
  const Vec3 lo = mesh.min_corner(), hi = mesh.max_corner();
  const Vec3 extent = hi - lo;
  const float k = size / std::max({extent.x, extent.y, extent.z, 1e-6f});
  const Vec3 centre = 0.5f * (lo + hi);
  for (Vertex& v : mesh.vertices) v.position = (v.position - centre) * k;
  return mesh;
}

// A ring of `tube` thickness around y with outer radius 0.5.
MeshData make_torus(float tube, int segments, int sides) {
  MeshData mesh;
  const float major = 0.5f - tube;
  const float tau = glm::two_pi<float>();
  for (int i = 0; i <= segments; ++i) {
    const float a = tau * static_cast<float>(i) / static_cast<float>(segments);
    const Vec3 radial(std::cos(a), 0.f, std::sin(a));
    for (int j = 0; j <= sides; ++j) {
      const float b = tau * static_cast<float>(j) / static_cast<float>(sides);
      Vertex v;
      v.normal = radial * std::cos(b) + kVecUp * std::sin(b);
      v.position = radial * major + v.normal * tube;
      mesh.vertices.push_back(v);
    }
  }
  const auto row = static_cast<uint32_t>(sides + 1);
  for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i)
    for (uint32_t j = 0; j < static_cast<uint32_t>(sides); ++j) {
      const uint32_t a = i * row + j, b = a + 1, c = a + row, d = c + 1;
      mesh.indices.insert(mesh.indices.end(), {a, b, c, b, d, c});
    }
  return mesh;
}

// A wedge of fruit: a triangular prism, the rounded skin side darker.
MeshData make_wedge() {
  MeshData mesh;
  auto face = [&mesh](std::initializer_list<Vec3> corners, Vec3 shade) {
    const Vec3* c = corners.begin();
    const Vec3 n = glm::normalize(glm::cross(c[1] - c[0], c[2] - c[0]));
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    for (const Vec3& p : corners) mesh.vertices.push_back({p, n, shade, 0.f});
    for (uint32_t i = 1; i + 1 < corners.size(); ++i)
      mesh.indices.insert(mesh.indices.end(), {base, base + i, base + i + 1});
  };
  // Cross-section in x-y: the core edge at the bottom, skin on the top; length along z.
  const Vec3 a(0.f, -0.3f, 0.f), b(-0.45f, 0.25f, 0.f), c(0.45f, 0.25f, 0.f);
  const Vec3 z(0.f, 0.f, 0.5f);
  face({a - z, b - z, c - z}, kWhite);                          // back end
  face({a + z, c + z, b + z}, kWhite);                          // front end
  face({a - z, a + z, b + z, b - z}, kWhite);                   // cut face, left
  face({a - z, c - z, c + z, a + z}, kWhite);                   // cut face, right
  face({b - z, b + z, c + z, c - z}, Vec3(0.7f, 0.45f, 0.4f));  // skin
  return mesh;
}

MeshData make_wings(Cut cut) {
  MeshData mesh;
  for (float side : {-1.f, 1.f}) {
    // Fore wing and a smaller hind wing, each a thin ellipse angled back from the root.
    mesh.append(shaded(make_sphere(0.5f, cut.segments, cut.rings), kWhite),
                placement({side * 0.26f, 0.f, -0.08f}, {0.5f, 0.02f, 0.26f},
                          math::angle_axis(side * -28.f, kVecUp)));
    mesh.append(shaded(make_sphere(0.5f, cut.segments, cut.rings), Vec3(0.92f)),
                placement({side * 0.2f, -0.005f, -0.28f}, {0.36f, 0.018f, 0.18f},
                          math::angle_axis(side * -48.f, kVecUp)));
    // A darker leading vein.
    mesh.append(
        shaded(make_cylinder(0.5f, 1.f, 4), Vec3(0.55f)),
        segment_placement({side * 0.02f, 0.01f, 0.f}, {side * 0.5f, 0.01f, -0.2f}, Vec2(0.018f)));
  }
  return fit(mesh);
}

MeshData make_larva(Cut cut) {
  MeshData mesh;
  // Segments along a gentle C-curve, fattest in the middle, a small brown head in front.
  const int segments = 7;
  for (int i = 0; i < segments; ++i) {
    const float t = static_cast<float>(i) / (segments - 1);
    const float angle = (t - 0.5f) * 1.6f;
    const Vec3 centre(0.f, 0.25f * std::cos(angle), 0.6f * std::sin(angle));
    const float r = 0.22f + 0.08f * std::sin(t * glm::pi<float>());
    mesh.append(shaded(make_sphere(0.5f, cut.segments, cut.rings), i % 2 ? Vec3(0.92f) : kWhite),
                placement(centre, {r * 1.9f, r * 1.7f, r * 1.5f},
                          math::angle_axis(glm::degrees(angle), kVecRight)));
  }
  mesh.append(shaded(make_sphere(0.5f, cut.segments, cut.rings), Vec3(0.62f, 0.48f, 0.32f)),
              placement({0.f, 0.17f, 0.7f}, {0.26f, 0.24f, 0.2f}));
  return fit(mesh);
}

MeshData make_pupa(Cut cut) {
  MeshData mesh;
  mesh.append(shaded(make_sphere(0.5f, cut.segments, cut.rings), kWhite),
              placement({0.f, 0.f, 0.f}, {0.56f, 0.52f, 1.f}));
  // Faint bands of silk around the cocoon, one end a little darker.
  for (float t : {-0.6f, -0.3f, 0.f, 0.3f, 0.6f}) {
    const float ring = std::sqrt(1.f - t * t) * 1.03f;
    mesh.append(shaded(make_sphere(0.5f, cut.segments, 3), Vec3(0.88f)),
                placement({0.f, 0.f, t * 0.5f}, {0.56f * ring, 0.52f * ring, 0.05f}));
  }
  mesh.append(shaded(make_sphere(0.5f, cut.segments / 2 + 2, cut.rings / 2 + 2), Vec3(0.75f)),
              placement({0.f, 0.f, -0.46f}, {0.2f, 0.2f, 0.1f}));
  return fit(mesh);
}

MeshData make_berry(Cut cut) {
  MeshData mesh;
  // Drupelets over a round core, and a little green calyx on top.
  mesh.append(shaded(make_sphere(0.5f, cut.segments, cut.rings), Vec3(0.85f)),
              placement(Vec3(0.f), Vec3(0.8f)));
  const float golden = glm::pi<float>() * (3.f - std::sqrt(5.f));
  for (int i = 0; i < 26; ++i) {
    const float y = 1.f - 2.f * (static_cast<float>(i) + 0.5f) / 26.f;
    const float r = std::sqrt(1.f - y * y);
    const Vec3 dir(r * std::cos(golden * i), y, r * std::sin(golden * i));
    mesh.append(shaded(make_sphere(0.5f, 6, 4), kWhite), placement(dir * 0.4f, Vec3(0.24f)));
  }
  for (int leaf = 0; leaf < 5; ++leaf) {
    const float a = glm::two_pi<float>() * leaf / 5.f;
    mesh.append(shaded(make_sphere(0.5f, 6, 4), Vec3(0.25f, 0.6f, 0.2f)),
                placement(Vec3(0.12f * std::cos(a), 0.5f, 0.12f * std::sin(a)),
                          {0.22f, 0.04f, 0.08f}, math::angle_axis(-glm::degrees(a), kVecUp)));
  }
  return fit(mesh);
}

MeshData make_protein(Cut cut) {
  MeshData mesh;
  // A torn chunk of pale meat in a darker shell, with a bit of leg sticking out.
  mesh.append(shaded(lump(cut.segments, cut.rings, 0.12f, 3.f), kWhite),
              placement({0.f, 0.f, 0.f}, {1.f, 0.7f, 0.8f}));
  mesh.append(shaded(lump(cut.segments, cut.rings, 0.1f, 7.f), Vec3(0.62f)),
              placement({0.15f, 0.12f, -0.1f}, {0.75f, 0.55f, 0.6f}));
  mesh.append(shaded(make_cylinder(0.5f, 1.f, 5), Vec3(0.4f)),
              segment_placement({-0.3f, 0.05f, 0.1f}, {-0.75f, 0.3f, 0.35f}, Vec2(0.07f)));
  mesh.append(shaded(make_cylinder(0.5f, 1.f, 5), Vec3(0.4f)),
              segment_placement({-0.75f, 0.3f, 0.35f}, {-0.9f, -0.1f, 0.55f}, Vec2(0.05f)));
  return fit(mesh);
}

MeshData make_dirt(Cut) {
  MeshData mesh;
  // A clod of three lumps of earth with a few grains.
  mesh.append(shaded(lump(7, 5, 0.25f, 1.f), kWhite), placement(Vec3(0.f), {1.f, 0.75f, 0.9f}));
  mesh.append(shaded(lump(6, 4, 0.3f, 2.f), Vec3(0.85f)),
              placement({0.35f, -0.1f, 0.2f}, Vec3(0.5f)));
  mesh.append(shaded(lump(6, 4, 0.3f, 5.f), Vec3(0.75f)),
              placement({-0.3f, -0.15f, -0.25f}, Vec3(0.4f)));
  return fit(mesh);
}

// A round fruit with a dimple, a stalk and a leaf; `squash` flattens it (apples are wider).
MeshData make_fruit(Cut cut, float squash, bool dimples) {
  MeshData mesh = make_sphere(0.5f, cut.segments + 4, cut.rings + 2);
  for (Vertex& v : mesh.vertices) {
    // Pull the top and bottom poles in for the apple's dimples; pocks make the orange's peel.
    const float pole = std::pow(std::abs(v.position.y) * 2.f, 6.f);
    if (dimples) v.position.y *= 1.f - 0.18f * pole;
    v.position.y *= squash;
  }
  MeshData fruit = shaded(std::move(mesh), kWhite);
  if (!dimples)
    for (int i = 0; i < 40; ++i) {
      const float y = 1.f - 2.f * (static_cast<float>(i) + 0.5f) / 40.f;
      const float r = std::sqrt(1.f - y * y);
      const float a = 2.39996f * i;
      fruit.append(
          shaded(make_sphere(0.5f, 4, 3), Vec3(0.94f)),
          placement(Vec3(r * std::cos(a), y * squash, r * std::sin(a)) * 0.49f, Vec3(0.035f)));
    }
  const float top = 0.5f * squash * (dimples ? 0.82f : 1.f);
  fruit.append(
      shaded(make_cylinder(0.5f, 1.f, 5), Vec3(0.3f, 0.2f, 0.12f)),
      segment_placement({0.f, top - 0.04f, 0.f}, {0.03f, top + 0.15f, 0.02f}, Vec2(0.04f)));
  fruit.append(shaded(make_sphere(0.5f, 8, 5), Vec3(0.3f, 0.75f, 0.25f)),
               placement({0.11f, top + 0.09f, 0.03f}, {0.22f, 0.025f, 0.1f},
                         math::angle_axis(-25.f, kVecForward)));
  return fit(fruit);
}

MeshData make_rock(Cut cut) {
  MeshData mesh;
  mesh.append(
      shaded(lump(std::max(7, cut.segments - 4), std::max(5, cut.rings - 2), 0.22f, 11.f), kWhite),
      placement(Vec3(0.f), {1.f, 0.8f, 0.9f}, math::angle_axis(20.f, kVecUp)));
  // A lighter, flatter top where the weather wears it.
  mesh.append(shaded(lump(6, 4, 0.15f, 13.f), Vec3(1.1f)),
              placement({0.05f, 0.22f, 0.05f}, {0.7f, 0.35f, 0.6f}));
  return fit(mesh);
}

MeshData make_wall() {
  MeshData mesh;
  // Packed earth in layers, each a little uneven, with lumps pressed into the faces.
  const float heights[3] = {0.38f, 0.34f, 0.28f};
  float y = -0.5f;
  for (int layer = 0; layer < 3; ++layer) {
    const float inset = 0.02f * static_cast<float>(layer % 2);
    mesh.append(shaded(make_box(Vec3(1.f - inset, heights[layer], 1.f - inset)),
                       Vec3(1.f - 0.09f * static_cast<float>(layer))),
                placement({0.f, y + heights[layer] * 0.5f, 0.f}, Vec3(1.f)));
    y += heights[layer];
  }
  for (int i = 0; i < 10; ++i) {
    const float u = hash_noise(Vec3(static_cast<float>(i), 1.f, 2.f), 0.f);
    const float v = hash_noise(Vec3(static_cast<float>(i), 3.f, 4.f), 0.f);
    const float side = i % 2 ? 1.f : -1.f;
    const Vec3 at =
        i < 6 ? Vec3(u * 0.4f, v * 0.4f, side * 0.49f) : Vec3(side * 0.49f, v * 0.4f, u * 0.4f);
    mesh.append(shaded(lump(5, 4, 0.3f, static_cast<float>(i)), Vec3(0.75f)),
                placement(at, Vec3(0.1f)));
  }
  return fit(mesh);
}

MeshData make_marker(Cut cut) {
  // A droplet: a round bottom drawn out to a point on top, with a bright glint.
  MeshData mesh = make_sphere(0.5f, cut.segments, cut.rings);
  for (Vertex& v : mesh.vertices)
    if (v.position.y > 0.f) {
      const float t = v.position.y * 2.f;  // 0..1 over the top half
      const float narrowing = 1.f - t * t * 0.85f;
      v.position.x *= narrowing;
      v.position.z *= narrowing;
      v.position.y *= 1.f + 0.8f * t;
    }
  MeshData drop = shaded(std::move(mesh), kWhite);
  drop.append(shaded(make_sphere(0.5f, 6, 4), Vec3(1.6f)),
              placement({-0.15f, 0.12f, 0.3f}, Vec3(0.14f)));
  return fit(drop);
}

MeshData make_focus_ring(Cut cut) {
  MeshData ring = shaded(make_torus(0.06f, cut.segments * 2, 6), kWhite);
  // Four notches point inward like a sight.
  for (int i = 0; i < 4; ++i) {
    const float a = glm::half_pi<float>() * i;
    const Vec3 dir(std::cos(a), 0.f, std::sin(a));
    ring.append(shaded(make_cone(0.5f, 1.f, 4), Vec3(0.85f)),
                segment_placement(dir * 0.45f, dir * 0.32f, Vec2(0.09f, 0.04f)));
  }
  return fit(ring);
}

MeshData make_feed_marker(Cut cut) {
  // An arrow pointing down at the spot, floating above it.
  MeshData mesh;
  mesh.append(shaded(make_cone(0.5f, 1.f, cut.segments), kWhite),
              segment_placement({0.f, 0.25f, 0.f}, {0.f, -0.2f, 0.f}, Vec2(0.5f)));
  mesh.append(shaded(make_cylinder(0.5f, 1.f, cut.segments), Vec3(0.85f)),
              segment_placement({0.f, 0.8f, 0.f}, {0.f, 0.2f, 0.f}, Vec2(0.22f)));
  return fit(mesh);
}

MeshData make_build_point(Cut cut) {
  // A post in a small mound with a pennant on top.
  MeshData mesh;
  mesh.append(shaded(make_sphere(0.5f, cut.segments, cut.rings), Vec3(0.6f)),
              placement({0.f, 0.f, 0.f}, {0.5f, 0.16f, 0.5f}));
  mesh.append(shaded(make_cylinder(0.5f, 1.f, 6), Vec3(0.55f, 0.45f, 0.35f)),
              segment_placement({0.f, 0.f, 0.f}, {0.f, 1.1f, 0.f}, Vec2(0.06f)));
  MeshData flag;
  const Vec3 root(0.f, 1.08f, 0.f);
  const Vec3 n(1.f, 0.f, 0.f);
  for (Vec3 normal : {n, -n}) {
    const auto base = static_cast<uint32_t>(flag.vertices.size());
    flag.vertices.push_back({root, normal, kWhite, 0.f});
    flag.vertices.push_back({root + Vec3(0.f, -0.3f, 0.f), normal, kWhite, 0.f});
    flag.vertices.push_back({root + Vec3(0.f, -0.15f, 0.42f), normal, kWhite, 0.f});
    if (normal.x > 0.f)
      flag.indices.insert(flag.indices.end(), {base, base + 1, base + 2});
    else
      flag.indices.insert(flag.indices.end(), {base, base + 2, base + 1});
  }
  mesh.append(flag);
  mesh.append(shaded(make_sphere(0.5f, 6, 4), Vec3(0.9f)),
              placement(root + Vec3(0.f, 0.03f, 0.f), Vec3(0.1f)));
  return fit(mesh);
}

MeshData make_egg(Cut cut) {
  MeshData mesh = make_sphere(0.5f, cut.segments, cut.rings);
  // Slightly more pointed at one end, like an egg.
  for (Vertex& v : mesh.vertices) {
    v.position *= Vec3(0.62f, 0.62f, 1.f);
    if (v.position.z > 0.f) {
      v.position.x *= 1.f - 0.25f * v.position.z;
      v.position.y *= 1.f - 0.25f * v.position.z;
    }
  }
  return fit(shaded(std::move(mesh), kWhite));
}

struct Entry {
  const char* name;
  std::function<MeshData(Cut)> make;
};

const std::vector<Entry>& entries() {
  static const std::vector<Entry> all = {
      {"wings", make_wings},
      {"egg", make_egg},
      {"larva", make_larva},
      {"pupa", make_pupa},
      {"apple_piece", [](Cut) { return fit(make_wedge()); }},
      {"berry", make_berry},
      {"protein", make_protein},
      {"dirt", make_dirt},
      {"apple", [](Cut c) { return make_fruit(c, 0.88f, true); }},
      {"orange", [](Cut c) { return make_fruit(c, 0.95f, false); }},
      {"rock", make_rock},
      {"wall", [](Cut) { return make_wall(); }},
      {"marker", make_marker},
      {"focus_ring", make_focus_ring},
      {"feed_marker", make_feed_marker},
      {"build_point", make_build_point},
  };
  return all;
}

}  // namespace

const std::vector<std::string>& object_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Entry& e : entries()) out.emplace_back(e.name);
    return out;
  }();
  return names;
}

MeshData object_mesh(const std::string& name, int detail) {
  for (const Entry& e : entries())
    if (name == e.name) return e.make(cut_for(detail));
  return {};
}

}  // namespace myrmex::render
