// The player's focus: what the mandibles point at and the ant information panel.

#include <algorithm>
#include <string>

#include "agents/ant_brain.h"
#include "agents/ant_queen_brain.h"
#include "colony/larva_brain.h"
#include "creatures/insect_brain.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "nest/build_initiator.h"
#include "nest/dirt_block.h"
#include "player/player_brain.h"
#include "player/player_movement.h"
#include "world/food_source.h"
#include "world/grabable_object.h"
#include "world/insect_body_part.h"

namespace myrmex {

namespace {

// The label of a button: the text of its first child.
Text* label_of(const Button& button) {
  // The result is null for a button without children or whose first child has no Text, so callers
  // must check it.
  Transform* first = button.transform().child(0);
  return first ? first->game_object().get_component<Text>() : nullptr;
}

// The cast drops the fraction instead of rounding, so 0.756 gives 75. Nothing is clamped: a level
// of 1.5 would read 150.
int whole_percent(float level) {
  return static_cast<int>(level * 100.f);
}

// A state without its own case reads as sleeping, so a new ant state that the panel should name
// needs a case here.
const char* state_text(int state) {
  switch (state) {
    case 15:
      return "Status: patrolling and guarding...";
    case 2:
      return "Status: follow trace...";
    case 1:
      return "Status: walking around and searching for food...";
    case 5:
      return "Status: fight against insect";
    default:
      return "Status: sleeping...";
  }
}

}  // namespace

// The button's colour doubles as state: set_on_focus_object paints it green when the mandibles get
// a target, and drop_focus restores oldcolor. The squared distance allows a difference of about
// 0.00001, alpha included. A missing button or image counts as not green.
bool Player_Brain::mandible_button_green() const {
  const Image* image = mandibel_button ? mandibel_button->image() : nullptr;
  if (!image) return false;
  const Vec4 d = image->color - kGreen;
  return glm::dot(d, d) < 1e-10f;
}

void Player_Brain::set_consume_label(const char* label) {
  if (!consume_button) return;
  if (Text* text = label_of(*consume_button)) text->text = label;
}

// Touching a trigger takes the same path as a hit in focus_rays, except that ants are let through
// here.
void Player_Brain::on_trigger_enter(Collider& other) {
  contact(other);
}

// Feeding is looked at first, then talking to an ant, then a target for the mandibles. The order
// matters because the first two must still work out what they can when the mandibles already have
// a target.
void Player_Brain::contact(Collider& other) {
  if (mover && mover->is_stop) return;  // an action runs
  GameObject& o = other.game_object();
  GameObject* held = current_object_in_mandibuala.get();
  const Grabable_Object* held_piece = held ? held->get_component<Grabable_Object>() : nullptr;
  const bool holds_dirt = held_piece && held_piece->piece_name == Grabable_Object::kDirt;

  auto* larva = o.get_component<Larva_Brain>();
  auto* queen = o.get_component<Ant_Queen_Brain>();
  // Dirt is no food, so holding it brings up no feeding label. The object is kept in feed_object,
  // apart from focused_object, until feeding_range finds it too far away.
  if ((larva || queen) && shown(grabable_panel) && held && !holds_dirt) {
    set_consume_label(queen ? "Feed Queen" : "Feed Larva");
    feed_object = Ref<GameObject>(o);
  }

  const bool green = mandible_button_green();
  auto* ant = o.get_component<Ant_Brain>();
  auto* insect = o.get_component<Insect_Brain>();
  // An ant takes the focus only while the panel is closed, so that walking past another ant does
  // not switch the one being shown.
  if (!shown(intertact_panel) && !green && !is_grubing && ant && !insect && !ant->is_dead) {
    if (interact_marker) scene().destroy(interact_marker);
    set_on_focus_object(&o, kAntFocusReach, interact_button);
  }
  // The first target keeps the mandibles: until drop_focus takes the green away, nothing else
  // touched can replace it.
  if (green || is_grubing) return;

  // The first matching branch wins, so an insect that also carries a Grabable_Object is treated as
  // a piece to grab and never gets to the insect branch below.
  if (o.compare_tag("obj") || o.compare_tag("dirt") || o.get_component<Grabable_Object>() ||
      o.compare_tag("Obstacle")) {
    set_on_focus_object(&o, o.compare_tag("dirt") ? kDirtReach : minimal_garb_distance,
                        mandibel_button);
  } else if (o.compare_tag("food_source")) {
    set_on_focus_object(&o, minimal_eat_distance, mandibel_button);
  } else if (insect && insect->enabled()) {
    set_on_focus_object(&o, kInsectReach, mandibel_button);
    set_shown(Enemey_txt, true);
  } else if (auto* part = o.get_component<Insect_Body_Part>()) {
    // The focus goes to the whole insect rather than the part touched, so out_of_reach measures
    // the distance to the main body.
    if (part->insect_main_body)
      set_on_focus_object(part->insect_main_body.get(), minimal_garb_distance, mandibel_button);
  } else if (o.compare_tag("builder")) {
    set_on_focus_object(&o, kBuilderReach, mandibel_button);
  } else if (larva) {
    // This branch leaves the focus alone and only offers the feed button, provided something is
    // held.
    if (held) set_shown(feed_button, true);
  } else if (o.layer == layers::kBiteAway) {
    set_on_focus_object(&o, kBiteAwayReach, mandibel_button);
  }
}

// Sets the button, the reach and the object together, since focus_loss and out_of_reach read them
// as one set. The mandible button is marked by colour, while any other button is made visible.
void Player_Brain::set_on_focus_object(GameObject* obj, float d, const Ref<Button>& btn) {
  current_focus_button = btn;
  min_focus_distance = d;
  focused_object = Ref<GameObject>(obj);
  // Hidden first so that no earlier offer to talk remains; if btn is the interact button itself,
  // it is shown again below.
  set_shown(interact_button, false);
  if (btn && btn == mandibel_button) {
    if (Image* image = btn->image()) image->color = kGreen;
  } else {
    set_shown(btn, true);
  }
  if (!obj) return;
  // drop_focus puts imgpreviewold back in place of this icon.
  if (const auto* grabable = obj->get_component<Grabable_Object>())
    if (previewImage && grabable->icon) previewImage->sprite = grabable->icon->sprite;
  if (obj->get_component<Ant_Brain>() && marker2) {
    // one marker at a time: a tap may move the focus from one ant to another
    if (interact_marker) scene().destroy(interact_marker);
    Transform& at = obj->transform();
    GameObject& m = scene().instantiate(*marker2, at.position() + Vec3(0.f, 2.f, 0.f),
                                        math::from_to_rotation(kVecUp, at.up()));
    // As a child of the ant, the marker moves along with it.
    m.transform().set_parent(&at);
    interact_marker = Ref<GameObject>(m);
  }
}

// Keeps the enemy text and bar on the focused insect, and hides the text once the focus is empty,
// is no insect or is a disabled one.
void Player_Brain::enemy_display() {
  GameObject* focus = focused_object.get();
  auto* insect = focus ? focus->get_component<Insect_Brain>() : nullptr;
  if (!insect || !insect->enabled()) {
    set_shown(Enemey_txt, false);
    return;
  }
  if (Enemey_txt) {
    if (const Camera* camera = Camera::live(scene()))
      if (auto* rect = Enemey_txt->get_component<RectTransform>()) {
        const Vec3 at = camera->world_to_screen_point(focus->transform().position());
        rect->set_screen_position(Vec2(at.x, at.y));
      }
  }
  if (enemy_bar) enemy_bar->set_fill_amount(insect->health_level);
  set_shown(Enemey_txt, true);
}

// The reach is min_focus_distance, which the latest set_on_focus_object left behind. Once the
// feeding target is gone or too far, the label returns to what the held piece allows.
void Player_Brain::feeding_range() {
  if (feed_object &&
      math::distance(feed_object->transform().position(), mandible_position()) < min_focus_distance)
    return;
  feed_object = nullptr;
  if (!shown(consume_button)) return;
  GameObject* held = current_object_in_mandibuala.get();
  const auto* piece = held ? held->get_component<Grabable_Object>() : nullptr;
  set_consume_label(piece && piece->piece_name == Grabable_Object::kDirt ? "Build Wall" : "Eat");
}

// Looks from the mandibles 45 degrees downwards first, on all layers, and then about 27 degrees
// upwards (0.5 up for 1 forward), on the default layer only. The second ray is cast only if the
// first meets nothing.
void Player_Brain::focus_rays() {
  const Transform* mouth = mandible();
  if (!mouth) return;
  PhysicsWorld& physics = scene().system<PhysicsWorld>();
  const Vec3 from = mouth->position();
  const Vec3 forward = transform().forward();
  const Vec3 up = transform().up();
  auto not_an_ant = [](const RaycastHit& h) { return !h.game_object().get_component<Ant_Brain>(); };
  if (auto down = physics.raycast(from, math::normalized(forward - up), kFocusRayLength,
                                  layers::kAllLayers, QueryTriggers::ignore)) {
    // The collider is stored even when it belongs to an ant, which is then not passed to contact.
    // The return applies to ants too, so an ant below also stops the upward ray.
    hit = Ref<Collider>(down->collider);
    if (not_an_ant(*down)) contact(*down->collider);
    return;
  }
  if (auto ahead = physics.raycast(from, math::normalized(forward + 0.5f * up), kFocusRayLength,
                                   Layers::mask(layers::kDefault), QueryTriggers::ignore)) {
    hit = Ref<Collider>(ahead->collider);
    if (not_an_ant(*ahead)) contact(*ahead->collider);
  }
}

bool Player_Brain::out_of_reach(const GameObject& target) const {
  const Vec3 v = target.transform().position() - mandible_position();
  // The distance counts for every kind of target, and one exactly at the reach is already out.
  if (glm::length(v) >= min_focus_distance) return true;
  // what the player works at or talks to stays in focus however it turns
  if (target.get_component<Food_Source>() || target.get_component<Ant_Brain>() ||
      target.get_component<DirtBlock>() || target.get_component<Build_Initiator>())
    return false;
  // With a limit of 180 degrees an insect stays in focus at nearly any heading, for example at 170
  // degrees, almost behind the player. Other targets must lie within kFocusAngle of the facing.
  const float field = target.get_component<Insect_Brain>() ? 180.f : kFocusAngle;
  return math::angle_between(v, transform().forward()) >= field;
}

void Player_Brain::focus_loss() {
  const Button* button = current_focus_button.get();
  if (!button) return;
  // The mandible button's sign of a focus is its colour, the other buttons' is being active.
  // Without either there is no focus to lose.
  const bool watched = (current_focus_button == mandibel_button && mandible_button_green()) ||
                       button->game_object().active_self();
  if (!watched) return;
  if (!focused_object || out_of_reach(*focused_object)) drop_focus();
}

// With empty mandibles everything is reset. While something is held, the button keeps its colour
// and the panel for the held piece stays open, so a green button goes on blocking new targets in
// contact.
void Player_Brain::drop_focus() {
  if (previewImage) previewImage->sprite = imgpreviewold;
  focused_object = nullptr;
  if (interact_marker) scene().destroy(interact_marker);
  const bool empty = !current_object_in_mandibuala;
  if (empty) {
    if (current_focus_button == mandibel_button) {
      if (Image* image = mandibel_button ? mandibel_button->image() : nullptr)
        image->color = oldcolor;
    } else {
      set_shown(current_focus_button, false);
    }
    current_focus_button = nullptr;
  }
  set_shown(intertact_panel, false);
  set_shown(get_ants_for_grubing_button, false);
  if (empty) {
    set_shown(consume_button, false);
    set_shown(grabable_panel, false);
  }
}

void Player_Brain::screen_touch_check() {
  Input& input = scene().service<Input>();
  const bool moved = input.joystick().is_moved();
  const bool green = mandible_button_green();
  // a press of a mouse that does not stand in for a touch is no tap
  if (input.get_mouse_button_down(0) && !moved && !green && input.touch_count() == 0) return;
  // Only a single finger counts, and not while the stick is moved or the mandibles have a target.
  if (input.touch_count() != 1 || moved || green) return;
  const Touch& touch = input.get_touch(0);
  // Only the first moment of a touch counts; otherwise a finger held down would open and close the
  // panel again and again.
  if (touch.phase != TouchPhase::Began) return;
  // a tap on a button or a stick is meant for it, not for the ant behind it
  if (const UiSystem* ui = scene().find_system<UiSystem>())
    if (ui->is_pointer_over_ui(touch.position)) return;
  const Camera* camera = Camera::live(scene());
  if (!camera) return;
  const Ray ray = camera->screen_point_to_ray(touch.position);
  // The mask leaves only the ants' layer, so terrain in front of an ant does not stop the tap.
  auto tapped =
      scene().system<PhysicsWorld>().raycast(ray.origin, ray.direction, PhysicsWorld::kInfinity,
                                             Layers::mask(layers::kAnts), QueryTriggers::ignore);
  if (!tapped) return;
  GameObject& ant = tapped->game_object();
  if (!ant.get_component<Ant_Brain>()) return;
  current_focus_button = interact_button;
  // The focus has to be set before the click, which reads focused_object. If the panel is already
  // open, the click closes it, so a tap on a second ant moves the focus there and another tap
  // opens its panel.
  set_on_focus_object(&ant, kTappedAntReach, interact_button);
  interact_button_clicked(interact_txt);
}

// Works as a toggle: an open panel is closed whatever is in focus, and a closed one opens only for
// an ant.
void Player_Brain::interact_button_clicked(const Ref<Text>& txt) {
  if (shown(intertact_panel)) {
    if (interact_marker) scene().destroy(interact_marker);
    interact_marker = nullptr;
    set_shown(intertact_panel, false);
    return;
  }
  GameObject* focus = focused_object.get();
  Ant_Brain* ant = focus ? focus->get_component<Ant_Brain>() : nullptr;
  if (!ant) return;  // the panel tells about an ant; without one there is nothing to show
  // The marker that showed the focus gives way to the one for an open panel; both are kept in
  // interact_marker, so only one can be tracked.
  if (interact_marker) scene().destroy(interact_marker);
  set_shown(intertact_panel, true);
  if (marker) {
    Transform& at = focus->transform();
    GameObject& m = scene().instantiate(*marker, at.position() + Vec3(0.f, 2.f, 0.f),
                                        math::from_to_rotation(kVecUp, at.up()));
    m.transform().set_parent(&at);
    interact_marker = Ref<GameObject>(m);
  }
  auto fill = [](const Ref<Text>& text, const std::string& words) {
    if (text) text->text = words;
  };
  fill(txt_health, "Health: " + std::to_string(whole_percent(ant->health_level)) + " %");
  fill(txt_enegy, "Energy: " + std::to_string(whole_percent(ant->enegy_level)) + " %");
  // Caste 1 is tested first, so an ant with caste 1 reads as a nest worker even if is_soldier is
  // set.
  fill(txt_caste, ant->caste == 1   ? "Caste: Nest Worker"
                  : ant->is_soldier ? "Caste: Soldier"
                                    : "Caste: Scout");
  // what the ant was doing: turning to the player replaces its plan
  const int doing = ant->state;
  ant->interrupt_turn_to(&game_object(), 10.f);
  fill(txt_state, state_text(doing));
  // Must come after the general lines, because it overwrites the caste and status written there.
  if (focus->get_component<Ant_Queen_Brain>()) {
    fill(txt_caste, "Caste: QUEEN");
    fill(txt_state, "Status: laying eggs...");
    fill(txt_btn_feed, "Recive Food");
  } else {
    fill(txt_btn_feed, "Feed Queen");
  }
  // The label names what the next press would do, not the present state.
  fill(txt, ant->is_following_player ? "Unfollow" : "Follow");
}

}  // namespace myrmex
