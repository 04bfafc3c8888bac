// Physics costs at game scale: contact detection for 10,000 code-moved ants among 50,000 static
// marker triggers on 1 km^2, downward rays against the terrain and nest meshes, and the memory a
// code-moved collider takes.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/terrain_collider.h"

namespace myrmex {
namespace {

// Builds whole scenes and times the physics world's work in them, stepping it mostly through
// direct fixed_step calls instead of scene frames. The two contact benchmarks share AntField,
// which owns the scene and moves the ants; the ray, crowd and memory benchmarks build scenes of
// their own. Single steps, replacements and rays are also timed one by one with steady_clock, and
// medians of those samples go out as counters. Fixed random seeds give repeated runs of one build
// the same starting layout.
constexpr float kWorld = 1000.f;
constexpr float kAntRadius = 0.25f;
constexpr float kAntHeight = 1.f;
constexpr float kMarkerRadius = 1.f;
constexpr float kAntStep = 0.1f;  // metres per fixed step: 5 m/s

struct ContactCounter : ComponentOf<ContactCounter> {
  // Must be set before the first trigger contact, since the callback increments through it. All
  // ants of a field share one counter.
  int* count = nullptr;
  void on_trigger_enter(Collider&) override { ++*count; }
};

struct Ant {
  Transform* transform;
  float heading;
};

// Markers and ants stand on a flat terrain at y = 0.
struct AntField {
  Scene scene;
  // Initialised from scene, so scene has to stay declared above it. The constructor body likewise
  // relies on rng and contacts being ready.
  PhysicsWorld& physics = scene.system<PhysicsWorld>();
  std::vector<Ant> ants;
  std::mt19937 rng{7};
  int contacts = 0;

  AntField(int ant_count, int marker_count) {
    GameObject& ground = scene.create("terrain");
    ground.layer = layers::kTerrain;
    ground.add_component<Terrain>().set_heights(2, {0.f, 0.f, 0.f, 0.f}, {kWorld, 600.f, kWorld});
    ground.add_component<TerrainCollider>();
    std::uniform_real_distribution<float> pos(0.f, kWorld);
    for (int i = 0; i < marker_count; ++i) {
      GameObject& m = scene.create("marker");
      m.layer = layers::kMarkers;
      m.transform().set_position({pos(rng), 0.f, pos(rng)});
      m.add_component<SphereCollider>(kMarkerRadius).is_trigger = true;
    }
    std::uniform_real_distribution<float> angle(0.f, 6.2831853f);
    for (int i = 0; i < ant_count; ++i) {
      GameObject& a = scene.create("ant");
      a.layer = layers::kAnts;
      // Half the height up, so a capsule centred on its object stands on the ground at y = 0.
      a.transform().set_position({pos(rng), kAntHeight * 0.5f, pos(rng)});
      a.add_component<CapsuleCollider>(kAntRadius, kAntHeight);
      a.add_component<ContactCounter>().count = &contacts;
      ants.push_back({&a.transform(), angle(rng)});
    }
  }

