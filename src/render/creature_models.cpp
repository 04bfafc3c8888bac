#include "render/creature_models.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace myrmex::render {

namespace {

using namespace ant_channel;

// Shades relative to the body colour.
const Vec3 kBody{1.f};
const Vec3 kLimb{0.7f};
const Vec3 kDark{0.12f};
const Vec3 kEye{0.05f};
const Vec3 kPale{1.f};

struct Cut {
  int segments, rings, limb;
};
constexpr Cut kCuts[kCreatureDetailLevels] = {{12, 8, 5}, {6, 4, 3}};

// Collects the parts of a jointed model; finish() scales it to a length and sets it on y = 0.
class Builder {
 public:
  explicit Builder(int level) : cut_(kCuts[std::clamp(level, 0, kCreatureDetailLevels - 1)]) {
    model_.joints.resize(1);
    trunk_.push_back(0);
  }

  // A joint turned by one or two channels about `pivot`; `trunk` joints carry the back.
  int joint(Vec3 pivot, Vec3 axis, int channel, Vec3 second_axis = kVecUp, int second = -1,
            bool trunk = false) {
    model_.joints.push_back({pivot, axis, channel, second_axis, second});
    const int index = static_cast<int>(model_.joints.size()) - 1;
    if (trunk) trunk_.push_back(index);
    return index;
  }

  void ball(Vec3 centre, Vec3 size, Vec3 shade, int joint, Quat rotation = kQuatIdentity,
            float roundness = 1.f) {
    const int segments = std::max(4, static_cast<int>(cut_.segments * roundness));
    const int rings = std::max(3, static_cast<int>(cut_.rings * roundness));
    add(make_sphere(0.5f, segments, rings), shade, joint, placement(centre, size, rotation));
  }
  void limb(Vec3 a, Vec3 b, float thickness, Vec3 shade, int joint) {
    add(make_cylinder(0.5f, 1.f, cut_.limb, true), shade, joint,
        segment_placement(a, b, Vec2(thickness)));
  }
  void spike(Vec3 a, Vec3 b, float thickness, Vec3 shade, int joint) {
    add(make_cone(0.5f, 1.f, cut_.limb), shade, joint, segment_placement(a, b, Vec2(thickness)));
  }
  // A chain of limb segments through `points`.
  void chain(std::initializer_list<Vec3> points, float thickness, float taper, Vec3 shade,
             int joint) {
    const Vec3* previous = nullptr;
    for (const Vec3& p : points) {
      if (previous) limb(*previous, p, thickness, shade, joint);
      thickness *= taper;
      previous = &p;
    }
  }
  // A walking leg from the hip on `side` (-1 left, +1 right) driven by leg channel `channel`:
  // a positive swing carries the foot forward and a positive lift raises it, on either side.
  int leg(int channel, float side, std::initializer_list<Vec3> points, float thickness,
          float taper = 0.8f) {
    const Vec3 hip = *points.begin();
    const int j = joint(hip, Vec3(0.f, 0.f, side), kLegLift + channel, Vec3(0.f, -side, 0.f),
                        kLegSwing + channel);
    chain(points, thickness, taper, kLimb, j);
    return j;
  }

  JointedModel finish(float length) {
    MeshData& mesh = model_.mesh;
    const Vec3 lo = mesh.min_corner(), hi = mesh.max_corner();
    const float k = length / std::max(hi.z - lo.z, 1e-3f);
    const Vec3 offset(0.f, lo.y, 0.5f * (lo.z + hi.z));
    for (Vertex& v : mesh.vertices) v.position = (v.position - offset) * k;
    for (size_t i = 1; i < model_.joints.size(); ++i)
      model_.joints[i].pivot = (model_.joints[i].pivot - offset) * k;
    float top = 0.f;
    for (const Vertex& v : mesh.vertices)
      if (std::find(trunk_.begin(), trunk_.end(), static_cast<int>(v.joint)) != trunk_.end())
        top = std::max(top, v.position.y);
    model_.back_height = top;
    return std::move(model_);
  }

