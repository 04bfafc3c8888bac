#include "render/creature_model.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace myrmex::render {

namespace {

// Shades relative to the body colour.
const Vec3 kBodyShade{1.f};
const Vec3 kLegShade{0.72f};
const Vec3 kEyeShade{0.06f};
const Vec3 kMandibleShade{0.55f};

constexpr int kLegs = 6;
constexpr int kFirstLegJoint = 1;                   // joints 1..6
constexpr int kMandibleJoint = kFirstLegJoint + 6;  // 7 left, 8 right
constexpr int kAntennaJoint = kMandibleJoint + 2;   // 9 left, 10 right
constexpr int kAbdomenJoint = kAntennaJoint + 2;    // 11
constexpr int kHeadJoint = kAbdomenJoint + 1;       // 12: head and eyes

MeshData shaded(MeshData mesh, Vec3 shade, int joint) {
  mesh.set_colour(shade);
  mesh.set_joint(joint);
  return mesh;
}

// How finely a level of detail is cut.
struct Detail {
  int body_segments, body_rings, limb_segments;
  bool knees, eyes, limb_caps, mandible_tips;
  bool bent_limbs;  // legs and antennae in two segments (else one straight one)
  bool petiole;
};
constexpr Detail kDetails[kAntDetailLevels] = {{12, 8, 6, true, true, true, true, true, true},
                                               {8, 5, 4, false, true, true, true, true, true},
                                               {6, 4, 3, false, false, false, true, true, true},
                                               {4, 3, 3, false, false, false, false, false, false}};

// One leg: femur from the hip up and out to the knee, tibia down to the foot on the ground.
// side is -1 for left, +1 for right; reach tilts it forward (+) or back (-).
void add_leg(JointedModel& model, const Detail& detail, int leg, float side, float hip_z,
             float reach, float length) {
  const Vec3 hip(side * 0.06f, 0.24f, hip_z);
  const Vec3 knee(side * (0.06f + 0.2f * length), 0.36f, hip_z + reach * 0.6f * length);
  const Vec3 foot(side * (0.06f + 0.36f * length), 0.f, hip_z + reach * 1.4f * length);
  const MeshData limb = make_cylinder(0.5f, 1.f, detail.limb_segments, detail.limb_caps);
  const int joint = kFirstLegJoint + leg;
  if (!detail.bent_limbs) {
    model.mesh.append(shaded(limb, kLegShade, joint), segment_placement(hip, foot, Vec2(0.035f)));
  } else {
    model.mesh.append(shaded(limb, kLegShade, joint), segment_placement(hip, knee, Vec2(0.035f)));
    if (detail.knees)
      model.mesh.append(shaded(make_sphere(0.5f, 6, 4), kLegShade, joint),
                        placement(knee, Vec3(0.04f)));
    model.mesh.append(shaded(limb, kLegShade, joint), segment_placement(knee, foot, Vec2(0.026f)));
  }
  // A positive swing carries the foot forward and a positive lift raises it, on either side.
  Joint j;
  j.pivot = hip;
  j.first_axis = Vec3(0.f, 0.f, side);
  j.first_channel = ant_channel::kLegLift + leg;
  j.second_axis = Vec3(0.f, -side, 0.f);
  j.second_channel = ant_channel::kLegSwing + leg;
  model.joints[joint] = j;
}

}  // namespace

