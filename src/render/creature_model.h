#pragma once
// Jointed low-poly creature models and their poses. A model is one mesh whose vertices belong
// to joints; each joint turns its vertices about a pivot by up to two angles taken from the
// pose's channels. The vertex shader applies the same formula as `apply_pose`, so poses can be
// checked without a GPU.

#include <array>
#include <vector>

#include "render/mesh_data.h"

namespace myrmex::render {

inline constexpr int kPoseChannels = 16;
inline constexpr int kMaxJoints = 16;                   // joint 0 is the rigid body
using PoseChannels = std::array<float, kPoseChannels>;  // radians

struct Joint {
  Vec3 pivot{0.f};
  Vec3 first_axis{0.f, 1.f, 0.f};  // turned by channels[first_channel] first
  int first_channel = -1;          // -1: none
  Vec3 second_axis{0.f, 1.f, 0.f};
  int second_channel = -1;
};

struct JointedModel {
  MeshData mesh;
  std::vector<Joint> joints;   // joints[0] is the rigid body and never turns
  float back_height = 0.455f;  // top of the trunk above the ground: the die pose rests on it
};

// What the animation parameters ask of a creature at one moment.
struct PoseInput {
  float gait_phase = 0.f;   // radians; advances with the walking speed
  float gait_amount = 0.f;  // 0 standing .. 1 full stride
  float bite = 0.f;         // 0 mandibles at rest .. 1 snapping
  float chew = 0.f;         // 0 .. 1 slow eating motion
  float flinch = 0.f;       // 0 .. 1 recoil from a hit
  float death = 0.f;        // 0 alive .. 1 lying on its back with curled legs
  float time = 0.f;         // seconds, for idle motion
};

// The channels plus a whole-body placement (the die pose rolls the body over).
struct Pose {
  PoseChannels channels{};
  Mat4 body = Mat4(1.f);
};

// The ant: head, thorax, petiole, abdomen, six two-segment legs, mandibles and antennae. It
// faces +z, stands on y = 0 and is about one unit long. Vertex colours are shades relative to
// the body colour (the instance colour multiplies them). Level 0 is the finest cut; higher
// levels have fewer triangles for ants far away, with the same joints and proportions.
inline constexpr int kAntDetailLevels = 4;
const JointedModel& ant_model(int level = 0);

// Proportions of an ant caste, relative to the worker's.
struct AntShape {
  float head = 1.f;
  float mandibles = 1.f;
  float eyes = 1.f;
  float abdomen_length = 1.f;
  float abdomen_width = 1.f;
  float legs = 1.f;
  bool abdomen_bands = false;
};
// An ant of the given shape at a detail level (not normalised to unit length).
JointedModel build_ant(int level, const AntShape& shape);

// Channels of the ant model.
namespace ant_channel {
inline constexpr int kLegSwing = 0;    // 0..5: front-left, front-right, mid-left, mid-right, ...
inline constexpr int kLegLift = 6;     // 6..11: same order
inline constexpr int kMandibles = 12;  // opening angle of both mandibles
inline constexpr int kAntennae = 13;
inline constexpr int kAbdomen = 14;
inline constexpr int kHead = 15;
}  // namespace ant_channel

// Legs move in two alternating tripods (front and hind of one side with the middle of the
// other); a leg is lifted while it swings forward.
// `back_height` is how high the body's back stands, so that the die pose rests it on y = 0.
Pose pose_ant(const PoseInput& input, float back_height = JointedModel{}.back_height);

// Where a vertex of `model` ends up under `channels` (model space, before the body placement).
Vec3 apply_pose(const JointedModel& model, const Vertex& vertex, const PoseChannels& channels);

}  // namespace myrmex::render
