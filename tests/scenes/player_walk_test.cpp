// The player in the real game scene, driven by keys as a newcomer drives it: into the nest and
// back, up the banks and over the crest, to the world's edge, standing still, taking off.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "agents/ant_brain.h"
#include "colony/ant_colony.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/terrain_detail.h"
#include "engine/ui/widgets.h"
#include "persistence/game_info.h"
#include "persistence/loader.h"
#include "player/player_brain.h"
#include "player/player_movement.h"
#include "scenes/game_world.h"
#include "scenes/world_layout.h"

namespace myrmex {
namespace {

constexpr float kFrame = 1.f / 60.f;

struct Game {
  // size < 0: no world size chosen; colony false: no Loader, so no ants.
  explicit Game(int size = -1, bool colony = true, int species = 0) : scene(1) {
    if (size >= 0) choose_new_game(scene, size, 0);
    WorldOptions options;
    options.species = species;
    world = build_game_world(scene, options);
    if (colony) {
      // as the scene's builder does: the paths first, then the Loader, which places the ants
      // on them 1.3 s later
      scene.system<NavigationWorld>().build_from_scene();
      build_loader(scene, world);
    }
    scene.frame(kFrame);
  }
  GameObject& player() { return *world.player; }
  Transform& body() { return player().transform(); }
  Vec3 position() { return body().position(); }
  float heading() {
    const Vec3 f = body().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  Input& input() { return scene.service<Input>(); }
  void frames(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) scene.frame(kFrame);
  }
  void hold(Key key, bool down) {
    if (down && !input().get_key(key)) input().press_key(key);
    if (!down && input().get_key(key)) input().release_key(key);
  }
  void let_go() {
    for (Key k : {Key::W, Key::A, Key::D, Key::R, Key::Space}) hold(k, false);
  }
  // The drawn ground under a point: the terrain or the hill, seen from high above.
  float ground_under(Vec3 p) {
    auto hit = scene.system<PhysicsWorld>().raycast(
        Vec3(p.x, 400.f, p.z), {0.f, -1.f, 0.f}, 600.f,
        Layers::mask(layers::kTerrain) | Layers::mask(layers::kGround));
    return hit ? hit->point.y : -1e9f;
  }
  // Puts the player on the ground at (x, z), facing `heading` degrees.
  void stand_at(float x, float z, float heading_degrees) {
    const Vec3 at(x, ground_under({x, 0.f, z}) + 0.47f, z);
    body().set_position_and_rotation(at, math::from_euler({0.f, heading_degrees, 0.f}));
    scene.frame(kFrame);
  }
  Scene scene;
  GameWorld world;
};

// Steers as a person does: W held, A or D while the point it walks towards lies more than a
// few degrees aside. The point lies a little ahead on a line, from where the player is against
// it (the tunnel's centre line, say).
struct Steering {
  Game& g;
  float lowest_over_ground = 1e9f;  // least height over the drawn ground, on the land only

  static Vec2 flat(Vec3 p) { return {p.x, p.z}; }
  Vec2 aim_on(const std::vector<Vec3>& line, float ahead) {
    const Vec2 p = flat(g.position());
    size_t best = 0;
    float best_t = 0.f, best_d = 1e9f;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      const Vec2 a = flat(line[i]), ab = flat(line[i + 1]) - a;
      const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
      if (const float d = glm::length(p - (a + ab * t)); d < best_d) {
        best_d = d;
        best = i;
        best_t = t;
      }
    }
    // walk `ahead` metres on along the line from the nearest point
    Vec2 at = flat(line[best]) + (flat(line[best + 1]) - flat(line[best])) * best_t;
    for (size_t i = best; i + 1 < line.size() && ahead > 0.f; ++i) {
      const Vec2 to = flat(line[i + 1]) - at;
      const float len = glm::length(to);
      if (len >= ahead) return at + to * (ahead / len);
      ahead -= len;
      at = flat(line[i + 1]);
    }
    return at;
  }
  // Follows `line` to its end; false when it is not within `within` of the end in `seconds`.
  bool follow(const std::vector<Vec3>& line, float within, float seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds / kFrame); ++frame) {
      const Vec3 p = g.position();
      if (p.z > 1.f) lowest_over_ground = std::min(lowest_over_ground, p.y - g.ground_under(p));
      if (glm::length(flat(p) - flat(line.back())) < within) {
        g.let_go();
        return true;
      }
      const Vec2 to = aim_on(line, 3.f) - flat(p);
      float error = glm::degrees(std::atan2(to.x, to.y)) - g.heading();
      error -= 360.f * std::round(error / 360.f);
      g.hold(Key::D, error > 10.f);
      g.hold(Key::A, error < -10.f);
      g.hold(Key::W, true);
      g.scene.frame(kFrame);
    }
    g.let_go();
    return false;
  }
};

