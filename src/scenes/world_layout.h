#pragma once
// Where things are in every game scene: the terrain, the nest entrance on it, and the four nest
// pieces of the scene (entrance tunnel, queen's chamber, open tunnel, store chamber) in the strip
// beyond the terrain's near edge (z <= 20), joined to the surface at the entrance.

#include <vector>

#include "engine/core/math.h"
#include "scenes/nest_geometry.h"

namespace myrmex::layout {

inline constexpr float kTerrainSize = 1000.f;
inline constexpr int kTerrainResolution = 1001;  // one height sample per metre
inline constexpr Vec3 kNestEntrance{481.f, 113.f, 18.f};
inline constexpr Vec3 kNestPoint{468.92f, 121.207f,
                                 -11.495f};  // fixed point in the queen's chamber
inline constexpr float kNestFloor = 121.f;

// Plants keep off the nest's bank along the near edge and the clearing round the entrance.
inline constexpr float kPlantFreeBelowZ = 25.f;
inline constexpr float kEntranceClearing = 15.f;

// The hill beyond the terrain's near edge, over the nest, falls to this height at its rim.
inline constexpr float kNestHillRim = 96.f;

inline constexpr float kTunnelWidth = 4.f;
inline constexpr float kTunnelHeight = 3.f;

struct ChamberShape {
  Vec3 centre;  // on the floor
  float radius;
  float wall_height;
  float dome_height;
};

inline constexpr ChamberShape kQueenChamber{{470.f, kNestFloor, -12.f}, 8.f, kTunnelHeight, 2.5f};
inline constexpr ChamberShape kStoreChamber{{449.f, kNestFloor, -13.f}, 6.5f, kTunnelHeight, 2.f};

// Door directions seen from a chamber's centre (unit vectors on the floor plane).
Vec3 door_point(const ChamberShape& chamber, Vec3 direction);

// The entrance tunnel runs from its mouth on the terrain into the hill and up to the queen's
// chamber; the open tunnel leaves the queen's chamber southwards and ends where the player builds
// on.
std::vector<Vec3> entrance_tunnel_path();
std::vector<Vec3> open_tunnel_path();
std::vector<Vec3> store_corridor_path();

inline constexpr Vec3 kEntranceDoorDirection{0.51449576f, 0.f, 0.8574929f};
inline constexpr Vec3 kOpenTunnelDirection{0.f, 0.f, -1.f};
inline constexpr Vec3 kStoreDoorDirection{-1.f, 0.f, 0.f};

// The chambers' doors, one where each tunnel meets them.
std::vector<ChamberDoor> queen_chamber_doors();
std::vector<ChamberDoor> store_chamber_doors();

// The colony's places (all on floors).
Vec3 nest_place();
Vec3 food_chamber_place();
Vec3 protein_chamber_place();
Vec3 larva_chamber_place();
Vec3 puppae_chamber_place();

}  // namespace myrmex::layout
