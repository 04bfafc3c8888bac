// The colony's pieces in a real game scene: brood and queen templates wired to what they make,
// the task manager, the ticker, the saver and the loader.

#include <gtest/gtest.h>

#include "agents/ant_behaviour_queen.h"
#include "agents/ant_queen_brain.h"
#include "colony/ant_colony.h"
#include "colony/colony_task_manager.h"
#include "colony/egg.h"
#include "colony/larva_brain.h"
#include "engine/ui/graphic.h"
#include "persistence/data_manager.h"
#include "persistence/loader.h"
#include "presentation/camera_manager.h"
#include "presentation/info.h"
#include "scenes/game_world.h"
#include "scenes/species.h"
#include "world/food_source_generator.h"
#include "world/grabable_object.h"

namespace myrmex {
namespace {

// Builds one game world for the whole suite and shares it through static members, so the tests
// only read it: a change made in one would be seen by those that run after it. The helpers look
// things up afresh on each call and hand out plain pointers into that world.
class ColonySceneTest : public ::testing::Test {
 protected:
  // The order matters: the world is built into the scene, and the loader is then added using both.
  // The scene gets a fixed seed of 5.
  static void SetUpTestSuite() {
    scene_ = new Scene(5);
    world_ = new GameWorld(build_game_world(*scene_, {}));
    build_loader(*scene_, *world_);
  }
  static void TearDownTestSuite() {
    // The world goes before the scene it was built into, the reverse of the order of creation.
    delete world_;
    delete scene_;
  }
  static GameObject* find(const char* name) { return world_->find_template(name); }
  static AntColony* colony() { return world_->colony->get_component<AntColony>(); }
  static Info* info() { return world_->info->get_component<Info>(); }
  static Scene* scene_;
  static GameWorld* world_;
};
// Static members need a definition outside the class; both stay null until SetUpTestSuite runs.
Scene* ColonySceneTest::scene_ = nullptr;
GameWorld* ColonySceneTest::world_ = nullptr;

TEST_F(ColonySceneTest, EggsHatchIntoTheLarvaWhichEmergesAsTheSpeciesAdults) {
  const Egg* egg = find("Egg")->get_component<Egg>();
  ASSERT_NE(egg, nullptr);
  EXPECT_TRUE(egg->is_template);
  // Links are compared by address: the egg must refer to the registered Larva template itself, and
  // an identical copy would fail.
  EXPECT_EQ(egg->larva_template.get(), find("Larva"));
  EXPECT_EQ(egg->msg_system.get(), info());
  const Larva_Brain* larva = find("Larva")->get_component<Larva_Brain>();
  ASSERT_NE(larva, nullptr);
  EXPECT_TRUE(larva->is_template);
  EXPECT_EQ(larva->colony.get(), colony());
  // find() takes a C string while the species table's name is converted to std::string first; the
  // temporary lives until the end of this statement, long enough for the lookup.
  EXPECT_EQ(larva->species.get(), find(std::string(kSpecies[0].worker_name).c_str()));
  EXPECT_EQ(larva->queen_species.get(), find("Ant_princess"));
  EXPECT_EQ(larva->male_species.get(), find("Ant_male"));
  EXPECT_EQ(larva->msg_system.get(), info());
  ASSERT_TRUE(larva->PuppyMesh);
  EXPECT_FALSE(larva->PuppyMesh->active_self()) << "the pupa look waits";
  EXPECT_EQ(larva->PuppyMesh->transform().parent(), &find("Larva")->transform());
  ASSERT_TRUE(larva->txt_template);
  EXPECT_EQ(larva->player_ui.get(), world_->labels.get());
  EXPECT_NE(find("Larva")->get_component<Grabable_Object>(), nullptr) << "ants carry larvae";
  // labels show to the player, placed for the camera of the player's view
  EXPECT_EQ(larva->player.get(), world_->player.get());
  // The equality above would also hold with both sides null, so this proves that there is a player
  // at all. The camera manager below gets the same second check.
  ASSERT_TRUE(larva->player);
  EXPECT_EQ(larva->camera_manager.get(), scene_->find_component<Camera_Manager>());
  EXPECT_TRUE(larva->camera_manager);
}

TEST_F(ColonySceneTest, TheTickerWritesThePlayersMessageLine) {
  GameObject* line = scene_->find("Info_Text");
  ASSERT_NE(line, nullptr);
  // The ticker holds the Text component of the scene's Info_Text object, so what it writes lands
  // on that line.
  EXPECT_EQ(info()->txt.get(), line->get_component<Text>());
}

TEST_F(ColonySceneTest, QueensAndPrincessesCarryTheQueensMindAndWings) {
  // Both templates go through the same checks, so a princess must be wired like a queen, down to
  // the egg she lays; the trace names the one that failed.
  for (const char* name : {"Ant_queen", "Ant_princess"}) {
    SCOPED_TRACE(name);
    GameObject* o = find(name);
    auto* brain = o->get_component<Ant_Queen_Brain>();
    ASSERT_NE(brain, nullptr);
    EXPECT_NE(o->get_component<Ant_Behaviour_Queen>(), nullptr);
    EXPECT_TRUE(brain->is_winged);
    // Asserted, not just expected, because the next line dereferences the wing to check that it
    // hangs directly on the ant's own body.
    ASSERT_TRUE(brain->wing);
    EXPECT_EQ(brain->wing->transform().parent(), &o->transform());
    EXPECT_EQ(brain->egg.get(), find("Egg"));
    EXPECT_EQ(brain->msg_system.get(), info());
    EXPECT_FALSE(brain->is_updating);
  }
  auto* male = find("Ant_male")->get_component<Ant_Brain>();
  EXPECT_TRUE(male->is_male);
  // The male has a brain found as Ant_Brain, but it must not be the queens' kind.
  EXPECT_EQ(find("Ant_male")->get_component<Ant_Queen_Brain>(), nullptr);
  EXPECT_TRUE(find("Ant_soldier")->get_component<Ant_Brain>()->is_soldier);
}

TEST_F(ColonySceneTest, TheSceneHoldsTheTaskManagerTickerSaverAndALoaderWithEveryTemplate) {
  ColonyTaskManager* tasks = colony()->task_manager.get();
  ASSERT_NE(tasks, nullptr);
  EXPECT_EQ(tasks->colony.get(), colony());
  EXPECT_NE(scene_->find(Data_Manager::kObjectName), nullptr);
  // The colony must hold the very Data_Manager found in the scene by name; the loader is compared
  // with the colony's further down, so all three agree on one saver.
  EXPECT_EQ(colony()->data.get(),
            scene_->find(Data_Manager::kObjectName)->get_component<Data_Manager>());
  const std::vector<std::string> texts = info()->messages;
  // Compares the whole list, order included, with the standard messages built around the first
  // species' welcome.
  EXPECT_EQ(texts, standard_messages(kSpecies[0].welcome));

  Loader* loader = world_->loader->get_component<Loader>();
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->colony.get(), colony());
  EXPECT_EQ(loader->data.get(), colony()->data.get());
  EXPECT_EQ(loader->food_generator.get(),
            world_->food_generator->get_component<FoodSourceGenerator>());
  // Pairs a Loader field, given as a pointer to member, with the name of the template it must
  // hold, so one loop can check all ten. A new template field needs only another row.
  struct Expect {
    Ref<GameObject> Loader::*field;
    const char* name;
  };
  const Expect expected[] = {{&Loader::pregab_queen, "Ant_queen"},
                             {&Loader::template_male, "Ant_male"},
                             {&Loader::template_soldier, "Ant_soldier"},
                             {&Loader::larva_template, "Larva"},
                             {&Loader::egg_template, "Egg"},
                             {&Loader::prfeba_berry, "Berry"},
                             {&Loader::template_apple, "Apple piece"},
                             {&Loader::prefba_protein, "Insect protein"},
                             {&Loader::template_dirt, "Dirt"},
                             {&Loader::nest_wall, "Wall"}};
  // The parentheses are needed because .get() binds tighter than ->*. For the first row this
  // compares loader->pregab_queen with the Ant_queen template.
  for (const Expect& e : expected) EXPECT_EQ((loader->*e.field).get(), find(e.name)) << e.name;
  // Kept out of the table because the worker's name comes from the species table and isn't a
  // literal.
  EXPECT_EQ(loader->pregab_ant.get(), find(std::string(kSpecies[0].worker_name).c_str()));
  EXPECT_EQ(loader->standad_caste, 0);
}

}  // namespace
}  // namespace myrmex
