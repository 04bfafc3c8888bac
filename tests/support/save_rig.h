/*
 * Builds the whole scene in two stages: the member initialisers create the objects and their
 * components, then the constructor switches off what must not run, places the markers and ties
 * colony, nest, loader and data manager to each other through Ref handles. The templates come
 * after that, since they need their holder and the colony. A test then fills or loads the world
 * itself, moves time on with seconds() and checks with count() how many copies exist.
 */
#pragma once
// A small game scene for saving and loading: a colony with its four chamber markers, a nest
// holding its four own pieces, a food source generator, an (inert) player, a Loader with plain
// templates of every kind, a nest piece template with two rocks, and the "Saver".

#include <string>
#include <vector>

#include "agents/ant_brain.h"
#include "agents/ant_queen_brain.h"
#include "colony/ant_colony.h"
#include "colony/egg.h"
#include "colony/larva_brain.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "nest/chamber.h"
#include "nest/dirt_block.h"
#include "nest/nest_info.h"
#include "persistence/data_manager.h"
#include "persistence/loader.h"
#include "player/player_brain.h"
#include "world/food_source.h"
#include "world/food_source_generator.h"

namespace myrmex::test {

struct SaveRig {
  static constexpr float kStep = 1.f / 20.f;
  static constexpr Vec3 kNest{20.f, -3.f, -5.f};

  // Must stay the first member: members are initialised in declaration order, and the references
  // below bind to objects this scene creates. They are good only as long as the scene keeps those
  // objects.
  Scene scene;
  Transform* templates = nullptr;
  AntColony& colony = scene.create("Colony").add_component<AntColony>();
  Nest_Info& nest = scene.create("Nest").add_component<Nest_Info>();
  FoodSourceGenerator& sources = scene.create("Food").add_component<FoodSourceGenerator>();
  GameObject& player_object = scene.create("player");
  Player_Brain& player = player_object.add_component<Player_Brain>();
  Loader& loader = scene.create("Loader").add_component<Loader>();
  Data_Manager& data = scene.create(Data_Manager::kObjectName).add_component<Data_Manager>();

  SaveRig() {
    GameObject& holder = scene.create("Templates");
    holder.set_active(false);
    // Has to be set before make_templates() and make_piece_template(), which hang every template
    // under this inactive holder; until then the pointer is null.
    templates = &holder.transform();
    // the player never runs here: its records are all that matter
    player_object.set_active(false);
    // the tests load and populate themselves; the Loader's start routine would add a new world
    loader.set_enabled(false);
    colony.nest_info = Ref<Nest_Info>(nest);
    // This is a bare marker object at kNest, separate from the "Nest" object that carries the
    // Nest_Info.
    colony.nest = marker("nest", kNest);
    colony.nest_entrance = marker("nest_entrance", {10.f, 1.f, 30.f});
    colony.food_chamber = marker("food_chamber", {1.f, -2.f, 3.f});
    colony.larva_chamber = marker("larva_chamber", {4.f, -5.f, 6.f});
    colony.protein_chamber = marker("protein_chamber", {7.f, -8.f, 9.f});
    colony.puppae_chamber = marker("puppae_chamber", {10.f, -11.f, 12.f});
    for (int i = 0; i < 4; ++i)
      nest.chmaber_list.emplace_back(scene.create("own_piece" + std::to_string(i)));
    make_templates();
    make_piece_template();
    data.player = Ref<Player_Brain>(player);
    data.colony = Ref<AntColony>(colony);
    data.nest = Ref<Nest_Info>(nest);
    data.source_generator = Ref<FoodSourceGenerator>(sources);
    data.generator = Ref<Loader>(loader);
    data.scene_index = 2;
  }

  Ref<Transform> marker(const std::string& name, Vec3 at) {
    GameObject& o = scene.create(name);
    o.transform().set_position(at);
    return Ref<Transform>(o.transform());
  }
  GameObject& make_template(const std::string& name) { return scene.create(name, templates); }