 private:
  void add(MeshData part, Vec3 shade, int joint, const Mat4& where) {
    part.set_colour(shade);
    part.set_joint(joint);
    model_.mesh.append(part, where);
  }

  Cut cut_;
  JointedModel model_;
  std::vector<int> trunk_;
};

// Point on an ellipsoid's surface (centre, half sizes) at polar angle `up` from +y and azimuth
// `around` from +x towards +z.
Vec3 on_ellipsoid(Vec3 centre, Vec3 half, float up, float around) {
  return centre + half * Vec3(std::sin(up) * std::cos(around), std::cos(up),
                              std::sin(up) * std::sin(around));
}

// Eight-legged body plan shared by the spiders.
struct SpiderShape {
  float head = 1.f;     // cephalothorax
  float fangs = 1.f;    // chelicerae
  float abdomen = 1.f;  // round abdomen
  float legs = 1.f;     // leg span
  float leg_thickness = 1.f;
  bool palp_bulbs = false;  // the male's clubbed pedipalps
};

// Hind pair on the channels of the first pair, crossed over: the alternating groups are then
// L1 R2 L3 R4 and R1 L2 R3 L4.
int eight_leg_channel(int pair, int side_index) {
  return pair < 3 ? 2 * pair + side_index : 1 - side_index;
}

JointedModel build_spider(int level, const SpiderShape& s) {
  Builder b(level);
  const Vec3 head_c(0.f, 0.3f, 0.16f);
  const Vec3 head_half = Vec3(0.17f, 0.11f, 0.2f) * s.head;
  b.ball(head_c, head_half * 2.f, kBody, 0);
  // Eyes: two big forward ones and a row of small ones above.
  for (float side : {-1.f, 1.f}) {
    b.ball(on_ellipsoid(head_c, head_half, 0.8f, 1.5708f - side * 0.18f), Vec3(0.06f) * s.head,
           kEye, 0, kQuatIdentity, 0.6f);
    b.ball(on_ellipsoid(head_c, head_half, 0.55f, 1.5708f - side * 0.5f), Vec3(0.04f) * s.head,
           kEye, 0, kQuatIdentity, 0.5f);
  }
  const int abdomen =
      b.joint({0.f, 0.32f, -0.04f}, kVecRight, kAbdomen, kVecUp, -1, /*trunk=*/true);
  const Vec3 abdomen_c(0.f, 0.34f + 0.08f * (s.abdomen - 1.f), -0.32f - 0.2f * (s.abdomen - 1.f));
  const Vec3 abdomen_size = Vec3(0.5f, 0.44f, 0.58f) * s.abdomen;
  b.ball(abdomen_c, abdomen_size, kBody, abdomen, math::angle_axis(-10.f, kVecRight));
  // A darker chevron pattern down the back.
  for (int i = 0; i < 3; ++i)
    b.ball(on_ellipsoid(abdomen_c, abdomen_size * 0.5f, 0.35f + 0.35f * i, -1.5708f),
           Vec3(0.16f - 0.03f * i, 0.05f, 0.08f) * s.abdomen, kDark, abdomen,
           math::angle_axis(-25.f - 25.f * i, kVecRight), 0.6f);
  // Chelicerae with fangs, opening sideways.
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.f : 1.f;
    const Vec3 base = head_c + Vec3(side * 0.05f, -0.03f, 0.17f) * s.head;
    const int j = b.joint(base, Vec3(0.f, side, 0.f), kMandibles);
    b.ball(base + Vec3(0.f, -0.03f, 0.02f) * s.fangs, Vec3(0.07f, 0.1f, 0.07f) * s.fangs, kBody, j);
    b.spike(base + Vec3(0.f, -0.07f, 0.03f) * s.fangs,
            base + Vec3(-side * 0.03f, -0.13f, 0.02f) * s.fangs, 0.03f * s.fangs, kDark, j);
  }
  // Pedipalps: short feelers beside the fangs.
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.f : 1.f;
    const Vec3 root = head_c + Vec3(side * 0.09f, -0.02f, 0.14f) * s.head;
    const Vec3 bend = root + Vec3(side * 0.06f, 0.07f, 0.08f);
    const Vec3 end = bend + Vec3(side * 0.02f, -0.1f, 0.08f);
    const int j = b.joint(root, kVecRight, kAntennae);
    b.chain({root, bend, end}, 0.03f, 0.9f, kLimb, j);
    if (s.palp_bulbs) b.ball(end, Vec3(0.06f), kDark, j, kQuatIdentity, 0.6f);
  }
  // Eight legs radiating from the cephalothorax: up to a high knee, then down to the ground.
  const float hip_z[4] = {0.26f, 0.19f, 0.12f, 0.05f};
  const float reach_z[4] = {0.55f, 0.22f, -0.12f, -0.48f};
  const float spread[4] = {0.6f, 0.72f, 0.7f, 0.62f};
  for (int pair = 0; pair < 4; ++pair)
    for (int side_index = 0; side_index < 2; ++side_index) {
      const float side = side_index == 0 ? -1.f : 1.f;
      const float l = s.legs;
      const Vec3 hip(side * 0.1f * s.head, 0.27f, hip_z[pair]);
      const Vec3 out = Vec3(side * spread[pair], 0.f, reach_z[pair]) * l;
      const Vec3 knee = hip + Vec3(out.x * 0.45f, 0.3f * l, (out.z - hip.z) * 0.45f);
      const Vec3 ankle = Vec3(out.x * 0.85f, 0.14f, hip.z + (out.z - hip.z) * 0.85f);
      const Vec3 foot(out.x, 0.f, out.z);
      b.leg(eight_leg_channel(pair, side_index), side, {hip, knee, ankle, foot},
            0.045f * s.leg_thickness, 0.75f);
    }
  return b.finish(1.f);
}