TEST(PlayerWalkByKeys, FromTheMeadowIntoTheQueensChamberAndBackOut) {
  Game g;
  const Vec3 meadow = g.position() + Vec3(0.f, 0.f, 6.f);
  std::vector<Vec3> in{g.position()};
  for (Vec3 p : layout::entrance_tunnel_path()) in.push_back(p);
  in.push_back(layout::kNestPoint);
  Steering s{g};
  ASSERT_TRUE(s.follow(in, 2.f, 30.f))
      << "stuck at " << g.position().x << ", " << g.position().y << ", " << g.position().z;
  const Vec3 inside = g.position();
  EXPECT_NEAR(inside.y, layout::kNestFloor + 0.47f, 0.3f) << "on the chamber's floor";

  std::vector<Vec3> out(in.rbegin(), in.rend() - 1);
  out.push_back(meadow);
  ASSERT_TRUE(s.follow(out, 2.f, 30.f))
      << "stuck at " << g.position().x << ", " << g.position().y << ", " << g.position().z;
  EXPECT_NEAR(g.position().y, g.ground_under(g.position()) + 0.47f, 0.3f) << "on the meadow";
  EXPECT_GT(s.lowest_over_ground, 0.2f) << "never sank into the ground it walked on";
}

// The banks either side of the entrance and the mound over the nest: up them, over the crest
// and onto the hill beyond, never under the ground.
TEST(PlayerWalkByKeys, ClimbsTheBanksAndTheMoundOverTheCrest) {
  // either side of the entrance: its own banks, then the mound's flanks further out
  const float xs[] = {474.f, 466.f, 472.f, 488.f, 490.f, 498.f};
  Game g;
  for (float x : xs) {
    g.stand_at(481.f, 24.f, 180.f);
    g.frames(0.5f);
    const Vec3 top(x, 0.f, -12.f);
    Steering s{g};
    EXPECT_TRUE(s.follow({g.position(), Vec3(x, 0.f, 20.f), top}, 2.f, 25.f))
        << "from x " << x << " stuck at " << g.position().x << ", " << g.position().y << ", "
        << g.position().z;
    const Vec3 p = g.position();
    EXPECT_NEAR(p.y, g.ground_under(p), 1.5f) << "on the hill, x " << x;
    EXPECT_GT(s.lowest_over_ground, 0.f) << x;
  }
}

// Walking at the edge of the playable land holds the player there, on the ground.
TEST(PlayerWalkByKeys, TheWorldsEdgeStopsThePlayerAboveTheGround) {
  struct Edge {
    float x, z, heading;
  } const edges[] = {{4.f, 500.f, -90.f},   {996.f, 500.f, 90.f}, {500.f, 996.f, 0.f},
                     {200.f, 4.f, 180.f},   {800.f, 4.f, 180.f},  {470.f, -60.f, 180.f},
                     {400.f, -30.f, -90.f}, {560.f, -30.f, 90.f}};
  Game g(-1, false);
  for (const Edge& e : edges) {
    g.stand_at(e.x, e.z, e.heading);
    g.hold(Key::W, true);
    float lowest = 1e9f;
    for (int i = 0; i < 300; ++i) {
      g.scene.frame(kFrame);
      lowest = std::min(lowest, g.position().y - g.ground_under(g.position()));
    }
    g.let_go();
    const Vec3 p = g.position();
    const bool on_land = p.x >= 0.f && p.x <= 1000.f && p.z >= 0.f && p.z <= 1000.f;
    const bool on_hill = p.x >= 360.f && p.x <= 580.f && p.z >= -75.f && p.z <= 0.f;
    EXPECT_TRUE(on_land || on_hill) << e.x << ", " << e.z << " went to " << p.x << ", " << p.z;
    EXPECT_GT(lowest, 0.f) << e.x << ", " << e.z;
  }
}