  // Every ant walks one step, turning a little; it bounces off the world's edge.
  void walk() {
    std::uniform_real_distribution<float> turn(-0.2f, 0.2f);
    for (Ant& ant : ants) {
      ant.heading += turn(rng);
      Vec3 p = ant.transform->position() +
               Vec3(std::cos(ant.heading), 0.f, std::sin(ant.heading)) * kAntStep;
      // Leaving the square turns the heading by half a circle and clamps the position back to the
      // edge, so the next step leads inwards again, give or take the random turn. The clamp covers
      // all three axes, but y stays at 0.5, well inside 0 to 1000.
      if (p.x < 0.f || p.x > kWorld || p.z < 0.f || p.z > kWorld) {
        ant.heading += 3.14159265f;
        p = glm::clamp(p, Vec3(0.f), Vec3(kWorld));
      }
      ant.transform->set_position(p);
    }
  }
};

void BM_ContactStep10kAntsAmong50kMarkers(benchmark::State& state) {
  AntField field(10000, 50000);
  for (int i = 0; i < 5; ++i) {  // every ant has moved, pairs have formed
    field.walk();
    field.physics.fixed_step(0.02f);
  }
  // Drops the enters counted during the warm-up, when many pairs form at once, so the counter
  // below covers only the measured steps.
  field.contacts = 0;
  int64_t steps = 0;
  std::vector<double> step_ms;
  for (auto _ : state) {
    state.PauseTiming();
    field.walk();
    state.ResumeTiming();
    // The clock is read after ResumeTiming, so each sample holds the step alone, without the cost
    // of pausing and resuming.
    auto start = std::chrono::steady_clock::now();
    field.physics.fixed_step(0.02f);
    step_ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    ++steps;
  }
  std::sort(step_ms.begin(), step_ms.end());
  // The middle element after sorting; for an even count it is the upper of the two, such as index
  // 2 of 4 samples.
  state.counters["step_median_ms"] = step_ms.empty() ? 0.0 : step_ms[step_ms.size() / 2];
  state.counters["step_min_ms"] = step_ms.empty() ? 0.0 : step_ms.front();
  state.counters["ant_trigger_enters_per_step"] =
      static_cast<double>(field.contacts) / std::max<int64_t>(steps, 1);
  state.counters["colliders"] = static_cast<double>(field.physics.collider_count());
}
BENCHMARK(BM_ContactStep10kAntsAmong50kMarkers)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Markers come and go while the ants walk: ~15,000 alive, ~250 replaced a second (five per fixed
// step). A replacement is one marker trigger leaving the world and one joining elsewhere, timed
// apart from the step.
void BM_MarkerTriggerLeaveAndJoin(benchmark::State& state) {
  AntField field(10000, 15000);
  std::vector<SphereCollider*> markers;
  for (SphereCollider* c : field.scene.find_components<SphereCollider>())
    if (c->is_trigger) markers.push_back(c);
  for (int i = 0; i < 5; ++i) {
    field.walk();
    field.physics.fixed_step(0.02f);
  }
  std::uniform_real_distribution<float> pos(0.f, kWorld);
  std::vector<double> replace_us;
  size_t next = 0;
  for (auto _ : state) {
    // Walking and stepping are part of the benchmark's own time per iteration here. The price of a
    // replacement is found only in the replace counters.
    field.walk();
    field.physics.fixed_step(0.02f);
    for (int i = 0; i < 5; ++i) {
      // Goes round the markers in order, five per iteration, so 15,000 markers are each replaced
      // once in 3,000 iterations before one is used again.
      SphereCollider& marker = *markers[next++ % markers.size()];
      Vec3 at{pos(field.rng), 0.f, pos(field.rng)};
      auto start = std::chrono::steady_clock::now();
      // The marker is moved while disabled, so the sample covers a leave and a join and not the
      // move of an enabled collider. The new position is drawn before the clock starts.
      marker.set_enabled(false);
      marker.transform().set_position(at);
      marker.set_enabled(true);
      replace_us.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
              .count());
    }
  }
  std::sort(replace_us.begin(), replace_us.end());
  state.counters["replace_median_us"] =
      replace_us.empty() ? 0.0 : replace_us[replace_us.size() / 2];
  // The index stays below the size for any non-empty list: 1,000 samples give index 990, a single
  // one gives 0.
  state.counters["replace_p99_us"] =
      replace_us.empty() ? 0.0 : replace_us[replace_us.size() * 99 / 100];
  state.counters["markers"] = static_cast<double>(markers.size());
}
BENCHMARK(BM_MarkerTriggerLeaveAndJoin)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A stand-in for a nest piece: a floor disc under a hemisphere of radius 6 m, 272 triangles.
std::shared_ptr<TriangleMesh> nest_piece_mesh() {
  auto mesh = std::make_shared<TriangleMesh>();
  const int rings = 8;
  const int segments = 16;
  mesh->vertices.push_back({0.f, 0.f, 0.f});
  // The loop includes r = rings, giving nine rings of 16 vertices for eight bands. Ring 0 is the
  // floor's rim; at the last one polar is a quarter turn, so its 16 vertices practically meet at
  // the top, and the bands need no special case there.
  for (int r = 0; r <= rings; ++r) {
    float polar = 1.5707963f * static_cast<float>(r) / rings;
    for (int s = 0; s < segments; ++s) {
      float az = 6.2831853f * static_cast<float>(s) / segments;
      mesh->vertices.push_back({6.f * std::cos(polar) * std::cos(az), 6.f * std::sin(polar),
                                6.f * std::cos(polar) * std::sin(az)});
    }
  }
  // Vertex 0 is the floor's centre, so ring vertices start at 1. The remainder closes each ring:
  // at(1, 16) gives 17, the same as at(1, 0).
  auto at = [&](int r, int s) { return static_cast<uint32_t>(1 + r * segments + (s % segments)); };
  // By the right-hand rule this winding makes the floor face up and the dome below face inwards,
  // like a room seen from inside. Swapping two indices would flip a triangle.
  for (int s = 0; s < segments; ++s)
    mesh->indices.insert(mesh->indices.end(), {0u, at(0, s + 1), at(0, s)});
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s)
      mesh->indices.insert(mesh->indices.end(), {at(r, s), at(r + 1, s + 1), at(r + 1, s), at(r, s),
                                                 at(r, s + 1), at(r + 1, s + 1)});
  return mesh;
}

void BM_DownwardRayTerrainAnd200Meshes(benchmark::State& state) {
  Scene scene;
  PhysicsWorld& physics = scene.system<PhysicsWorld>();
  GameObject& ground = scene.create("terrain");
  Terrain& terrain = ground.add_component<Terrain>();
  const int resolution = 513;
  std::vector<float> heights(static_cast<size_t>(resolution) * resolution);
  for (int z = 0; z < resolution; ++z)
    for (int x = 0; x < resolution; ++x)
      heights[static_cast<size_t>(z) * resolution + x] =
          20.f + 8.f * std::sin(x * 0.037f) * std::cos(z * 0.029f) +
          3.f * std::sin(x * 0.11f + z * 0.07f);
  terrain.set_heights(resolution, std::move(heights), {kWorld, 600.f, kWorld});
  ground.add_component<TerrainCollider>();

  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(0.f, kWorld);
  auto mesh = nest_piece_mesh();
  for (int i = 0; i < 200; ++i) {
    GameObject& piece = scene.create("piece");
    piece.layer = layers::kNestPieces;
    piece.transform().set_position({pos(rng), 15.f, pos(rng)});
    piece.add_component<MeshCollider>(mesh);
  }

  // Origins are drawn beforehand and reused in turn, so no random numbers are generated inside the
  // timed loop.
  std::vector<Vec3> origins(4096);
  for (Vec3& o : origins) o = {pos(rng), 200.f, pos(rng)};
  std::vector<double> samples;
  // Reserved once, and the check in the loop stops adding at capacity, so the vector does not
  // reallocate while rays are measured. Later rays still count towards hit_ratio but not the
  // median.
  samples.reserve(1 << 20);
  size_t next = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    Vec3 origin = origins[next++ % origins.size()];
    auto start = std::chrono::steady_clock::now();
    auto hit = physics.raycast(origin, -kVecUp, 500.f);
    auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(hit);
    hits += hit.has_value();
    if (samples.size() < samples.capacity())
      samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  // Only the middle element has to be in its sorted place for the median, so a full sort of up to
  // a million samples is not needed.
  std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
  state.counters["median_us"] = samples.empty() ? 0.0 : samples[samples.size() / 2];
  state.counters["hit_ratio"] =
      static_cast<double>(hits) / std::max<int64_t>(state.iterations(), 1);
}
BENCHMARK(BM_DownwardRayTerrainAnd200Meshes)->Unit(benchmark::kMicrosecond);

// The colony at its entrance: N ants (capsules, code-moved) packed in a disc of 1 m^2 per ten
// ants on a floor, each casting its short downward ground probe once per frame, with a step
// between frames in which every ant moves. Arg 1: a fifth of the ants stand on one spot.
void BM_GroundProbesInACrowd(benchmark::State& state) {
  const int ants = static_cast<int>(state.range(0));
  const bool piled = state.range(1) != 0;
  Scene scene;
  PhysicsWorld& physics = scene.system<PhysicsWorld>();
  GameObject& floor = scene.create("floor");
  floor.transform().set_position({0.f, -1.f, 0.f});
  floor.add_component<BoxCollider>(Vec3(400.f, 2.f, 400.f));
  // Solves area = pi * r^2 for a tenth of a square metre per ant: 1,000 ants give about 5.6 m,
  // 10,000 about 17.8 m.
  const float radius = std::sqrt(static_cast<float>(ants) / 10.f / 3.14159f);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(-1.f, 1.f);
  std::uniform_real_distribution<float> size(0.7f, 1.5f);
  std::vector<Transform*> crowd;
  for (int i = 0; i < ants; ++i) {
    GameObject& ant = scene.create("ant");
    Vec3 p(0.f, 0.5f, 0.f);
    // When piled, ants 0, 5, 10 and so on keep the origin, 200 of 1,000 on one point. The others
    // draw x and z independently within plus or minus radius.
    if (!piled || i % 5 != 0) p += Vec3(unit(rng) * radius, 0.f, unit(rng) * radius);
    ant.transform().set_position(p);
    ant.transform().set_local_scale(Vec3(size(rng)));
    ant.add_component<CapsuleCollider>(kAntRadius, kAntHeight);
    crowd.push_back(&ant.transform());
  }
  scene.frame(0.02f);
  int64_t hits = 0;
  int frame = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < crowd.size(); ++i) {
      if (piled && i % 5 == 0) continue;  // the pile stands still
      Vec3 p = crowd[i]->position();
      // The direction depends on the ant's index and turns by 0.001 rad a frame. With steps of
      // 0.05 m, each walking ant follows a circle of about 50 m radius, changing its place every
      // frame without random draws.
      const float turn = 0.001f * static_cast<float>(frame + static_cast<int>(i));
      p += Vec3(std::cos(turn), 0.f, std::sin(turn)) * 0.05f;
      crowd[i]->set_position(p);
    }
    physics.fixed_step(0.02f);
    for (Transform* t : crowd) {
      // Ants stay at y = 0.5, so the probe runs from y = 1.5 down to -1.6. A hit counts whichever
      // collider it met.
      auto hit = physics.raycast(t->position() + kVecUp, -kVecUp, 3.1f);
      hits += hit.has_value();
    }
    ++frame;
  }
  // An inverted rate: measured time divided by iterations times ants. It includes moving the crowd
  // and the physics step as well as the rays.
  state.counters["us_per_probe"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * ants,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["hit_ratio"] =
      static_cast<double>(hits) /
      std::max<double>(1.0, static_cast<double>(state.iterations()) * ants);
}
BENCHMARK(BM_GroundProbesInACrowd)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

