#pragma once
// A bare nest piece with a colony, a dirt template and rocks that close it, for digging tests.

#include <string>

#include "colony/ant_colony.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "nest/chamber.h"
#include "nest/dirt_block.h"
#include "support/time_step.h"

namespace myrmex::test {

struct NestRig {
  Scene scene{5};
  AntColony& colony = scene.create("colony").add_component<AntColony>();
  GameObject& dirt = make_dirt_template();
  GameObject& piece = scene.create("Chamber_Test");
  Chamber& chamber = piece.add_component<Chamber>();

  NestRig() {
    chamber.colony = colony;
    chamber.is_template = false;
    for (Vec3 p : {Vec3(0.f, 0.f, -4.f), Vec3(2.f, 0.f, -6.f)}) {
      GameObject& point = scene.create("pos_point", &piece.transform());
      point.tag = "pos_point";
      point.transform().set_local_position(p);
    }
  }

  GameObject& make_dirt_template() {
    GameObject& o = scene.create("Dirt");
    o.tag = "obj";
    o.add_component<SphereCollider>(0.15f);
    o.add_component<RigidBody>().is_kinematic = true;
    o.set_active(false);
    return o;
  }

  // A rock of the piece at `at` (local), dug `path` metres along the way `grub_dir` names.
  DirtBlock& add_rock(int grub_dir, Vec3 at, Vec3 end, bool percentage_measure = false) {
    GameObject& rock = scene.create("Rock", &piece.transform());
    rock.tag = "dirt";
    rock.transform().set_local_position(at);
    rock.add_component<BoxCollider>(Vec3(1.f));
    GameObject& marker = scene.create("end_pos", &piece.transform());
    marker.transform().set_local_position(end);
    DirtBlock& block = rock.add_component<DirtBlock>();
    block.grub_dir = grub_dir;
    block.end_pos = marker.transform();
    block.dirt_pice = dirt;
    block.percentage_measure = percentage_measure;
    chamber.rock.emplace_back(rock);
    return block;
  }

  // Loose dirt pieces in the world (the template is inactive and not counted).
  int dirt_pieces() const {
    int n = 0;
    for (GameObject* o : scene.find_all_with_tag("obj")) n += o->active_in_hierarchy();
    return n;
  }
};

}  // namespace myrmex::test
