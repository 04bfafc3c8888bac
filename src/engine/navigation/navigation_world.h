#pragma once
// The scene's navigation: its mesh, the crowd of agents walking on it, and the nest pieces
// whose links keep the mesh up to date. Agents move in update(), after every component's
// update, and write their objects' transforms.
//
// The mesh comes from build() with explicit geometry or from build_from_scene(), which gathers
// the Terrain and the mesh colliders of objects tagged "environment". Geometry under an enabled
// NavMeshLink belongs to that piece and is rebuilt on its own when the link is toggled.
// An enabled NavMeshObstacle cuts the surface under its box away until it is disabled or gone.
// Every build puts the enabled agents on the new mesh where they stand.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/scene_system.h"
#include "engine/navigation/nav_mesh.h"

namespace myrmex {

class NavMeshAgent;
class NavMeshLink;
class NavMeshObstacle;
struct NavAgentAnswers;
class GameObject;

// Our name for an agent slot of the world; Detour's indices never leave the navigation layer.
struct NavAgentHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;  // 0: no agent
  explicit operator bool() const { return generation != 0; }
};

class NavigationWorld final : public SceneSystem {
 public:
  explicit NavigationWorld(Scene& scene);
  ~NavigationWorld() override;

  // Folder of the on-disk mesh cache; empty (the default) builds every time.
  void set_cache_folder(std::filesystem::path folder);
  void set_build_settings(const NavBuildSettings& settings);
  const NavBuildSettings& build_settings() const;

  NavBuildReport build(NavGeometry geometry);
  NavBuildReport build_from_scene();
  // The terrain and the environment geometry outside pieces with an enabled link.
  NavGeometry gather_scene_geometry() const;

  bool has_mesh() const;
  NavMesh& mesh();
  std::optional<Vec3> nearest_point(Vec3 p, Vec3 half_extents = {1.f, 2.f, 1.f});
  NavPath find_path(Vec3 from, Vec3 to);
  // Rebuilds the tiles that pieces changed; queries and update() do this on their own.
  void rebuild_changed_tiles();

  size_t agent_count() const;  // agents enabled, on the mesh or not

  void update(float dt) override;
  void hash_state(StateHasher& hasher) const override;

 private:
  friend class NavMeshAgent;
  friend class NavMeshLink;
  friend class NavMeshObstacle;
  struct Impl;

  NavAgentHandle add_agent(NavMeshAgent& agent);
  void remove_agent(NavAgentHandle handle);
  void agent_settings_changed(NavAgentHandle handle);
  // `known` is the agent's own copy of its state, enough to tell a re-issued destination.
  bool agent_set_destination(NavAgentHandle handle, const NavAgentAnswers& known, Vec3 target);
  void agent_reset_path(NavAgentHandle handle);
  Vec3 agent_velocity(NavAgentHandle handle) const;

  void link_enabled(NavMeshLink& link);
  void link_disabled(NavMeshLink& link);
  void obstacle_placed(NavMeshObstacle& obstacle);
  void obstacle_removed(NavMeshObstacle& obstacle);

  std::unique_ptr<Impl> impl_;
};

}  // namespace myrmex