// Heap bytes that a capsule collider adds to an object once code moves it (the world's entry,
// Bullet's object, shape and broadphase node), averaged over 10,000 ants.
void BM_MemoryPerCodeMovedCollider(benchmark::State& state) {
  for (auto _ : state) {
    Scene scene;
    PhysicsWorld& physics = scene.system<PhysicsWorld>();
    std::vector<GameObject*> ants;
    const int count = 10000;
    for (int i = 0; i < count; ++i) {
      GameObject& a = scene.create("ant");
      // A grid 10 m apart, 100 to a row: ant 250 stands at x = 500, z = 20. Capsules of 0.25 m
      // radius stay far from each other, so contacts between ants add nothing to the bytes.
      a.transform().set_position(
          {static_cast<float>(i % 100) * 10.f, 0.5f, static_cast<float>(i / 100) * 10.f});
      ants.push_back(&a);
    }
    physics.fixed_step(0.02f);
    // Read after the objects, the pointer list and a first step exist, so their memory is not
    // charged to the colliders. The figure is for the whole process, so everything allocated up to
    // the second reading counts.
    size_t before = mallinfo2().uordblks;
    for (GameObject* a : ants) a->add_component<CapsuleCollider>(kAntRadius, kAntHeight);
    // Moving each ant before the step makes its collider a code-moved one, and whatever the world
    // allocates for that is included in the second reading.
    for (GameObject* a : ants) a->transform().translate({0.1f, 0.f, 0.f});
    physics.fixed_step(0.02f);
    size_t after = mallinfo2().uordblks;
    state.counters["bytes_per_collider"] = static_cast<double>(after - before) / count;
  }
}
BENCHMARK(BM_MemoryPerCodeMovedCollider)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace myrmex
