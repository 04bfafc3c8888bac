// Templates of every creature and object the game creates. All live under the inactive
// "Templates" object, so none of them takes part in the world until it is copied.

#include "agents/ant_behaviour.h"
#include "agents/ant_behaviour_queen.h"
#include "agents/ant_brain.h"
#include "agents/ant_queen_brain.h"
#include "colony/ant_colony.h"
#include "colony/egg.h"
#include "colony/larva_brain.h"
#include "creatures/insect_behaviour.h"
#include "creatures/insect_brain.h"
#include "creatures/larva_spider_ai.h"
#include "creatures/spider_web.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/animator.h"
#include "engine/terrain/terrain.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "player/animator_object.h"
#include "player/pheromon.h"
#include "presentation/info.h"
#include "scenes/build_helpers.h"
#include "scenes/game_world.h"
#include "scenes/icons.h"
#include "scenes/species.h"
#include "world/carrying_object.h"
#include "world/food_source.h"
#include "world/grabable_object.h"

#include <algorithm>

namespace myrmex {

void build_piece_templates(Scene& scene, GameObject& templates, GameWorld& world);

namespace {

constexpr float kFruitScale = 2.5f;
constexpr float kFruitTouchRadius = 4.5f;  // world metres
constexpr float kPieceTouchRadius = 0.6f;
constexpr float kTrailArrival = 4.f;  // how close an ant on a trail walks to what it points at
// Insects meet ants and the player at the ants' striking distance, and roam this far from home.
constexpr float kInsectReach = 20.f;
constexpr float kInsectWander = 25.f;

struct Maker {
  Scene& scene;
  GameObject& root;
  GameWorld& world;