// The trees the meadow shows stand in the world: walking at one, the player stops at its trunk
// instead of passing through it.
TEST(PlayerWalkByKeys, TheTreesItSeesStopThePlayerAtTheirTrunks) {
  Game g(-1, false);
  const Terrain& terrain = *g.world.terrain->get_component<Terrain>();
  DetailView view;  // what the renderer draws around a spot on the meadow
  view.camera = Vec3(500.f, 0.f, 300.f);
  view.tree_distance = 150.f;
  view.grass_distance = 0.f;
  std::vector<DetailInstance> drawn;
  gather_terrain_detail(terrain, view, drawn);
  int tried = 0;
  for (const DetailInstance& tree : drawn) {
    if (tree.kind != DetailKind::Tree || tried == 4) continue;
    ++tried;
    const float trunk = kTrunkBaseRadius * tree.scale;  // the drawn trunk's foot
    const float from_z = tree.position.z - 5.f;
    g.stand_at(tree.position.x, from_z, 0.f);  // facing +z, the trunk dead ahead
    g.frames(0.3f);
    g.hold(Key::W, true);
    float nearest = 1e9f;
    for (int i = 0; i < 180; ++i) {
      g.scene.frame(kFrame);
      const Vec3 p = g.position();
      nearest = std::min(nearest, glm::length(Vec2(p.x - tree.position.x, p.z - tree.position.z)));
    }
    g.let_go();
    EXPECT_GT(nearest, trunk) << "walked into the tree at " << tree.position.x << ", "
                              << tree.position.z;
  }
  EXPECT_EQ(tried, 4) << "trees on the meadow";
}

TEST(PlayerWalkByKeys, APlayerBelowTheWorldIsBroughtBackToItsStart) {
  Game g(-1, false);
  const Vec3 start = g.player().get_component<Player_Brain>()->start_trafo;
  const Player_Movement& mover = *g.player().get_component<Player_Movement>();
  ASSERT_GT(mover.lowest_height, 0.f) << "set from the terrain";
  EXPECT_LT(mover.lowest_height, g.ground_under({470.f, 0.f, -74.f})) << "below the hill's rim";
  g.body().set_position({700.f, mover.lowest_height - 1.f, 700.f});
  g.frames(3.f);
  EXPECT_LT(glm::length(g.position() - start), 0.1f);
}

// No key held: the player stays where it stands while the first ants come out round it. The
// frames are those of a slow window, 30 a second.
void stands_still_while_the_colony_starts(int size) {
  Game g(size);
  const Vec3 at = g.position();
  const float heading = g.heading();
  for (int i = 0; i < static_cast<int>((Loader::kStartDelay + 10.f) * 30.f); ++i)
    g.scene.frame(1.f / 30.f);
  ASSERT_EQ(g.world.colony->get_component<AntColony>()->number_of_ants,
            Loader::kWorldSizes[static_cast<size_t>(size)].foragers +
                Loader::kWorldSizes[static_cast<size_t>(size)].nest_ants);
  EXPECT_LT(glm::length(g.position() - at), 0.01f);
  EXPECT_LT(std::abs(g.heading() - heading), 1.f);
}

TEST(PlayerStandsStill, TheFirstTenSecondsOfAHundredAntsMoveAndTurnItNotAtAll) {
  stands_still_while_the_colony_starts(3);
}

TEST(PlayerStandsStill, TheFirstTenSecondsOfTenThousandAntsMoveAndTurnItNotAtAll) {
  stands_still_while_the_colony_starts(5);
}

TEST(PlayerStandsStill, OnTheMeadowsSlopesWithoutAColony) {
  Game g(-1, false);
  const Terrain& terrain = *g.world.terrain->get_component<Terrain>();
  // spots of the meadow by their slope: the gentlest to the steepest the body walks
  const float wanted[] = {1.7f, 6.7f, 15.f, 25.f, 32.f, 40.f};
  for (float degrees : wanted) {
    Vec3 spot{0.f};
    float miss = 1e9f;
    for (float z = 10.f; z < 960.f; z += 7.f)
      for (float x = 40.f; x < 960.f; x += 7.f) {
        const Vec3 n =
            terrain.interpolated_normal(x / layout::kTerrainSize, z / layout::kTerrainSize);
        if (const float d = std::abs(glm::degrees(std::acos(n.y)) - degrees); d < miss) {
          miss = d;
          spot = {x, 0.f, z};
        }
      }
    ASSERT_LT(miss, 3.f) << "no slope of " << degrees << " degrees";
    g.stand_at(spot.x, spot.z, 35.f);
    g.frames(0.3f);  // lands and tilts onto the slope
    const Vec3 at = g.position();
    const float heading = g.heading();
    g.frames(10.f);
    EXPECT_LT(glm::length(g.position() - at), 0.01f) << degrees << " degrees";
    EXPECT_LT(std::abs(g.heading() - heading), 1.f) << degrees << " degrees";
  }
}

