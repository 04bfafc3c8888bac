/*
 * Fills a scene with a small meadow and the controls that act on it. build sets up camera, sun and
 * ground, then calls the add_ helpers for plants, ants, insects and the interface. terrain_height
 * is the one source of ground height, used for placing things, by CircleWalker on its way round
 * and by the camera rig. The interface keeps no list of creatures: its handlers find them by tag,
 * name or component type when they run, so changing those can disconnect a control.
 */
#include "app/demo_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <stb_perlin.h>

#include "app/camera_rig.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace myrmex::demo {

namespace {

const Vec4 kRedAnt{0.58f, 0.17f, 0.07f, 1.f};
const Vec4 kBlackAnt{0.16f, 0.14f, 0.13f, 1.f};
const Vec4 kYellowAnt{0.82f, 0.56f, 0.2f, 1.f};
// Much of the layout is measured from this point: the eaters, the walkers' rings, the grass-free
// zone and the flattened terrain. Its y is not read.
const Vec3 kApple{4.f, 0.f, 3.f};
constexpr const char* kBiter = "Biter";
constexpr const char* kEater = "Eater";

Vec3 on_ground(float x, float z, float lift = 0.f) {
  return {x, terrain_height(x, z) + lift, z};
}

// Walks an ant round a circle, in fixed steps like every simulated creature.
class CircleWalker final : public ComponentOf<CircleWalker> {
 public:
  Vec3 centre{0.f};
  float radius = 3.f;
  float metres_per_second = 1.2f;
  // Radians, measured from +x towards +z; the starting value sets where on the circle the walk
  // begins.
  float angle = 0.f;
  float speed_scale = 1.f;

