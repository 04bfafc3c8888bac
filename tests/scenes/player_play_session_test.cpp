// A short game played by keys and the mouse alone, in the first species' scene: the player
// walks to the first fruit, bites a piece off and eats it, bites another, carries it into the
// queen's chamber and feeds a larva with it, then clicks a nest ant there, tells it to follow and
// walks off with it in tow. Walking into an ant on the meadow offers it for the interact button.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "agents/ant_brain.h"
#include "colony/ant_colony.h"
#include "colony/larva_brain.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "persistence/game_info.h"
#include "persistence/loader.h"
#include "player/player_brain.h"
#include "scenes/scene_registry.h"
#include "scenes/world_builder.h"
#include "scenes/world_layout.h"
#include "support/scene_session.h"
#include "world/food_source.h"
#include "world/food_source_generator.h"
#include "world/grabable_object.h"

namespace myrmex {
namespace {

using Session = test::SceneSession;

TEST(PlayerPlaySession, BiteEatCarryFeedALarvaAndTakeAnAntAlong) {
  Session s;
  ASSERT_TRUE(s.builder() && s.builder()->done());
  Player_Brain& brain = s.brain();
  brain.enegy_level = 0.4f;  // a hungry player, so that eating shows
  brain.update_health_timer = 1e6f;

  // the first fruit of a new world lies on the meadow near the entrance
  auto* generator = s.world().food_generator->get_component<FoodSourceGenerator>();
  ASSERT_FALSE(generator->food_sources.empty());
  GameObject& fruit = *generator->food_sources.front();
  const Vec3 at_fruit = fruit.transform().position();
  ASSERT_TRUE(s.walk_to(at_fruit, 3.f)) << "walked to the fruit";
  s.face(at_fruit);
  ASSERT_TRUE(brain.focused_object == &fruit) << "walking into its scent focused it";
  ASSERT_TRUE(brain.mandible_button_green());

  // bite a piece off and eat it
  s.tap(Key::Q);
  s.seconds(4.2f);
  GameObject* piece = brain.current_object_in_mandibuala.get();
  ASSERT_NE(piece, nullptr) << "a piece in the mandibles";
  EXPECT_TRUE(brain.grabable_panel->active_self());
  EXPECT_TRUE(brain.consume_button->game_object().active_self());
  s.tap(Key::E);
  s.seconds(3.2f);
  EXPECT_FLOAT_EQ(brain.enegy_level, 0.9f) << "eating gives half the energy bar";
  s.seconds(0.7f);
  EXPECT_FALSE(brain.current_object_in_mandibuala) << "a fruit piece is eaten in one bite";

  // step out of the fruit's scent and back in, and bite again
  const Vec3 away = s.player().transform().position() +
                    glm::normalize(s.player().transform().position() - at_fruit) * 6.f;
  ASSERT_TRUE(s.walk_to(away, 1.f));
  ASSERT_TRUE(s.walk_to(at_fruit, 3.f));
  s.face(at_fruit);
  ASSERT_TRUE(brain.mandible_button_green());
  s.tap(Key::Q);
  s.seconds(4.2f);
  ASSERT_TRUE(brain.current_object_in_mandibuala) << "a second piece";

  // a larva where the colony keeps its brood, laid there as a saved game would bring it back
  const Vec3 larva_at = layout::larva_chamber_place();
  s.world().loader->get_component<Loader>()->generate_larvas(1, larva_at, 0.5f, 0.2f);
  s.seconds(1.f);
  ASSERT_FALSE(s.colony().larva.empty());
  GameObject& larva = *s.colony().larva.back();

  // into the nest with the piece
  std::vector<Vec3> way = layout::entrance_tunnel_path();
  way.push_back(layout::kNestPoint);
  for (const Vec3& point : way) ASSERT_TRUE(s.walk_to(point, 1.2f)) << "into the nest";
  ASSERT_TRUE(brain.current_object_in_mandibuala) << "still carrying it";
  ASSERT_TRUE(s.walk_to(larva.transform().position(), 0.9f)) << "to the larva";
  s.face(larva.transform().position());
  Text* label = brain.consume_button->transform().child(0)->game_object().get_component<Text>();
  EXPECT_EQ(label->text, "Feed Larva");
  const float food_before = larva.get_component<Larva_Brain>()->food;
  s.tap(Key::E);
  s.seconds(3.2f);
  // one helping; the larva may have eaten a growth step's share meanwhile
  const float fed = larva.get_component<Larva_Brain>()->food - food_before;
  EXPECT_TRUE(std::abs(fed - 1.f) < 1e-4f ||
              std::abs(fed - (1.f - Larva_Brain::kFoodPerStep)) < 1e-4f)
      << fed;

  // a few steps away from what is left of the piece, a nest ant near by: click it, tell it to
  // follow
  ASSERT_TRUE(s.walk_to(layout::kQueenChamber.centre, 1.f));
  Ant_Brain* ant = nullptr;
  float nearest = 1e9f;
  for (const Ref<Ant_Brain>& a : s.colony().nest_ant) {
    if (!a) continue;
    const float d = glm::distance(a->transform().position(), s.player().transform().position());
    if (d < nearest) nearest = d, ant = a.get();
  }
  ASSERT_NE(ant, nullptr);
  for (int tries = 0; tries < 5 && !brain.intertact_panel->active_self(); ++tries) {
    s.walk_to(ant->transform().position(), 2.5f, 10.f);
    s.face(ant->transform().position());
    s.click_at(ant->transform().position() + Vec3(0.f, 0.2f, 0.f));
  }
  ASSERT_TRUE(brain.intertact_panel->active_self()) << "the click opened the ant's panel";
  ASSERT_EQ(brain.focused_object.get(), &ant->game_object());
  s.tap(Key::Z);
  EXPECT_TRUE(ant->is_following_player);

  // walk across the chamber and wait: it comes along
  const Vec3 from = s.player().transform().position();
  const Vec3 ant_was = ant->transform().position();
  const Vec3 centre = layout::kQueenChamber.centre;
  const Vec3 there = centre + glm::normalize(Vec3(centre.x - from.x, 0.f, centre.z - from.z)) * 4.f;
  ASSERT_TRUE(s.walk_to(there, 1.f));
  EXPECT_GT(glm::distance(from, s.player().transform().position()), 4.f);
  s.seconds(6.f);
  EXPECT_LT(glm::distance(ant->transform().position(), s.player().transform().position()), 5.f)
      << "the ant followed";
  EXPECT_GT(glm::distance(ant->transform().position(), ant_was), 2.f) << "it walked";
}

// The colony's ants carry no trigger: the player's own touch must meet the ant it walks into.
TEST(PlayerPlaySession, WalkingIntoAnAntOffersItForTheInteractButton) {
  Session s;
  Player_Brain& brain = s.brain();
  bool offered = false;
  s.after_frame = [&] {
    const GameObject* f = brain.focused_object.get();
    offered = offered || (f && f->get_component<Ant_Brain>() &&
                          brain.interact_button->game_object().active_self());
  };
  for (int tries = 0; tries < 6 && !offered; ++tries) {
    Ant_Brain* ant = nullptr;
    float nearest = 1e9f;
    for (const Ref<Ant_Brain>& a : s.colony().fouragier_ant) {
      if (!a) continue;
      const float d = glm::distance(a->transform().position(), s.player().transform().position());
      if (d > 1.f && d < nearest) nearest = d, ant = a.get();
    }
    ASSERT_NE(ant, nullptr);
    s.walk_to(ant->transform().position(), 0.8f, 10.f);
  }
  EXPECT_TRUE(offered);
}

}  // namespace
}  // namespace myrmex
