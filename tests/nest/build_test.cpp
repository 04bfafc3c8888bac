/*
 * Builds the game's nest and colony and checks how new pieces are offered, placed, opened and
 * joined to the rest. BuildRig sets up the world in the order its parts rely on and lets tests go
 * through the panel's buttons or start a build directly. A build point shows the panel or starts a
 * build, the piece appears after a delay, and it stays closed by its rock until that is dug or
 * sandbox mode finishes it. Much of this hangs on time, so the tests step the scene and look
 * shortly before and after a moment. The last tests ask the navigation mesh whether an ant could
 * walk there.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "colony/ant_colony.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "nest/build_initiator.h"
#include "nest/build_panel.h"
#include "nest/chamber.h"
#include "nest/dirt_block.h"
#include "nest/nest_info.h"
#include "persistence/data_manager.h"
#include "scenes/build_panel_setup.h"
#include "scenes/game_world.h"
#include "support/time_step.h"

namespace myrmex {
namespace {

using test::kDt;

// The scene's nest, its colony and templates (no terrain: the nest lies beyond it), the
// navigation mesh over it and a build panel like the player's.
struct BuildRig {
  Scene scene{9};
  GameWorld world;
  Build_Panel* panel = nullptr;

  // The navigation mesh is built from the scene, so that step follows the ones that create the
  // nest. The last frame lets the new components start before a test uses them.
  explicit BuildRig(int species = 0) {
    world.species = species;
    build_nest(scene, world);
    build_colony(scene, world);
    build_templates(scene, world);
    GameObject& p = scene.create("Build_Panel");
    p.add_component<RectTransform>();
    scene.create("Build_Panel_Title", &p.transform());
    panel = &build_kind_buttons(scene, world, p, {});
    scene.system<NavigationWorld>().build_from_scene();
    scene.frame(kDt);
  }
  AntColony& colony() { return *world.colony->get_component<AntColony>(); }
  Nest_Info& nest() { return *world.nest->get_component<Nest_Info>(); }
  Build_Initiator& starter() { return *world.build_starter->get_component<Build_Initiator>(); }
  // The kind must be one of the world's: for an unknown name find returns the end, and the index
  // would name a button that does not exist.
  int kind_index(const std::string& kind) const {
    auto it = std::find(world.piece_kinds.begin(), world.piece_kinds.end(), kind);
    return static_cast<int>(it - world.piece_kinds.begin());
  }
  Button& kind_button(const std::string& kind) {
    return *panel->transform()
                .find("Build_Kind_" + std::to_string(kind_index(kind)))
                ->game_object()
                .get_component<Button>();
  }
  void seconds(float s) {
    // Rounds to the nearest whole number of frames; plain truncation could lose a frame when the
    // division comes out slightly too small.
    for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) scene.frame(kDt);
  }
  void set_sandbox(int mode) { world.saver->get_component<Data_Manager>()->is_sandbox_mode = mode; }
  // The pieces built so far, beyond the scene's own four.
  std::vector<GameObject*> built() {
    std::vector<GameObject*> out;
    // The list holds references that can be empty, so each one is tested before use.
    for (size_t i = 4; i < nest().chmaber_list.size(); ++i)
      if (GameObject* p = nest().chmaber_list[i].get()) out.push_back(p);
    return out;
  }
  // Builds `kind` at `point` from the nest view (no player) and lets it settle.
  GameObject& build(const std::string& kind, Build_Initiator& point) {
    point.start_build(*world.find_template(kind), &nest());
    // From the nest view a piece appears after 0.1 s, so 0.2 s is enough for it to be in the list
    // when back() is read.
    seconds(0.2f);
    return *built().back();
  }
  // Where `kind` would stand at `point`: the middle its overlap test looks at.
  Vec3 middle_of(const std::string& kind, Build_Initiator& point) {
    GameObject& trial = point.set_cave(*world.find_template(kind));
    const Vec3 middle = trial.transform().position();
    // Hidden as well as destroyed, so the trial piece is out of play at once and cannot be in the
    // way of a later fit test.
    trial.set_active(false);
    scene.destroy(trial);
    return middle;
  }
};

TEST(BuildPanel, EveryKindFitsAtTheOpenTunnelAndABlockedOneIsDisabled) {
  struct Case {
    const char* what;
    int layer;
    float off_middle;  // metres along x from the trial piece's middle
    bool enabled;
  };
  // the box is the trial piece's scale (0.2) times 5: a metre each way from its middle
  for (Case c : {Case{"a nest wall through the middle", layers::kNestPieces, 0.f, false},
                 Case{"inside the box", layers::kNestPieces, 0.9f, false},
                 Case{"just outside the box", layers::kNestPieces, 1.2f, true},
                 Case{"on a layer off the mask", layers::kDefault, 0.f, true}}) {
    BuildRig rig;
    EXPECT_EQ(buildable_piece_kinds(), rig.world.piece_kinds) << "the panel's labels";
    rig.starter().show_build_panel(*rig.panel);
    for (const std::string& kind : rig.world.piece_kinds)
      EXPECT_TRUE(rig.kind_button(kind).interactable) << kind << " fits with nothing in the way";
    // Showing the panel tries each kind at the point, and none of those trials may end up in the
    // nest's list.
    EXPECT_TRUE(rig.built().empty()) << "trial pieces are not built";

    const Vec3 middle = rig.middle_of("Tunnel_Long", rig.starter());
    GameObject& wall = rig.scene.create("Wall_In_The_Way");
    wall.layer = c.layer;
    // The wall's centre ends up 0.95 m from the middle in the second case, inside the metre, and
    // 1.25 m away in the third, outside it.
    wall.transform().set_position(middle + Vec3(c.off_middle + 0.05f, 0.f, 0.f));
    wall.add_component<BoxCollider>(Vec3(0.1f, 0.1f, 0.1f));
    // The wall needs a frame before the overlap test can be relied on to find it. The panel is
    // then shown again, because the buttons are set when it opens.
    rig.scene.frame(kDt);
    rig.starter().show_build_panel(*rig.panel);
    EXPECT_EQ(rig.kind_button("Tunnel_Long").interactable, c.enabled) << c.what;
    EXPECT_TRUE(rig.kind_button("Tunnel_Short").interactable) << c.what << ": short ends before";
  }
}

TEST(BuildPanel, PieceAppearsAfterATenthFromTheNestViewAndAfterFourSecondsFromThePlayer) {
  struct Case {
    bool player;
    float delay;
  };
  for (Case c : {Case{false, 0.1f}, Case{true, 4.f}}) {
    BuildRig rig;
    GameObject& player = rig.scene.create("player");
    // The player object exists in both cases; what picks the longer delay is the starter's
    // reference to it.
    if (c.player) rig.starter().player = player;
    rig.starter().show_build_panel(*rig.panel);
    ASSERT_TRUE(rig.kind_button("Chamber_Small").click());
    EXPECT_FALSE(rig.panel->game_object().active_self()) << "the panel closes";
    // Looks 0.05 s before the delay ends and again 0.05 s after it, so a piece that comes too
    // early or too late fails.
    rig.seconds(c.delay - 0.05f);
    EXPECT_TRUE(rig.built().empty()) << c.delay;
    rig.seconds(0.1f);
    ASSERT_EQ(rig.built().size(), 1u) << c.delay;
    const Chamber& chamber = *rig.built()[0]->get_component<Chamber>();
    EXPECT_FALSE(chamber.is_template);
    EXPECT_FALSE(chamber.is_active) << "closed by its rock";
    EXPECT_TRUE(chamber.rock[0]);
    // Once used, the point must not offer a second build in the same spot.
    EXPECT_FALSE(rig.world.build_starter->active_self()) << "the scene's point is hidden";
    EXPECT_TRUE(rig.world.build_starter) << "not destroyed";
  }
}

TEST(BuildPanel, SandboxFinishesAtOnceWithFiftyDirtPiecesForTheRock) {
  BuildRig rig;
  // Set before the build, since the mode decides whether the piece is finished as it appears.
  rig.set_sandbox(1);
  const size_t places_before = rig.colony().nest_chambers.size();
  GameObject& piece = rig.build("Chamber_Large", rig.starter());
  const Chamber& chamber = *piece.get_component<Chamber>();
  EXPECT_TRUE(chamber.is_active);
  ASSERT_EQ(chamber.rock.size(), 1u);
  EXPECT_FALSE(chamber.rock[0]) << "the rock is gone";
  int dirt = 0;
  // Counts just the active objects, each true adding one, so hidden ones with the same tag do not
  // spoil the number.
  for (GameObject* o : rig.scene.find_all_with_tag("obj")) dirt += o->active_in_hierarchy();
  EXPECT_EQ(dirt, Chamber::kDirtWhenFinishedAtOnce);
  // finished before its start, and its start books a finished piece's places once more
  EXPECT_EQ(rig.colony().nest_chambers.size(), places_before + 2 * 3);
}

TEST(BuildPoint, GoesAtItsFirstCheckWhenGroundOrDirtLiesAhead) {
  struct Case {
    const char* tag;
    bool gone;
  };
  for (Case c : {Case{"environment", true}, Case{"dirt", true}, Case{"Untagged", false}}) {
    BuildRig rig;
    GameObject& piece = rig.build("Tunnel_Short", rig.starter());
    GameObject& point = piece.transform().find("Dock_out_1/Build_Starter")->game_object();
    const Transform& dock = *point.transform().parent();
    GameObject& ground = rig.scene.create("ground ahead");
    ground.tag = c.tag;
    // Three metres ahead of the dock and five metres lower, where the point looks for ground. The
    // tag alone differs between the cases.
    ground.transform().set_position(dock.position() + dock.forward() * 3.f + Vec3(0.f, -5.f, 0.f));
    ground.add_component<BoxCollider>(Vec3(2.f, 0.5f, 2.f));
    // The reference turns false once the object is destroyed, which a plain reference could not
    // tell.
    const Ref<GameObject> watched(point);
    // The check comes about 3 s after the piece appears. The build has used 0.2 s already, so 2.8
    // s more stays just short of it and the next 0.4 s goes past it.
    rig.seconds(2.8f);
    EXPECT_TRUE(watched) << c.tag << ": not before its first check";
    rig.seconds(0.4f);
    EXPECT_EQ(!watched, c.gone) << c.tag << ": a built piece's point is destroyed";
  }
}

TEST(BuildPoint, TheScenesOwnPointIsHiddenNotDestroyedAndARecheckWatchesItAgain) {
  BuildRig rig;
  const Transform& dock = *rig.world.build_starter->transform().parent();
  GameObject& ground = rig.scene.create("ground ahead");
  ground.tag = "environment";
  ground.transform().set_position(dock.position() + dock.forward() * 3.f + Vec3(0.f, -5.f, 0.f));
  ground.add_component<BoxCollider>(Vec3(2.f, 0.5f, 2.f));
  rig.seconds(3.2f);
  ASSERT_TRUE(rig.world.build_starter);
  // This point belongs to the scene, not to a built piece, so it has to survive for a later reload
  // to show again.
  EXPECT_FALSE(rig.world.build_starter->active_self());

  // shown again by a reload, it checks again and goes again
  rig.world.build_starter->set_active(true);
  // The waiting time starts over: the point is still there after 2.8 s and hidden by 3.2 s,
  // although the ground was in place all along.
  rig.starter().recheck();
  rig.seconds(2.8f);
  EXPECT_TRUE(rig.world.build_starter->active_self());
  rig.seconds(0.4f);
  EXPECT_FALSE(rig.world.build_starter->active_self());
}

// Every kind joins the tunnel it is built on: once open, walkers reach its places from the
// queen's chamber; closed, its rock keeps them out.
TEST(BuildJoins, EveryKindIsWalkableOnceOpenAndClosedByItsRockUntilThen) {
  // The loop reads a member of the temporary rig directly, which keeps that rig alive until the
  // loop ends. Each kind then gets a world of its own.
  for (const std::string& kind : BuildRig().world.piece_kinds) {
    BuildRig r;
    const Vec3 queen = r.world.places.at("nest")->transform().position();
    GameObject& piece = r.build(kind, r.starter());
    std::vector<Vec3> places;
    for (Transform* child : piece.transform().children())
      if (child->game_object().compare_tag("pos_point")) places.push_back(child->position());
    // With no places to walk to, the path checks below would pass without testing anything.
    ASSERT_FALSE(places.empty()) << kind;
    NavigationWorld& nav = r.scene.system<NavigationWorld>();
    for (Vec3 p : places)
      EXPECT_EQ(nav.find_path(queen, p).status, NavPathStatus::partial) << kind << " closed";
    Chamber& chamber = *piece.get_component<Chamber>();
    DirtBlock& rock = *chamber.rock[0]->get_component<DirtBlock>();
    EXPECT_EQ(rock.get_build_process(), 0.f) << kind;
    // Each step digs ten percent, so six reach 60 percent, which is enough to open the chamber.
    for (int step = 0; step < 6; ++step) rock.grub();
    EXPECT_TRUE(chamber.is_active) << kind << ": 60 % dug";
    // The opening needs a frame to reach the navigation mesh; the paths are asked for after it.
    r.scene.frame(kDt);
    for (Vec3 p : places)
      EXPECT_EQ(nav.find_path(queen, p).status, NavPathStatus::complete) << kind << " open";
    EXPECT_GE(
        std::count(r.colony().nest_chambers.begin(), r.colony().nest_chambers.end(), places[0]), 1)
        << kind << ": its places are the colony's";
  }
}

// Pieces build on pieces: a chamber at the end of a tunnel built at the scene's open end, in
// every species' nest.
TEST(BuildJoins, PiecesBuildOnBuiltPiecesInEverySpeciesNest) {
  for (int species = 0; species < 3; ++species) {
    BuildRig rig(species);
    // Finished at once, the tunnel needs no digging, so the way through it is open for the piece
    // behind it.
    rig.set_sandbox(1);
    GameObject& tunnel = rig.build("Tunnel_Bend_Left", rig.starter());
    // The second build starts from the point at the new tunnel's far end, not from the scene's
    // own.
    Build_Initiator& next = *tunnel.transform()
                                 .find("Dock_out_1/Build_Starter")
                                 ->game_object()
                                 .get_component<Build_Initiator>();
    GameObject& chamber = rig.build("Chamber_Small", next);
    const Vec3 queen = rig.world.places.at("nest")->transform().position();
    EXPECT_EQ(rig.scene.system<NavigationWorld>()
                  .find_path(queen, chamber.transform().find("pos_point")->position())
                  .status,
              NavPathStatus::complete)
        << species;
    // The scene's four pieces plus the tunnel and the chamber.
    EXPECT_EQ(rig.nest().chmaber_list.size(), 6u) << species;
  }
}

}  // namespace
}  // namespace myrmex