  GameObject& add(const std::string& name, int layer = 0, std::string tag = "Untagged",
                  Vec3 scale = Vec3(1.f)) {
    GameObject& o = build::object(scene, name, &root.transform(), {{0.f, 0.f, 0.f}, {}, scale},
                                  layer, std::move(tag));
    world.templates[name] = Ref<GameObject>(o);
    return o;
  }
};

// Where on a creature `length` long its mandibles hold things and its abdomen lays from.
Vec3 mandible_at(float length) {
  return {0.f, length * 0.18f, length * 0.55f};
}
Vec3 abdomen_at(float length) {
  return {0.f, length * 0.15f, -length * 0.5f};
}

// A walking creature's body: an animated model and an upright capsule.
GameObject& creature(Maker& m, const std::string& name, const std::string& model, Vec4 colour,
                     float length, int layer, std::string tag = "Untagged") {
  GameObject& o = m.add(name, layer, std::move(tag));
  o.add_component<Animator>();
  o.add_component<Animator_Object>();
  auto& body = o.add_component<SkinnedMeshRenderer>(model);
  body.color = colour;
  body.bounds_extents = Vec3(length * 0.35f, length * 0.25f, length * 0.55f);
  body.bounds_center = Vec3(0.f, length * 0.2f, 0.f);
  o.add_component<CapsuleCollider>(length * 0.22f, length * 0.45f, Vec3(0.f, length * 0.22f, 0.f));
  NavMeshAgentSettings walk;
  walk.radius = std::min(0.2f * length, 0.6f);
  walk.height = 0.3f * length;
  o.add_component<NavMeshAgent>(walk);
  return o;
}

// An ant's mind: its brain (inert until its creator switches it on), its rule set and the
// driver that poses its model. Its mandible and abdomen points are places on its body, not
// objects: thousands of ants would each carry two more objects only ever read.
template <class Brain = Ant_Brain, class Rules = Ant_Behaviour>
Brain& give_brain(Maker& m, GameObject& o, float length) {
  if (!o.get_component<Animator_Object>()) o.add_component<Animator_Object>();
  Brain& brain = o.add_component<Brain>();
  if (m.world.terrain) brain.terrain = m.world.terrain->get_component<Terrain>();
  if (m.world.colony) brain.colony = m.world.colony->get_component<AntColony>();
  if (m.world.info) brain.msg_system = m.world.info->get_component<Info>();
  brain.mandible_offset = mandible_at(length);
  brain.abdomen_offset = abdomen_at(length);
  brain.render_obj = Ref<GameObject>(o);
  o.add_component<Rules>();
  return brain;
}

void ants(Maker& m, const SpeciesLook& s) {
  const float l = s.worker_length;
  const std::string model = s.eight_legs ? "spider" : "ant";
  give_brain(m, creature(m, std::string(s.worker_name), model, s.body, l, layers::kAnts), l);
  GameObject& soldier =
      creature(m, "Ant_soldier", model, s.body * 0.85f + Vec4(0.f, 0.f, 0.f, 0.15f), l * 1.25f,
               layers::kAnts);
  soldier.get_component<SkinnedMeshRenderer>()->mesh = model + "_soldier";
  give_brain(m, soldier, l * 1.25f).is_soldier = true;
  for (const char* winged : {"Ant_queen", "Ant_male", "Ant_princess"}) {
    bool male = std::string(winged) == "Ant_male";
    float size = male ? l * 0.9f : l * 1.6f;
    GameObject& o = creature(m, winged, model + (male ? "_male" : "_queen"),
                             male ? s.male : s.queen, size, layers::kAnts);
    GameObject& wings = build::point(o, "wings", {0.f, size * 0.3f, -size * 0.05f});
    build::renderer(wings, "wings", {0.85f, 0.88f, 0.95f, 0.45f},
                    Vec3(size * 0.5f, 0.05f, size * 0.5f));
    if (male) {
      give_brain(m, o, size).is_male = true;
      continue;
    }
    // the queen and the princesses keep their wings until a colony takes them in
    // the player walking up to her meets this and may feed her
    o.add_component<SphereCollider>(size * 0.8f).is_trigger = true;
    auto& queen = give_brain<Ant_Queen_Brain, Ant_Behaviour_Queen>(m, o, size);
    queen.wing = Ref<GameObject>(wings);
    queen.is_winged = true;
  }
}

// The label over a larva near the player: a line of text on the brood labels' canvas.
GameObject& larva_label(Maker& m) {
  GameObject& label = m.add("Larva_Label", 5);
  label.add_component<RectTransform>(RectTransform({0.f, 0.f}, {0.f, 0.f}, {260.f, 48.f}));
  label.add_component<Text>("", 16);
  return label;
}

// A spider's larvae toddle about on their own legs, and its webs go when told to.
void spider_brood(Maker& m, GameObject& larva) {
  if (!larva.get_component<Animator_Object>()) larva.add_component<Animator_Object>();
  NavMeshAgentSettings toddle;
  toddle.speed = 0.6f;
  toddle.radius = 0.15f;
  toddle.height = 0.2f;
  larva.add_component<NavMeshAgent>(toddle);
  larva.add_component<LarvaSpiderAI>().animator = larva.get_component<Animator_Object>();
  GameObject& web = m.add("Spider_Web", 0, "Untagged");
  build::renderer(web, "focus_ring", {0.92f, 0.92f, 0.96f, 0.45f}, Vec3(1.5f, 0.02f, 1.5f));
  web.add_component<SpiderWeb>();
}

void brood(Maker& m, const SpeciesLook& s) {
  GameObject& larva = m.add("Larva", layers::kAnts);
  build::renderer(larva, "larva", {0.97f, 0.94f, 0.86f, 1.f}, Vec3(0.2f, 0.15f, 0.3f));
  larva.add_component<SphereCollider>(0.3f);
  larva.add_component<SphereCollider>(0.8f).is_trigger = true;  // what the player walks into
  larva.add_component<RigidBody>().mass = 0.05f;  // brood is laid and dropped above the floor
  GameObject& pupa = build::point(larva, "pupa", {0.f, 0.f, 0.f});
  build::renderer(pupa, "pupa", {0.86f, 0.78f, 0.62f, 1.f}, Vec3(0.22f, 0.18f, 0.36f));
  pupa.set_active(false);
  auto& carried = larva.add_component<Grabable_Object>();
  carried.piece_name = "Larva";
  carried.mandibeloffset = 0.3f;
  Larva_Brain& brain = larva.add_component<Larva_Brain>();
  brain.PuppyMesh = Ref<GameObject>(pupa);
  brain.species = m.world.templates[std::string(s.worker_name)];
  brain.queen_species = m.world.templates["Ant_princess"];
  brain.male_species = m.world.templates["Ant_male"];
  brain.txt_template = Ref<GameObject>(larva_label(m));
  brain.player_ui = m.world.labels;
  if (m.world.colony) brain.colony = m.world.colony->get_component<AntColony>();
  if (m.world.info) brain.msg_system = m.world.info->get_component<Info>();
  if (s.spins_webs) spider_brood(m, larva);

  GameObject& egg = m.add("Egg", layers::kAnts, "egg");
  build::renderer(egg, "egg", {0.96f, 0.95f, 0.88f, 1.f}, Vec3(0.12f, 0.1f, 0.16f));
  egg.add_component<SphereCollider>(0.15f);
  egg.add_component<RigidBody>().mass = 0.02f;
  Egg& hatch = egg.add_component<Egg>();
  hatch.larva_template = Ref<GameObject>(larva);
  if (m.world.info) hatch.msg_system = m.world.info->get_component<Info>();
}

// The picture standing for a piece in the interface: its kind's icon, kept with the templates.
Ref<Image> icon(Maker& m, const std::string& name) {
  GameObject& o = build::point(m.root, name + "_icon", {0.f, 0.f, 0.f});
  Image& image = o.add_component<Image>();
  image.sprite = icon_name(name);  // drawn in its own colours
  return Ref<Image>(image);
}

void food(Maker& m) {
  struct Piece {
    const char* name;
    const char* piece_name;  // what the colony books it as
    const char* model;
    Vec4 colour;
    float radius;
    bool is_food;
    float energy;
    float protein;
  };
  // a forager's piece of fruit feeds a larva once; protein builds soldiers and queens. An
  // orange's piece is booked, stored and saved like an apple's; only its colour differs.
  for (Piece p : {Piece{"Apple piece",
                        Grabable_Object::kApplePiece,
                        "apple_piece",
                        {0.93f, 0.88f, 0.62f, 1.f},
                        0.18f,
                        true,
                        0.5f,
                        0.1f},
                  Piece{"Orange piece",
                        Grabable_Object::kApplePiece,
                        "apple_piece",
                        {0.98f, 0.62f, 0.18f, 1.f},
                        0.18f,
                        true,
                        0.5f,
                        0.1f},
                  Piece{"Berry",
                        Grabable_Object::kBerry,
                        "berry",
                        {0.55f, 0.08f, 0.22f, 1.f},
                        0.15f,
                        true,
                        0.4f,
                        0.05f},
                  Piece{"Insect protein",
                        Grabable_Object::kInsectProtein,
                        "protein",
                        {0.50f, 0.36f, 0.22f, 1.f},
                        0.2f,
                        true,
                        2.f,
                        1.f},
                  Piece{"Dirt",
                        Grabable_Object::kDirt,
                        "dirt",
                        {0.36f, 0.27f, 0.18f, 1.f},
                        0.15f,
                        false,
                        0.f,
                        0.f}}) {
    GameObject& o = m.add(p.name, 0, "obj");
    build::renderer(o, p.model, p.colour, Vec3(p.radius));
    o.add_component<SphereCollider>(p.radius);
    // what an ant walking by touches: the body itself is too small to meet its legs
    o.add_component<SphereCollider>(kPieceTouchRadius).is_trigger = true;
    o.add_component<RigidBody>().mass = 0.05f;
    auto& piece = o.add_component<Grabable_Object>();
    piece.piece_name = p.piece_name;
    piece.is_food = p.is_food;
    piece.type = p.is_food ? "default" : "dirt";
    piece.enegy_amount = p.energy;
    piece.protein_amout = p.protein;
    piece.mandibeloffset = p.radius;
    piece.icon = icon(m, p.name);
    if (m.world.colony) piece.colony = Ref<AntColony>(m.world.colony->get_component<AntColony>());
  }
  // fruits are food sources: ants touch their trigger and bite pieces off them; the scene's
  // generator (made after the templates) replaces a used-up one
  struct Fruit {
    const char* name;
    const char* model;
    Vec4 colour;
    int type;
    const char* piece;
  };
  for (Fruit f : {Fruit{"Apple", "apple", {0.78f, 0.12f, 0.10f, 1.f}, 1, "Apple piece"},
                  Fruit{"Orange", "orange", {0.95f, 0.55f, 0.08f, 1.f}, 0, "Orange piece"}}) {
    GameObject& o = m.add(f.name, 0, "food_source", Vec3(kFruitScale));
    build::renderer(o, f.model, f.colour, Vec3(0.5f));
    // reaches past the 4 m at which an ant sent to the fruit stops
    auto& touch = o.add_component<SphereCollider>(kFruitTouchRadius / kFruitScale);
    touch.is_trigger = true;
    o.add_component<SphereCollider>(0.5f);
    auto& source = o.add_component<Food_Source>();
    source.type = f.type;
    source.name = f.name;
    source.food_piece = m.world.templates[f.piece];
  }
}

void building_material(Maker& m) {
  GameObject& rock = m.add("Rock", layers::kNestPieces, "dirt", Vec3(1.5f));
  build::renderer(rock, "rock", {0.42f, 0.38f, 0.33f, 1.f});
  rock.add_component<BoxCollider>(Vec3(1.f));
  GameObject& obstacle = m.add("Obstacle_Stone", layers::kBiteAway, "Obstacle", Vec3(0.8f));
  build::renderer(obstacle, "rock", {0.48f, 0.45f, 0.40f, 1.f});
  obstacle.add_component<SphereCollider>(0.5f);
  GameObject& wall = m.add("Wall", layers::kNestPieces, "Untagged", Vec3(1.2f, 1.f, 0.4f));
  build::renderer(wall, "wall", {0.52f, 0.40f, 0.28f, 1.f});
  wall.add_component<BoxCollider>(Vec3(1.f));
}

void markers(Maker& m) {
  // pheromone markers: the food trail and the enemy trail point at a target, the player's
  // direction marker along a heading; ants touch their trigger sphere
  struct Kind {
    const char* name;
    Vec4 colour;
  };
  for (Kind k : {Kind{"Pheromon_Target", {0.35f, 0.95f, 0.45f, 0.7f}},
                 Kind{"Pheromon_Direction", {0.40f, 0.65f, 1.f, 0.7f}},
                 Kind{"Pheromon_Enemy", {1.f, 0.35f, 0.25f, 0.7f}}}) {
    GameObject& o = m.add(k.name, layers::kMarkers);
    build::renderer(o, "marker", k.colour, Vec3(0.25f));
    auto& trigger = o.add_component<SphereCollider>(1.f);
    trigger.is_trigger = true;
    o.add_component<Pheromon>();
  }
  for (const char* focus : {"Focus_Marker_Panel", "Focus_Marker"}) {
    GameObject& o = m.add(focus, 0);
    build::renderer(o, "focus_ring", {1.f, 0.85f, 0.2f, 0.8f}, Vec3(0.6f, 0.05f, 0.6f));
  }
}

void insects(Maker& m) {
  struct Insect {
    const char* name;
    const char* model;
    Vec4 colour;
    float length;
    int carry_points;  // none: ant-sized, one ant takes it home whole
    int kind;          // its colony kill counter
    bool friendly;
    float damage;       // how fast it drains an ant, against the standard
    float model_scale;  // the models come at about an ant's size
  };
  // ladybugs and ticks never start a fight (ants never attack ticks either)
  const Insect kinds[] = {
      {"Insect_Mantis", "mantis", {0.35f, 0.62f, 0.22f, 1.f}, 4.f, 4, 0, false, 1.f, 2.6f},
      {"Insect_Spider", "spider", {0.20f, 0.17f, 0.15f, 1.f}, 2.5f, 4, 1, false, 1.f, 1.6f},
      {"Insect_Scorpion", "scorpion", {0.55f, 0.40f, 0.20f, 1.f}, 3.5f, 4, 2, false, 1.5f, 1.9f},
      {"Insect_Wasp", "wasp", {0.90f, 0.75f, 0.10f, 1.f}, 2.f, 2, 3, false, 1.f, 1.4f},
      {"Insect_Ladybug", "ladybug", {0.85f, 0.10f, 0.08f, 1.f}, 1.2f, 2, 4, true, 1.f, 1.f},
      {"Insect_EnemyAnt", "ant", {0.45f, 0.10f, 0.08f, 1.f}, 1.1f, 0, 5, false, 0.5f, 1.f},
      {"Insect_Tick", "tick", {0.30f, 0.20f, 0.16f, 1.f}, 1.f, 1, 6, true, 1.f, 1.f},
  };
  AntColony* colony = m.world.colony ? m.world.colony->get_component<AntColony>() : nullptr;
  // An insect's reach spans a good piece of land: tested against the terrain's or the nest's
  // triangles it would cost more than all the colony's ants. Insects walk on their own; only a
  // dead one that falls is a body, and it leaves their layer (Insect_Brain).
  PhysicsWorld& physics = m.scene.system<PhysicsWorld>();
  for (int ground : {layers::kTerrain, layers::kGround, layers::kNestPieces, layers::kNest})
    physics.ignore_layer_collision(layers::kInsects, ground);
  for (const Insect& k : kinds) {
    // the model is scaled up to the insect's size; its colliders and points are given in the
    // model's own units, so that they come out at the insect's size in the world
    const float unit = 1.f / k.model_scale;
    const float l = k.length * unit;
    GameObject& o = creature(m, k.name, k.model, k.colour, l, layers::kInsects);
    o.transform().set_local_scale(Vec3(k.model_scale));
    NavMeshAgentSettings walk = o.get_component<NavMeshAgent>()->settings();
    walk.radius = std::min(0.2f * k.length, 0.6f);
    walk.height = 0.3f * k.length;
    o.get_component<NavMeshAgent>()->set_settings(walk);
    // the insect's trigger: ants and the player within striking distance meet it
    o.add_component<SphereCollider>(kInsectReach * unit).is_trigger = true;
    // dormant until a spawner (or the world's author) makes a living copy
    Insect_Brain& brain = o.add_component<Insect_Brain>();
    o.add_component<Insect_Behaviour>();
    if (m.world.terrain) brain.terrain = m.world.terrain->get_component<Terrain>();
    brain.colony = colony;
    // insects are few: their points are objects
    brain.mandidel_transform = build::point(o, "mandible_point", mandible_at(l)).transform();
    brain.abdomen = build::point(o, "abdomen_point", abdomen_at(l)).transform();
    brain.render_obj = Ref<GameObject>(o);
    brain.is_updating = true;  // a living copy ticks at once
    brain.insect_kind = k.kind;
    brain.is_friendly = k.friendly;
    brain.damge_faktor = k.damage;
    brain.x_walk_range = {-kInsectWander, kInsectWander};
    brain.z_walk_range = {-kInsectWander, kInsectWander};
    if (k.carry_points == 0) {
      // ant-sized: dead, it is a single protein piece that falls and is bitten by its box
      brain.is_ant = true;
      brain.is_protein_direct = true;
      brain.img = icon(m, k.name);
      o.add_component<BoxCollider>(Vec3(l * 0.4f, l * 0.3f, l), Vec3(0.f, l * 0.15f, 0.f));
      continue;
    }
    // a killed one is carried home by a group and becomes a source of protein at the entrance
    Carrying_Object& carry = o.add_component<Carrying_Object>();
    carry.name = k.name;
    carry.food_source_object = m.world.templates["Insect protein"];
    carry.animator = o.get_component<Animator_Object>();
    carry.terrain = brain.terrain;
    carry.colony = colony;
    // reaches the ants that come within 4 m of the body along the trail to it
    carry.minimal_carrying_tigger_radius = (kTrailArrival + k.length * 0.5f) * unit;
    for (int i = 0; i < k.carry_points; ++i) {
      float side = i % 2 == 0 ? -1.f : 1.f;
      float along = (i / 2 == 0 ? 0.3f : -0.3f) * l;
      GameObject& point =
          build::point(o, "carry_point_" + std::to_string(i), {side * l * 0.35f, 0.f, along});
      carry.carryier_transform.emplace_back(point.transform());
    }
  }
  // a tick is told apart by the name of its model object
  GameObject& tick = *m.world.find_template("Insect_Tick");
  build::point(tick, "Insect Tick FBX", {0.f, 0.f, 0.f});
}

}  // namespace

GameObject* GameWorld::find_template(const std::string& name) const {
  auto it = templates.find(name);
  return it == templates.end() ? nullptr : it->second.get();
}

void build_templates(Scene& scene, GameWorld& world) {
  GameObject& root = build::object(scene, "Templates", nullptr, {{0.f, -500.f, 0.f}});
  root.set_active(false);
  Maker m{scene, root, world};
  ants(m, kSpecies[static_cast<size_t>(world.species)]);
  brood(m, kSpecies[static_cast<size_t>(world.species)]);
  for (const char* name : {"Ant_queen", "Ant_princess"})
    if (GameObject* queen = world.find_template(name))
      queen->get_component<Ant_Brain>()->egg = world.templates["Egg"];
  food(m);
  building_material(m);
  markers(m);
  // every ant lays the food trail and the enemy trail with the same two markers
  const std::string worker(kSpecies[static_cast<size_t>(world.species)].worker_name);
  for (const std::string& name : {worker, std::string("Ant_soldier"), std::string("Ant_queen"),
                                  std::string("Ant_male"), std::string("Ant_princess")})
    if (GameObject* ant = world.find_template(name)) {
      Ant_Brain& brain = *ant->get_component<Ant_Brain>();
      brain.pheromon = world.templates["Pheromon_Target"];
      brain.pheromon2 = world.templates["Pheromon_Enemy"];
    }
  insects(m);
  build_piece_templates(scene, root, world);
  build_icons(scene, world);
}

}  // namespace myrmex
