/*
 * Builds jointed spider, wasp and ladybug meshes out of scaled spheres, cylinders and cones. Each
 * builder function fills a Builder, which appends every part to one mesh with its shade and joint
 * number already set, and then writes the matching entry of the joint table with a pivot, axes and
 * pose channels. Legs go through one shared routine, so all three models use the same numbering
 * and swing directions. Finished models are built on first request, at both detail levels
 * together, and handed out by reference from then on.
 */
#include "render/insect_models.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace myrmex::render {

namespace {

// How finely a model is cut: the near cut and one for the distance.
struct Cut {
  // The first two shape the ellipsoids, the third the limbs and cones.
  int segments, rings, limb_segments;
  bool fine;  // small details: eyes, knees, limb caps
};
// Indexed by detail level, finest first. One ellipsoid costs 12 * 8 * 2 = 192 triangles in the
// near cut and 6 * 4 * 2 = 48 in the distant one.
constexpr Cut kCuts[kInsectDetailLevels] = {{12, 8, 5, true}, {6, 4, 3, false}};

const Vec3 kDark{0.07f};

// Collects the parts of one model. It keeps a reference to the cut, which therefore has to outlive
// it; the entries of kCuts do.
struct Builder {
  JointedModel model;
  const Cut& cut;

  // `joints` counts the rigid body, joint 0, as well: hinges 1 to 11 need 12. The table is sized
  // up front because the builders assign its entries by index.
  Builder(const Cut& c, int joints) : cut(c) { model.joints.resize(static_cast<size_t>(joints)); }