// Six legs from a thorax centred at `thorax` (hip heights and spacing), reaching `span` out.
void six_legs(Builder& b, Vec3 thorax, float spacing, float span, float height, float thickness) {
  const float reach[3] = {0.28f, 0.02f, -0.3f};
  for (int pair = 0; pair < 3; ++pair)
    for (int side_index = 0; side_index < 2; ++side_index) {
      const float side = side_index == 0 ? -1.f : 1.f;
      const Vec3 hip = thorax + Vec3(side * 0.05f, -0.03f, spacing * (1 - pair));
      const Vec3 knee = hip + Vec3(side * span * 0.5f, height, reach[pair] * span * 0.6f);
      const Vec3 foot(side * span, 0.f, hip.z + reach[pair] * span * 1.4f);
      b.leg(2 * pair + side_index, side, {hip, knee, foot}, thickness);
    }
}

// Antennae from `root_centre`, swaying on the antenna channel.
void antennae(Builder& b, Vec3 root_centre, Vec3 elbow, Vec3 end, float thickness) {
  for (float side : {-1.f, 1.f}) {
    const Vec3 flip(side, 1.f, 1.f);
    const Vec3 root = root_centre * flip;
    const int j = b.joint(root, kVecRight, kAntennae, Vec3(0.f, side, 0.f));
    b.chain({root, root + elbow * flip, root + (elbow + end) * flip}, thickness, 0.8f, kLimb, j);
  }
}