JointedModel build_ant(int level, const AntShape& shape) {
  const Detail& detail = kDetails[std::clamp(level, 0, kAntDetailLevels - 1)];
  JointedModel model;
  model.joints.resize(kHeadJoint + 1);
  MeshData& mesh = model.mesh;
  const MeshData ball = make_sphere(0.5f, detail.body_segments, detail.body_rings);

  // Body: thorax, petiole and the big abdomen (which bobs about the petiole).
  mesh.append(shaded(ball, kBodyShade, 0), placement({0.f, 0.28f, 0.06f}, {0.16f, 0.15f, 0.32f},
                                                     math::angle_axis(-8.f, kVecRight)));
  if (detail.petiole)
    mesh.append(shaded(ball, kBodyShade, 0), placement({0.f, 0.27f, -0.14f}, Vec3(0.08f)));
  const float abdomen_z = -0.38f - 0.18f * (shape.abdomen_length - 1.f);
  const Vec3 abdomen_centre{0.f, 0.33f * (0.5f + 0.5f * shape.abdomen_width), abdomen_z};
  const Vec3 abdomen_size =
      Vec3(0.27f * shape.abdomen_width, 0.24f * shape.abdomen_width, 0.36f * shape.abdomen_length);
  const Quat abdomen_tilt = math::angle_axis(12.f / shape.abdomen_length, kVecRight);
  mesh.append(shaded(ball, kBodyShade, kAbdomenJoint),
              placement(abdomen_centre, abdomen_size, abdomen_tilt));
  if (shape.abdomen_bands)
    for (float t : {0.35f, -0.05f, -0.45f}) {
      // Darker rings where the plates of a long abdomen overlap.
      const float ring = std::sqrt(1.f - t * t) * 1.05f;
      mesh.append(
          shaded(ball, kLegShade, kAbdomenJoint),
          placement(abdomen_centre + abdomen_tilt * Vec3(0.f, 0.f, t * abdomen_size.z * 0.5f),
                    Vec3(abdomen_size.x * ring, abdomen_size.y * ring, 0.04f), abdomen_tilt));
    }
  model.joints[kAbdomenJoint] = {
      {0.f, 0.28f, -0.16f}, kVecRight, ant_channel::kAbdomen, kVecUp, -1};

  // Head with eyes; it nods about the neck.
  const float hs = shape.head;
  const Vec3 head_centre{0.f, 0.33f + 0.03f * (hs - 1.f), 0.32f + 0.09f * (hs - 1.f)};
  mesh.append(shaded(ball, kBodyShade, kHeadJoint),
              placement(head_centre, Vec3(0.19f, 0.16f, 0.18f) * hs));
  for (float side : {-1.f, 1.f})
    if (detail.eyes)
      mesh.append(shaded(make_sphere(0.5f, detail.body_segments * 2 / 3, detail.body_rings * 2 / 3),
                         kEyeShade, kHeadJoint),
                  placement(head_centre + Vec3(side * 0.085f, 0.02f, 0.04f) * hs,
                            Vec3(0.055f * shape.eyes)));
  model.joints[kHeadJoint] = {{0.f, 0.3f, 0.22f}, kVecRight, ant_channel::kHead, kVecUp, -1};

  // Mandibles: a thick base and a curved tip pointing inward, hinged at the mouth.
  const MeshData cone = make_cone(0.5f, 1.f, detail.limb_segments);
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.f : 1.f;
    const int joint = kMandibleJoint + i;
    const float ms = shape.mandibles;
    const Vec3 base = head_centre + Vec3(side * 0.045f, -0.04f, 0.08f) * hs;
    const Vec3 bend = base + Vec3(side * 0.02f, -0.005f, 0.07f) * ms;
    const Vec3 tip = base + Vec3(-side * 0.035f, -0.01f, 0.12f) * ms;
    mesh.append(shaded(make_cylinder(0.5f, 1.f, detail.limb_segments, detail.limb_caps),
                       kMandibleShade, joint),
                segment_placement(base, bend, Vec2(0.035f * ms)));
    if (detail.mandible_tips)
      mesh.append(shaded(cone, kMandibleShade, joint),
                  segment_placement(bend, tip, Vec2(0.035f * ms)));
    // A positive channel opens both mandibles outward.
    model.joints[joint] = {base, Vec3(0.f, side, 0.f), ant_channel::kMandibles, kVecUp, -1};
  }

  // Antennae: a straight scape up and forward, then the bent funiculus.
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.f : 1.f;
    const int joint = kAntennaJoint + i;
    const Vec3 root = head_centre + Vec3(side * 0.04f, 0.06f, 0.06f) * hs;
    const Vec3 elbow = root + Vec3(side * 0.07f, 0.13f, 0.05f);
    const Vec3 end = elbow + Vec3(side * 0.06f, 0.02f, 0.2f);
    const MeshData thin =
        make_cylinder(0.5f, 1.f, std::max(3, detail.limb_segments - 1), detail.limb_caps);
    if (detail.bent_limbs) {
      mesh.append(shaded(thin, kLegShade, joint), segment_placement(root, elbow, Vec2(0.018f)));
      mesh.append(shaded(thin, kLegShade, joint), segment_placement(elbow, end, Vec2(0.014f)));
    } else {
      mesh.append(shaded(thin, kLegShade, joint), segment_placement(root, end, Vec2(0.018f)));
    }
    model.joints[joint] = {root, kVecRight, ant_channel::kAntennae, Vec3(0.f, side, 0.f), -1};
  }

  const float hip_z[3] = {0.15f, 0.06f, -0.03f};
  const float reach[3] = {0.18f, 0.02f, -0.2f};
  for (int leg = 0; leg < kLegs; ++leg)
    add_leg(model, detail, leg, leg % 2 == 0 ? -1.f : 1.f, hip_z[leg / 2], reach[leg / 2],
            shape.legs);
  return model;
}

