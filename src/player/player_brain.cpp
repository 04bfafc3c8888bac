/*
 * Sets up the player's interface and body once, then runs the per-frame steps in a fixed order,
 * with the needs between the touch input and the focus. set_player_character switches the active
 * body and hands its driver to the mover and its mandible to the focus and the actions. Death
 * stops the mover and opens a dialog; both ways back disable the mover and leave it to the respawn
 * routine to enable it again.
 */
#include "player/player_brain.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/state_hash.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "player/animator_object.h"
#include "player/player_movement.h"
#include "presentation/camera_manager.h"

namespace myrmex {

namespace {

void toggle(const Ref<GameObject>& object) {
  if (object) object->set_active(!object->active_self());
}

}  // namespace

void Player_Brain::start() {
  // This has to come before set_player_character below, which passes the chosen driver on to the
  // mover.
  mover = game_object().get_component<Player_Movement>();
  for (const Ref<GameObject>& o : {fly_button, intertact_panel, grabable_panel, build_panel,
                                   pheromon_panel, die_diag, chracter_change_panel})
    set_shown(o, false);
  for (const Ref<Button>& b :
       {interact_button, get_ants_for_grubing_button, consume_button, feed_button})
    set_shown(b, false);
  set_shown(txt_build_progress, false);
  set_shown(mandibel_button, true);
  dest_list.push_back(Vec3(0.f));
  set_player_character(kWorker);
  // The button's colour without a target is kept here; empty_mandibles_display puts it back when
  // the mandibles are emptied.
  if (mandibel_button)
    if (Image* image = mandibel_button->image()) oldcolor = image->color;
  set_shown(Enemey_txt, false);
  set_shown(info_dialog, false);
  set_shown(btn_egg, false);
  start_trafo = transform().position();
  if (previewImage) imgpreviewold = previewImage->sprite;
}

void Player_Brain::update() {
  const bool nest_view =
      camera_manager && camera_manager->camera_nest && camera_manager->camera_nest->active_self();
  if (!nest_view) screen_touch_check();
  const float z = transform().position().z;
  if (z > farest_z) farest_z = z;
  enemy_display();
  update_health_timer -= scene().time().delta_time;
  if (update_health_timer <= 0.f) needs_update();
  feeding_range();
  focus_rays();
  focus_loss();
}

// Energy falls by 0.02 a step, so from 1.0 it passes 0.5 after about 25 steps (250 s) and runs out
// after about 500 s. Health is drained here only while energy is at zero, outside sandbox mode:
// 0.05 a step, about 200 s from full.
void Player_Brain::needs_update() {
  enegy_level -= kEnergyPerUpdate;
  if (enegy_level >= 0.5f) {
    // is_okay works as a latch: the message appears once when energy drops below 0.5 and can
    // appear again only after a step has seen it back at 0.5 or more.
    is_okay = true;
  } else if (is_okay) {
    show_info_diag(kLowEnergyText);
    is_okay = false;
  }
  if (enegy_level <= 0.f) {
    enegy_level = 0.f;
    const bool sandbox = is_sandbox_mode && is_sandbox_mode();
    if (!sandbox) health_level -= kHealthPerUpdate;
  }
  // die() toggles the dialog, so calling it again while the dialog is open would close it.
  if (health_level <= 0.f && !(die_diag && die_diag->active_self())) die();
  // The timer is set rather than added to, so the overshoot of a long frame is dropped and one
  // frame runs at most one step.
  update_health_timer = kNeedsInterval;
}

// Everything is hidden first and the chosen set shown afterwards, because the queen and the winged
// queen share one driver, and the male and the winged queen share the fly button.
void Player_Brain::set_player_character(int i) {
  for (const Ref<Animator_Object>& a : {animator_queen, animator_ant, animator_male})
    if (a) a->game_object().set_active(false);
  set_shown(fly_button, false);
  set_shown(btn_egg, false);
  mandibula_trans = nullptr;

  struct Character {
    Ref<Animator_Object> driver;
    Ref<Transform> mandible;
    Ref<GameObject> buttons;
    int wing;  // -1 hidden, 0 unchanged, 1 shown
  };
  Character chosen;
  switch (i) {
    case kWorker:
      chosen = {animator_ant, mandibula_ant, nullptr, 0};
      break;
    case kQueen:
      chosen = {animator_queen, mandibula_queen, btn_egg, -1};
      break;
    case kMale:
      chosen = {animator_male, mandibula_male, fly_button, 0};
      break;
    case kWingedQueen:
      chosen = {animator_queen, mandibula_queen, fly_button, 1};
      break;
    default:
      return;
  }
  if (chosen.driver) chosen.driver->game_object().set_active(true);
  animator = chosen.driver;
  if (mover) mover->animator = chosen.driver;
  mandibula_trans = chosen.mandible;
  current_chracter = i;
  set_shown(chosen.buttons, true);
  if (chosen.wing != 0) set_shown(wing, chosen.wing > 0);
}

// Switches between queen and worker; from the male or the winged queen it goes to the plain queen.
void Player_Brain::change_character() {
  set_player_character(current_chracter == kQueen ? kWorker : kQueen);
}

void Player_Brain::change_charcter2(int i) {
  set_player_character(i);
  toggle(chracter_change_panel);
}

void Player_Brain::show_panel_chracter() {
  toggle(chracter_change_panel);
}

void Player_Brain::fly_button_clicked() {
  if (mover) mover->fly_up();
}

void Player_Brain::fly_down_clicked() {
  if (mover) mover->fly_down();
}

void Player_Brain::show_info_diag(const std::string& txt) {
  set_shown(info_dialog, true);
  if (infodiagtxt) infodiagtxt->text = txt;
}

void Player_Brain::close_info_diag() {
  set_shown(info_dialog, false);
}

void Player_Brain::die() {
  if (mover) mover->is_stop = true;
  toggle(die_diag);
}

// Unlike respawn_cklciked, this also refills both needs; otherwise the next needs step would find
// health at zero and call die() again.
void Player_Brain::die_button_clicked() {
  enegy_level = 1.f;
  health_level = 1.f;
  if (mover) mover->set_enabled(false);
  start_routine(respawn());
  transform().set_position(start_trafo);
}

void Player_Brain::respawn_cklciked() {
  transform().set_position(start_trafo);
  if (mover) mover->set_enabled(false);
  start_routine(respawn());
}

// The position is set a second time after the wait, so whatever moved the player in those two
// seconds is undone before the mover runs again. The stop flag set by die() is cleared here too.
Routine Player_Brain::respawn() {
  co_await wait_seconds(kRespawnSeconds);
  transform().set_position(start_trafo);
  set_shown(die_diag, false);
  if (mover) {
    mover->is_stop = false;
    mover->set_enabled(true);
  }
}

// Each Ref member of the class is listed by hand, so a new one needs its own line here.
void Player_Brain::visit_refs(RefVisitor& visit) {
  visit(animator);
  visit(animator_queen);
  visit(animator_ant);
  visit(animator_male);
  visit(mandibula_trans);
  visit(mandibula_queen);
  visit(mandibula_ant);
  visit(mandibula_male);
  visit(wing);
  visit(mover);
  visit(colony);
  visit(loader);
  visit(camera_manager);
  visit(die_diag);
  visit(info_dialog);
  visit(infodiagtxt);
  visit(chracter_change_panel);
  visit(fly_button);
  visit(btn_egg);
  visit(interact_button);
  visit(mandibel_button);
  visit(consume_button);
  visit(feed_button);
  visit(get_ants_for_grubing_button);
  visit(intertact_panel);
  visit(grabable_panel);
  visit(build_panel);
  visit(pheromon_panel);
  visit(txt_build_progress);
  visit(Enemey_txt);
  visit(previewImage);
  visit(pheromon_button);
  visit(focused_object);
  visit(current_focus_button);
  visit(interact_marker);
  visit(marker);
  visit(marker2);
  visit(feed_object);
  visit(hit);
  visit(enemy_bar);
  visit(txt_health);
  visit(txt_enegy);
  visit(txt_caste);
  visit(txt_state);
  visit(txt_btn_feed);
  visit(interact_txt);
  visit(current_object_in_mandibuala);
  visit(current_effect);
  visit(dirt_effect);
  visit(dirt_piece);
  visit(ant_acit_effect);
  visit(wall);
  visit(egg_template);
  visit(net1);
  visit(net2);
  visit(attack_effect);
}

void Player_Brain::hash_state(StateHasher& hasher) const {
  hasher.add(enegy_level);
  hasher.add(health_level);
  hasher.add(update_health_timer);
  hasher.add(is_okay);
  hasher.add(farest_z);
  hasher.add(current_chracter);
  hasher.add(min_focus_distance);
  hasher.add(is_grubing);
  // References enter the hash only as set or not set; which object they point at makes no
  // difference.
  hasher.add(static_cast<bool>(focused_object));
  hasher.add(static_cast<bool>(current_object_in_mandibuala));
}

}  // namespace myrmex
