// Adding one nest piece to a built world: the piece is copied from its template, its colliders
// join the physics world and the navigation tiles under it are rebuilt; nothing else is. The
// target is 50 ms a piece, whatever its kind, on one navigation worker as on all.

#include <benchmark/benchmark.h>

#include "engine/core/scene.h"
#include "engine/navigation/nav_mesh_link.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/physics_world.h"
#include "nest/build_initiator.h"
#include "scenes/game_world.h"

namespace myrmex {
namespace {

struct BuiltNest {
  Scene scene{3};
  GameWorld world;
  explicit BuiltNest(int threads) {
    NavBuildSettings settings;
    settings.threads = threads;
    scene.system<NavigationWorld>().set_build_settings(settings);
    world.terrain = build_terrain(scene, 1);
    build_nest(scene, world);
    build_templates(scene, world);
    scene.system<NavigationWorld>().build_from_scene();
  }
  // What building at the open tunnel's end does to the world: the piece placed at the build
  // point, its link switched on, its rocks closing it.
  GameObject& add_piece(const GameObject& kind) {
    GameObject& piece = world.build_starter->get_component<Build_Initiator>()->set_cave(kind);
    NavMeshLink& link = *piece.get_component<NavMeshLink>();
    link.set_enabled(false);
    link.set_enabled(true);
    for (NavMeshObstacle* rock : piece.get_components_in_children<NavMeshObstacle>())
      rock->set_enabled(true);
    return piece;
  }
};

void BM_AddNestPiece(benchmark::State& state) {
  BuiltNest nest(static_cast<int>(state.range(1)));
  NavigationWorld& navigation = nest.scene.system<NavigationWorld>();
  PhysicsWorld& physics = nest.scene.system<PhysicsWorld>();
  const std::string kind = nest.world.piece_kinds.at(static_cast<size_t>(state.range(0)));
  const GameObject& piece_template = *nest.world.find_template(kind);
  const size_t colliders_before = physics.collider_count();
  size_t colliders_added = 0;
  for (auto _ : state) {
    GameObject& piece = nest.add_piece(piece_template);
    physics.sync_transforms();
    navigation.rebuild_changed_tiles();
    colliders_added = physics.collider_count() - colliders_before;
    state.PauseTiming();
    nest.scene.destroy(piece);
    nest.scene.frame(1.f / 60.f);
    navigation.rebuild_changed_tiles();
    state.ResumeTiming();
  }
  state.SetLabel(kind + (state.range(1) == 1 ? ", one thread" : ", every core"));
  state.counters["colliders"] = static_cast<double>(colliders_added);
}
// Second argument: navigation workers (1, or 0 for one per core).
BENCHMARK(BM_AddNestPiece)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace myrmex