JointedModel build_mantis(int level) {
  Builder b(level);
  // A long thin abdomen with folded wings over it, a slim raised prothorax, a triangular head.
  const int abdomen = b.joint({0.f, 0.3f, -0.05f}, kVecRight, kAbdomen, kVecUp, -1, true);
  b.ball({0.f, 0.3f, -0.38f}, {0.18f, 0.14f, 0.7f}, kBody, abdomen,
         math::angle_axis(-6.f, kVecRight));
  for (float side : {-1.f, 1.f})
    b.ball({side * 0.03f, 0.37f, -0.32f}, {0.12f, 0.03f, 0.62f}, Vec3(0.82f), abdomen,
           math::angle_axis(-5.f, kVecRight) * math::angle_axis(side * 3.f, kVecUp));
  b.ball({0.f, 0.3f, 0.02f}, {0.12f, 0.11f, 0.2f}, kBody, 0);         // mesothorax
  b.limb({0.f, 0.31f, 0.08f}, {0.f, 0.44f, 0.34f}, 0.07f, kBody, 0);  // prothorax
  const int head = b.joint({0.f, 0.45f, 0.35f}, kVecRight, kHead, kVecUp, -1, true);
  const Vec3 head_c(0.f, 0.47f, 0.38f);
  b.ball(head_c, {0.2f, 0.1f, 0.09f}, kBody, head);
  b.spike(head_c + Vec3(0.f, -0.02f, 0.f), head_c + Vec3(0.f, -0.1f, 0.03f), 0.08f, kBody, head);
  for (float side : {-1.f, 1.f})
    b.ball(head_c + Vec3(side * 0.1f, 0.015f, 0.f), Vec3(0.07f), kDark, head);
  antennae(b, head_c + Vec3(0.025f, 0.04f, 0.02f), {0.05f, 0.1f, 0.1f}, {0.06f, 0.02f, 0.22f},
           0.012f);
  // Raptorial forelegs folded up in front of the head; they strike on the mandible channel.
  for (float side : {-1.f, 1.f}) {
    const Vec3 shoulder(side * 0.04f, 0.4f, 0.27f);
    const int j = b.joint(shoulder, Vec3(side, 0.f, 0.f) * -1.f, kMandibles);
    const Vec3 knee = shoulder + Vec3(side * 0.05f, 0.06f, 0.2f);
    const Vec3 claw_end = knee + Vec3(0.f, -0.17f, -0.09f);
    b.limb(shoulder, knee, 0.055f, kBody, j);  // coxa and femur, thick and spined
    b.spike(knee + Vec3(0.f, -0.02f, -0.03f), knee + Vec3(0.f, -0.06f, -0.04f), 0.02f, kDark, j);
    b.limb(knee, claw_end, 0.035f, kBody, j);  // tibia folded back
    b.spike(claw_end, claw_end + Vec3(0.f, 0.03f, 0.05f), 0.025f, kDark, j);
  }
  // Four walking legs, long and thin: middle and hind pairs.
  const float hips[2] = {0.02f, -0.06f};
  const float reach[2] = {0.2f, -0.45f};
  for (int pair = 0; pair < 2; ++pair)
    for (int side_index = 0; side_index < 2; ++side_index) {
      const float side = side_index == 0 ? -1.f : 1.f;
      const Vec3 hip(side * 0.05f, 0.27f, hips[pair]);
      const Vec3 knee(side * 0.28f, 0.42f, hips[pair] + reach[pair] * 0.4f);
      const Vec3 foot(side * 0.42f, 0.f, hips[pair] + reach[pair]);
      b.leg(2 * (pair + 1) + side_index, side, {hip, knee, foot}, 0.025f);
    }
  return b.finish(1.f);
}

