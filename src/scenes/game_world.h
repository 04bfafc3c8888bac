#pragma once
// A game scene's static world: terrain, the nest's four pieces, the colony's places, cameras,
// lights, spawner places and the templates of every creature and object.

#include <map>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace myrmex {

class Loader;

struct GameWorld {
  int species = 0;
  Ref<GameObject> terrain;
  std::vector<Ref<GameObject>>
      nest_pieces;                // entrance tunnel, queen's chamber, open tunnel, store chamber
  Ref<GameObject> nest;           // holds the Nest_Info listing every piece
  Ref<GameObject> build_starter;  // the build point at the open tunnel's end
  std::map<std::string, Ref<GameObject>> places;   // nest, nest_entrance, food_chamber, ...
  std::map<std::string, Ref<GameObject>> cameras;  // Camera1..3 and Camera_Nest
  Ref<GameObject> lights;                          // its first three children are the lights
  Ref<GameObject> feeding_marker;  // the live "Marker" object copied onto feeding ants
  Ref<GameObject> colony;          // holds the colony's AntColony and its task manager
  Ref<GameObject> info;            // the message ticker
  Ref<GameObject> saver;           // "Saver": the save and load component
  Ref<GameObject> labels;          // the canvas holding the larvae's labels
  Ref<GameObject> loader;          // populates the world once the scene runs
  std::vector<Ref<GameObject>> spawners;
  Ref<GameObject> food_generator;                    // holds the scene's FoodSourceGenerator
  std::map<std::string, Ref<GameObject>> templates;  // inactive, by name
  std::vector<std::string> piece_kinds;              // templates of the pieces the player can build
  Ref<GameObject> player;                            // the object named "player"
  Ref<GameObject> player_screen;                     // the player's interface

  GameObject* find_template(const std::string& name) const;
};

struct WorldOptions {
  int species = 0;  // 0..2
  uint32_t terrain_seed = 1;
};

GameWorld build_game_world(Scene& scene, const WorldOptions& options);

// Parts of the build, also used on their own by tests and tools.
Ref<GameObject> build_terrain(Scene& scene, uint32_t seed);
void build_nest(Scene& scene, GameWorld& world);
void build_templates(Scene& scene, GameWorld& world);
// Cameras, lights, spawner places and the feeding marker (needs the terrain).
void build_surroundings(Scene& scene, GameWorld& world);
// The fruits' generator and the spawners' creatures (needs the templates and the surroundings).
void build_world_objects(Scene& scene, GameWorld& world);
// The colony's record over the nest's places, its task manager, the message ticker and the
// save component (needs the nest).
void build_colony(Scene& scene, GameWorld& world);
// The Loader that populates the world 1.3 s after the scene starts: a new world unless the
// "Game_Info" object asks for a saved one (needs the templates; add it once the navigation mesh
// exists, or the ants cannot reach it).
Loader& build_loader(Scene& scene, GameWorld& world);
// The insects that live on the meadow from the start (needs the templates and the navigation
// mesh, or they stay off it).
void place_insects(Scene& scene, const GameWorld& world);
// A living copy of the insect template `insect` at home on the terrain at `home`'s x and z (needs
// the navigation mesh, or it stays off it).
GameObject* place_insect(Scene& scene, const GameWorld& world, const std::string& insect,
                         Vec3 home);
// The ticker writes the player's message line; larvae label themselves for the player's camera
// (needs the player).
void connect_colony_to_player(Scene& scene, GameWorld& world);
// The player, its screen, the camera manager and the zone environment (needs the rest).
void build_player(Scene& scene, GameWorld& world);
// Everything that lives on the land and in the nest: templates, world objects, the player and
// the colony's links to it, in that order (needs the terrain, nest and surroundings).
void build_inhabitants(Scene& scene, GameWorld& world);

}  // namespace myrmex
