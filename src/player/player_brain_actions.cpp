// The player's actions: the mandible button, eating, feeding, building walls, digging, laying
// eggs and weaving. Each press locks the movement and starts a routine that does the effect after
// its delay and unlocks the movement again.

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "agents/ant_behaviour.h"
#include "agents/ant_brain.h"
#include "agents/ant_queen_brain.h"
#include "colony/ant_colony.h"
#include "colony/larva_brain.h"
#include "creatures/insect_brain.h"
#include "creatures/larva_spider_ai.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "nest/build_initiator.h"
#include "nest/build_panel.h"
#include "nest/dirt_block.h"
#include "player/animator_object.h"
#include "player/player_brain.h"
#include "player/player_movement.h"
#include "presentation/hint_line.h"
#include "world/carrying_object.h"
#include "world/food_source.h"
#include "world/grabable_object.h"
#include "world/grabbable_panel.h"

namespace myrmex {

namespace {

constexpr std::string_view kTickModel = "Insect Tick FBX";

// Searches the whole tree below `t` depth first but does not test `t` itself, which is why is_tick
// compares the creature's own name separately.
bool named_below(const Transform& t, std::string_view name) {
  for (const Transform* child : t.children())
    if (child->game_object().name == name || named_below(*child, name)) return true;
  return false;
}

// A tick is the one insect small enough to be carried off alive.
bool is_tick(const GameObject& creature) {
  return creature.name == kTickModel || named_below(creature.transform(), kTickModel);
}

void set_interactable(const Ref<Button>& button, bool on) {
  if (button) button->interactable = on;
}

// Held things are carried, not simulated, and touch nothing.
void hold_still(GameObject& o, bool colliders_too) {
  // A body left to gravity and forces would pull away from the mandibles it is parented to. let_go
  // reverses this for things that are not insects.
  if (auto* body = o.get_component<RigidBody>()) {
    body->use_gravity = false;
    body->is_kinematic = true;
  }
  if (colliders_too)
    for (Collider* c : o.get_components<Collider>()) c->set_enabled(false);
}

// Turns `o` so that its up is `up`, keeping its heading as far as it can.
void set_up(Transform& t, Vec3 up) {
  // The correcting turn is multiplied on the left, so it acts in world space on top of the current
  // rotation.
  t.set_rotation(math::from_to_rotation(t.up(), up) * t.rotation());
}

}  // namespace

double Player_Brain::physics_time() const {
  const Time& time = scene().time();
  return time.time - time.fixed_accumulator;
}

// A single flag, not a count, and the same one that death sets: one lock(false) releases it
// however often it was locked.
void Player_Brain::lock(bool locked) {
  if (mover) mover->is_stop = locked;
}

void Player_Brain::command(const char* animation) {
  if (animator) animator->animate_string = animation;
}

void Player_Brain::play_bite_sound() {
  if (attack_effect && !attack_effect->is_playing()) attack_effect->play();
}

Vec3 Player_Brain::mandible_position() const {
  const Transform* mouth = mandible();
  return mouth ? mouth->position() : transform().position();
}

// Returns null when the template is not set, so callers that use the result must test it. The
// object faces `forward` with the player's own up, which keeps it aligned when the player stands
// on a slope or wall.
GameObject* Player_Brain::spawn(const Ref<GameObject>& templ, Vec3 position, Vec3 forward) {
  if (!templ) return nullptr;
  return &scene().instantiate(*templ, position, math::look_rotation(forward, transform().up()));
}

// --- the mandible button --------------------------------------------------------------------

void Player_Brain::mandibel_button_clicked() {
  // Each press stores its time on whichever path it takes, so presses at 0, 0.3 and 0.6 s make
  // both the second and the third a double tap.
  const double now = physics_time();
  // a little slack for the clock's rounding: 0.4 s apart still counts
  const bool double_tap = now - prev_timer_clicked <= kDoubleTapSeconds + 1e-6;
  // Without a target, or while the movement is locked, the press is an empty bite. The hint is
  // posted only for a single press with free movement.
  if ((mover && mover->is_stop) || !mandible_button_green()) {
    if (!(mover && mover->is_stop) && !double_tap) Hint_Line::post(scene(), kNothingInReachText);
    command(double_tap ? "attack0" : "attack");
    // The delay also selects the effect: grab_empty sprays acid and throws a net only when it is
    // given exactly 1.
    start_routine(grab_empty(double_tap ? 1.f : 0.7f));
    lock(true);
    prev_timer_clicked = now;
    return;
  }
  // The lock is taken before the kind of target is known; `started` gives it back at the end when
  // the button was still green but the focus has gone.
  lock(true);
  bool started = true;
  GameObject* focus = focused_object.get();
  // Full mandibles come first: the press then lets go of the held object, whatever is in focus.
  if (current_object_in_mandibuala) {
    command("attack");
    start_routine(release(0.5f));
  } else if (!focus) {
    started = false;
  } else {
    auto* insect = focus->get_component<Insect_Brain>();
    const bool tick = insect && is_tick(*focus);
    auto* grabable = focus->get_component<Grabable_Object>();
    auto* ant = focus->get_component<Ant_Brain>();
    // The order of these tests decides what happens to a target that fits several of them. A tick
    // is kept out of the first two so that it is grabbed and not fought or eaten, and an insect
    // whose brain is disabled falls through to the later tests.
    if (insect && insect->enabled() && !tick) {
      command(double_tap ? "attack0" : "attack");
      // A double tap halves the wait, and the value 1 also makes attack() spray acid.
      start_routine(attack(double_tap ? 1.f : 2.f));
    } else if (focus->get_component<Carrying_Object>() && !tick) {
      command("eat");
      start_routine(eat2(4.f));
    } else if (focus->compare_tag("Obstacle")) {
      command("eat");
      start_routine(eat3(4.f));
    } else if (tick) {
      command("attack");
      start_routine(grab(0.5f));
      // `tick` is true only when `insect` is set, so no null test is needed here.
      insect->is_taken();
      if (grabable) show_held(*grabable);
    } else if (focus->get_component<Food_Source>()) {
      command("eat");
      start_routine(eat(4.f));
    } else if (focus->layer == layers::kBiteAway) {
      command("eat");
      // The same routine serves food and bite-away targets; it looks at the layer again after the
      // wait to choose between taking a piece and removing the target.
      start_routine(eat(3.f));
    } else if (ant && ant->is_dead) {
      command("attack");
      start_routine(grab(0.5f));
    } else if (auto* block = focus->get_component<DirtBlock>()) {
      dig(*block);
    } else if (auto* point = focus->get_component<Build_Initiator>()) {
      open_build_panel(*point);
    } else {
      command("attack");
      start_routine(grab(0.5f));
      if (grabable) {
        show_held(*grabable);
        set_consume_label("Eat");
      }
    }
  }
  prev_timer_clicked = now;
  if (!started) lock(false);
}

void Player_Brain::show_held(Grabable_Object& held) {
  set_shown(grabable_panel, true);
  if (grabable_panel)
    if (auto* panel = grabable_panel->get_component<Grabbable_Panel>())
      panel->show_object_info(held);
  consume_button_rule(held);
}

// This only ever shows the button; hiding it is left to empty_mandibles_display.
void Player_Brain::consume_button_rule(const Grabable_Object& held) {
  if (held.enegy_amount > 0.f || held.protein_amout > 0.f ||
      held.piece_name == Grabable_Object::kDirt)
    set_shown(consume_button, true);
}

void Player_Brain::empty_mandibles_display() {
  if (mandibel_button)
    if (Image* image = mandibel_button->image()) image->color = oldcolor;
  set_shown(consume_button, false);
  set_shown(grabable_panel, false);
}

// The spray starts 1.5 units ahead of the player and is handed to a delayed destroy at once, so
// nothing has to keep track of it.
void Player_Brain::spray_acid() {
  const Vec3 forward = transform().forward();
  if (GameObject* spray = spawn(ant_acit_effect, transform().position() + 1.5f * forward, forward))
    scene().destroy(*spray, acid_effect_life);
}

// The build panel for the build point in focus; the movement stays locked until a kind is chosen
// (the player then digs the start) or the panel is closed.
void Player_Brain::open_build_panel(Build_Initiator& point) {
  set_shown(build_panel, true);
  command("eat");
  if (auto* panel = build_panel ? build_panel->get_component<Build_Panel>() : nullptr)
    point.show_build_panel(*panel);
  // With the focus cleared, the grub() that follows a chosen construction finds no block to dig,
  // unless a new one has come into focus, and just yields a dirt piece.
  focused_object = Ref<GameObject>();
  point.player = game_object();
}

void Player_Brain::dig(const DirtBlock& block) {
  command("eat");
  // is_grubing, the progress text, the helper button and current_effect set here are all taken
  // back by grub() after its 4 s; a new way out of the dig has to undo the same four.
  is_grubing = true;
  set_shown(get_ants_for_grubing_button, true);
  set_shown(txt_build_progress, true);
  if (txt_build_progress) {
    char percent[16];
    // %g drops trailing zeros, so 40 reads "40% completed" and 12.5 reads "12.5% completed".
    std::snprintf(percent, sizeof percent, "%g", block.get_build_process());
    txt_build_progress->text = std::string(percent) + "% completed";
  }
  current_effect = Ref<GameObject>(spawn(
      dirt_effect, mandible_position() + 0.5f * transform().forward(), transform().forward()));
  start_routine(grub(4.f));
}

// --- taking and letting go ------------------------------------------------------------------

void Player_Brain::take_focused_object() {
  // This runs after the delay in grab(), so the focus may have gone or the mandibles may have been
  // filled since the press; both are tested again.
  GameObject* o = focused_object.get();
  if (current_object_in_mandibuala || !o) return;
  current_object_in_mandibuala = Ref<GameObject>(o);
  float offset = 0.f;
  auto* grabable = o->get_component<Grabable_Object>();
  if (grabable) {
    // The flags set from here on, is_reservated, is_template and is_carried, are cleared in
    // let_go; a new one needs its counterpart there.
    grabable->is_reservated = true;
    offset = grabable->mandibeloffset;
  }
  if (auto* larva = o->get_component<Larva_Brain>()) larva->is_template = true;
  hold_still(*o, true);
  if (auto* spider = o->get_component<LarvaSpiderAI>()) {
    spider->is_carried = true;
    // An active agent would go on steering the spider while it hangs from the mandibles.
    if (auto* agent = o->get_component<NavMeshAgent>()) agent->set_enabled(false);
  }
  Transform& t = o->transform();
  const Vec3 forward = transform().forward();
  t.set_position(mandible_position() + offset * forward);
  // Insect protein sits exactly at the mandibles and takes the player's heading. Other things are
  // shifted along the player's forward by their own offset, so 0.5 puts them half a unit ahead,
  // and are only tilted to share the player's up.
  if (grabable && grabable->piece_name == Grabable_Object::kInsectProtein) {
    t.set_position(mandible_position());
    t.set_rotation(math::look_rotation(forward, transform().up()));
  } else {
    set_up(t, transform().up());
  }
  if (Transform* mouth = mandible()) t.set_parent(mouth);
}

// Takes a fresh copy of the template, so the source stays where it is. It overwrites the held
// reference without looking, so callers must first make sure that the mandibles are empty.
void Player_Brain::take_piece(const Ref<GameObject>& piece_template) {
  if (!piece_template) return;
  GameObject& piece =
      scene().instantiate(*piece_template, mandible_position(), transform().rotation());
  current_object_in_mandibuala = Ref<GameObject>(piece);
  hold_still(piece, true);
  if (Transform* mouth = mandible()) piece.transform().set_parent(mouth);
  if (auto* grabable = piece.get_component<Grabable_Object>()) {
    show_held(*grabable);
    set_consume_label("Eat");
  }
  set_shown(pheromon_button, true);
}

// Like take_piece, this needs empty mandibles. The dirt keeps its colliders enabled and no object
// panel is opened for it.
void Player_Brain::take_new_dirt() {
  if (!dirt_piece) return;
  GameObject& dirt = scene().instantiate(*dirt_piece, mandible_position(), transform().rotation());
  current_object_in_mandibuala = Ref<GameObject>(dirt);
  hold_still(dirt, false);
  if (Transform* mouth = mandible()) dirt.transform().set_parent(mouth);
}

void Player_Brain::let_go() {
  GameObject* o = current_object_in_mandibuala.get();
  if (o) {
    o->transform().set_parent(nullptr);
    if (auto* grabable = o->get_component<Grabable_Object>()) grabable->is_reservated = false;
    if (auto* larva = o->get_component<Larva_Brain>()) larva->is_template = false;
    if (auto* spider = o->get_component<LarvaSpiderAI>()) spider->is_carried = false;
    // An insect goes back to its own brain: it gets a walk range of 5 units to each side and a
    // patrol call at the spot where it was dropped. Anything else gets gravity and its colliders
    // back here.
    if (auto* insect = o->get_component<Insect_Brain>()) {
      insect->relase_taken();
      insect->x_walk_range = Vec2(-5.f, 5.f);
      insect->z_walk_range = Vec2(-5.f, 5.f);
      insect->call_for_partrol(5.f, o->transform().position());
      insect->start_pos = transform().position();
    } else {
      if (auto* body = o->get_component<RigidBody>()) {
        body->use_gravity = true;
        body->is_kinematic = false;
      }
      for (Collider* c : o->get_components<Collider>()) c->set_enabled(true);
    }
  }
  // This part also runs when the held object has been destroyed in the meantime, so the button
  // colour and the panels are reset in that case too.
  current_object_in_mandibuala = nullptr;
  empty_mandibles_display();
}

// --- the other buttons ----------------------------------------------------------------------

void Player_Brain::consume_button_clicked() {
  // The button stays disabled until the routine ends, which keeps a second press from starting
  // another meal or wall during the 3 s wait. Both routines must enable it again.
  set_interactable(consume_button, false);
  lock(true);
  command("eat");
  GameObject* held = current_object_in_mandibuala.get();
  const auto* piece = held ? held->get_component<Grabable_Object>() : nullptr;
  if (piece && piece->piece_name == Grabable_Object::kDirt)
    start_routine(build_wall());
  else
    start_routine(consume_food());
}

void Player_Brain::lay_egg_btn_clicked() {
  command("hit");
  // Energy of exactly 0.5 is not enough and brings up the message.
  if (enegy_level > 0.5f)
    start_routine(lay_egg(3.f));
  else
    show_info_diag(kEggEnergyText);
}

void Player_Brain::get_ants_for_grubing() {
  GameObject* block = focused_object.get();
  if (!colony || !block) return;
  // Only the first free or sleeping ant in the list is sent; each further press can send one more.
  for (const Ref<Ant_Brain>& ant : colony->nest_ant) {
    if (!ant || !ant->is_free_or_sleeping()) continue;
    ant->go_for_digging(block, &transform());
    return;
  }
}

void Player_Brain::disable_build_panel() {
  set_shown(build_panel, false);
  lock(false);
}

void Player_Brain::weave() {
  if (mover && mover->is_stop) return;
  lock(true);
  command("eat");
  start_routine(weave_eat(3.f));
}

// Places the net 2 units ahead and 1 unit up along the player's own up. Unlike the web in
// weave_eat, it is not entered in the colony's list.
void Player_Brain::weave2() {
  const Vec3 forward = transform().forward();
  spawn(net2, transform().position() + 2.f * forward + transform().up(), forward);
}

// Neither locks nor sets a command, as open_build_panel has already done both; grub() releases the
// lock.
void Player_Brain::build() {
  is_grubing = true;
  current_effect = Ref<GameObject>(spawn(
      dirt_effect, mandible_position() + 0.5f * transform().forward(), transform().forward()));
  start_routine(grub(4.f));
}

// --- the routines ---------------------------------------------------------------------------

Routine Player_Brain::grab(float i) {
  play_bite_sound();
  co_await wait_seconds(i);
  lock(false);
  take_focused_object();
}

Routine Player_Brain::grab_empty(float i) {
  play_bite_sound();
  co_await wait_seconds(i);
  lock(false);
  // The exact comparison holds because the caller passes the literal 1.f; changing that delay in
  // one place only would turn the acid and the net off.
  if (i == 1.f) {
    spray_acid();
    weave2();
  }
}

Routine Player_Brain::release(float i) {
  play_bite_sound();
  co_await wait_seconds(i);
  lock(false);
  let_go();
}

Routine Player_Brain::attack(float i) {
  co_await wait_seconds(i);
  lock(false);
  play_bite_sound();
  GameObject* focus = focused_object.get();
  auto* insect = focus ? focus->get_component<Insect_Brain>() : nullptr;
  // The draw stands to the left of &&, so the random generator advances once per attack even when
  // the target has gone. Swapping the two tests would shift later draws.
  if (scene().random().range(0, 3) == 2 && insect) insect->recieve_damage(0.1f);
  if (i == 1.f) spray_acid();
}

Routine Player_Brain::eat(float i) {
  co_await wait_seconds(i);
  lock(false);
  // The focus is read after the wait, since it may have changed or been destroyed during it. A
  // bite-away target is removed even with full mandibles, while a food piece is taken only with
  // empty ones.
  GameObject* focus = focused_object.get();
  const bool bitten_away = focus && focus->layer == layers::kBiteAway;
  if (!current_object_in_mandibuala && focus && !bitten_away)
    if (auto* source = focus->get_component<Food_Source>()) take_piece(source->food_piece);
  if (bitten_away) {
    scene().destroy(*focus);
    focused_object = nullptr;
  }
}

Routine Player_Brain::eat2(float i) {
  co_await wait_seconds(i);
  lock(false);
  GameObject* focus = focused_object.get();
  // The piece comes from the carrying object's own template, and the body itself stays in the
  // world.
  if (!current_object_in_mandibuala && focus)
    if (auto* body = focus->get_component<Carrying_Object>()) take_piece(body->food_source_object);
}

Routine Player_Brain::eat3(float i) {
  play_bite_sound();
  co_await wait_seconds(i);
  lock(false);
  is_grubing = false;
  if (GameObject* focus = focused_object.get()) {
    if (colony) {
      // The wall is struck from the colony's list before it is destroyed, so the list does not
      // keep an entry for it. An obstacle that is not in the list is simply destroyed.
      auto& walls = colony->nest_wall;
      auto it = std::find(walls.begin(), walls.end(), Ref<GameObject>(focus));
      if (it != walls.end()) walls.erase(it);
    }
    if (current_effect) scene().destroy(current_effect);
    scene().destroy(*focus);
  } else if (current_effect) {
    scene().destroy(current_effect);
  }
  if (!current_object_in_mandibuala) take_new_dirt();
}

Routine Player_Brain::grub(float i) {
  play_bite_sound();
  co_await wait_seconds(i);
  lock(false);
  is_grubing = false;
  if (current_effect) scene().destroy(current_effect);
  // With something already held, neither the block is dug nor dirt taken, so one dig goes with one
  // piece. Without a block in focus the player still gets the dirt.
  if (!current_object_in_mandibuala) {
    if (GameObject* focus = focused_object.get())
      if (auto* block = focus->get_component<DirtBlock>())
        if (colony) block->grub(*colony);
    take_new_dirt();
  }
  set_shown(txt_build_progress, false);
  set_shown(get_ants_for_grubing_button, false);
}

Routine Player_Brain::build_wall() {
  co_await wait_seconds(kConsumeSeconds);
  // The lock and the button are released before the test for a held object, so the early return
  // cannot leave the player stuck.
  lock(false);
  set_interactable(consume_button, true);
  GameObject* held = current_object_in_mandibuala.get();
  if (!held) co_return;
  const Vec3 forward = transform().forward();
  GameObject* built = spawn(wall, mandible_position(), forward);
  if (auto* piece = held->get_component<Grabable_Object>())
    if (grabable_panel)
      if (auto* panel = grabable_panel->get_component<Grabbable_Panel>())
        panel->show_object_info(*piece);
  // Listing the wall lets eat3 find and remove it when it is torn down later.
  if (built && colony) colony->nest_wall.push_back(Ref<GameObject>(built));
  command("attack");
  scene().destroy(*held);
  // The reference is cleared directly, not through let_go, which would switch physics back on for
  // a piece about to be destroyed.
  current_object_in_mandibuala = nullptr;
  empty_mandibles_display();
}

Routine Player_Brain::consume_food() {
  play_bite_sound();
  co_await wait_seconds(kConsumeSeconds);
  lock(false);
  if (GameObject* held = current_object_in_mandibuala.get()) {
    auto* piece = held->get_component<Grabable_Object>();
    // Each meal halves the piece: with an energy of 1.0 it holds 0.5 after the first and 0.25
    // after the second, which meets the limit below, so the rest is struck from the colony's food
    // and released.
    if (piece) piece->enegy_amount *= 0.5f;
    GameObject* fed = feed_object.get();
    auto* larva = fed ? fed->get_component<Larva_Brain>() : nullptr;
    auto* queen = fed ? fed->get_component<Ant_Queen_Brain>() : nullptr;
    // With nobody in feeding range the player eats: health becomes full and energy rises by 0.5 up
    // to 1, so 0.7 ends at 1. Otherwise the larva or queen gets the food and the player's own
    // needs stay as they are.
    if (!fed) {
      health_level = 1.f;
      enegy_level = std::min(enegy_level + 0.5f, 1.f);
    } else if (larva) {
      larva->food += 1.f;
    } else if (queen) {
      queen->enegy_level = std::min(queen->enegy_level + 0.5f, 1.f);
    }
    held->transform().set_local_scale(held->transform().local_scale() * 0.5f);
    if (piece && piece->enegy_amount <= 0.25f) {
      command("attack");
      if (colony) colony->remove_food_from_colony(current_object_in_mandibuala);
      start_routine(release(0.5f));
    }
    if (piece && grabable_panel)
      if (auto* panel = grabable_panel->get_component<Grabbable_Panel>())
        panel->show_object_info(*piece);
  }
  // This stands outside the test above, so the button comes back even when the held object
  // vanished during the wait.
  set_interactable(consume_button, true);
}

Routine Player_Brain::lay_egg(float i) {
  co_await wait_seconds(i);
  lock(false);
  // The egg appears at the queen's body when there is one, otherwise at the player, 1 unit up
  // along the world's y axis and not along the queen's own up.
  const Transform& queen = animator_queen ? animator_queen->transform() : transform();
  if (egg_template)
    scene().instantiate(*egg_template, queen.position() + Vec3(0.f, 1.f, 0.f), queen.rotation());
}

Routine Player_Brain::weave_eat(float i) {
  co_await wait_seconds(i);
  lock(false);
  const Vec3 forward = transform().forward();
  GameObject* web = spawn(net1, transform().position() + 2.f * forward + transform().up(), forward);
  // The web is entered in the colony's list only if the template was set and a colony exists;
  // without a colony it still stands in the world.
  if (web && colony) colony->spider_webs.push_back(Ref<GameObject>(web));
}

}  // namespace myrmex