JointedModel build_scorpion(int level) {
  Builder b(level);
  // A low flat body of plates, pincers held forward, a tail curled up over the back.
  const Vec3 body_c(0.f, 0.16f, 0.f);
  b.ball(body_c + Vec3(0.f, 0.f, 0.1f), {0.3f, 0.12f, 0.3f}, kBody, 0);  // prosoma
  for (int plate = 0; plate < 5; ++plate)
    b.ball(body_c + Vec3(0.f, 0.f, -0.02f - 0.06f * plate), {0.32f - 0.02f * plate, 0.13f, 0.1f},
           plate % 2 ? kBody : Vec3(0.85f), 0);
  for (float side : {-1.f, 1.f})
    b.ball(body_c + Vec3(side * 0.03f, 0.06f, 0.16f), Vec3(0.04f), kEye, 0, kQuatIdentity, 0.5f);
  // Tail: five segments rising up and forward, then the bulb and sting.
  const Vec3 tail_root = body_c + Vec3(0.f, 0.02f, -0.3f);
  const int tail = b.joint(tail_root, kVecRight, kAbdomen, kVecUp, -1, true);
  const Vec3 tail_points[] = {tail_root,
                              tail_root + Vec3(0.f, 0.06f, -0.12f),
                              tail_root + Vec3(0.f, 0.18f, -0.2f),
                              tail_root + Vec3(0.f, 0.32f, -0.19f),
                              tail_root + Vec3(0.f, 0.42f, -0.1f),
                              tail_root + Vec3(0.f, 0.45f, 0.01f)};
  for (int i = 0; i + 1 < 6; ++i)
    b.ball(0.5f * (tail_points[i] + tail_points[i + 1]),
           Vec3(0.09f - 0.008f * i, 0.09f - 0.008f * i,
                glm::length(tail_points[i + 1] - tail_points[i]) * 1.25f),
           kBody, tail, math::look_rotation(tail_points[i + 1] - tail_points[i], kVecUp), 0.7f);
  const Vec3 bulb = tail_points[5] + Vec3(0.f, -0.02f, 0.05f);
  b.ball(bulb, {0.08f, 0.08f, 0.11f}, kBody, tail);
  b.spike(bulb + Vec3(0.f, -0.02f, 0.04f), bulb + Vec3(0.f, -0.1f, 0.09f), 0.035f, kDark, tail);
  // Pincers: arm and palm on the body, the movable finger on the mandible channel.
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.f : 1.f;
    const Vec3 shoulder = body_c + Vec3(side * 0.1f, 0.f, 0.22f);
    const Vec3 elbow = shoulder + Vec3(side * 0.16f, 0.02f, 0.06f);
    const Vec3 wrist = elbow + Vec3(-side * 0.04f, 0.f, 0.14f);
    b.chain({shoulder, elbow, wrist}, 0.045f, 1.f, kBody, 0);
    const Vec3 palm = wrist + Vec3(0.f, 0.f, 0.06f);
    b.ball(palm, {0.1f, 0.07f, 0.15f}, kBody, 0);
    b.spike(palm + Vec3(side * 0.02f, 0.f, 0.05f), palm + Vec3(side * 0.01f, 0.f, 0.17f), 0.04f,
            kLimb, 0);
    const Vec3 hinge = palm + Vec3(-side * 0.03f, 0.f, 0.05f);
    const int finger = b.joint(hinge, Vec3(0.f, side, 0.f), kMandibles);
    b.spike(hinge, hinge + Vec3(side * 0.01f, 0.f, 0.12f), 0.035f, kLimb, finger);
  }
  // Eight legs under the sides.
  for (int pair = 0; pair < 4; ++pair)
    for (int side_index = 0; side_index < 2; ++side_index) {
      const float side = side_index == 0 ? -1.f : 1.f;
      const Vec3 hip(side * 0.1f, 0.13f, 0.12f - 0.07f * pair);
      const float reach = 0.12f - 0.1f * pair;
      const Vec3 knee(side * 0.26f, 0.22f, hip.z + reach * 0.5f);
      const Vec3 foot(side * 0.36f, 0.f, hip.z + reach);
      b.leg(eight_leg_channel(pair, side_index), side, {hip, knee, foot}, 0.03f);
    }
  return b.finish(1.f);
}