  void fixed_update() override {
    const float dt = scene().time().delta_time;
    const float speed = metres_per_second * speed_scale;
    // Arc length divided by radius gives the turn in radians: 1.2 m/s on a 3 m circle is 0.4
    // rad/s, times the step. The lower bound of 0.1 keeps a zero radius from dividing by zero.
    angle += speed / std::max(radius, 0.1f) * dt;
    const Vec3 p =
        on_ground(centre.x + radius * std::cos(angle), centre.z + radius * std::sin(angle));
    // The derivative of (cos, sin) is the direction of travel: at angle 0 the ant stands on the +x
    // side and faces +z.
    const Vec3 ahead(-std::sin(angle), 0.f, std::cos(angle));
    transform().set_position_and_rotation(p, math::look_rotation(ahead, kVecUp));
    // The animator is optional here. Walk and idle are written together from one threshold, so
    // that exactly one of them is set after each step.
    if (auto* animator = game_object().get_component<Animator>()) {
      animator->set_bool("walk", speed > 0.01f);
      animator->set_bool("idle", speed <= 0.01f);
      animator->set_float("Speed", 0.7f * speed_scale);
    }
  }
};

GameObject& add_model(Scene& scene, const char* name, const char* mesh, Vec3 position, Vec3 scale,
                      Vec4 colour, Quat rotation = kQuatIdentity, Transform* parent = nullptr) {
  GameObject& o = scene.create(name, parent);
  o.transform().set_position_and_rotation(position, rotation);
  o.transform().set_local_scale(scale);
  o.add_component<MeshRenderer>(mesh).color = colour;
  return o;
}

// Every creature gets an Animator, and callers count on it: add_apple_and_eaters and the bite
// handler dereference the component directly.
GameObject& add_creature(Scene& scene, const char* name, const char* model, Vec3 position,
                         float heading_degrees, Vec4 colour, float size = 1.f) {
  GameObject& ant = scene.create(name);
  // Wrapping model in std::string compares characters, where two const char* would compare
  // addresses. The bite handler searches by this tag.
  ant.tag = std::string(model) == "ant" ? "ant" : "insect";
  ant.transform().set_position_and_rotation(position, math::angle_axis(heading_degrees, kVecUp));
  ant.transform().set_local_scale(Vec3(size));
  ant.add_component<Animator>();
  auto& body = ant.add_component<SkinnedMeshRenderer>(model);
  body.color = colour;
  body.bounds_center = Vec3(0.f, 0.3f, -0.05f);
  body.bounds_extents = Vec3(0.8f, 0.4f, 0.8f);
  return ant;
}

GameObject& add_ant(Scene& scene, const char* name, Vec3 position, float heading_degrees,
                    Vec4 colour, float size = 1.f) {
  return add_creature(scene, name, "ant", position, heading_degrees, colour, size);
}

// The colony's neighbours: a spider prowling, a ladybug and a wasp passing by.
void add_insects(Scene& scene) {
  // One row per insect, in metres and metres per second, with the starting angle in radians. The y
  // of centre goes unused, since the height comes from the terrain.
  struct Roamer {
    const char* model;
    Vec4 colour;
    float size;
    Vec3 centre;
    float radius, speed, angle;
  };
  const Roamer roamers[] = {
      {"spider", {0.32f, 0.27f, 0.22f, 1.f}, 1.6f, {12.f, 0.f, 12.f}, 2.5f, 0.8f, 0.f},
      {"ladybug", {0.85f, 0.12f, 0.08f, 1.f}, 0.9f, {-1.f, 0.f, -2.f}, 1.2f, 0.35f, 2.f},
      {"wasp", {0.95f, 0.74f, 0.12f, 1.f}, 1.2f, {8.5f, 0.f, 6.5f}, 1.5f, 0.9f, 4.f},
  };
  for (const Roamer& r : roamers) {
    GameObject& bug = add_creature(scene, r.model, r.model, on_ground(r.centre.x, r.centre.z), 0.f,
                                   r.colour, r.size);
    auto& walker = bug.add_component<CircleWalker>();
    walker.centre = r.centre;
    walker.radius = r.radius;
    walker.metres_per_second = r.speed;
    walker.angle = r.angle;
  }
}

void add_walkers(Scene& scene) {
  const Vec4 colours[3] = {kRedAnt, kBlackAnt, kYellowAnt};
  // Nine ants on three rings: i % 3 chooses both ring and colour, so each ring has a single
  // colour. The i % 4 terms make ants 0, 4 and 8 both the largest and the slowest, one on each
  // ring.
  for (int i = 0; i < 9; ++i) {
    GameObject& ant = add_ant(scene, "Walker", on_ground(0.f, 0.f), 0.f, colours[i % 3],
                              i % 4 == 0 ? 1.15f : 1.f);
    auto& walker = ant.add_component<CircleWalker>();
    walker.centre = Vec3(kApple.x - 1.f, 0.f, kApple.z - 0.5f);
    // Radii are 3.2, 4.5 and 5.8 m about a point 1.12 m from the apple, so the inner ring stays
    // some 2.1 m from its middle, outside the 1.35 m at which the eaters stand.
    walker.radius = 3.2f + 1.3f * static_cast<float>(i % 3);
    // Ants on one ring are three indices apart, so they start 2.1 radians, about a third of a
    // circle, from each other.
    walker.angle = static_cast<float>(i) * 0.7f;
    walker.metres_per_second = 1.f + 0.15f * static_cast<float>(i % 4);
  }
}

void add_apple_and_eaters(Scene& scene) {
  add_model(scene, "Apple", "sphere", on_ground(kApple.x, kApple.z, 0.55f),
            Vec3(1.25f, 1.1f, 1.25f), {0.78f, 0.12f, 0.1f, 1.f});
  add_model(scene, "Apple Stem", "cylinder", on_ground(kApple.x, kApple.z, 1.2f),
            Vec3(0.06f, 0.3f, 0.06f), {0.35f, 0.22f, 0.1f, 1.f}, math::angle_axis(12.f, kVecRight));
  add_model(scene, "Apple Leaf", "sphere", on_ground(kApple.x + 0.18f, kApple.z, 1.32f),
            Vec3(0.32f, 0.04f, 0.14f), {0.3f, 0.55f, 0.18f, 1.f},
            math::angle_axis(25.f, kVecForward));
  // Ants at the apple: two biting pieces off, one eating; a dead one lies a little apart.
  struct Placed {
    float angle;
    Vec4 colour;
    const char* name;
    const char* action;
  };
  const Placed placed[] = {{200.f, kRedAnt, kBiter, "attack"},
                           {250.f, kBlackAnt, kBiter, "attack"},
                           {305.f, kYellowAnt, kEater, "eat"}};
  for (const Placed& p : placed) {
    const float a = glm::radians(p.angle);
    // Sine goes to x and cosine to z, matching a heading about the up axis, so adding 180 degrees
    // turns the ant to face the apple. At 200 degrees it stands near (3.54, 1.73) and its heading
    // is 380, the same as 20.
    const Vec3 at = on_ground(kApple.x + std::sin(a) * 1.35f, kApple.z + std::cos(a) * 1.35f);
    GameObject& ant = add_ant(scene, p.name, at, p.angle + 180.f, p.colour);
    ant.get_component<Animator>()->set_bool(p.action, true);
    ant.get_component<Animator>()->set_float("Speed", 1.f);
  }
  // Tagged "ant" like the rest, but its name keeps the bite handler from changing its animation.
  GameObject& dead = add_ant(scene, "Dead Ant", on_ground(1.5f, 6.5f), 130.f, kBlackAnt);
  dead.get_component<Animator>()->set_bool("die", true);
  for (int i = 0; i < 3; ++i)
    add_model(scene, "Apple Piece", "box",
              on_ground(kApple.x - 2.2f + 0.4f * i, kApple.z + 1.6f - 0.3f * i, 0.12f),
              Vec3(0.26f, 0.22f, 0.3f), {0.95f, 0.88f, 0.62f, 1.f},
              math::angle_axis(37.f * i, kVecUp));
}

// Grass tufts, pebbles, the nest mound and a ring of bushes fading into the haze.
void add_scenery(Scene& scene) {
  // The scatter comes from the scene's own generator, so the number and order of draws matter:
  // adding or removing one shifts what is placed after it.
  Random& random = scene.random();
  for (int i = 0; i < 160; ++i) {
    const float x = random.range(-35.f, 35.f), z = random.range(-25.f, 45.f);
    // Keeps tufts off the walkers' paths: the outer ring reaches 5.8 + 1.12 = 6.92 m from the
    // apple, just inside 7. A rejected tuft has already used its two draws and is not replaced, so
    // 160 is an upper limit.
    if (glm::length(Vec2(x - kApple.x, z - kApple.z)) < 7.f) continue;
    const float shade = random.range(0.8f, 1.15f);
    for (int blade = 0; blade < 3; ++blade) {
      const float tilt = random.range(-18.f, 18.f);
      const float h = random.range(0.5f, 1.1f);
      add_model(scene, "Grass", "cone", on_ground(x + 0.12f * blade, z + 0.07f * blade, h * 0.45f),
                Vec3(0.09f, h, 0.09f), {0.33f * shade, 0.55f * shade, 0.2f * shade, 1.f},
                math::from_euler(Vec3(tilt, random.range(0.f, 360.f), tilt * 0.5f)));
    }
  }
  for (int i = 0; i < 40; ++i) {
    const float x = random.range(-25.f, 25.f), z = random.range(-15.f, 35.f);
    const float s = random.range(0.2f, 0.6f);
    const float grey = random.range(0.45f, 0.62f);
    add_model(scene, "Pebble", "sphere", on_ground(x, z, s * 0.15f), Vec3(s, s * 0.55f, s * 0.8f),
              {grey, grey * 0.96f, grey * 0.9f, 1.f},
              math::angle_axis(random.range(0.f, 360.f), kVecUp));
  }
  // The colony's mound of dug-out soil with its dark entrance near the top.
  add_model(scene, "Nest Mound", "sphere", on_ground(-6.f, 9.f, -0.4f), Vec3(6.f, 4.4f, 6.f),
            {0.6f, 0.47f, 0.33f, 1.f});
  add_model(scene, "Nest Entrance", "sphere", on_ground(-6.f, 7.05f, 1.15f),
            Vec3(0.9f, 0.55f, 0.5f), {0.08f, 0.05f, 0.03f, 1.f},
            math::angle_axis(-40.f, kVecRight));
  for (int i = 0; i < 18; ++i) {
    const float a = glm::radians(random.range(0.f, 360.f));
    const float r = random.range(2.5f, 4.2f);
    const float s = random.range(0.15f, 0.3f);
    add_model(scene, "Dirt Crumb", "box",
              on_ground(-6.f + std::sin(a) * r, 9.f + std::cos(a) * r, s * 0.3f), Vec3(s),
              {0.5f, 0.39f, 0.27f, 1.f},
              math::from_euler(Vec3(random.range(0.f, 40.f), random.range(0.f, 360.f), 0.f)));
  }
  // Bushes around the meadow; the far ones melt into the haze.
  for (int i = 0; i < 16; ++i) {
    // Sixteen slots of 22.5 degrees with up to 8 of jitter either way, so neighbours stay at least
    // 6.5 degrees apart in direction and the ring has no large gap.
    const float a = glm::radians(360.f / 16.f * i + random.range(-8.f, 8.f));
    const float r = random.range(38.f, 80.f);
    const float x = std::sin(a) * r, z = std::cos(a) * r + 10.f;
    const float h = random.range(3.f, 6.f);
    add_model(scene, "Bush Stem", "cylinder", on_ground(x, z, h * 0.25f),
              Vec3(0.5f, h * 0.5f, 0.5f), {0.38f, 0.27f, 0.18f, 1.f});
    add_model(scene, "Bush", "sphere", on_ground(x, z, h * 0.7f),
              Vec3(h * 1.2f, h * 0.8f, h * 1.2f),
              {0.2f + random.range(0.f, 0.06f), 0.4f + random.range(0.f, 0.08f), 0.16f, 1.f});
  }
}

GameObject& add_widget(Scene& scene, const char* name, Transform* parent, RectTransform rect) {
  GameObject& o = scene.create(name, parent);
  o.add_component<RectTransform>(rect);
  return o;
}

Text& add_label(Scene& scene, Transform* parent, const char* text, int size, RectTransform rect,
                TextAlignment alignment = TextAlignment::MiddleLeft, Vec4 colour = Vec4(1.f)) {
  GameObject& o = add_widget(scene, "Label", parent, rect);
  auto& t = o.add_component<Text>(text, size);
  t.alignment = alignment;
  t.color = colour;
  return t;
}

void add_interface(Scene& scene) {
  GameObject& canvas = scene.create("Canvas");
  canvas.add_component<Canvas>();
  Transform* root = &canvas.transform();

  GameObject& panel = add_widget(
      scene, "Panel", root, RectTransform({0.f, 1.f}, {24.f, -24.f}, {360.f, 224.f}, {0.f, 1.f}));
  panel.add_component<Image>(Vec4(0.07f, 0.08f, 0.09f, 0.74f));
  Transform* p = &panel.transform();
  add_label(scene, p, "Myrmex", 36,
            RectTransform({0.f, 1.f}, {20.f, -14.f}, {320.f, 44.f}, {0.f, 1.f}));
  add_label(scene, p, "A demo meadow: ants at an apple.", 17,
            RectTransform({0.f, 1.f}, {20.f, -58.f}, {320.f, 24.f}, {0.f, 1.f}),
            TextAlignment::MiddleLeft, Vec4(0.85f, 0.87f, 0.82f, 1.f));

  GameObject& button = add_widget(
      scene, kBiteButton, p, RectTransform({0.f, 1.f}, {20.f, -94.f}, {150.f, 46.f}, {0.f, 1.f}));
  button.add_component<Image>(Vec4(0.95f, 0.63f, 0.2f, 1.f));
  auto& bite = button.add_component<Button>();
  add_label(scene, &button.transform(), "Bite!", 24, RectTransform::stretched(),
            TextAlignment::MiddleCenter, Vec4(0.14f, 0.09f, 0.05f, 1.f));
  auto& sound = button.add_component<AudioSource>(std::string(AudioClips::kBite));
  // Everyone at the apple bites for a moment; the eater then goes back to eating.
  bite.on_click.add([&scene, &bite, sound_ref = Ref<AudioSource>(sound)] {
    if (AudioSource* s = sound_ref.get()) s->play();
    for (GameObject* ant : scene.find_all_with_tag("ant")) {
      if (ant->name != kEater && ant->name != kBiter) continue;
      Animator* animator = ant->get_component<Animator>();
      // For the biters these two calls restate flags they have had since they were built; the
      // visible change is in the eater.
      animator->set_bool("eat", false);
      animator->set_bool("attack", true);
      // Only the eater needs to be put back. The delayed action holds a Ref and tests it, since
      // the ant may be gone 1.5 seconds later.
      if (ant->name == kEater)
        bite.invoke_after(1.5f, [target = Ref<Animator>(animator)] {
          if (Animator* a = target.get()) {
            a->set_bool("attack", false);
            a->set_bool("eat", true);
          }
        });
    }
  });
  Text& count = add_label(scene, p, "Bites: 0", 18,
                          RectTransform({0.f, 1.f}, {186.f, -94.f}, {150.f, 46.f}, {0.f, 1.f}),
                          TextAlignment::MiddleLeft, Vec4(0.95f, 0.92f, 0.85f, 1.f));
  // Click actions are copied when they run, so the tally lives outside the lambda.
  bite.on_click.add([count_ref = Ref<Text>(count), bites = std::make_shared<int>(0)] {
    if (Text* t = count_ref.get()) t->text = "Bites: " + std::to_string(++*bites);
  });

  Text& speed_label =
      add_label(scene, p, "Ant speed: 1.0", 18,
                RectTransform({0.f, 1.f}, {20.f, -150.f}, {320.f, 24.f}, {0.f, 1.f}),
                TextAlignment::MiddleLeft, Vec4(0.95f, 0.92f, 0.85f, 1.f));
  GameObject& slider_object = add_widget(
      scene, kSpeedSlider, p, RectTransform({0.f, 1.f}, {20.f, -178.f}, {320.f, 30.f}, {0.f, 1.f}));
  slider_object.add_component<Image>(
      Vec4(1.f, 1.f, 1.f, 0.f));  // catches presses; the drawer paints the track
  auto& slider = slider_object.add_component<Slider>();
  slider.set_max_value(3.f);
  // Set without notifying, as nothing needs to change: the label was created with 1.0 and every
  // CircleWalker starts at speed_scale 1.
  slider.set_value_without_notify(1.f);
  slider.on_value_changed.add([&scene, label = Ref<Text>(speed_label)](float v) {
    char text[32];
    std::snprintf(text, sizeof text, "Ant speed: %.1f", v);
    if (Text* t = label.get()) t->text = text;
    // Walkers are looked up at each change, so ones added later follow from the next change on.
    // The insects carry the same component and obey the slider too, although the label speaks of
    // ants.
    for (CircleWalker* w : scene.find_components<CircleWalker>()) w->speed_scale = v;
  });

  GameObject& stick = add_widget(scene, "Joystick", root,
                                 RectTransform({0.f, 0.f}, {150.f, 150.f}, {200.f, 200.f}));
  stick.add_component<Image>(Vec4(1.f, 1.f, 1.f, 0.9f));
  stick.add_component<OnScreenStick>(std::string(Input::kJoystick));
  GameObject& pad = add_widget(scene, "Touchpad", root,
                               RectTransform({1.f, 0.f}, {-190.f, 130.f}, {300.f, 180.f}));
  pad.add_component<Image>(Vec4(1.f, 1.f, 1.f, 0.9f));
  pad.add_component<OnScreenStick>(std::string(Input::kTouchpad));
  add_label(
      scene, root,
      "WASD or stick: move   -   pad or right drag: turn   -   wheel: zoom   -   F11: fullscreen",
      16, RectTransform({0.5f, 0.f}, {0.f, 22.f}, {900.f, 24.f}), TextAlignment::MiddleCenter,
      Vec4(1.f, 1.f, 1.f, 0.85f));
}

}  // namespace

