/*
 * Checks the built game world by probing it the way the game does: rays for floors and roofs,
 * child lookups by name, and path queries over the navigation mesh. Expected places come from the
 * layout constants, so the tests tie the generated geometry to the coordinates that other code
 * relies on. One scene serves the whole suite, which means a test that adds objects has to remove
 * them again. The navigation mesh is built inside the one test that queries it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "colony/ant_colony.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/terrain/terrain.h"
#include "scenes/game_world.h"
#include "scenes/world_layout.h"
#include "support/shared_world.h"

namespace myrmex {
namespace {

// Gets scene_ and world_ from the shared base, which takes this class as a template argument.
// Anything changed in them stays changed for the tests that follow.
class GameWorldTest : public test::SharedGameWorld<GameWorldTest, 1> {
 protected:
  PhysicsWorld& physics() { return scene_->system<PhysicsWorld>(); }
};

TEST_F(GameWorldTest, TerrainCarriesTheEntranceAtItsHeight) {
  GameObject& terrain = *world_->terrain;
  EXPECT_EQ(terrain.tag, "terrain");
  EXPECT_EQ(terrain.layer, 11);
  const Vec3 e = layout::kNestEntrance;
  EXPECT_NEAR(terrain.get_component<Terrain>()->sample_height(e), 113.f, 0.5f);
  // Starts 5 m above the entrance and looks straight down. The first thing hit must be the terrain
  // itself, so a nest piece or prop covering the entrance would fail the test.
  auto hit = physics().raycast(e + Vec3(0.f, 5.f, 0.f), {0.f, -1.f, 0.f}, 20.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->game_object(), &terrain);
  EXPECT_NEAR(hit->point.y, 113.f, 0.5f);
}

TEST_F(GameWorldTest, NestPiecesStandOnTheNestLayerWithTheirDocks) {
  ASSERT_EQ(world_->nest_pieces.size(), 4u);
  for (const auto& piece : world_->nest_pieces) {
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->layer, 9);
    // The visible shape sits in a child called Geometry, and that child carries the "environment"
    // tag which the ray tests below expect on whatever they hit.
    Transform* geometry = piece->transform().find("Geometry");
    ASSERT_NE(geometry, nullptr) << piece->name;
    EXPECT_EQ(geometry->game_object().tag, "environment");
    EXPECT_NE(piece->transform().find("Dock_in"), nullptr) << piece->name;
    int points = 0;
    for (Transform* child : piece->transform().children())
      points += child->game_object().tag == "pos_point";
    EXPECT_GT(points, 0) << piece->name;
  }
  // Relies on the order of nest_pieces: index 2 must be the piece with the open dock where
  // building starts.
  GameObject& open = *world_->nest_pieces[2];
  Transform* starter = open.transform().find("Dock_out_1/Build_Starter");
  ASSERT_NE(starter, nullptr);
  EXPECT_EQ(&starter->game_object(), world_->build_starter.get());
  // the build point faces away from the nest: nothing lies ahead of it and below
  Vec3 ahead = starter->parent()->position() + starter->parent()->forward() * 3.f;
  EXPECT_FALSE(physics().raycast(ahead, {0.f, -1.f, 0.f}, 15.f));
}

TEST_F(GameWorldTest, FixedNestPointStandsOnTheQueensChamberFloor) {
  // The ray is only 3 m long, so the point must hang close above the floor and not merely
  // somewhere over it.
  auto hit = physics().raycast(layout::kNestPoint, {0.f, -1.f, 0.f}, 3.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->game_object().tag, "environment");
  // The ray hits the Geometry child, so the piece's name has to be read from its parent.
  EXPECT_EQ(hit->game_object().transform().parent()->game_object().name, "Queen_Chamber");
  EXPECT_NEAR(hit->point.y, layout::kNestFloor, 0.05f);
  // and a ceiling above it
  auto up = physics().raycast(layout::kNestPoint, {0.f, 1.f, 0.f}, 10.f);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->game_object().tag, "environment");
}

TEST_F(GameWorldTest, PlacesLieOnNestFloors) {
  for (const char* name :
       {"nest", "food_chamber", "larva_chamber", "protein_chamber", "puppae_chamber"}) {
    // The map's at() throws for a missing key, so the name is asserted first to give a readable
    // failure.
    ASSERT_TRUE(world_->places.count(name)) << name;
    Vec3 p = world_->places.at(name)->transform().position();
    // Starts half a metre higher because a place may lie exactly on the floor, and a ray starting
    // on a surface may miss it.
    auto hit = physics().raycast(p + Vec3(0.f, 0.5f, 0.f), {0.f, -1.f, 0.f}, 2.f);
    ASSERT_TRUE(hit) << name;
    EXPECT_EQ(hit->game_object().tag, "environment") << name;
  }
  Vec3 entrance = world_->places.at("nest_entrance")->transform().position();
  EXPECT_EQ(entrance, layout::kNestEntrance);
}

TEST_F(GameWorldTest, EntranceTunnelLeadsFromTheSurfaceIntoTheHill) {
  // walking in from the entrance, the floor is the tunnel's and a roof covers it
  std::vector<Vec3> path = layout::entrance_tunnel_path();
  // Moves the first point a tenth of the way towards the second, since the path begins at the
  // mouth, where no roof can be expected yet.
  path.front() = glm::mix(path[0], path[1], 0.1f);  // just inside the mouth
  for (Vec3 p : path) {
    // From 1 m above the point the ray reaches 1.5 m down, so a floor more than half a metre below
    // the path counts as missing.
    auto floor = physics().raycast(p + Vec3(0.f, 1.f, 0.f), {0.f, -1.f, 0.f}, 1.5f);
    ASSERT_TRUE(floor) << p.z;
    EXPECT_GE(floor->point.y, p.y - 0.5f) << p.z;
    EXPECT_TRUE(physics().raycast(p + Vec3(0.f, 1.f, 0.f), {0.f, 1.f, 0.f}, 5.f))
        << "roofed at z " << p.z;
  }
}

TEST_F(GameWorldTest, EveryTemplateIsInactiveAndCopiesIntoAVisibleObject) {
  const char* required[] = {"Ant_worker",
                            "Ant_soldier",
                            "Ant_queen",
                            "Ant_male",
                            "Ant_princess",
                            "Egg",
                            "Larva",
                            "Apple piece",
                            "Orange piece",
                            "Berry",
                            "Insect protein",
                            "Apple",
                            "Orange",
                            "Dirt",
                            "Rock",
                            "Wall",
                            "Pheromon_Target",
                            "Pheromon_Direction",
                            "Pheromon_Enemy",
                            "Focus_Marker",
                            "Insect_Mantis",
                            "Insect_Spider",
                            "Insect_Scorpion",
                            "Insect_Wasp",
                            "Insect_Ladybug",
                            "Insect_EnemyAnt",
                            "Insect_Tick"};
  GameObject& viewer = scene_->create("viewer");
  // The viewer stands at z 490 facing +z, and the copies appear at z 500, so each one is 10 m
  // straight ahead of it. Both are at height 300, well above the ground.
  viewer.transform().set_position({500.f, 300.f, 490.f});
  viewer.transform().set_rotation(math::look_rotation({0.f, 0.f, 1.f}));
  Camera& camera = viewer.add_component<Camera>();
  camera.depth = 10.f;
  for (const char* name : required) {
    GameObject* t = world_->find_template(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_FALSE(t->active_in_hierarchy()) << name;
    GameObject& copy = scene_->instantiate(*t, {500.f, 300.f, 500.f}, kQuatIdentity);
    // Searches the children as well, because a template may keep its renderer on a child object.
    Renderer* r = copy.get_component_in_children<Renderer>();
    ASSERT_NE(r, nullptr) << name;
    EXPECT_TRUE(r->is_visible()) << name;
    // Removed before the next copy is made at the same spot, so the copies don't pile up.
    scene_->destroy(copy);
  }
  // This child is looked up by its exact name, so renaming the model breaks the lookup.
  EXPECT_NE(world_->find_template("Insect_Tick")->transform().find("Insect Tick FBX"), nullptr);
  // The kinds are plain strings used as template names, so a misspelt one would show up only when
  // a piece is to be made.
  for (const std::string& kind : world_->piece_kinds)
    EXPECT_NE(world_->find_template(kind), nullptr) << kind;
  EXPECT_NE(scene_->find("Marker"), nullptr) << "the feeding marker is found by name";
  // The scene is shared, so a leftover camera could change what counts as visible in later tests.
  scene_->destroy(viewer);
  scene_->frame(1.f / 60.f);
}

}  // namespace
}  // namespace myrmex

namespace myrmex {
namespace {

TEST_F(GameWorldTest, NavigationJoinsTheSurfaceAndEveryChamber) {
  NavigationWorld& navigation = scene_->system<NavigationWorld>();
  // Collects the geometry as it stands now, so it must come before any path query in this test.
  NavBuildReport report = navigation.build_from_scene();
  EXPECT_GT(report.tiles, 0);
  auto on_mesh = navigation.nearest_point(layout::kNestPoint, {0.5f, 1.f, 0.5f});
  ASSERT_TRUE(on_mesh) << "the fixed nest point is on the mesh";
  EXPECT_NEAR(on_mesh->y, layout::kNestFloor, 0.3f);
  const Vec3 entrance = layout::kNestEntrance;
  for (const char* name :
       {"nest", "food_chamber", "larva_chamber", "protein_chamber", "puppae_chamber"}) {
    NavPath path = navigation.find_path(entrance, world_->places.at(name)->transform().position());
    // Requires a complete path, since one that stops short of the chamber would still return a
    // status.
    EXPECT_EQ(path.status, NavPathStatus::complete) << name;
  }
  // the places nest ants go about their work: every built piece's, the nest point among them
  const auto& chambers = world_->colony->get_component<AntColony>()->nest_chambers;
  EXPECT_GE(chambers.size(), 4u);
  // Looks for the nest point by exact equality, so it must be stored unchanged and not snapped to
  // the floor or the mesh.
  EXPECT_NE(std::find(chambers.begin(), chambers.end(), layout::kNestPoint), chambers.end());
  for (Vec3 p : chambers)
    EXPECT_EQ(navigation.find_path(entrance, p).status, NavPathStatus::complete)
        << p.x << ", " << p.y << ", " << p.z;
  // and out into the foraging area
  Vec3 field{481.f, 0.f, 120.f};
  // The y of 0 above is only a placeholder: the height is filled in from the terrain so that the
  // goal lies on the surface.
  field.y = world_->terrain->get_component<Terrain>()->sample_height(field);
  // Starts at the nest point, so the route has to run the other way, out through the tunnel and
  // onto the terrain.
  EXPECT_EQ(navigation.find_path(layout::kNestPoint, field).status, NavPathStatus::complete);
}

}  // namespace
}  // namespace myrmex
