#pragma once
// NavMeshAgent: walks its object over the scene's navigation mesh. Enabling puts it on the mesh
// at the closest surface point (when one is near enough); disabling takes it off. While enabled
// and not stopped, the NavigationWorld moves the object along the path to its destination at
// `speed`, avoiding other agents.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/navigation_world.h"

namespace myrmex {

struct NavMeshAgentSettings {
  float speed = 3.5f;   // m/s
  float radius = 0.2f;  // for avoidance between agents
  float height = 0.3f;
  float acceleration = 40.f;    // m/s²: ants reach their pace almost at once
  float angular_speed = 360.f;  // degrees per second, when the agent turns its object
  // With this set the agent owns the object's rotation: upright, facing where it walks.
  // Cleared, the rotation is left to the object's own code (ground alignment).
  bool update_up_axis = true;
};

// What the navigation world last made of an agent. The world writes it whenever any of it changes,
// so that the queries an ant makes every frame read the agent's own memory, not the world's tables.
struct NavAgentAnswers {
  Vec3 steering_corner{0.f};  // the next corner of the path, when has_corner
  Vec3 destination{0.f};
  uint64_t planned_on = 0;  // mesh revision the path was planned on
  NavPathStatus status = NavPathStatus::invalid;
  bool on_mesh = false;
  bool has_target = false;
  bool stale = false;
  bool has_corner = false;
};

class NavMeshAgent final : public ComponentOf<NavMeshAgent> {
 public:
  NavMeshAgent() = default;
  explicit NavMeshAgent(const NavMeshAgentSettings& settings) : settings_(settings) {}
  // A copy takes the settings only: its place on the mesh is made when it is enabled.
  NavMeshAgent(const NavMeshAgent& other) : ComponentOf(other), settings_(other.settings_) {}

  const NavMeshAgentSettings& settings() const { return settings_; }
  void set_settings(const NavMeshAgentSettings& settings);
  float speed() const { return settings_.speed; }
  void set_speed(float speed);
  float radius() const { return settings_.radius; }
  void set_radius(float radius);
  bool update_up_axis() const { return settings_.update_up_axis; }
  void set_update_up_axis(bool value) { settings_.update_up_axis = value; }

  // Stopped agents keep their path but do not walk it.
  bool is_stopped() const { return stopped_; }
  void set_is_stopped(bool stopped);

  bool is_on_nav_mesh() const;
  // Plans a path to the surface point nearest `target`. Refused (false) when the agent is off
  // the mesh or no surface lies near the target. Re-issuing the current destination is free.
  bool set_destination(Vec3 target);
  void reset_path();
  Vec3 destination() const;
  bool has_path() const;
  NavPathStatus path_status() const;
  // The mesh changed under the path since it was planned; the next update plans it anew.
  bool is_path_stale() const;
  // The next corner of the path (the agent's own position when it has no path).
  Vec3 steering_target() const;
  Vec3 velocity() const;

  void on_enable() override;
  void on_disable() override;

 private:
  friend class NavigationWorld;
  NavigationWorld& world() const;

  NavMeshAgentSettings settings_;
  bool stopped_ = false;
  NavAgentHandle handle_;
  NavAgentAnswers answers_;
};

}  // namespace myrmex