// Winged characters take off with the fly-up key or button as with the jump button.
TEST(PlayerTakesOff, WithTheFlyUpKeyTheButtonOrJump) {
  enum class How { TapR, HoldR, Button, HoldSpace };
  struct Case {
    int species;
    int character;
    How how;
    float seconds;
    float rise;  // at least, metres over the ground it left
  } const cases[] = {{0, 2, How::TapR, 0.5f, 1.5f},    {0, 2, How::HoldR, 2.f, 6.f},
                     {0, 2, How::Button, 0.5f, 1.5f},  {0, 3, How::HoldSpace, 2.f, 6.f},
                     {2, 3, How::HoldSpace, 3.f, 8.f}, {2, 3, How::HoldR, 3.f, 8.f}};
  for (const Case& k : cases) {
    Game g(-1, false, k.species);
    g.frames(0.5f);
    g.player().get_component<Player_Brain>()->set_player_character(k.character);
    const float ground = g.position().y;
    switch (k.how) {
      case How::TapR:
        g.hold(Key::R, true);
        g.frames(kFrame);
        g.hold(Key::R, false);
        break;
      case How::HoldR:
        g.hold(Key::R, true);
        break;
      case How::Button:
        if (Transform* fly = g.world.player_screen->transform().find("Fly_Buttons"))
          if (Transform* up = fly->find("Fly_Up_Button"))
            up->game_object().get_component<Button>()->click();
        break;
      case How::HoldSpace:
        g.hold(Key::Space, true);
        break;
    }
    float highest = ground;
    for (int i = 0; i < static_cast<int>(k.seconds / kFrame); ++i) {
      g.scene.frame(kFrame);
      highest = std::max(highest, g.position().y);
    }
    g.let_go();
    EXPECT_GT(highest - ground, k.rise) << "species " << k.species << " character " << k.character
                                        << " way " << static_cast<int>(k.how);
  }
  // the worker has no wings: jump does nothing
  Game g(-1, false);
  g.frames(0.5f);
  const float ground = g.position().y;
  g.hold(Key::Space, true);
  g.frames(1.f);
  EXPECT_NEAR(g.position().y, ground, 0.05f);
}

// The first ants of a new world stand apart: the foragers round the entrance, the nest ants on
// the nest's floors round the queen, or with the foragers once the nest is full.
TEST(FirstAntsInTheScene, SpreadOverTheEntranceAndTheNestFloors) {
  for (int size : {3, 4}) {
    Game g(size);
    g.frames(1.4f);
    const AntColony& colony = *g.world.colony->get_component<AntColony>();
    std::vector<Vec3> places;
    int in_nest = 0;
    for (const auto* list : {&colony.fouragier_ant, &colony.nest_ant})
      for (const Ref<Ant_Brain>& ant : *list) {
        const Vec3 p = ant->transform().position();
        places.push_back(p);
        if (list == &colony.nest_ant && p.z < 0.f) ++in_nest;
      }
    const int nest_ants = static_cast<int>(colony.nest_ant.size());
    if (size == 3) {
      EXPECT_EQ(in_nest, nest_ants) << "the nest holds all 30";
    } else {
      EXPECT_GT(in_nest, 100) << "the nest is filled first";
    }
    // neighbours on a grid of cells: none closer than most of the spacing
    std::map<std::pair<int, int>, std::vector<Vec3>> cells;
    for (Vec3 p : places)
      cells[{static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.z))}].push_back(p);
    float closest = 1e9f;
    for (Vec3 p : places)
      for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz) {
          auto it = cells.find(
              {static_cast<int>(std::floor(p.x)) + dx, static_cast<int>(std::floor(p.z)) + dz});
          if (it == cells.end()) continue;
          for (Vec3 q : it->second)
            if (q != p) closest = std::min(closest, glm::length(q - p));
        }
    EXPECT_GT(closest, 0.8f * Loader::kFirstAntSpacing) << "size " << size;
  }
}

}  // namespace
}  // namespace myrmex
