// Pheromone markers: they fade after their life time, point at a moving target or a fixed spot,
// and an ant on a trail drops them every few seconds pointing at where it is going.

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "player/pheromon.h"
#include "support/ant_rig.h"

namespace myrmex {
namespace {

using test::kDt;

// Parented under rig.templates() rather than left loose in the scene. Tests below expect
// find_components<Pheromon>() to return nothing, or just the dropped markers, while this template
// still exists, so moving it out would upset their counts.
GameObject& marker_template(test::AntRig& rig, const std::string& name = "marker") {
  GameObject& o = rig.scene.create(name, &rig.templates());
  o.layer = layers::kMarkers;
  o.add_component<SphereCollider>(1.f).is_trigger = true;
  o.add_component<Pheromon>();
  return o;
}

TEST(Pheromon, MarkerIsGoneOnceItsLifeTimeRanOut) {
  for (float life : {1.f, 30.f, 60.f}) {
    SCOPED_TRACE(life);
    test::AntRig rig;
    GameObject& marker =
        rig.scene.instantiate(marker_template(rig), {500.f, 0.f, 500.f}, kQuatIdentity);
    marker.get_component<Pheromon>()->life_time = life;
    Ref<GameObject> alive(marker);
    // Adding 0.5 rounds to the nearest frame. Without it the cast would cut a quotient that landed
    // just under a whole number down by one frame.
    const int frames = static_cast<int>(life / kDt + 0.5f);
    // Stops two frames short, and the three frames below end one frame past the life time, so
    // rounding in the countdown can't decide the result.
    rig.frames(frames - 2);
    ASSERT_TRUE(alive) << "still there just before its time";
    rig.frames(3);
    EXPECT_FALSE(alive);
    EXPECT_TRUE(rig.scene.find_components<Pheromon>().empty());
  }
}

TEST(Pheromon, EachOfManyMarkersGoesAtItsOwnTime) {
  test::AntRig rig;
  GameObject& original = marker_template(rig);
  // lives of 0.5 to 10.45 s, dropped in a shuffled order
  std::vector<std::pair<float, Ref<GameObject>>> markers;
  for (int i = 0; i < 200; ++i) {
    // 73 and 200 share no factor, so k takes each value from 0 to 199 exactly once. The first four
    // are 0, 73, 146 and 19, giving lives of 0.5, 4.15, 7.8 and 1.45 s.
    const int k = (i * 73) % 200;
    GameObject& m = rig.scene.instantiate(original, {500.f, 0.f, 500.f}, kQuatIdentity);
    const float life = 0.5f + 0.05f * static_cast<float>(k);
    m.get_component<Pheromon>()->life_time = life;
    markers.emplace_back(life, Ref<GameObject>(m));
  }
  // Eleven seconds outlast the longest life of 10.45 s, so the scene must be empty of markers
  // afterwards.
  for (int second = 1; second <= 11; ++second) {
    rig.seconds(1.f);
    const float now = static_cast<float>(second);
    // A marker inside the margin is skipped for that second only. One with a life of 2 s is left
    // alone at 2 but must be there at 1 and gone at 3.
    for (const auto& [life, marker] : markers) {
      // a margin of two frames either side of its time
      if (life < now - 2.f * kDt) {
        EXPECT_FALSE(marker) << life << " at " << now;
      } else if (life > now + 2.f * kDt) {
        EXPECT_TRUE(marker) << life << " at " << now;
      }
    }
  }
  EXPECT_TRUE(rig.scene.find_components<Pheromon>().empty());
}

TEST(Pheromon, AMarkerSwitchedOffOrOutOfTheWorldWaits) {
  struct Case {
    const char* label;
    std::function<void(GameObject&, bool)> set;
  };
  for (const Case& c :
       {Case{"component disabled",
             [](GameObject&m, bool on) { m.get_component<Pheromon>()->set_enabled(on); }},
        Case{"object inactive", [](GameObject&m, bool on) { m.set_active(on); }}}) {
    SCOPED_TRACE(c.label);
    test::AntRig rig;
    GameObject& marker = rig.scene.instantiate(marker_template(rig));
    marker.get_component<Pheromon>()->life_time = 1.f;
    Ref<GameObject> alive(marker);
    rig.seconds(0.5f);
    c.set(marker, false);
    // life_time is itself the running countdown, so its value at the moment of switching off is
    // what has to survive the wait.
    const float left = marker.get_component<Pheromon>()->life_time;
    // Three seconds is longer than the whole 1 s life, so a countdown that went on while switched
    // off would have removed the marker.
    rig.seconds(3.f);
    ASSERT_TRUE(alive);
    EXPECT_FLOAT_EQ(marker.get_component<Pheromon>()->life_time, left) << "no countdown";
    c.set(marker, true);
    // Half a second was used up before the pause. This makes 0.9 s of the 1 s life, and the next
    // 0.2 s takes it to 1.1 s.
    rig.seconds(0.4f);
    EXPECT_TRUE(alive);
    rig.seconds(0.2f);
    EXPECT_FALSE(alive) << "the rest of its life after it came back";
  }
}

TEST(Pheromon, PointsAtItsTargetWhereverItIsUnlessAFixedSpotIsSet) {
  struct Case {
    const char* label;
    Vec3 pointer_static;
    bool follows_target;
  };
  // A zero vector means that no fixed spot is set. The third case is only a millimetre away from
  // zero, so the comparison must not treat small vectors as zero.
  for (Case c : {Case{"no fixed spot: the target's current position", {0.f, 0.f, 0.f}, true},
                 Case{"a fixed spot wins", {10.f, 0.f, 20.f}, false},
                 Case{"a tiny fixed spot still wins", {0.f, 0.001f, 0.f}, false}}) {
    SCOPED_TRACE(c.label);
    test::AntRig rig;
    GameObject& target = test::make_object(rig.scene, "target", {100.f, 0.f, 100.f});
    Pheromon& marker = *rig.scene.instantiate(marker_template(rig)).get_component<Pheromon>();
    marker.targetObject = &target;
    marker.pointer_static = c.pointer_static;
    rig.frames(2);
    // Moved after the marker has already run for two frames, so a target position remembered from
    // the start would give the wrong answer.
    target.transform().set_position({150.f, 3.f, 90.f});
    rig.frames(2);
    EXPECT_EQ(marker.get_pointer_pos(),
              c.follows_target ? target.transform().position() : c.pointer_static);
  }
}

TEST(AntTrail, TheMotorDropsAMarkerAtTheAntPointingAtWhatItIsGiven) {
  struct Case {
    const char* label;
    bool enemy_trail;
    float asked_life;
  };
  for (Case c : {Case{"food trail", false, 5.f}, Case{"enemy trail", true, 1000.f}}) {
    SCOPED_TRACE(c.label);
    test::AntRig rig;
    GameObject& original = marker_template(rig);
    Pheromon& settings = *original.get_component<Pheromon>();
    settings.info = "grub";
    // Neither this 30 nor the asked 5 or 1000 may reach the dropped marker, which gets 60 in both
    // cases. The info text set above must not be carried over either.
    settings.life_time = 30.f;
    AntCore& core = rig.start_at({400.f, 0.f, 300.f});
    GameObject& pointer = c.enemy_trail ? rig.insect_at({420.f, 0.f, 320.f})
                                        : test::make_object(rig.scene, "food", {300.f, 0.f, 350.f});
    if (c.enemy_trail)
      core.set_pheromon_to_enemy(&original, &pointer, c.asked_life);
    else
      core.set_pheromon(&original, {0.f, 0.f, 0.f}, &pointer, c.asked_life);
    std::vector<Pheromon*> dropped = rig.scene.find_components<Pheromon>();
    ASSERT_EQ(dropped.size(), 1u);
    const Pheromon& marker = *dropped[0];
    EXPECT_EQ(marker.transform().position(), rig.position()) << "at the ant, not at pos";
    EXPECT_EQ(marker.targetObject.get(), &pointer);
    EXPECT_FLOAT_EQ(marker.life_time, 60.f);
    EXPECT_TRUE(marker.info.empty());
    EXPECT_EQ(marker.game_object().layer, layers::kMarkers);
  }
}

// A forager carrying food home: trail on, walk far, trail off, with the food as its destination
// object.
struct TrailRig : test::AntRig {
  // These members are initialised after the AntRig base, whose scene they use, and before the
  // constructor body, which takes their addresses.
  GameObject& food = test::make_object(scene, "food", {300.f, 0.f, 300.f});
  GameObject& marker = marker_template(*this, "Pheromon_Target");
  Vec3 home{500.f, 0.f, 900.f};
  TrailRig() {
    brain.pheromon = &marker;
    // The calls line up steps for the ant and do not run them to the end here, otherwise the trail
    // would be off before the walk began. The long sleep keeps the ant from going idle again and
    // laying a second trail. Since home is read through this when the ant idles, a test may still
    // change it after construction.
    rules.on_idle = [this](Ant_Brain& a) {
      a.start_pheromon_creater(a.pheromon_time);
      a.go_to(home, 10.f);
      a.stop_pheromon_creater();
      a.Sleep(1000.f);
    };
    start_at({500.f, 0.f, 300.f});
    brain.current_destiantion_object = &food;
    brain.set_caste(0, 0);
    brain.is_updating = true;
  }
  std::vector<Pheromon*> markers() const { return scene.find_components<Pheromon>(); }
};

TEST(AntTrail, OnATrailAMarkerDropsEvery4SecondsPointingAtTheDestination) {
  TrailRig rig;
  // Ends about 1 s after the third drop, which at 4 m/s leaves the ant some 4 m past the newest
  // marker. The oldest has then aged about 9 s, hence the lower bound of 50.5 s on what is left.
  rig.seconds(13.f);
  std::vector<Pheromon*> dropped = rig.markers();
  ASSERT_EQ(dropped.size(), 3u) << "at about 4, 8 and 12 s";
  std::vector<Vec3> spots;
  for (Pheromon* m : dropped) {
    EXPECT_EQ(m->targetObject.get(), &rig.food);
    EXPECT_EQ(m->get_pointer_pos(), rig.food.transform().position());
    EXPECT_TRUE(m->info.empty());
    EXPECT_EQ(m->game_object().layer, layers::kMarkers);
    EXPECT_GT(m->life_time, 60.f - 9.5f);
    EXPECT_LE(m->life_time, 60.f);
    spots.push_back(m->transform().position());
  }
  // dropped where the ant was: 4 s apart at 4 m/s along its way
  EXPECT_NEAR(glm::distance(spots[0], spots[1]), 16.f, 1.5f);
  EXPECT_NEAR(glm::distance(spots[1], spots[2]), 16.f, 1.5f);
  // the newest lies just behind the ant
  EXPECT_LT(glm::distance(spots[2], rig.position()), 5.f);
}

TEST(AntTrail, AntMarkersLive60SecondsWhateverTheTemplateSays) {
  TrailRig rig;
  rig.marker.get_component<Pheromon>()->life_time = 5.f;
  rig.seconds(4.5f);
  ASSERT_EQ(rig.markers().size(), 1u);
  Ref<GameObject> first(rig.markers()[0]->game_object());
  // The first marker fell at about 4 s and was already half a second old, so it is now about 59.5
  // s old. The next wait takes it to about 61 s.
  rig.seconds(59.f);
  EXPECT_TRUE(first) << "at 59 s";
  rig.seconds(1.5f);
  EXPECT_FALSE(first) << "gone after 60 s";
}

TEST(AntTrail, TrailStopsWithTheTrailOffStateOrWhenTheDestinationIsGone) {
  {
    SCOPED_TRACE("trail off at home");
    TrailRig rig;
    rig.home = rig.position() + Vec3(0.f, 0.f, 30.f);  // about 7 s away
    rig.seconds(20.f);
    EXPECT_FALSE(rig.brain.is_pheromon_set);
    const size_t laid = rig.markers().size();
    EXPECT_GE(laid, 1u);
    EXPECT_LE(laid, 2u);
    // Long enough for two more drops at one every 4 s, had the trail stayed on.
    rig.seconds(10.f);
    EXPECT_EQ(rig.markers().size(), laid) << "no markers once the trail is off";
  }
  {
    SCOPED_TRACE("destination destroyed");
    TrailRig rig;
    rig.seconds(5.f);
    ASSERT_EQ(rig.markers().size(), 1u);
    rig.scene.destroy(rig.food);
    // Runs from 5 to 13 s, past the drops that would have come at about 8 and 12 s.
    rig.seconds(8.f);
    EXPECT_FALSE(rig.brain.is_pheromon_set);
    EXPECT_EQ(rig.markers().size(), 1u) << "nothing to point at, nothing dropped";
  }
}

}  // namespace
}  // namespace myrmex