namespace {

Vec3 turn(Vec3 v, Vec3 axis, float radians) {
  if (radians == 0.f) return v;
  return glm::angleAxis(radians, axis) * v;
}

}  // namespace

const JointedModel& ant_model(int level) {
  static const JointedModel models[kAntDetailLevels] = {build_ant(0, {}), build_ant(1, {}),
                                                        build_ant(2, {}), build_ant(3, {})};
  return models[std::clamp(level, 0, kAntDetailLevels - 1)];
}

Pose pose_ant(const PoseInput& in, float back_height) {
  using namespace ant_channel;
  Pose pose;
  auto& c = pose.channels;
  const float alive = 1.f - std::clamp(in.death, 0.f, 1.f);
  const float stride = std::clamp(in.gait_amount, 0.f, 1.f) * alive;
  for (int leg = 0; leg < kLegs; ++leg) {
    // Tripod A: front-left, mid-right, hind-left; tripod B is half a cycle behind.
    const bool tripod_a = leg == 0 || leg == 3 || leg == 4;
    const float phase = in.gait_phase + (tripod_a ? 0.f : glm::pi<float>());
    c[kLegSwing + leg] = 0.42f * stride * std::sin(phase);
    c[kLegLift + leg] = 0.32f * stride * std::max(0.f, std::cos(phase));
  }
  // Mandibles rest slightly open, snap shut and open while biting, work slowly while eating.
  const float snap = 0.5f + 0.5f * std::sin(in.time * 18.f);
  const float munch = 0.5f + 0.5f * std::sin(in.time * 7.f);
  float open = 0.18f;
  open = glm::mix(open, 0.6f * snap - 0.08f, std::clamp(in.bite, 0.f, 1.f));
  open = glm::mix(open, 0.3f * munch, std::clamp(in.chew, 0.f, 1.f) * (1.f - in.bite));
  c[kMandibles] = open * alive;
  c[kAntennae] =
      (0.12f * std::sin(in.time * 2.1f) + 0.1f * stride * std::sin(in.gait_phase)) * alive;
  c[kAbdomen] =
      0.05f * stride * std::sin(in.gait_phase * 2.f) - 0.2f * std::clamp(in.flinch, 0.f, 1.f);
  // The mandibles and antennae do not follow the head, so it only nods a little.
  c[kHead] = 0.12f * std::clamp(in.flinch, 0.f, 1.f) * alive;

  // Die pose: legs fold down under the belly and the antennae forward, then the body rolls onto
  // its back, lifted so the top of the abdomen rests on y = 0 and the legs stick up.
  const float death = std::clamp(in.death, 0.f, 1.f);
  if (death > 0.f) {
    for (int leg = 0; leg < kLegs; ++leg) {
      c[kLegLift + leg] = glm::mix(c[kLegLift + leg], -0.9f, death);
      c[kLegSwing + leg] = glm::mix(c[kLegSwing + leg], (leg < 2 ? 0.3f : -0.3f), death);
    }
    c[kAntennae] = glm::mix(c[kAntennae], 0.9f, death);
    c[kAbdomen] = glm::mix(c[kAbdomen], 0.f, death);
    const float roll = glm::pi<float>() * death;
    pose.body = glm::translate(Mat4(1.f), Vec3(0.f, back_height * std::sin(roll * 0.5f), 0.f)) *
                glm::mat4_cast(glm::angleAxis(roll, kVecForward));
  }
  return pose;
}

Vec3 apply_pose(const JointedModel& model, const Vertex& vertex, const PoseChannels& channels) {
  const auto index = static_cast<size_t>(vertex.joint);
  if (index == 0 || index >= model.joints.size()) return vertex.position;
  const Joint& j = model.joints[index];
  Vec3 local = vertex.position - j.pivot;
  if (j.first_channel >= 0) local = turn(local, j.first_axis, channels[j.first_channel]);
  if (j.second_channel >= 0) local = turn(local, j.second_axis, channels[j.second_channel]);
  return j.pivot + local;
}

}  // namespace myrmex::render
