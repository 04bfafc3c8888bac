// In the nest an ant that is seen leans onto the floor its probe finds under it, not onto its
// own body, which the probe passes through on its way down.

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "support/ant_rig.h"

namespace myrmex {
namespace {

using test::AntRig;
using test::make_object;

TEST(AntGroundTilt, ASeenAntInTheNestLeansOntoASlantedFloorNotOntoItsOwnBody) {
  struct Case {
    const char* name;
    float slant;  // degrees about x
  };
  for (const Case c :
       {Case{"level floor", 0.f}, Case{"gentle ramp", 15.f}, Case{"steep ramp", 35.f}}) {
    SCOPED_TRACE(c.name);
    AntRig rig;
    rig.ant.add_component<MeshRenderer>("box");
    rig.brain.render_obj = Ref<GameObject>(rig.ant);
    // a nest floor above the meadow's terrain, well inside the nest's band (z <= 20)
    const Vec3 centre{500.f, 5.f, 10.f};
    const Quat slant = math::angle_axis(c.slant, kVecRight);
    GameObject& floor = make_object(rig.scene, "floor", centre);
    floor.tag = "environment";
    floor.transform().set_rotation(slant);
    floor.add_component<BoxCollider>(Vec3(20.f, 0.2f, 20.f));
    GameObject& eye = make_object(rig.scene, "camera", centre + Vec3(0.f, 2.f, -12.f));
    eye.add_component<Camera>().far_clip_plane = 100.f;

    const Vec3 normal = slant * kVecUp;
    rig.start_at(centre + normal * 0.1f);  // standing on the floor's top face
    rig.frames(1);                         // the physics world takes the ant's capsule in
    ASSERT_TRUE(rig.ant.get_component<MeshRenderer>()->is_visible());
    AntCore& core = rig.brain.core();
    for (int i = 0; i < 60; ++i) core.update_roation({1.f, 0.f, 0.f});
    EXPECT_NEAR(glm::length(rig.ant.transform().up() - normal), 0.f, 0.01f);
  }
}

}  // namespace
}  // namespace myrmex
