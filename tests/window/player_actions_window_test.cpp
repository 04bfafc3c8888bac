// The player's actions in a real window, worked by the window's own key and mouse events: the
// focus on a fruit, a bitten piece in the mandibles and a clicked ant's panel, each kept as a
// picture (in the build's screens/ folder) to be looked at.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "agents/ant_brain.h"
#include "colony/ant_colony.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "player/player_brain.h"
#include "render/front_end.h"
#include "scenes/scene_registry.h"
#include "scenes/world_builder.h"
#include "window/action_window.h"
#include "world/food_source_generator.h"

namespace myrmex::render {
namespace {

using test_session::ActionWindow;
using test_session::kFrame;

TEST(PlayerActionsWindow, FocusOnAFruitAPieceHeldAndAClickedAntsPanel) {
  ActionWindow w;
  Player_Brain& brain = w.brain();
  auto* generator = w.builder()->world().food_generator->get_component<FoodSourceGenerator>();
  ASSERT_FALSE(generator->food_sources.empty());
  GameObject& fruit = *generator->food_sources.front();

  // walking up to the fruit focuses it: the mandible button turns green, the preview shows it
  ASSERT_TRUE(w.walk_to(fruit.transform().position(), 3.f)) << "walked to the fruit";
  w.frames(20);
  ASSERT_TRUE(brain.focused_object == &fruit);
  ASSERT_TRUE(brain.mandible_button_green());
  w.shoot("actions_fruit_focus");

  // the mandibles' key bites a piece off: the held-object panel shows it
  w.tap(SDLK_q);
  w.frames(static_cast<int>(4.3f / kFrame));
  ASSERT_TRUE(brain.current_object_in_mandibuala);
  ASSERT_TRUE(brain.grabable_panel->active_self());
  w.shoot("actions_held_piece");

  // eat it, then click a worker near by: its panel opens
  w.tap(SDLK_e);
  w.frames(static_cast<int>(4.f / kFrame));
  ASSERT_FALSE(brain.current_object_in_mandibuala);
  AntColony& colony = *w.builder()->world().colony->get_component<AntColony>();
  for (int tries = 0; tries < 12 && !brain.intertact_panel->active_self(); ++tries) {
    Ant_Brain* ant = nullptr;
    float nearest = 1e9f;
    for (const auto* list : {&colony.fouragier_ant, &colony.nest_ant})
      for (const Ref<Ant_Brain>& a : *list) {
        if (!a) continue;
        const float d = glm::distance(a->transform().position(), w.player().transform().position());
        if (d < nearest) nearest = d, ant = a.get();
      }
    ASSERT_NE(ant, nullptr);
    w.walk_to(ant->transform().position(), 3.f, 60 * 5);
    const Camera* camera = Camera::live(w.scene());
    const Vec3 at =
        camera->world_to_screen_point(ant->transform().position() + Vec3(0.f, 0.2f, 0.f));
    if (at.z > 0.f) w.click({at.x, at.y});
  }
  ASSERT_TRUE(brain.intertact_panel->active_self()) << "a click on an ant opened its panel";
  w.frames(10);
  w.shoot("actions_ant_panel");
}

}  // namespace
}  // namespace myrmex::render
