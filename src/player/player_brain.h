#pragma once
// Player_Brain: the player's insect — its four characters and the switch between them, its two
// needs (energy and health) running down, death and the return to the start point, the message
// dialog, and the order of the per-frame work. Other parts of the game recognise the player by
// this component and read or refill its needs.
//
// The focus (player_brain_focus.cpp): what the mandibles point at, found by contact and by two
// short rays, or by tapping an ant on the screen; dropped when it leaves the reach or the field
// in front. The actions (player_brain_actions.cpp): every button press locks the movement, plays
// an animation command and starts a timed routine that does the effect after its delay and
// unlocks the movement again.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace myrmex {

class Animator_Object;
class AntColony;
class AudioSource;
class Button;
class Camera_Manager;
class Collider;
class Build_Initiator;
class DirtBlock;
class Grabable_Object;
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
  static constexpr const char* kEggEnergyText =
      "Your energy level is too low. Eat some food to lay an egg.";
  static constexpr const char* kNothingInReachText = "Nothing in reach";
  // The mandible button's colour while it has a target.
  static constexpr Vec4 kGreen{0.f, 1.f, 0.f, 1.f};
  static constexpr float kFocusRayLength = 2.1f;
  static constexpr float kFocusAngle = 60.f;
  static constexpr double kDoubleTapSeconds = 0.4;
  static constexpr float kConsumeSeconds = 3.f;
  static constexpr float kAntFocusReach = 10.f;
  static constexpr float kTappedAntReach = 5.f;
  static constexpr float kInsectReach = 18.f;
  static constexpr float kDirtReach = 10.f;
  static constexpr float kBuilderReach = 10.f;
  static constexpr float kBiteAwayReach = 16.f;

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
  Ref<Button> pheromon_button;

  // The focus.
  Ref<GameObject> focused_object;
  float min_focus_distance = 4.f;  // reach of the current focus
  float minimal_garb_distance = 4.f;
  float minimal_eat_distance = 16.f;
  float minimal_focus_distance = 4.f;  // not used
  Ref<Button> current_focus_button;
  Ref<GameObject> interact_marker;
  Ref<GameObject> marker;       // over an ant whose panel is open
  Ref<GameObject> marker2;      // over a focused ant
  Ref<GameObject> feed_object;  // a larva or queen within feeding range
  Ref<Collider> hit;            // what the focus rays last hit
  Ref<Image> enemy_bar;
  Ref<Text> txt_health, txt_enegy, txt_caste, txt_state, txt_btn_feed, interact_txt;

  // The mandibles.
  Ref<GameObject> current_object_in_mandibuala;
  bool is_grubing = false;  // a dig runs; no new focus meanwhile
  Ref<GameObject> current_effect;
  double prev_timer_clicked = 0.0;  // physics time of the previous mandible press
  Ref<GameObject> dirt_effect, dirt_piece, ant_acit_effect, wall, egg_template, net1, net2;
  Ref<AudioSource> attack_effect;
  // How long an acid spray stays in the world.
  float acid_effect_life = 2.f;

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

  // The focus.
  void on_trigger_enter(Collider& other) override;
  void contact(Collider& other);
  void set_on_focus_object(GameObject* obj, float d, const Ref<Button>& btn);
  void interact_button_clicked(const Ref<Text>& txt);
  // Whether the mandible button shows that the mandibles have a target.
  bool mandible_button_green() const;
  bool out_of_reach(const GameObject& target) const;
  void drop_focus();

  // The actions.
  void mandibel_button_clicked();
  void consume_button_clicked();
  void lay_egg_btn_clicked();
  void get_ants_for_grubing();
  void disable_build_panel();
  void weave();
  void weave2();
  // A construction started: dig for 4 s, then hold a dirt piece.
  void build();

  void visit_refs(RefVisitor& visit) override;
  void hash_state(StateHasher& hasher) const override;

 private:
  void needs_update();
  Routine respawn();
  // The per-frame steps of the focus.
  void screen_touch_check();
  void enemy_display();
  void feeding_range();
  void focus_rays();
  void focus_loss();

  // The actions' parts.
  double physics_time() const;
  void lock(bool locked);
  void command(const char* animation);
  void play_bite_sound();
  Vec3 mandible_position() const;
  Transform* mandible() const { return mandibula_trans.get(); }
  void dig(const DirtBlock& block);
  void open_build_panel(Build_Initiator& point);
  void take_focused_object();
  void take_piece(const Ref<GameObject>& piece_template);
  void take_new_dirt();
  void let_go();
  void show_held(Grabable_Object& held);
  void empty_mandibles_display();
  void spray_acid();
  GameObject* spawn(const Ref<GameObject>& templ, Vec3 position, Vec3 forward);
  // The consume button shows for food and for dirt.
  void consume_button_rule(const Grabable_Object& held);
  void set_consume_label(const char* label);

  Routine grab(float i);
  Routine grab_empty(float i);
  Routine release(float i);
  Routine attack(float i);
  Routine eat(float i);
  Routine eat2(float i);
  Routine eat3(float i);
  Routine grub(float i);
  Routine build_wall();
  Routine consume_food();
  Routine lay_egg(float i);
  Routine weave_eat(float i);
};

}  // namespace myrmex