  // The sphere has diameter 1, so `size` is the full extent along each axis before the rotation.
  // Shade, joint and tint are set on the separate part, since the setters overwrite every vertex
  // of the mesh they are called on.
  void ellipsoid(Vec3 centre, Vec3 size, Vec3 shade, int joint, Quat rotation = kQuatIdentity,
                 float tint = 1.f) {
    MeshData part = make_sphere(0.5f, cut.segments, cut.rings);
    part.set_colour(shade);
    part.set_joint(joint);
    part.set_tint(tint);
    model.mesh.append(part, placement(centre, size, rotation));
  }
  // `thickness` is a diameter. The cylinder is one unit tall because segment_placement stretches y
  // by the distance from a to b. The coarse cut leaves the tube ends open.
  void limb(Vec3 a, Vec3 b, float thickness, Vec3 shade, int joint) {
    MeshData part = make_cylinder(0.5f, 1.f, cut.limb_segments, cut.fine);
    part.set_colour(shade);
    part.set_joint(joint);
    model.mesh.append(part, segment_placement(a, b, Vec2(thickness)));
  }
  // Like limb, but tapering to a point at `tip`; the wide end is closed in both cuts.
  void cone(Vec3 base, Vec3 tip, float thickness, Vec3 shade, int joint) {
    MeshData part = make_cone(0.5f, 1.f, cut.limb_segments);
    part.set_colour(shade);
    part.set_joint(joint);
    model.mesh.append(part, segment_placement(base, tip, Vec2(thickness)));
  }
};

// Foot and knee are derived from these in add_legs. A negative reach puts the foot behind the hip,
// and span is the sideways distance of the foot from the body's middle.
struct LegPair {
  float hip_z, reach, span, knee_height;
};

// Legs in pairs from the front, joints from `first_joint` on, left before right. Pair 4 (if
// any) uses pair 2's channels.
void add_legs(Builder& b, int first_joint, const std::vector<LegPair>& pairs, Vec2 hip,
              float thickness, Vec3 shade) {
  // The joint table must already hold first_joint + 2 * pairs.size() entries.
  for (size_t p = 0; p < pairs.size(); ++p)
    for (float side : {-1.f, 1.f}) {
      // Numbers legs 0, 1 for the front pair, 2, 3 for the next, and so on. Legs 6 and 7 of a
      // fourth pair wrap to channels 2 and 3, yet keep joints of their own because their hips
      // differ.
      const int leg = static_cast<int>(p) * 2 + (side > 0.f ? 1 : 0);
      const int channel = leg < 6 ? leg : leg - 4;
      const int joint = first_joint + leg;
      const LegPair& l = pairs[p];
      const Vec3 h(side * hip.x, hip.y, l.hip_z);
      // For the spider's front pair this puts the knee at x = 0.72 * 0.55 = 0.396 and z = 0.24 +
      // 0.38 * 0.6 = 0.468, and the foot at z = 0.24 + 0.38 * 1.4 = 0.772 on the ground.
      const Vec3 knee(side * l.span * 0.55f, l.knee_height, l.hip_z + l.reach * 0.6f);
      const Vec3 foot(side * l.span, 0.f, l.hip_z + l.reach * 1.4f);
      b.limb(h, knee, thickness, shade, joint);
      // The ball hides the break where the two straight tubes meet at an angle.
      if (b.cut.fine) b.ellipsoid(knee, Vec3(thickness * 1.25f), shade, joint);
      // Both halves carry the same joint, so the leg turns stiffly about the hip and the knee
      // never bends.
      b.limb(knee, foot, thickness * 0.75f, shade, joint);
      // As on the ant: a positive swing carries the foot forward, a positive lift raises it.
      b.model.joints[static_cast<size_t>(joint)] = {
          h, Vec3(0.f, 0.f, side), ant_channel::kLegLift + channel, Vec3(0.f, -side, 0.f),
          ant_channel::kLegSwing + channel};
    }
}

JointedModel build_spider(const Cut& cut) {
  // Joints: 1..8 legs, 9 and 10 fangs, 11 abdomen.
  Builder b(cut, 12);
  b.ellipsoid({0.f, 0.3f, 0.12f}, {0.34f, 0.22f, 0.38f}, Vec3(1.f), 0);
  b.ellipsoid({0.f, 0.38f, -0.3f}, {0.52f, 0.44f, 0.58f}, Vec3(1.f), 11);
  // The pivot at z = -0.05 lies where the two ellipsoids overlap, between -0.07 (back of the body)
  // and -0.01 (front of the abdomen), so a turning abdomen stays attached.
  b.model.joints[11] = {{0.f, 0.3f, -0.05f}, kVecRight, ant_channel::kAbdomen, kVecUp, -1};
  if (cut.fine)
    for (float side : {-1.f, 1.f}) {
      b.ellipsoid({side * 0.04f, 0.39f, 0.29f}, Vec3(0.05f), kDark, 0);
      b.ellipsoid({side * 0.09f, 0.37f, 0.26f}, Vec3(0.04f), kDark, 0);
    }
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.f : 1.f;
    const Vec3 base(side * 0.05f, 0.25f, 0.29f);
    // The axis of each fang's joint flips with its side, so a single channel value turns the pair
    // in opposite senses, opening or closing them together.
    b.cone(base, base + Vec3(-side * 0.02f, -0.13f, 0.06f), 0.05f, kDark * 2.f, 9 + i);
    b.model.joints[static_cast<size_t>(9 + i)] = {base, Vec3(0.f, side, 0.f),
                                                  ant_channel::kMandibles, kVecUp, -1};
  }
  // Each row is hip_z, reach, span and knee_height. The two rear pairs reach backwards.
  add_legs(b, 1,
           {{0.24f, 0.38f, 0.72f, 0.55f},
            {0.15f, 0.14f, 0.66f, 0.55f},
            {0.06f, -0.12f, 0.64f, 0.52f},
            {-0.03f, -0.34f, 0.74f, 0.52f}},
           {0.1f, 0.28f}, 0.035f, Vec3(0.85f));
  // The top of the abdomen: 0.38 + 0.44 / 2.
  b.model.back_height = 0.6f;
  return b.model;
}

