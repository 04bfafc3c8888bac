// The scene's own nest pieces and the kinds of piece the player can add.

#include <memory>

#include "colony/ant_colony.h"
#include "engine/navigation/nav_mesh_link.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/mesh_library.h"
#include "nest/build_initiator.h"
#include "nest/chamber.h"
#include "nest/dirt_block.h"
#include "nest/nest_info.h"
#include "scenes/build_helpers.h"
#include "scenes/game_world.h"
#include "scenes/nest_geometry.h"
#include "scenes/world_layout.h"

namespace myrmex {

namespace {

const Vec4 kNestEarth{0.46f, 0.34f, 0.23f, 1.f};
const Vec4 kRockColour{0.40f, 0.37f, 0.33f, 1.f};

// Docks and build points sit on a tunnel's centre line this high above its floor: a build
// point's look-ahead ray starts there, above the floors it looks for.
constexpr float kDockHeight = 1.2f;
// Templates are scaled down so that the overlap test's box (local scale times 5) is a 2 m cube at
// the piece's middle, inside its own hollow: it meets other pieces running through, never itself.
constexpr float kTemplateScale = 0.2f;
constexpr float kDigPath = 3.f;  // how far a rock is pushed in before it is done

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
  const float scale = piece.transform().lossy_scale().x;
  build::renderer(geometry, mesh_name, kNestEarth, (b.max - b.min) * 0.5f / scale, centre);
}

GameObject& piece_root(Scene& scene, GameObject& nest, const std::string& name, Vec3 at,
                       Vec3 euler = {}) {
  return build::object(scene, name, &nest.transform(),
                       {nest.transform().inverse_transform_point(at), euler}, layers::kNestPieces);
}

GameObject& world_point(GameObject& piece, const std::string& name, Vec3 world_position,
                        Vec3 forward, std::string tag = "Untagged") {
  GameObject& o = build::point(
      piece, name, piece.transform().inverse_transform_point(world_position), {}, std::move(tag));
  o.transform().set_rotation(math::look_rotation(forward));
  return o;
}

// A build point at an open end (`floor_end`, on the floor): "Dock_out_N" faces out of the piece
// on the centre line; its child "Build_Starter" is where the player opens the build panel, and
// the new piece's "Dock_in" goes on the dock.
GameObject& open_end(GameObject& piece, int number, Vec3 floor_end, Vec3 outward, bool is_initaor) {
  GameObject& dock = world_point(piece, "Dock_out_" + std::to_string(number),
                                 floor_end + Vec3(0.f, kDockHeight, 0.f), outward);
  GameObject& starter = build::point(dock, "Build_Starter", Vec3(0.f), {}, "builder");
  starter.layer = layers::kBuilder;
  build::renderer(starter, "build_point", {0.95f, 0.80f, 0.25f, 0.9f},
                  Vec3(0.4f) / piece.transform().lossy_scale().x);
  // what the player walks into and the nest view's pick ray meets
  starter.add_component<SphereCollider>(1.f / piece.transform().lossy_scale().x).is_trigger = true;
  Build_Initiator& point = starter.add_component<Build_Initiator>();
  point.is_initaor = is_initaor;
  point.stick_point = dock.transform();
  return starter;
}

void pos_points(GameObject& piece, std::initializer_list<Vec3> world_points) {
  for (Vec3 p : world_points)
    build::point(piece, "pos_point", piece.transform().inverse_transform_point(p), {}, "pos_point");
}

GameObject& dock_in(GameObject& piece, Vec3 floor_position, Vec3 inward) {
  return world_point(piece, "Dock_in", floor_position + Vec3(0.f, kDockHeight, 0.f), inward);
}

// A rock closing the opening at `floor_position`, dug away along `inward` (the piece's back).
void closing_rock(GameObject& piece, Chamber& chamber, Vec3 floor_position, Vec3 inward,
                  const Ref<GameObject>& dirt) {
  const float scale = piece.transform().lossy_scale().x;
  const Vec3 centre = floor_position + Vec3(0.f, layout::kTunnelHeight * 0.45f, 0.f);
  GameObject& rock = world_point(piece, "Rock", centre, -inward, "dirt");
  rock.transform().set_local_scale(
      Vec3(layout::kTunnelWidth * 0.9f, layout::kTunnelHeight * 0.9f, 1.2f) / scale);
  rock.add_component<BoxCollider>(Vec3(1.f));
  // what the player walks up to: a little beyond each face
  rock.add_component<BoxCollider>(Vec3(1.f, 1.f, 2.5f)).is_trigger = true;
  // across the whole tunnel for walkers; it stands once the rock has started
  rock.add_component<NavMeshObstacle>(Vec3(1.3f, 1.f, 1.f)).set_enabled(false);
  build::renderer(rock, "rock", kRockColour);
  GameObject& end = world_point(piece, "Rock_End", centre + inward * (kDigPath + 1.f), inward);
  DirtBlock& block = rock.add_component<DirtBlock>();
  block.grub_dir = 0;
  block.end_pos = end.transform();
  block.dirt_pice = dirt;
  block.percentage_measure = true;
  chamber.rock.emplace_back(rock);
}

// A door out of a chamber along `direction`: a stub of tunnel through the wall and a build point
// at its end.
void chamber_exit(GameObject& piece, MeshData& mesh, std::vector<ChamberDoor>& doors, Vec3 centre,
                  float radius, Vec3 direction, int number) {
  const std::vector<Vec3> stub{centre + direction * (radius - 0.5f),
                               centre + direction * (radius + 0.5f)};
  doors.push_back(door_of_tunnel(centre, stub, layout::kTunnelWidth * 0.5f));
  mesh.append(tunnel_mesh(stub, layout::kTunnelWidth, layout::kTunnelHeight));
  open_end(piece, number, stub.back(), direction, false);
}

struct PieceKind {
  const char* name;
  bool chamber;
  float size;  // a tunnel's length or a chamber's radius
  float bend;  // a tunnel's turn, degrees to the right (0: straight)
  int exits;   // a chamber's doors besides its way in
};

// Template of a piece the player can build. It is laid out in world space with its "Dock_in" at
// `dock` and extends from it along -z; its root is its middle, where the overlap test looks.
GameObject& buildable_piece(Scene& scene, GameObject& templates, GameWorld& world,
                            const PieceKind& k) {
  const Vec3 dock{0.f, -500.f, 0.f};  // the floor at the way in
  const Vec3 back{0.f, 0.f, -1.f};    // into the piece
  const float entry = 3.f;            // a chamber's tunnel from its way in to its wall
  Vec3 middle;
  std::vector<Vec3> path;
  if (k.chamber) {
    middle = dock + back * (entry + k.size);
  } else if (k.bend == 0.f) {
    path = {dock, dock + back * k.size};
    middle = dock + back * (k.size * 0.5f);
  } else {
    // a quarter circle of radius `size`, in steps
    const float sign = k.bend > 0.f ? -1.f : 1.f;  // turning right goes towards -x
    const Vec3 pivot = dock + Vec3(sign * k.size, 0.f, 0.f);
    for (int i = 0; i <= 6; ++i) {
      const float a = glm::radians(std::abs(k.bend)) * static_cast<float>(i) / 6.f;
      path.push_back(pivot + Vec3(-sign * k.size * std::cos(a), 0.f, -k.size * std::sin(a)));
    }
    middle = path[3];
  }
  GameObject& piece =
      build::object(scene, k.name, &templates.transform(),
                    {middle + Vec3(0.f, kDockHeight, 0.f) - templates.transform().position(),
                     {},
                     Vec3(kTemplateScale)},
                    layers::kNestPieces);
  piece.add_component<NavMeshLink>().set_enabled(false);  // switched on once built
  Chamber& chamber = piece.add_component<Chamber>();
  chamber.is_chamber = k.chamber;
  if (world.colony) chamber.colony = world.colony->get_component<AntColony>();
  const Ref<GameObject> dirt = world.templates["Dirt"];

  MeshData mesh;
  if (k.chamber) {
    const float r = k.size;
    const Vec3 centre = middle;
    const std::vector<Vec3> tunnel{dock, centre - back * (r - 0.5f)};
    std::vector<ChamberDoor> doors{door_of_tunnel(centre, tunnel, layout::kTunnelWidth * 0.5f)};
    chamber_exit(piece, mesh, doors, centre, r, back, 1);
    if (k.exits > 1) chamber_exit(piece, mesh, doors, centre, r, Vec3(-1.f, 0.f, 0.f), 2);
    mesh.append(chamber_mesh(centre, r, layout::kTunnelHeight, r * 0.35f, doors));
    mesh.append(tunnel_mesh(tunnel, layout::kTunnelWidth, layout::kTunnelHeight));
    pos_points(piece,
               {centre + Vec3(-r * 0.4f, 0.f, 0.f), centre + Vec3(r * 0.4f, 0.f, 0.f), centre});
  } else {
    mesh = tunnel_mesh(path, layout::kTunnelWidth, layout::kTunnelHeight);
    pos_points(piece, {middle});
    const Vec3 outward = math::normalized(path.back() - path[path.size() - 2]);
    open_end(piece, 1, path.back(), outward, false);
  }
  attach_geometry(piece, mesh, "nest/" + std::string(k.name));
  dock_in(piece, dock, back);
  closing_rock(piece, chamber, dock + back * 1.f, back, dirt);
  chamber.builder =
      Ref<GameObject>(piece.transform().find("Dock_out_1/Build_Starter")
                          ? &piece.transform().find("Dock_out_1/Build_Starter")->game_object()
                          : nullptr);
  return piece;
}

// The scene's own pieces stand finished; the colony books their places when it is made.
void own_piece(GameObject& piece, bool is_chamber) {
  Chamber& chamber = piece.add_component<Chamber>();
  chamber.is_active = true;
  chamber.is_template = false;
  chamber.is_chamber = is_chamber;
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
  own_piece(tunnel_in, false);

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
  own_piece(queen, true);

  // 2: the open tunnel; the player builds on from its far end
  std::vector<Vec3> open = open_tunnel_path();
  GameObject& tunnel_open = piece_root(scene, nest, "Tunnel_Open", open.front());
  attach_geometry(tunnel_open, tunnel_mesh(open, kTunnelWidth, kTunnelHeight), "nest/open_tunnel");
  dock_in(tunnel_open, open.front(), kOpenTunnelDirection);
  pos_points(tunnel_open, {open[1]});
  own_piece(tunnel_open, false);
  world.build_starter =
      Ref<GameObject>(open_end(tunnel_open, 1, open.back(), kOpenTunnelDirection, true));
  tunnel_open.get_component<Chamber>()->builder = world.build_starter;

  // 3: the store chamber, with its own corridor to the queen's chamber
  GameObject& store = piece_root(scene, nest, "Store_Chamber", kStoreChamber.centre);
  MeshData store_mesh =
      chamber_mesh(kStoreChamber.centre, kStoreChamber.radius, kStoreChamber.wall_height,
                   kStoreChamber.dome_height, store_chamber_doors());
  store_mesh.append(tunnel_mesh(store_corridor_path(), kTunnelWidth, kTunnelHeight));
  attach_geometry(store, store_mesh, "nest/store_chamber");
  dock_in(store, store_corridor_path().front(), kStoreDoorDirection);
  pos_points(store, {kStoreChamber.centre, kStoreChamber.centre + Vec3(-2.5f, 0.f, 2.f)});
  own_piece(store, true);

  world.nest_pieces = {Ref<GameObject>(tunnel_in), Ref<GameObject>(queen),
                       Ref<GameObject>(tunnel_open), Ref<GameObject>(store)};
  Nest_Info& info = nest.add_component<Nest_Info>();
  info.chmaber_list = world.nest_pieces;
  world.nest = Ref<GameObject>(nest);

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
  const PieceKind kinds[] = {
      {"Tunnel_Short", false, 8.f, 0.f, 0},       {"Tunnel_Long", false, 16.f, 0.f, 0},
      {"Tunnel_Bend_Left", false, 7.f, -90.f, 0}, {"Tunnel_Bend_Right", false, 7.f, 90.f, 0},
      {"Chamber_Small", true, 5.f, 0.f, 1},       {"Chamber_Large", true, 8.f, 0.f, 2},
  };
  for (const PieceKind& k : kinds) {
    GameObject& piece = buildable_piece(scene, templates, world, k);
    world.templates[k.name] = Ref<GameObject>(piece);
    world.piece_kinds.push_back(k.name);
  }
}

}  // namespace myrmex