JointedModel build_wasp(int level) {
  Builder b(level);
  const Vec3 thorax(0.f, 0.4f, 0.08f);
  b.ball(thorax, {0.2f, 0.2f, 0.26f}, kBody, 0);
  b.ball(thorax + Vec3(0.f, 0.02f, -0.15f), Vec3(0.06f), kDark, 0);  // petiole
  // Wings folded back over the abdomen, pale and thin.
  for (float side : {-1.f, 1.f})
    b.ball(thorax + Vec3(side * 0.13f, 0.1f, -0.22f), {0.15f, 0.012f, 0.5f}, Vec3(0.7f), 0,
           math::angle_axis(side * 14.f, kVecUp) * math::angle_axis(-8.f, kVecRight));
  // Striped, pointed abdomen.
  const int abdomen =
      b.joint(thorax + Vec3(0.f, 0.f, -0.16f), kVecRight, kAbdomen, kVecUp, -1, true);
  const Vec3 abdomen_c = thorax + Vec3(0.f, -0.04f, -0.42f);
  const Quat tilt = math::angle_axis(14.f, kVecRight);
  const Vec3 abdomen_size(0.26f, 0.24f, 0.46f);
  b.ball(abdomen_c, abdomen_size, kBody, abdomen, tilt);
  for (float t : {0.55f, 0.15f, -0.25f, -0.62f}) {
    const float ring = std::sqrt(1.f - t * t) * 1.04f;
    b.ball(abdomen_c + tilt * Vec3(0.f, 0.f, t * abdomen_size.z * 0.5f),
           Vec3(abdomen_size.x * ring, abdomen_size.y * ring, 0.07f), kDark, abdomen, tilt);
  }
  b.spike(abdomen_c + tilt * Vec3(0.f, 0.f, -0.22f), abdomen_c + tilt * Vec3(0.f, 0.f, -0.32f),
          0.03f, kDark, abdomen);
  // Head with big dark eyes and short mandibles.
  const int head = b.joint(thorax + Vec3(0.f, 0.f, 0.13f), kVecRight, kHead, kVecUp, -1, true);
  const Vec3 head_c = thorax + Vec3(0.f, 0.0f, 0.2f);
  b.ball(head_c, {0.2f, 0.17f, 0.12f}, kBody, head);
  for (float side : {-1.f, 1.f})
    b.ball(head_c + Vec3(side * 0.075f, 0.02f, 0.01f), {0.06f, 0.12f, 0.08f}, kEye, head);
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.f : 1.f;
    const Vec3 base = head_c + Vec3(side * 0.03f, -0.07f, 0.04f);
    const int j = b.joint(base, Vec3(0.f, side, 0.f), kMandibles);
    b.spike(base, base + Vec3(-side * 0.02f, -0.02f, 0.06f), 0.03f, kDark, j);
  }
  antennae(b, head_c + Vec3(0.03f, 0.05f, 0.05f), {0.03f, 0.1f, 0.06f}, {0.04f, -0.02f, 0.12f},
           0.015f);
  six_legs(b, thorax + Vec3(0.f, -0.06f, 0.f), 0.08f, 0.34f, 0.02f, 0.025f);
  return b.finish(1.f);
}

JointedModel build_ladybug(int level) {
  Builder b(level);
  // A domed shell with black spots and a seam, a dark head with pale cheeks.
  const Vec3 dome_c(0.f, 0.26f, -0.06f);
  const Vec3 dome_half(0.4f, 0.26f, 0.44f);
  b.ball(dome_c, dome_half * 2.f, kBody, 0);
  b.ball(dome_c + Vec3(0.f, -0.08f, 0.f), dome_half * Vec3(1.9f, 1.2f, 1.9f), kDark, 0);  // belly
  b.ball(dome_c, Vec3(0.02f, dome_half.y * 2.02f, dome_half.z * 2.02f), kDark, 0);        // seam
  const float spots[][2] = {
      {0.5f, 0.6f}, {0.55f, -0.3f}, {0.95f, 0.1f}, {1.0f, -0.9f}, {0.25f, -1.2f}};
  for (const auto& spot : spots)
    for (float side : {-1.f, 1.f}) {
      // Mirrored onto the left wing case.
      const float around = side > 0.f ? spot[1] : glm::pi<float>() - spot[1];
      b.ball(on_ellipsoid(dome_c, dome_half * 0.97f, spot[0], around), Vec3(0.15f, 0.08f, 0.15f),
             kEye, 0);
    }
  const Vec3 pronotum_c = dome_c + Vec3(0.f, -0.03f, 0.36f);
  b.ball(pronotum_c, {0.52f, 0.26f, 0.24f}, kDark, 0);
  for (float side : {-1.f, 1.f})
    b.ball(pronotum_c + Vec3(side * 0.17f, 0.04f, 0.05f), {0.12f, 0.12f, 0.12f}, kPale, 0,
           kQuatIdentity, 0.6f);
  const int head =
      b.joint(pronotum_c + Vec3(0.f, -0.02f, 0.08f), kVecRight, kHead, kVecUp, -1, true);
  const Vec3 head_c = pronotum_c + Vec3(0.f, -0.04f, 0.14f);
  b.ball(head_c, {0.24f, 0.14f, 0.12f}, kDark, head);
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.f : 1.f;
    const Vec3 base = head_c + Vec3(side * 0.03f, -0.04f, 0.05f);
    const int j = b.joint(base, Vec3(0.f, side, 0.f), kMandibles);
    b.spike(base, base + Vec3(-side * 0.015f, -0.01f, 0.04f), 0.025f, kDark, j);
  }
  antennae(b, head_c + Vec3(0.06f, 0.03f, 0.04f), {0.05f, 0.04f, 0.05f}, {0.02f, 0.f, 0.05f},
           0.015f);
  six_legs(b, {0.f, 0.14f, 0.f}, 0.12f, 0.42f, 0.02f, 0.035f);
  return b.finish(1.f);
}