JointedModel build_wasp(const Cut& cut) {
  // Joints: 1..6 legs, 7 and 8 mandibles, 9 and 10 wings, 11 and 12 antennae, 13 abdomen.
  Builder b(cut, 14);
  b.ellipsoid({0.f, 0.4f, 0.08f}, {0.2f, 0.2f, 0.3f}, Vec3(1.f), 0);
  const Vec3 head{0.f, 0.42f, 0.3f};
  b.ellipsoid(head, {0.2f, 0.18f, 0.16f}, Vec3(1.f), 0);
  // Unlike the spider's, these eyes are large enough to be kept in the distant cut too.
  for (float side : {-1.f, 1.f})
    b.ellipsoid(head + Vec3(side * 0.075f, 0.02f, 0.02f), {0.07f, 0.1f, 0.08f}, kDark, 0);
  // A narrow waist bridging the gap between the thorax, which ends at z = -0.07, and the first
  // abdomen ball, which starts near -0.135.
  b.ellipsoid({0.f, 0.38f, -0.1f}, Vec3(0.06f), kDark, 0);
  // The striped abdomen hangs a little and ends in the sting.
  const Vec3 stripes[3] = {{0.f, 0.36f, -0.22f}, {0.f, 0.33f, -0.35f}, {0.f, 0.29f, -0.47f}};
  const float widths[3] = {0.22f, 0.21f, 0.16f};
  // The balls are 0.17 deep but only 0.12 to 0.13 apart, so they overlap into one body. They share
  // joint 13 with the sting and swing as one.
  for (int i = 0; i < 3; ++i)
    b.ellipsoid(stripes[i], {widths[i], widths[i] * 0.9f, 0.17f}, i == 1 ? kDark * 1.6f : Vec3(1.f),
                13);
  b.cone({0.f, 0.28f, -0.54f}, {0.f, 0.25f, -0.64f}, 0.04f, kDark, 13);
  b.model.joints[13] = {{0.f, 0.38f, -0.12f}, kVecRight, ant_channel::kAbdomen, kVecUp, -1};
  // One pass per side, left first, adding a wing, a mandible and an antenna; `i` picks the left or
  // right joint of each pair.
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.f : 1.f;
    // The wing hinges here, while its ellipsoid is centred further out and back. The opposite
    // turns of the two sides sweep both outer ends backwards.
    const Vec3 root(side * 0.06f, 0.5f, 0.06f);
    // Pale, smoky wings lying back over the body, whatever the body's colour.
    b.ellipsoid(root + Vec3(side * 0.18f, 0.02f, -0.16f), {0.4f, 0.012f, 0.15f},
                Vec3(0.78f, 0.8f, 0.82f), 9 + i, math::angle_axis(side * 30.f, kVecUp), 0.f);
    // They twitch with a hit (the head channel), and stay folded in death.
    b.model.joints[static_cast<size_t>(9 + i)] = {root, Vec3(0.f, 0.f, side), ant_channel::kHead,
                                                  kVecUp, -1};
    const Vec3 mouth = head + Vec3(side * 0.04f, -0.06f, 0.07f);
    b.cone(mouth, mouth + Vec3(-side * 0.03f, -0.02f, 0.06f), 0.03f, kDark, 7 + i);
    b.model.joints[static_cast<size_t>(7 + i)] = {mouth, Vec3(0.f, side, 0.f),
                                                  ant_channel::kMandibles, kVecUp, -1};
    const Vec3 antenna = head + Vec3(side * 0.04f, 0.07f, 0.06f);
    b.limb(antenna, antenna + Vec3(side * 0.07f, 0.12f, 0.14f), 0.016f, kDark, 11 + i);
    b.model.joints[static_cast<size_t>(11 + i)] = {antenna, kVecRight, ant_channel::kAntennae,
                                                   kVecUp, -1};
  }
  add_legs(b, 1,
           {{0.14f, 0.15f, 0.42f, 0.42f}, {0.06f, 0.f, 0.46f, 0.42f}, {-0.02f, -0.18f, 0.5f, 0.4f}},
           {0.05f, 0.34f}, 0.025f, Vec3(0.45f));
  // The top of the folded wings, 0.5 + 0.02 + 0.006, rounded up; the antennae rise higher and are
  // not counted.
  b.model.back_height = 0.53f;
  return b.model;
}