  void make_templates() {
    loader.colony = Ref<AntColony>(colony);
    loader.data = Ref<Data_Manager>(data);
    loader.food_generator = Ref<FoodSourceGenerator>(sources);
    // Each pair joins a Loader field to a template name, so the first pass stores the "worker"
    // object in loader.pregab_ant.
    for (auto [field, name] :
         {std::pair{&Loader::pregab_ant, "worker"}, std::pair{&Loader::template_soldier, "soldier"},
          std::pair{&Loader::template_male, "male"}}) {
      GameObject& ant = make_template(name);
      ant.add_component<Ant_Brain>().colony = Ref<AntColony>(colony);
      loader.*field = Ref<GameObject>(ant);
    }
    GameObject& queen = make_template("queen");
    queen.add_component<Ant_Queen_Brain>().colony = Ref<AntColony>(colony);
    loader.pregab_queen = Ref<GameObject>(queen);
    GameObject& larva = make_template("larva");
    larva.add_component<Larva_Brain>().colony = Ref<AntColony>(colony);
    loader.larva_template = Ref<GameObject>(larva);
    GameObject& egg = make_template("egg");
    egg.tag = "egg";
    // The egg refers to the same larva template as the loader, so the larva has to be made first.
    egg.add_component<Egg>().larva_template = Ref<GameObject>(larva);
    loader.egg_template = Ref<GameObject>(egg);
    loader.template_apple = Ref<GameObject>(make_template("apple"));
    loader.prfeba_berry = Ref<GameObject>(make_template("berry"));
    loader.prefba_protein = Ref<GameObject>(make_template("protein"));
    loader.template_dirt = Ref<GameObject>(make_template("dirt"));
    loader.nest_wall = Ref<GameObject>(make_template("wall"));
    for (auto [field, name] : {std::pair{&FoodSourceGenerator::apple_template, "apple_fruit"},
                               std::pair{&FoodSourceGenerator::orange_template, "orange_fruit"}}) {
      GameObject& fruit = make_template(name);
      fruit.add_component<Food_Source>();
      sources.*field = Ref<GameObject>(fruit);
    }
  }

  // A nest piece ("Cave" unless named) closed by two rocks, with one place for the colony.
  void make_piece_template(const std::string& name = "Cave") {
    // No loader field is set for the piece; it is told apart only by its name under the holder, so
    // a second piece needs a name of its own.
    GameObject& piece = make_template(name);
    Chamber& chamber = piece.add_component<Chamber>();
    chamber.colony = Ref<AntColony>(colony);
    // Positions are local to the piece, and chamber.rock keeps this order: index 0 lies at z = 2,
    // index 1 at x = 2.
    for (Vec3 at : {Vec3(0.f, 0.f, 2.f), Vec3(2.f, 0.f, 0.f)}) {
      GameObject& rock = scene.create("rock", &piece.transform());
      rock.transform().set_local_position(at);
      rock.add_component<DirtBlock>();
      chamber.rock.emplace_back(rock);
    }
    scene.create("place", &piece.transform()).tag = "pos_point";
  }

  void seconds(float s) {
    // The added half rounds to the nearest whole step, so a quotient just under a whole number
    // loses no frame: 1.3 s gives 26 frames. Less than half a step, such as 0.02 s, runs none.
    for (int i = 0; i < static_cast<int>(s / kStep + 0.5f); ++i) scene.frame(kStep);
  }
  // Live objects whose name starts with `prefix`.
  size_t count(const std::string& prefix) const {
    size_t n = 0;
    // The clone suffix must follow the prefix directly, so count("worker") leaves out the template
    // "worker" itself. Objects already marked for destruction are skipped though the scene still
    // lists them; inactive ones count.
    for (const auto& o : scene.objects())
      if (o->name.rfind(prefix + std::string(Scene::kCloneSuffix), 0) == 0 &&
          !o->is_being_destroyed())
        ++n;
    return n;
  }
};

}  // namespace myrmex::test