// Depends on x and z alone, which lets the ground mesh, the placed objects and the camera agree on
// the height. The noise is three-dimensional; the fixed middle coordinate picks one slice for each
// layer.
float terrain_height(float x, float z) {
  const float broad = stb_perlin_fbm_noise3(x / 60.f, 0.3f, z / 60.f, 2.f, 0.5f, 4);
  const float small = stb_perlin_noise3(x / 9.f, 1.7f, z / 9.f, 0, 0, 0);
  // Flatter near the apple, so the gathering stays in view.
  const float calm = std::clamp(glm::length(Vec2(x - kApple.x, z - kApple.z)) / 25.f, 0.25f, 1.f);
  // calm scales both layers: 0.25 up to 6.25 m from the apple, 0.5 at 12.5 m and 1 from 25 m
  // outwards.
  return (broad * 5.f + small * 0.35f) * calm;
}

void build(Scene& scene) {
  // A hazy day: the far trees melt into the sky.
  scene.system<Environment>().fog_start_fraction = 0.3f;
  GameObject& camera = scene.create("Main Camera");
  camera.tag = "MainCamera";
  auto& cam = camera.add_component<Camera>();
  cam.far_clip_plane = 160.f;
  cam.near_clip_plane = 0.1f;
  cam.field_of_view = 50.f;
  CameraRig& rig = camera.add_component<CameraRig>();
  rig.ground = terrain_height;
  rig.target = Vec3(1.5f, 0.f, 3.f);
  rig.distance = 11.f;

  GameObject& sun = scene.create("Sun");
  // Late-morning sun from the right: shadows fall across the view, towards the left.
  sun.transform().set_rotation(math::look_rotation(Vec3(-0.75f, -0.55f, 0.1f), kVecUp));
  sun.add_component<Light>().intensity = 1.05f;

  GameObject& terrain = scene.create("Terrain");
  terrain.tag = "terrain";
  terrain.layer = 11;
  auto& ground = terrain.add_component<MeshRenderer>("terrain");
  // Half sizes: the full square in x and z, and 20 m up and down, well beyond the roughly 9.7 m
  // (1.875 * 5 + 0.35) the noise can reach.
  ground.bounds_extents = Vec3(kTerrainHalfSize, 20.f, kTerrainHalfSize);

  // Of these helpers only add_scenery draws random numbers. The interface does not need the ants
  // to exist first, because its handlers search the scene when they fire.
  add_scenery(scene);
  add_apple_and_eaters(scene);
  add_walkers(scene);
  add_insects(scene);
  add_interface(scene);

  GameObject& ambience = scene.create("Ambience");
  auto& ambient = ambience.add_component<AudioSource>(std::string(AudioClips::kAmbient));
  ambient.loop = true;
  ambient.set_volume(0.5f);
  ambient.play();
}

}  // namespace myrmex::demo