JointedModel build_ladybug(const Cut& cut) {
  // Joints: 1..6 legs, 7 and 8 antennae.
  Builder b(cut, 9);
  // Centre and size are named because the seam and the spots are placed relative to them.
  const Vec3 dome{0.f, 0.2f, -0.02f};
  const Vec3 dome_size{0.62f, 0.42f, 0.72f};
  b.ellipsoid(dome, dome_size, Vec3(1.f), 0);
  b.ellipsoid({0.f, 0.15f, 0.f}, {0.56f, 0.12f, 0.66f}, kDark, 0);
  b.ellipsoid({0.f, 0.17f, 0.34f}, {0.3f, 0.18f, 0.18f}, kDark, 0);
  // The seam between the wing cases: a thin dark sliver just above the dome.
  b.ellipsoid(dome + Vec3(0.f, 0.004f, 0.f), {0.02f, dome_size.y + 0.01f, dome_size.z + 0.005f},
              kDark, 0);
  // Seven spots, flat on the dome.
  const Vec2 spots[] = {{0.5f, 0.9f},  {0.9f, 0.5f},  {0.95f, -0.35f}, {0.55f, -0.8f},
                        {-0.5f, 0.9f}, {-0.9f, 0.5f}, {-0.95f, -0.35f}};
  for (Vec2 s : spots) {
    // s: (side-ish, forward-ish) on the upper dome, turned into a point on the ellipsoid.
    const Vec3 d = glm::normalize(Vec3(s.x * 0.55f, 0.75f, s.y * 0.55f));
    // Scaling a unit direction by the half extents lands exactly on the ellipsoid. Spot (0.9, 0.5)
    // gives d of about (0.53, 0.80, 0.29) and a point near (0.16, 0.37, 0.09).
    const Vec3 on_dome = dome + d * dome_size * 0.5f;
    const Vec3 normal = glm::normalize(d / (dome_size * dome_size));
    b.ellipsoid(on_dome, {0.13f, 0.03f, 0.13f}, kDark, 0, math::from_to_rotation(kVecUp, normal));
  }
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.f : 1.f;
    const Vec3 root(side * 0.07f, 0.22f, 0.4f);
    b.limb(root, root + Vec3(side * 0.06f, 0.05f, 0.1f), 0.018f, kDark, 7 + i);
    b.model.joints[static_cast<size_t>(7 + i)] = {root, kVecRight, ant_channel::kAntennae, kVecUp,
                                                  -1};
  }
  add_legs(b, 1,
           {{0.14f, 0.12f, 0.38f, 0.2f}, {0.02f, 0.f, 0.4f, 0.2f}, {-0.1f, -0.12f, 0.4f, 0.2f}},
           {0.12f, 0.13f}, 0.03f, kDark);
  // The top of the dome: 0.2 + 0.42 / 2.
  b.model.back_height = 0.41f;
  return b.model;
}

// The builder is a template argument, so each species gets its own static array. Levels outside
// the range are clamped: -1 gives the near cut, 7 the distant one. Raising kInsectDetailLevels
// needs another cut and another Build call here, or the extra level would be an empty model.
template <JointedModel (*Build)(const Cut&)>
const JointedModel& cached(int level) {
  static const JointedModel models[kInsectDetailLevels] = {Build(kCuts[0]), Build(kCuts[1])};
  return models[std::clamp(level, 0, kInsectDetailLevels - 1)];
}

}  // namespace

const JointedModel& spider_model(int level) {
  return cached<build_spider>(level);
}
const JointedModel& wasp_model(int level) {
  return cached<build_wasp>(level);
}
const JointedModel& ladybug_model(int level) {
  return cached<build_ladybug>(level);
}

}  // namespace myrmex::render
