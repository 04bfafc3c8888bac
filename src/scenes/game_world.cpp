// The level description of a game scene.

#include "scenes/game_world.h"

#include <algorithm>

#include "colony/ant_colony.h"
#include "colony/colony_task_manager.h"
#include "colony/larva_brain.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/mesh_library.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/terrain_collider.h"
#include "engine/terrain/terrain_detail.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "nest/nest_info.h"
#include "persistence/data_manager.h"
#include "persistence/loader.h"
#include "player/player_brain.h"
#include "presentation/camera_manager.h"
#include "presentation/info.h"
#include "scenes/build_helpers.h"
#include "scenes/nest_hill.h"
#include "scenes/species.h"
#include "scenes/terrain_shape.h"
#include "scenes/world_layout.h"
#include "world/food_source.h"
#include "world/food_source_generator.h"
#include "world/spawner.h"

namespace myrmex {

namespace {

// Each player camera is a pivot that follows the player (its motion is given with the player)
// and carries the camera itself as a child, set back along the view so that the pivot stays in
// sight; the child's own pitch tilts the view a little further down.
void build_cameras(Scene& scene, GameWorld& world) {
  const Vec3 e = layout::kNestEntrance;
  struct View {
    const char* name;
    Vec3 pivot_euler;    // pitch and yaw of the pivot
    Vec3 camera_offset;  // from the pivot, in its local space
    float camera_pitch;
    float fov;
  };
  // close behind the player, further back, and high above
  const View views[] = {{"Camera1", {12.f, 180.f, 0.f}, {0.f, 1.2f, -3.6f}, 8.f, 60.f},
                        {"Camera2", {16.f, 180.f, 0.f}, {0.f, 3.5f, -8.5f}, 6.f, 60.f},
                        {"Camera3", {48.f, 180.f, 0.f}, {0.f, 12.f, -36.f}, 4.f, 55.f}};
  for (const View& v : views) {
    GameObject& pivot = build::object(scene, v.name, nullptr, {e, v.pivot_euler});
    GameObject& o = build::object(scene, std::string(v.name) + "_View", &pivot.transform(),
                                  {v.camera_offset, {v.camera_pitch, 0.f, 0.f}});
    Camera& camera = o.add_component<Camera>();
    camera.field_of_view = v.fov;
    camera.near_clip_plane = 0.1f;
    camera.far_clip_plane = 900.f;
    camera.set_layer_rendered(layers::kMarkers, false);  // pheromones are shown on request
    pivot.set_active(std::string_view(v.name) == "Camera1");
    world.cameras[v.name] = Ref<GameObject>(pivot);
  }
  // the nest camera looks straight down on the nest; it sees nest pieces, not the terrain. It
  // stands south of the queen's chamber, over the open tunnel, so that the first pieces built
  // beyond it are in view with the rest.
  Vec3 nest_view = layout::kQueenChamber.centre + Vec3(-6.f, 62.f, -12.f);
  GameObject& nest = build::object(scene, "Camera_Nest", nullptr, {nest_view, {90.f, 0.f, 0.f}});
  Camera& camera = nest.add_component<Camera>();
  camera.field_of_view = 50.f;
  camera.far_clip_plane = 400.f;
  camera.depth = 1.f;
  camera.set_layer_rendered(layers::kTerrain, false);
  camera.set_layer_rendered(layers::kGround, false);
  camera.background_color = {0.10f, 0.08f, 0.07f, 1.f};
  nest.set_active(false);
  world.cameras["Camera_Nest"] = Ref<GameObject>(nest);
}

void build_lights(Scene& scene, GameWorld& world) {
  GameObject& lights = build::object(scene, "Lights");
  struct Lamp {
    const char* name;
    Vec3 euler;
    Vec3 colour;
    float intensity;
  };
  // The zone environment gives every lamp the same intensity (full under the open sky, dimmer
  // below), so each lamp's strength lives in its colour.
  for (Lamp l : {Lamp{"Sun", {50.f, 210.f, 0.f}, {1.f, 0.96f, 0.88f}, 1.f},
                 Lamp{"Sky_Fill", {70.f, 30.f, 0.f}, {0.55f, 0.65f, 0.85f}, 0.35f},
                 Lamp{"Bounce", {-30.f, 120.f, 0.f}, {0.60f, 0.50f, 0.35f}, 0.2f}}) {
    GameObject& o = build::object(scene, l.name, &lights.transform(), {{0.f, 0.f, 0.f}, l.euler});
    Light& light = o.add_component<Light>();
    light.type = LightType::Directional;
    light.color = l.colour * l.intensity;
    light.intensity = 1.f;
  }
  world.lights = Ref<GameObject>(lights);
}

// Spheres on the terrain where insects appear when the player comes near: what each makes, how
// many, and whether they scatter around it. Small insects come in groups, large ones alone. All
// lie well out from the entrance, where the colony's crowd comes and goes.
struct SpawnerPlace {
  const char* kind;
  float x, z, radius;
  const char* insect;
  int count;
};
constexpr SpawnerPlace kSpawnerPlaces[] = {{"mantis", 380.f, 160.f, 40.f, "Insect_Mantis", 1},
                                           {"spider", 560.f, 120.f, 35.f, "Insect_Spider", 2},
                                           {"scorpion", 700.f, 420.f, 40.f, "Insect_Scorpion", 1},
                                           {"wasp", 300.f, 380.f, 45.f, "Insect_Wasp", 3},
                                           {"ladybug", 540.f, 180.f, 30.f, "Insect_Ladybug", 4},
                                           {"enemy_ant", 820.f, 650.f, 50.f, "Insect_EnemyAnt", 6},
                                           {"tick", 420.f, 170.f, 25.f, "Insect_Tick", 3},
                                           {"ladybug", 200.f, 700.f, 35.f, "Insect_Ladybug", 3},
                                           {"spider", 640.f, 820.f, 40.f, "Insect_Spider", 1},
                                           {"wasp", 900.f, 240.f, 45.f, "Insect_Wasp", 2}};

void build_spawner_places(Scene& scene, GameWorld& world, const Terrain& terrain) {
  GameObject& root = build::object(scene, "Spawners");
  for (const SpawnerPlace& p : kSpawnerPlaces) {
    Vec3 at{p.x, terrain.position().y + terrain.sample_height({p.x, 0.f, p.z}), p.z};
    GameObject& o = build::object(scene, std::string("Spawner_") + p.kind, &root.transform(), {at},
                                  layers::kIgnoreRaycast);
    auto& area = o.add_component<SphereCollider>(p.radius);
    area.is_trigger = true;
    world.spawners.push_back(Ref<GameObject>(o));
  }
}

void build_spawners(GameWorld& world) {
  Terrain* terrain = world.terrain ? world.terrain->get_component<Terrain>() : nullptr;
  const size_t n = std::min(world.spawners.size(), std::size(kSpawnerPlaces));
  for (size_t i = 0; i < n; ++i) {
    GameObject* o = world.spawners[i].get();
    if (!o) continue;
    const SpawnerPlace& p = kSpawnerPlaces[i];
    Spawner& spawner = o->add_component<Spawner>();
    spawner.spawn_template = world.templates[p.insect];
    spawner.terrain = terrain;
    spawner.N = p.count;
    spawner.is_generator = p.count > 1;
  }
}

// The fruits' generator, with the two places of a new world's first fruits in the meadow the
// foragers roam, a short walk from the entrance.
void build_food_generator(Scene& scene, GameWorld& world) {
  Terrain* terrain = world.terrain ? world.terrain->get_component<Terrain>() : nullptr;
  auto on_ground = [&](Vec3 offset) {
    Vec3 at = layout::kNestEntrance + offset;
    if (terrain) at.y = terrain->position().y + terrain->sample_height(at);
    return at;
  };
  GameObject& o = build::object(scene, "Food_Source_Generator");
  GameObject& first =
      build::object(scene, "First_Fruit", &o.transform(), {on_ground({-35.f, 0.f, 55.f})});
  GameObject& second =
      build::object(scene, "Second_Fruit", &o.transform(), {on_ground({45.f, 0.f, 85.f})});
  FoodSourceGenerator& generator = o.add_component<FoodSourceGenerator>();
  generator.terrain = terrain;
  generator.apple_template = world.templates["Apple"];
  generator.orange_template = world.templates["Orange"];
  generator.first_one = Ref<Transform>(first.transform());
  generator.second_one = Ref<Transform>(second.transform());
  for (const char* fruit : {"Apple", "Orange"})
    if (GameObject* t = world.find_template(fruit))
      if (auto* source = t->get_component<Food_Source>())
        source->food_soruce_gen = Ref<FoodSourceGenerator>(generator);
  world.food_generator = Ref<GameObject>(o);
}

}  // namespace

// Unseen walls round the playable land: the terrain's square and the hill beyond its near edge.
// They ignore rays, so cameras and probes look through them.
void build_world_edge(Scene& scene) {
  GameObject& edge = build::object(scene, "World_Edge", nullptr, {}, layers::kIgnoreRaycast);
  const float size = layout::kTerrainSize, thick = 2.f, tall = 4000.f;
  const float hill_x0 = 360.f, hill_x1 = 580.f, hill_z0 = -75.f;
  struct Wall {
    Vec3 centre;
    Vec3 extent;
  };
  const Wall walls[] = {
      {{-thick * 0.5f, 0.f, size * 0.5f}, {thick, tall, size + 2.f * thick}},
      {{size + thick * 0.5f, 0.f, size * 0.5f}, {thick, tall, size + 2.f * thick}},
      {{size * 0.5f, 0.f, size + thick * 0.5f}, {size + 2.f * thick, tall, thick}},
      {{hill_x0 * 0.5f, 0.f, -thick * 0.5f}, {hill_x0, tall, thick}},
      {{(hill_x1 + size) * 0.5f, 0.f, -thick * 0.5f}, {size - hill_x1, tall, thick}},
      {{hill_x0 - thick * 0.5f, 0.f, hill_z0 * 0.5f}, {thick, tall, -hill_z0}},
      {{hill_x1 + thick * 0.5f, 0.f, hill_z0 * 0.5f}, {thick, tall, -hill_z0}},
      {{(hill_x0 + hill_x1) * 0.5f, 0.f, hill_z0 - thick * 0.5f},
       {hill_x1 - hill_x0 + 2.f * thick, tall, thick}},
  };
  for (const Wall& w : walls) edge.add_component<BoxCollider>(w.extent, w.centre);
}

namespace {

// The trees are drawn where the terrain's detail placement puts them; their trunks stand in the
// world too, so that nothing walks through a tree. One object holds every trunk.
void plant_tree_trunks(Scene& scene, const Terrain& terrain) {
  GameObject& trunks = build::object(scene, "Tree_Trunks", nullptr, {}, layers::kDefault, "tree");
  for (const DetailInstance& tree : terrain_trees(terrain)) {
    // about the drawn trunk's girth low down, where walkers meet it; the capsule's foot sinks a
    // little, so that it stands on sloping ground without a gap on the low side
    const float radius = kTrunkBaseRadius * 0.8f * tree.scale;
    const float height = kTrunkHeight * 0.6f * tree.scale;
    trunks.add_component<CapsuleCollider>(radius, height,
                                          tree.position + Vec3(0.f, height * 0.5f - radius, 0.f));
  }
}

}  // namespace

Ref<GameObject> build_terrain(Scene& scene, uint32_t seed) {
  GameObject& o = build::object(scene, "Terrain", nullptr, {}, layers::kTerrain, "terrain");
  Terrain& terrain = o.add_component<Terrain>();
  TerrainShape shape(seed);
  const int n = layout::kTerrainResolution;
  terrain.set_heights(n, shape.heightmap(n, layout::kTerrainSize),
                      {layout::kTerrainSize, 600.f, layout::kTerrainSize});
  o.add_component<TerrainCollider>();
  terrain.plant_free_below_z = layout::kPlantFreeBelowZ;
  terrain.plant_clearings = {
      {Vec2(layout::kNestEntrance.x, layout::kNestEntrance.z), layout::kEntranceClearing}};
  plant_tree_trunks(scene, terrain);
  build_nest_hill(scene, shape, seed);
  build_world_edge(scene);
  // the front end colours the ground itself (grass, bare earth on slopes)
  build::renderer(o, "terrain", {1.f, 1.f, 1.f, 1.f},
                  Vec3(layout::kTerrainSize * 0.5f, 100.f, layout::kTerrainSize * 0.5f),
                  Vec3(layout::kTerrainSize * 0.5f, 110.f, layout::kTerrainSize * 0.5f));
  return Ref<GameObject>(o);
}

void build_colony(Scene& scene, GameWorld& world) {
  GameObject& o = build::object(scene, "Colony");
  AntColony& colony = o.add_component<AntColony>();
  auto place = [&](const char* name) {
    auto it = world.places.find(name);
    return it != world.places.end() && it->second ? Ref<Transform>(it->second->transform())
                                                  : Ref<Transform>();
  };
  colony.nest = place("nest");
  colony.nest_entrance = place("nest_entrance");
  colony.food_chamber = place("food_chamber");
  colony.larva_chamber = place("larva_chamber");
  colony.protein_chamber = place("protein_chamber");
  colony.puppae_chamber = place("puppae_chamber");
  if (world.nest) colony.nest_info = world.nest->get_component<Nest_Info>();
  // foragers roam a square reaching 120 m out on each side, and 150 m deep into the meadow
  colony.terrain_area_x = {-120.f, 120.f};
  colony.terrain_area_z = {12.f, 150.f};
  // the scene's own pieces stand built: their places are where nest ants go about their work
  for (const Ref<GameObject>& piece : world.nest_pieces)
    if (piece)
      for (const Transform* child : piece->transform().children())
        if (child->game_object().compare_tag("pos_point"))
          colony.nest_chambers.push_back(child->position());
  ColonyTaskManager& tasks = o.add_component<ColonyTaskManager>();
  tasks.colony = Ref<AntColony>(colony);
  colony.task_manager = Ref<ColonyTaskManager>(tasks);
  world.colony = Ref<GameObject>(o);

  GameObject& saver = build::object(scene, Data_Manager::kObjectName);
  colony.data = Ref<Data_Manager>(saver.add_component<Data_Manager>());
  world.saver = Ref<GameObject>(saver);
  GameObject& info = build::object(scene, "Info");
  info.add_component<Info>().messages =
      standard_messages(kSpecies[static_cast<size_t>(world.species)].welcome);
  world.info = Ref<GameObject>(info);
  // larvae near the player hang their labels here, under the interface
  GameObject& labels = build::object(scene, "Brood_Labels", nullptr, {}, 5);
  labels.add_component<Canvas>().sort_order = -1;
  world.labels = Ref<GameObject>(labels);
}

Loader& build_loader(Scene& scene, GameWorld& world) {
  GameObject& o = build::object(scene, "Loader");
  Loader& loader = o.add_component<Loader>();
  loader.colony = world.colony->get_component<AntColony>();
  loader.data = world.saver->get_component<Data_Manager>();
  if (world.food_generator)
    loader.food_generator = world.food_generator->get_component<FoodSourceGenerator>();
  const std::string worker(kSpecies[static_cast<size_t>(world.species)].worker_name);
  loader.pregab_ant = world.templates[worker];
  loader.pregab_queen = world.templates["Ant_queen"];
  loader.template_male = world.templates["Ant_male"];
  loader.template_soldier = world.templates["Ant_soldier"];
  loader.larva_template = world.templates["Larva"];
  loader.egg_template = world.templates["Egg"];
  loader.prfeba_berry = world.templates["Berry"];
  loader.template_apple = world.templates["Apple piece"];
  loader.prefba_protein = world.templates["Insect protein"];
  loader.template_dirt = world.templates["Dirt"];
  loader.nest_wall = world.templates["Wall"];
  loader.LoadScreen = Ref<GameObject>(scene.find("Loading_Screen"));
  loader.standad_caste = 0;  // the new world's first ants forage
  world.loader = Ref<GameObject>(o);
  Data_Manager& data = *loader.data;
  data.generator = Ref<Loader>(loader);
  data.colony = loader.colony;
  data.source_generator = loader.food_generator;
  if (world.nest) data.nest = world.nest->get_component<Nest_Info>();
  if (world.player) data.player = world.player->get_component<Player_Brain>();
  data.scene_index = world.species + 1;
  return loader;
}

void connect_colony_to_player(Scene& scene, GameWorld& world) {
  if (world.info)
    if (GameObject* line = scene.find("Info_Text"))
      world.info->get_component<Info>()->txt = Ref<Text>(line->get_component<Text>());
  if (GameObject* larva = world.find_template("Larva")) {
    Larva_Brain& brain = *larva->get_component<Larva_Brain>();
    brain.player = world.player;
    brain.camera_manager = Ref<Camera_Manager>(scene.find_component<Camera_Manager>());
  }
}

void build_world_objects(Scene& scene, GameWorld& world) {
  build_food_generator(scene, world);
  build_spawners(world);
}

void build_surroundings(Scene& scene, GameWorld& world) {
  build_colony(scene, world);
  scene.system<Environment>().sky = Sky::standard();
  build_cameras(scene, world);
  build_lights(scene, world);
  build_spawner_places(scene, world, *world.terrain->get_component<Terrain>());
  // copied onto an ant while it feeds; kept live (it is looked up by name) out of sight
  GameObject& marker = build::object(scene, "Marker", nullptr, {{0.f, -400.f, 0.f}});
  build::renderer(marker, "feed_marker", {1.f, 0.6f, 0.9f, 0.9f}, Vec3(0.2f));
  world.feeding_marker = Ref<GameObject>(marker);
}

GameWorld build_game_world(Scene& scene, const WorldOptions& options) {
  GameWorld world;
  world.species = std::clamp(options.species, 0, static_cast<int>(kSpecies.size()) - 1);
  world.terrain = build_terrain(scene, options.terrain_seed);
  build_nest(scene, world);
  build_surroundings(scene, world);
  build_inhabitants(scene, world);
  return world;
}

void build_inhabitants(Scene& scene, GameWorld& world) {
  build_templates(scene, world);
  build_world_objects(scene, world);
  build_player(scene, world);
  connect_colony_to_player(scene, world);
}

}  // namespace myrmex