JointedModel build_tick(int level) {
  Builder b(level);
  // A flat round body with a darker shield in front and a small mouth cone.
  const Vec3 body_c(0.f, 0.14f, -0.08f);
  b.ball(body_c, {0.74f, 0.2f, 0.86f}, kBody, 0);
  b.ball(body_c + Vec3(0.f, 0.04f, 0.18f), {0.5f, 0.14f, 0.44f}, Vec3(0.55f), 0);  // scutum
  const int head = b.joint(body_c + Vec3(0.f, 0.f, 0.38f), kVecRight, kHead, kVecUp, -1, true);
  const Vec3 mouth = body_c + Vec3(0.f, 0.f, 0.46f);
  b.ball(mouth, {0.16f, 0.08f, 0.14f}, Vec3(0.6f), head);
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.f : 1.f;
    const Vec3 base = mouth + Vec3(side * 0.035f, 0.f, 0.05f);
    const int j = b.joint(base, Vec3(0.f, side, 0.f), kMandibles);
    b.spike(base, base + Vec3(-side * 0.01f, -0.01f, 0.08f), 0.035f, kDark, j);
  }
  // Pedipalps as short feelers beside the mouth.
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.f : 1.f;
    const Vec3 root = mouth + Vec3(side * 0.06f, 0.f, 0.02f);
    const int j = b.joint(root, kVecRight, kAntennae);
    b.limb(root, root + Vec3(side * 0.02f, 0.01f, 0.09f), 0.035f, kLimb, j);
  }
  // Eight short legs from the front half.
  for (int pair = 0; pair < 4; ++pair)
    for (int side_index = 0; side_index < 2; ++side_index) {
      const float side = side_index == 0 ? -1.f : 1.f;
      const float angle = glm::radians(60.f - 32.f * pair);  // from +x towards +z
      const Vec3 dir(side * std::cos(angle), 0.f, std::sin(angle));
      const Vec3 hip = body_c + Vec3(side * 0.16f, -0.04f, 0.2f - 0.08f * pair);
      const Vec3 knee = hip + dir * 0.26f + Vec3(0.f, 0.08f, 0.f);
      const Vec3 foot = hip + dir * 0.4f + Vec3(0.f, -hip.y, 0.f);
      b.leg(eight_leg_channel(pair, side_index), side, {hip, knee, foot}, 0.04f);
    }
  return b.finish(1.f);
}

