#pragma once
// Camera_Manager: which of the three player cameras is live, the pheromone layer on it, and the
// nest camera of the nest view. The cycle runs camera1 → camera2 → camera3 → camera1; camera3,
// the view from high above, exists only over the open surface: outside it camera2 stands in, and
// a player leaving the surface while camera3 is live moves the cycle on.

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace myrmex {

class Camera;
class Player_Brain;

class Camera_Manager final : public ComponentOf<Camera_Manager> {
 public:
  static constexpr int kPheromoneLayer = 8;
  static constexpr int kNestPiecesLayer = 9;
  static constexpr int kTerrainLayer = 11;
  static constexpr int kGroundLayer = 15;

  Ref<GameObject> camera1;
  Ref<GameObject> camera2;
  Ref<GameObject> camera3;
  Ref<GameObject> camera_nest;
  Ref<Player_Brain> player;
  std::string camer_nest_target_tex;  // the nest view's render target, by name
  Vec3 camer_offest_normanl{0.f};
  Vec3 camer_offest_queen{0.f};
  Vec3 camera_nest_start{0.f};
  int cuurent_cam = -1;
  bool show_pheromons = false;

  void start() override;
  void update() override;

  void change_camera();
  void set_nest_camera();
  void show_pheromon();
  GameObject* get_current_camer() const;
  bool IsLayerRendered(int layer) const;

  void visit_refs(RefVisitor& visit) override;
  void hash_state(StateHasher& hasher) const override;

 private:
  // The camera drawn from a player camera object (on it or on a child).
  static Camera* camera_of(const Ref<GameObject>& object);
  // Toggles the pheromone layer; false when there is no camera to toggle it on.
  bool toggle_pheromone_layer();
  Vec3 player_position() const;
  // The nest view's mover prepares itself for a fresh look at the nest; it joins with the
  // nest view.
  void prepare_nest_mover() {}
};

}  // namespace myrmex
