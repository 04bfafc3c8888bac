// The scene's own nest pieces and the kinds of piece the player can add.

#include <memory>

#include "engine/navigation/nav_mesh_link.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/mesh_library.h"
#include "scenes/build_helpers.h"
#include "scenes/game_world.h"
#include "scenes/nest_geometry.h"
#include "scenes/world_layout.h"

namespace myrmex {

namespace {

const Vec4 kNestEarth{0.46f, 0.34f, 0.23f, 1.f};
const Vec4 kRockColour{0.40f, 0.37f, 0.33f, 1.f};

// Gives `piece` a geometry child: a mesh collider tagged "environment" on the nest layer and a
// renderer for the same triangles. `mesh` is in world space; it is stored relative to the piece.
void attach_geometry(GameObject& piece, const MeshData& mesh, const std::string& mesh_name) {
  Scene& scene = piece.scene();
  GameObject& geometry =
      build::object(scene, "Geometry", &piece.transform(), {}, layers::kNestPieces, "environment");
  auto shape = std::make_shared<TriangleMesh>();
  auto drawn = std::make_shared<MeshGeometry>();
  for (Vec3 v : mesh.vertices)
    shape->vertices.push_back(piece.transform().inverse_transform_point(v));
  shape->indices = mesh.indices;
  drawn->vertices = shape->vertices;
  drawn->indices = shape->indices;
  geometry.add_component<MeshCollider>(shape);
  scene.service<MeshLibrary>().add(mesh_name, drawn);
  MeshBounds b = bounds_of(mesh);
  Vec3 centre = piece.transform().inverse_transform_point((b.min + b.max) * 0.5f);
  build::renderer(geometry, mesh_name, kNestEarth, (b.max - b.min) * 0.5f, centre);
}

GameObject& piece_root(Scene& scene, GameObject& nest, const std::string& name, Vec3 at,
                       Vec3 euler = {}) {
  return build::object(scene, name, &nest.transform(),
                       {nest.transform().inverse_transform_point(at), euler}, layers::kNestPieces);
}

// A build point at an open end: "Dock_out_N" faces out of the piece; its child "Build_Starter"
// is the point the player opens the build panel at.
GameObject& open_end(GameObject& piece, int number, Vec3 world_position, Vec3 outward) {
  Vec3 local = piece.transform().inverse_transform_point(world_position);
  GameObject& dock = build::point(piece, "Dock_out_" + std::to_string(number), local);
  dock.transform().set_rotation(math::look_rotation(outward));
  GameObject& starter = build::point(dock, "Build_Starter", Vec3(0.f, 0.5f, 0.f), {}, "builder");
  starter.layer = layers::kBuilder;
  build::renderer(starter, "build_point", {0.95f, 0.80f, 0.25f, 0.9f}, Vec3(0.4f));
  return starter;
}

void pos_points(GameObject& piece, std::initializer_list<Vec3> world_points) {
  for (Vec3 p : world_points)
    build::point(piece, "pos_point", piece.transform().inverse_transform_point(p), {}, "pos_point");
}

GameObject& dock_in(GameObject& piece, Vec3 world_position, Vec3 inward) {
  GameObject& dock =
      build::point(piece, "Dock_in", piece.transform().inverse_transform_point(world_position));
  dock.transform().set_rotation(math::look_rotation(inward));
  return dock;
}

// A rock closing an opening until it is dug away.
void closing_rock(GameObject& piece, Vec3 local_position) {
  GameObject& rock = build::point(piece, "Rock", local_position, {}, "dirt");
  rock.transform().set_local_scale(
      {layout::kTunnelWidth * 0.9f, layout::kTunnelHeight * 0.9f, 1.2f});
  rock.add_component<BoxCollider>(Vec3(1.f));
  rock.add_component<NavMeshObstacle>(Vec3(1.f));
  build::renderer(rock, "rock", kRockColour);
}

// Template of a piece the player can build: it extends from its "Dock_in" along local -z.
GameObject& buildable_piece(Scene& scene, GameObject& templates, const std::string& name,
                            bool chamber, float length_or_radius) {
  GameObject& piece = build::object(scene, name, &templates.transform(), {}, layers::kNestPieces);
  piece.add_component<NavMeshLink>();
  const Vec3 origin = piece.transform().position();
  MeshData mesh;
  if (chamber) {
    float r = length_or_radius;
    Vec3 centre = origin + Vec3(0.f, 0.f, -(r + 3.f));
    const std::vector<Vec3> tunnel{origin, centre + Vec3(0.f, 0.f, r - 0.5f)};
    mesh = chamber_mesh(centre, r, layout::kTunnelHeight, r * 0.35f,
                        {door_of_tunnel(centre, tunnel, layout::kTunnelWidth * 0.5f)});
    mesh.append(tunnel_mesh(tunnel, layout::kTunnelWidth, layout::kTunnelHeight));
    pos_points(piece,
               {centre + Vec3(-r * 0.4f, 0.f, 0.f), centre + Vec3(r * 0.4f, 0.f, 0.f), centre});
  } else {
    float length = length_or_radius;
    Vec3 end = origin + Vec3(0.f, 0.f, -length);
    mesh = tunnel_mesh({origin, end}, layout::kTunnelWidth, layout::kTunnelHeight);
    pos_points(piece, {origin + Vec3(0.f, 0.f, -length * 0.5f)});
    open_end(piece, 1, end, {0.f, 0.f, -1.f});
  }
  attach_geometry(piece, mesh, "nest/" + name);
  dock_in(piece, origin, {0.f, 0.f, -1.f});
  closing_rock(piece, Vec3(0.f, layout::kTunnelHeight * 0.45f, -1.f));
  return piece;
}

}  // namespace

void build_nest(Scene& scene, GameWorld& world) {
  using namespace layout;
  GameObject& nest = build::object(scene, "Nest", nullptr, {}, layers::kNestPieces);

  // 0: the entrance tunnel, from its mouth on the terrain up into the queen's chamber
  std::vector<Vec3> entrance = entrance_tunnel_path();
  GameObject& tunnel_in = piece_root(scene, nest, "Entrance_Tunnel", entrance.front());
  attach_geometry(tunnel_in, tunnel_mesh(entrance, kTunnelWidth, kTunnelHeight),
                  "nest/entrance_tunnel");
  dock_in(tunnel_in, entrance.front(), {0.f, 0.f, -1.f});
  pos_points(tunnel_in, {entrance[2]});

  // 1: the queen's chamber, with doors to the entrance tunnel, the open tunnel and the store
  GameObject& queen = piece_root(scene, nest, "Queen_Chamber", kQueenChamber.centre);
  attach_geometry(
      queen,
      chamber_mesh(kQueenChamber.centre, kQueenChamber.radius, kQueenChamber.wall_height,
                   kQueenChamber.dome_height, queen_chamber_doors()),
      "nest/queen_chamber");
  dock_in(queen, door_point(kQueenChamber, kEntranceDoorDirection), -kEntranceDoorDirection);
  pos_points(queen, {kNestPoint, kQueenChamber.centre + Vec3(-3.f, 0.f, 3.f),
                     kQueenChamber.centre + Vec3(3.f, 0.f, -3.f)});

  // 2: the open tunnel; the player builds on from its far end
  std::vector<Vec3> open = open_tunnel_path();
  GameObject& tunnel_open = piece_root(scene, nest, "Tunnel_Open", open.front());
  attach_geometry(tunnel_open, tunnel_mesh(open, kTunnelWidth, kTunnelHeight), "nest/open_tunnel");
  dock_in(tunnel_open, open.front(), kOpenTunnelDirection);
  pos_points(tunnel_open, {open[1]});
  world.build_starter =
      Ref<GameObject>(open_end(tunnel_open, 1, open.back(), kOpenTunnelDirection));

  // 3: the store chamber, with its own corridor to the queen's chamber
  GameObject& store = piece_root(scene, nest, "Store_Chamber", kStoreChamber.centre);
  MeshData store_mesh =
      chamber_mesh(kStoreChamber.centre, kStoreChamber.radius, kStoreChamber.wall_height,
                   kStoreChamber.dome_height, store_chamber_doors());
  store_mesh.append(tunnel_mesh(store_corridor_path(), kTunnelWidth, kTunnelHeight));
  attach_geometry(store, store_mesh, "nest/store_chamber");
  dock_in(store, store_corridor_path().front(), kStoreDoorDirection);
  pos_points(store, {kStoreChamber.centre, kStoreChamber.centre + Vec3(-2.5f, 0.f, 2.f)});

  world.nest_pieces = {Ref<GameObject>(tunnel_in), Ref<GameObject>(queen),
                       Ref<GameObject>(tunnel_open), Ref<GameObject>(store)};

  // the colony's places
  auto place = [&](const char* name, Vec3 at, GameObject& piece) {
    world.places[name] =
        Ref<GameObject>(build::point(piece, name, piece.transform().inverse_transform_point(at)));
  };
  place("nest", nest_place(), queen);
  place("larva_chamber", larva_chamber_place(), queen);
  place("puppae_chamber", puppae_chamber_place(), queen);
  place("food_chamber", food_chamber_place(), store);
  place("protein_chamber", protein_chamber_place(), store);
  GameObject& entrance_place = build::object(scene, "nest_entrance", nullptr, {kNestEntrance});
  entrance_place.transform().set_rotation(
      math::look_rotation({0.f, 0.f, 1.f}));  // faces the foraging area
  world.places["nest_entrance"] = Ref<GameObject>(entrance_place);
}

void build_piece_templates(Scene& scene, GameObject& templates, GameWorld& world) {
  struct Kind {
    const char* name;
    bool chamber;
    float size;
  };
  for (Kind k : {Kind{"Tunnel_Short", false, 8.f}, Kind{"Tunnel_Long", false, 16.f},
                 Kind{"Chamber_Small", true, 5.f}, Kind{"Chamber_Large", true, 8.f}}) {
    GameObject& piece = buildable_piece(scene, templates, k.name, k.chamber, k.size);
    world.templates[k.name] = Ref<GameObject>(piece);
    world.piece_kinds.push_back(k.name);
  }
}

}  // namespace myrmex
