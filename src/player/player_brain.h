#pragma once
// Player_Brain: the player's insect — its four characters and the switch between them, its two
// needs (energy and health) running down, death and the return to the start point, the message
// dialog, and the order of the per-frame work. Other parts of the game recognise the player by
// this component and read or refill its needs. The focus, actions and trails hook in through the
// per-frame steps named below.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace myrmex {

class Animator_Object;
class AntColony;
class Button;
class Camera_Manager;
class Image;
class Loader;
class Player_Movement;
class Text;

class Player_Brain final : public ComponentOf<Player_Brain> {
 public:
  static constexpr float kNeedsInterval = 10.f;
  static constexpr float kEnergyPerUpdate = 0.02f;
  static constexpr float kHealthPerUpdate = 0.05f;
  static constexpr float kRespawnSeconds = 2.f;
  static constexpr const char* kLowEnergyText = "Your energy level is too low. Eat some food!";

  // Character codes.
  static constexpr int kWorker = 0;
  static constexpr int kQueen = 1;
  static constexpr int kMale = 2;
  static constexpr int kWingedQueen = 3;

  float enegy_level = 1.f;
  float health_level = 1.f;
  float update_health_timer = kNeedsInterval;
  bool is_okay = true;
  float farest_z = 200.f;
  Vec3 start_trafo{0.f};
  int current_chracter = kWorker;

  Ref<Animator_Object> animator;
  Ref<Animator_Object> animator_queen;
  Ref<Animator_Object> animator_ant;
  Ref<Animator_Object> animator_male;
  Ref<Transform> mandibula_trans;
  Ref<Transform> mandibula_queen;
  Ref<Transform> mandibula_ant;
  Ref<Transform> mandibula_male;
  Ref<GameObject> wing;
  Ref<Player_Movement> mover;
  Ref<AntColony> colony;
  Ref<Loader> loader;
  Ref<Camera_Manager> camera_manager;
  Ref<GameObject> die_diag;
  Ref<GameObject> info_dialog;
  Ref<Text> infodiagtxt;
  Ref<GameObject> chracter_change_panel;
  Ref<GameObject> fly_button;
  Ref<GameObject> btn_egg;
  // Whether the game runs in sandbox mode; read from the save's data manager once the scene
  // wires it. Unset: a normal game.
  std::function<bool()> is_sandbox_mode;

  // Interface pieces of the focus, the actions and the trails, hidden or shown at start.
  Ref<Button> interact_button;
  Ref<Button> mandibel_button;
  Ref<Button> consume_button;
  Ref<Button> feed_button;
  Ref<Button> get_ants_for_grubing_button;
  Ref<GameObject> intertact_panel;
  Ref<GameObject> grabable_panel;
  Ref<GameObject> build_panel;
  Ref<GameObject> pheromon_panel;
  Ref<Text> txt_build_progress;
  Ref<GameObject> Enemey_txt;
  Ref<Image> previewImage;
  Vec4 oldcolor{1.f};
  std::string imgpreviewold;
  std::vector<Vec3> dest_list;  // stored waypoints; entry 0 stands for none

  void start() override;
  void update() override;

  void set_player_character(int i);
  void change_character();
  void change_charcter2(int i);
  void show_panel_chracter();
  void fly_button_clicked();
  void fly_down_clicked();
  void show_info_diag(const std::string& txt);
  void close_info_diag();
  void die();
  void die_button_clicked();
  void respawn_cklciked();
  void deactivate_InteractPanel() {}
  void tell_ant_to_change_caste() {}

  void visit_refs(RefVisitor& visit) override;
  void hash_state(StateHasher& hasher) const override;

 private:
  void needs_update();
  Routine respawn();
  // Steps of the per-frame work that belong to the focus and interaction; empty until then.
  void screen_touch_check() {}
  void enemy_display() {}
  void feeding_range() {}
  void focus_rays() {}
  void focus_loss() {}
};

}  // namespace myrmex
