/*
 * Runs one ant through a digging job in a small test world. The test builds a piece of dirt as a
 * template and a rock that refers to it, sends the ant to the rock and lets simulated time pass.
 */
#include <gtest/gtest.h>

#include "agents/ant_behaviour.h"
#include "nest/dirt_block.h"
#include "support/ant_rig.h"

namespace myrmex {
namespace {

// An ant called to a rock digs it one step after 3 s and carries a piece of it away.
TEST(AntDigging, CalledAntDigsTheRockOnceAndCarriesAPieceOfIt) {
  test::AntRig rig;
  GameObject& worker = rig.make_ant<Ant_Behaviour>("worker");
  Ant_Brain& brain = *worker.get_component<Ant_Brain>();
  rig.colony.nest_entrance_pos = {481.f, 0.f, 18.f};
  GameObject& dirt = test::make_object(rig.scene, "Dirt", {0.f, -500.f, 0.f});
  dirt.tag = "obj";
  dirt.add_component<SphereCollider>(0.15f);
  dirt.add_component<RigidBody>();
  dirt.add_component<Grabable_Object>().piece_name = "Dirt";
  // Kept under the templates object, as the model for the piece the ant will carry.
  dirt.transform().set_parent(&rig.templates());

  GameObject& rock = test::make_object(rig.scene, "Rock", {500.f, 1.f, 500.f});
  GameObject& end = test::make_object(rig.scene, "end_pos", {500.f, 1.f, 489.f});
  DirtBlock& block = rock.add_component<DirtBlock>();
  block.end_pos = end.transform();
  block.dirt_pice = dirt;
  // A frame runs before the ant is moved and switched on, so the new objects have been through one
  // update.
  rig.scene.frame(test::kDt);
  worker.transform().set_position({502.f, 0.f, 500.f});
  brain.is_updating = true;

  brain.go_for_digging(&rock, nullptr);
  rig.seconds(2.5f);
  EXPECT_EQ(block.get_build_process(), 0.f) << "still digging";
  // 3.5 s in all: past one dig of 3 s but short of a second, hence exactly one step of 10.
  rig.seconds(1.f);
  EXPECT_EQ(block.get_build_process(), 10.f);
  GameObject* held = brain.current_object_in_mandibula.get();
  ASSERT_NE(held, nullptr);
  ASSERT_NE(held->get_component<Grabable_Object>(), nullptr);
  EXPECT_EQ(held->get_component<Grabable_Object>()->piece_name, "Dirt");
  // Being carried means hanging on the ant's mandible transform, so the piece moves with it.
  EXPECT_EQ(held->transform().parent(), brain.mandidel_transform.get());
  EXPECT_TRUE(rig.colony.dirt_pices.empty()) << "nobody but an ant has dug";
}

}  // namespace
}  // namespace myrmex