// An ant caste scaled to the worker's length and centred where it is, so the templates' sizes
// mean the same thing for every caste.
JointedModel ant_caste(int level, const AntShape& shape) {
  const JointedModel& worker = ant_model(level);
  const float worker_centre = 0.5f * (worker.mesh.min_corner().z + worker.mesh.max_corner().z);
  JointedModel ant = build_ant(level, shape);
  const Vec3 lo = ant.mesh.min_corner(), hi = ant.mesh.max_corner();
  const float k = (worker.mesh.max_corner().z - worker.mesh.min_corner().z) / (hi.z - lo.z);
  const auto move = [&](Vec3 p) {
    return (p - Vec3(0.f, lo.y, 0.5f * (lo.z + hi.z))) * k + Vec3(0.f, 0.f, worker_centre);
  };
  for (Vertex& v : ant.mesh.vertices) v.position = move(v.position);
  for (size_t i = 1; i < ant.joints.size(); ++i) ant.joints[i].pivot = move(ant.joints[i].pivot);
  // The back is the top of the thorax, abdomen and head (the parts with no leg channel).
  float top = 0.f;
  for (const Vertex& v : ant.mesh.vertices) {
    const auto j = static_cast<size_t>(v.joint);
    if (j == 0 || ant.joints[j].first_channel == kAbdomen || ant.joints[j].first_channel == kHead)
      top = std::max(top, v.position.y);
  }
  ant.back_height = top;
  return ant;
}

using Maker = std::function<JointedModel(int level)>;

struct Entry {
  std::string name;
  int levels;
  Maker make;
};

const std::vector<Entry>& entries() {
  static const std::vector<Entry> all = {
      {"ant", kAntDetailLevels, [](int level) { return ant_model(level); }},
      {"ant_soldier", kAntDetailLevels,
       [](int level) {
         return ant_caste(level, {.head = 1.55f, .mandibles = 1.8f, .eyes = 0.8f, .legs = 1.05f});
       }},
      {"ant_queen", kAntDetailLevels,
       [](int level) {
         return ant_caste(level, {.head = 1.1f,
                                  .abdomen_length = 1.9f,
                                  .abdomen_width = 1.35f,
                                  .legs = 1.1f,
                                  .abdomen_bands = true});
       }},
      {"ant_male", kAntDetailLevels,
       [](int level) {
         return ant_caste(level, {.head = 0.72f,
                                  .mandibles = 0.5f,
                                  .eyes = 1.6f,
                                  .abdomen_length = 1.15f,
                                  .abdomen_width = 0.7f,
                                  .legs = 1.15f});
       }},
      {"spider", kCreatureDetailLevels, [](int level) { return build_spider(level, {}); }},
      {"spider_soldier", kCreatureDetailLevels,
       [](int level) {
         return build_spider(
             level, {.head = 1.35f, .fangs = 1.8f, .abdomen = 0.85f, .leg_thickness = 1.3f});
       }},
      {"spider_queen", kCreatureDetailLevels,
       [](int level) {
         return build_spider(
             level, {.head = 1.1f, .abdomen = 1.55f, .legs = 0.95f, .leg_thickness = 1.15f});
       }},
      {"spider_male", kCreatureDetailLevels,
       [](int level) {
         return build_spider(level, {.head = 0.85f,
                                     .fangs = 0.7f,
                                     .abdomen = 0.6f,
                                     .legs = 1.2f,
                                     .leg_thickness = 0.7f,
                                     .palp_bulbs = true});
       }},
      {"mantis", kCreatureDetailLevels, build_mantis},
      {"scorpion", kCreatureDetailLevels, build_scorpion},
      {"wasp", kCreatureDetailLevels, build_wasp},
      {"ladybug", kCreatureDetailLevels, build_ladybug},
      {"tick", kCreatureDetailLevels, build_tick},
  };
  return all;
}

const Entry* entry(const std::string& name) {
  for (const Entry& e : entries())
    if (e.name == name) return &e;
  return nullptr;
}

}  // namespace

const std::vector<std::string>& creature_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Entry& e : entries()) out.push_back(e.name);
    return out;
  }();
  return names;
}

int creature_detail_levels(const std::string& name) {
  const Entry* e = entry(name);
  return e ? e->levels : 0;
}

const JointedModel* creature_model(const std::string& name, int level) {
  const Entry* e = entry(name);
  if (!e) return nullptr;
  // Built once on first use; the cache lives as long as the program.
  static std::map<std::pair<std::string, int>, JointedModel> cache;
  const int cut = std::clamp(level, 0, e->levels - 1);
  auto key = std::make_pair(name, cut);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, e->make(cut)).first;
  return &it->second;
}

}  // namespace myrmex::render
