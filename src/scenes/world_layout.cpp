/*
 * Computes the points of the nest from the chamber constants in the header. Tunnel ends come from
 * door_point(), and the door lists are derived from the same tunnel paths, so moving a chamber or
 * a direction moves tunnels and doors together. Units are world metres.
 */
#include "scenes/world_layout.h"

namespace myrmex::layout {

// Normalizing lets direction have any length except zero. The result keeps the height of the
// chamber's floor.
Vec3 door_point(const ChamberShape& chamber, Vec3 direction) {
  return chamber.centre + glm::normalize(direction) * chamber.radius;
}

// The last point lies 0.5 inside the queen's chamber wall, at 7.5 of its radius 8: about (473.86,
// 121, -5.57).
std::vector<Vec3> entrance_tunnel_path() {
  return {{481.f, 113.f, 16.5f},
          {481.f, 115.5f, 7.f},
          {479.5f, 118.5f, 1.f},
          {476.5f, 120.6f, -3.f},
          door_point(kQueenChamber, kEntranceDoorDirection) - kEntranceDoorDirection * 0.5f};
}

std::vector<Vec3> open_tunnel_path() {
  Vec3 start = door_point(kQueenChamber, kOpenTunnelDirection) - kOpenTunnelDirection * 0.5f;
  return {start, start + kOpenTunnelDirection * 6.f, start + kOpenTunnelDirection * 12.f};
}

std::vector<Vec3> store_corridor_path() {
  Vec3 from = door_point(kQueenChamber, kStoreDoorDirection) - kStoreDoorDirection * 0.5f;
  Vec3 to = door_point(kStoreChamber, -kStoreDoorDirection) + kStoreDoorDirection * 0.5f;
  return {from, to};
}

std::vector<ChamberDoor> queen_chamber_doors() {
  const float half = kTunnelWidth * 0.5f;
  const Vec3 c = kQueenChamber.centre;
  return {door_of_tunnel(c, entrance_tunnel_path(), half),
          door_of_tunnel(c, open_tunnel_path(), half),
          door_of_tunnel(c, store_corridor_path(), half)};
}

std::vector<ChamberDoor> store_chamber_doors() {
  return {door_of_tunnel(kStoreChamber.centre, store_corridor_path(), kTunnelWidth * 0.5f)};
}

Vec3 nest_place() {
  return kQueenChamber.centre + Vec3(3.f, 0.f, 4.f);
}
Vec3 food_chamber_place() {
  return kStoreChamber.centre + Vec3(-1.5f, 0.f, 2.f);
}
Vec3 protein_chamber_place() {
  return kStoreChamber.centre + Vec3(-1.5f, 0.f, -2.5f);
}
Vec3 larva_chamber_place() {
  return kQueenChamber.centre + Vec3(-4.5f, 0.f, -3.f);
}
Vec3 puppae_chamber_place() {
  return kQueenChamber.centre + Vec3(4.f, 0.f, -4.f);
}

}  // namespace myrmex::layout
