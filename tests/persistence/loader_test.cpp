/*
 * Runs the Loader in a small scene and checks which objects it creates, where it puts them and how
 * it books them in the colony. LoaderRig supplies the colony, the templates and the loading
 * screen; make_loader then wires a Loader to them. Some tests step the scene past the start delay
 * to see the whole start-up, while others call the generate methods directly, before that delay
 * ends. Results are read from the colony's lists and from copies(), which finds clones by name.
 * The closing test uses an Engine with two scenes to follow the menu's choice from one to the
 * other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <vector>

#include "agents/ant_brain.h"
#include "agents/ant_queen_brain.h"
#include "colony/ant_colony.h"
#include "colony/egg.h"
#include "colony/larva_brain.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "persistence/data_manager.h"
#include "persistence/game_info.h"
#include "persistence/loader.h"
#include "support/temp_folder.h"

namespace myrmex {
namespace {

// Twenty frames a second. The 1.2 s and 0.2 s waits below become 24 and 4 frames, which puts one
// check on each side of the 1.3 s start delay.
constexpr float kStep = 1.f / 20.f;
// The entrance and the nest differ on every axis and lie about 36.6 apart, so positions measured
// from one are not mistaken for the other.
constexpr Vec3 kEntrance{10.f, 1.f, 30.f};
constexpr Vec3 kNest{20.f, -3.f, -5.f};
// Three different factors, so that a copy which loses the template's size, or is given one uniform
// size, can be told from a faithful one.
constexpr Vec3 kWorkerScale{1.f, 1.1f, 1.2f};

// A scene with a colony, its "Saver", a loading screen and plain templates of every kind the
// Loader creates.
struct LoaderRig {
  // Must stay the first member: the initialisers below create their objects in this scene, and
  // members are initialised in the order they are declared.
  Scene scene;
  AntColony& colony = scene.create("colony").add_component<AntColony>();
  Data_Manager& data = scene.create(Data_Manager::kObjectName).add_component<Data_Manager>();
  GameObject& screen = scene.create("Loading_Screen");
  Transform* root = nullptr;
  Loader* loader = nullptr;

  // The parent is switched off before any template is put under it. The two home positions are set
  // before any frame runs, so the Loader finds them in place when it starts.
  LoaderRig() {
    GameObject& templates = scene.create("Templates");
    templates.set_active(false);
    root = &templates.transform();
    colony.nest_entrance = scene.create("nest_entrance").transform();
    colony.nest_entrance->set_position(kEntrance);
    colony.nest = scene.create("nest").transform();
    colony.nest->set_position(kNest);
  }
  // Needs root, which the constructor sets. Every kind of template gets the same uneven scale, so
  // size checks can compare with kWorkerScale whatever was copied.
  GameObject& make_template(const std::string& name) {
    GameObject& o = scene.create(name, root);
    o.transform().set_local_scale(kWorkerScale);
    return o;
  }
  // Runs no frame itself, so all references are filled in before the Loader sees its first frame.
  // Anything that should affect start-up, such as choose_new_game, has to be called before
  // seconds().
  Loader& make_loader() {
    loader = &scene.create("Loader").add_component<Loader>();
    loader->colony = Ref<AntColony>(colony);
    loader->data = Ref<Data_Manager>(data);
    loader->LoadScreen = Ref<GameObject>(screen);
    // Both ant bodies are built alike and differ only in name, so the name of a clone tells which
    // template the Loader picked.
    for (auto [field, name] : {std::pair{&Loader::pregab_ant, "worker"},
                               std::pair{&Loader::template_soldier, "soldier"}}) {
      GameObject& ant = make_template(name);
      ant.add_component<Ant_Brain>().colony = Ref<AntColony>(colony);
      loader->*field = Ref<GameObject>(ant);
    }
    GameObject& queen = make_template("queen");
    GameObject& wings = scene.create("wings", &queen.transform());
    auto& queen_brain = queen.add_component<Ant_Queen_Brain>();
    queen_brain.colony = Ref<AntColony>(colony);
    queen_brain.wing = Ref<GameObject>(wings);
    // The template starts with wings on purpose: finding a wingless queen in the new world then
    // proves that the Loader took them off.
    queen_brain.is_winged = true;
    loader->pregab_queen = Ref<GameObject>(queen);
    GameObject& larva = make_template("larva");
    larva.add_component<Larva_Brain>().colony = Ref<AntColony>(colony);
    loader->larva_template = Ref<GameObject>(larva);
    loader->egg_template = Ref<GameObject>(make_template("egg"));
    // Eggs hatch from the same larva template that the Loader copies, so hatched and loaded larvae
    // are the same kind of object.
    loader->egg_template->add_component<Egg>().larva_template = Ref<GameObject>(larva);
    loader->template_apple = Ref<GameObject>(make_template("apple"));
    loader->prfeba_berry = Ref<GameObject>(make_template("berry"));
    loader->prefba_protein = Ref<GameObject>(make_template("protein"));
    loader->template_dirt = Ref<GameObject>(make_template("dirt"));
    loader->nest_wall = Ref<GameObject>(make_template("wall"));
    return *loader;
  }
  void seconds(float s) {
    // Adding a half rounds to the nearest frame. Without it, a quotient that falls just under a
    // whole number in float arithmetic would lose a frame.
    for (int i = 0; i < static_cast<int>(s / kStep + 0.5f); ++i) scene.frame(kStep);
  }
  // Live copies of the template named `name`.
  std::vector<GameObject*> copies(const std::string& name) const {
    std::vector<GameObject*> found;
    // The search is pinned to position 0, so it is a test for a prefix. The template itself lacks
    // the clone suffix and is not counted, and neither is an object already on its way out, such
    // as a hatched egg. The pointers belong to the scene.
    for (const auto& o : scene.objects())
      if (o->name.rfind(name + std::string(Scene::kCloneSuffix), 0) == 0 &&
          !o->is_being_destroyed())
        found.push_back(o.get());
    return found;
  }
};

TEST(LoaderNewWorld, WorldSizesSetTheFirstAntsAndTheModeReachesTheSaver) {
  struct Case {
    std::optional<int> size;  // none: no Game_Info at all
    int mode;
    int foragers;
    int nest_ants;
  };
  // Columns are size, mode, foragers and nest ants. Size 2 gives 40 + 10 = 50 ants. Size 7, which
  // has no row of its own in the Loader's choices, ends up with the same 50 and 50 as a scene
  // without Game_Info.
  const Case cases[] = {{0, 0, 8, 4},     {1, 1, 18, 6},  {2, 0, 40, 10},           {3, 1, 70, 30},
                        {4, 0, 700, 300}, {7, 0, 50, 50}, {std::nullopt, 0, 50, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size ? *c.size : -1);
    LoaderRig rig;
    Loader& loader = rig.make_loader();
    // Has to come before the first frame, so that the choice is there when the Loader looks for
    // it. Without a size nothing is created, and the mode is expected to be 0.
    if (c.size) choose_new_game(rig.scene, *c.size, c.mode);
    rig.seconds(1.2f);
    EXPECT_TRUE(rig.colony.fouragier_ant.empty()) << "nothing before 1.3 s";
    EXPECT_TRUE(rig.screen.active_self());
    rig.seconds(0.2f);
    EXPECT_TRUE(loader.is_loaded);
    EXPECT_FALSE(rig.screen.active_self()) << "the loading screen is gone";
    EXPECT_EQ(rig.data.is_sandbox_mode, c.mode);
    ASSERT_EQ(static_cast<int>(rig.colony.fouragier_ant.size()), c.foragers);
    ASSERT_EQ(static_cast<int>(rig.colony.nest_ant.size()), c.nest_ants);
    EXPECT_EQ(rig.colony.number_of_ants, c.foragers + c.nest_ants);
    std::vector<Vec3> places;
    for (const auto* list : {&rig.colony.fouragier_ant, &rig.colony.nest_ant})
      for (const Ref<Ant_Brain>& ant : *list) {
        // spread round the entrance and round the queen in the nest
        const Vec3 home = list == &rig.colony.nest_ant ? kNest : kEntrance;
        // Radius of a disc that gives each ant an area of twice the spacing squared: pi * r * r =
        // 2 * n * spacing * spacing. For 8 foragers r is about 2.26 spacings, for 700 about 21.1.
        // The check then allows 0.5 more.
        const float disc =
            Loader::kFirstAntSpacing * std::sqrt(2.f * static_cast<float>(list->size()) / 3.14159f);
        EXPECT_LE(glm::length(ant->transform().position() - home), disc + 0.5f);
        places.push_back(ant->transform().position());
        EXPECT_TRUE(ant->is_updating);
        EXPECT_EQ(ant->caste, list == &rig.colony.nest_ant ? 1 : 0);
        EXPECT_FALSE(ant->is_soldier);
      }
    float closest = 1e9f;
    // Compares ants of both lists with each other, each pair once. The largest world has 1000 ants
    // and so 499500 pairs.
    for (size_t i = 0; i < places.size(); ++i)
      for (size_t j = i + 1; j < places.size(); ++j)
        closest = std::min(closest, glm::length(places[i] - places[j]));
    EXPECT_GT(closest, 0.9f * Loader::kFirstAntSpacing) << "no ant starts inside another";
    GameObject* queen = rig.colony.ant_queen.get();
    ASSERT_NE(queen, nullptr);
    auto* brain = queen->get_component<Ant_Queen_Brain>();
    EXPECT_EQ(queen->transform().position(), kNest);
    EXPECT_EQ(queen->transform().local_scale(), kWorkerScale) << "the template's size";
    EXPECT_EQ(brain->caste, 1);
    EXPECT_TRUE(brain->is_updating);
    EXPECT_FALSE(brain->is_winged);
    EXPECT_FALSE(brain->wing->active_self());
    EXPECT_TRUE(rig.colony.queen_ant.empty()) << "the queen is in no ant list";
    EXPECT_TRUE(rig.copies("larva").empty());
    EXPECT_TRUE(rig.copies("egg").empty());
  }
}

// A saved game is read, never populated; a file that cannot be read keeps the loading screen up
// with the reason, for the front end to show, rather than opening an empty world.
TEST(LoaderNewWorld, ASavedGameIsReadNotPopulatedAndAnUnreadableOneSaysWhy) {
  test::TempFolder folder;
  const std::string good = (folder.path() / "good_savegame.dat").string();
  const std::string bad = (folder.path() / "bad_savegame.dat").string();
  // Each temporary stream closes at the end of its statement, so the text is on disk before a
  // Loader reads it. The good file holds a header and no records, hence a readable game with no
  // ants; the bad one has no numbers in its first line.
  std::ofstream(good) << "1;0\n";
  std::ofstream(bad) << "colony\n";
  struct Case {
    std::string path;
    bool readable;
  };
  for (const Case& c :
       {Case{good, true}, Case{bad, false}, Case{"/nowhere/x_savegame.dat", false}}) {
    SCOPED_TRACE(c.path);
    LoaderRig rig;
    Loader& loader = rig.make_loader();
    Game_Info& info = choose_new_game(rig.scene, 1, 1);
    // choose_new_game sets up a new world, and these two fields turn it into a saved one. Size 1
    // would bring 18 foragers if the Loader still populated, so the empty list below is a real
    // check.
    info.new_game = false;
    info.save_path = c.path;
    rig.seconds(1.5f);
    // is_loaded means that the attempt is over, not that it succeeded: it is true for the
    // unreadable files too. Success is told by an empty load_error and a hidden loading screen.
    EXPECT_TRUE(loader.is_loaded);
    EXPECT_TRUE(rig.colony.fouragier_ant.empty());
    EXPECT_FALSE(rig.colony.ant_queen);
    EXPECT_EQ(loader.load_error.empty(), c.readable) << loader.load_error;
    EXPECT_EQ(rig.screen.active_self(), !c.readable);
  }
}

TEST(LoaderAnts, AboutFiveInEightLargeWorkersTakeTheSoldierBodyWhenAllowed) {
  LoaderRig rig;
  Loader& loader = rig.make_loader();
  // Two frames let the Loader start but stay far below its 1.3 s delay, so no ants of a new world
  // mix with the ones counted here.
  rig.seconds(0.1f);
  constexpr int kAnts = 800;
  loader.generate_ants(kAnts, 0, loader.pregab_ant.get(), kEntrance, false, true, 0, false);
  const auto soldiers = static_cast<int>(rig.copies("soldier").size());
  // The size is drawn at random, so the share is only near 0.625. Of 800 ants that is 500, and the
  // tolerance accepts 460 to 540, almost three standard deviations either way.
  EXPECT_NEAR(soldiers / static_cast<double>(kAnts), 0.625, 0.05);
  for (GameObject* ant : rig.copies("worker")) {
    // Dividing by the template's scale gives back the factor that was drawn. The z axis must yield
    // the same factor, since an ant grows evenly from its uneven template.
    const float f = ant->transform().local_scale().x / kWorkerScale.x;
    EXPECT_LE(f, 1.f + 1e-6f) << "workers that drew more than 1 became soldiers";
    EXPECT_GE(f, Loader::kMinAntSize - 1e-6f);
    EXPECT_NEAR(ant->transform().local_scale().z / kWorkerScale.z, f, 1e-5f);
  }
  for (GameObject* ant : rig.copies("soldier")) {
    const float f = ant->transform().local_scale().x / kWorkerScale.x;
    EXPECT_GT(f, 1.f);
    EXPECT_LE(f, Loader::kMaxAntSize + 1e-6f);
  }
  // Caste 1 with the soldier option off: another 800 ants must leave the number of soldier bodies
  // as it was.
  loader.generate_ants(kAnts, 1, loader.pregab_ant.get(), kEntrance, false, false, 0, false);
  EXPECT_EQ(static_cast<int>(rig.copies("soldier").size()), soldiers) << "nest ants never do";
}

TEST(LoaderAnts, SoldiersGrowByTheTemplatesSizeAndQueensKeepTheirsUnlessAsked) {
  LoaderRig rig;
  Loader& loader = rig.make_loader();
  rig.seconds(0.1f);
  loader.generate_ants(3, 0, loader.pregab_ant.get(), kEntrance, false, false, 0, true);
  for (GameObject* ant : rig.copies("worker")) {
    // 2.7 times the template, so (1, 1.1, 1.2) becomes about (2.7, 2.97, 3.24). It is written as a
    // sum because the comparison is exact and one multiplication could round differently.
    EXPECT_EQ(ant->transform().local_scale(), kWorkerScale + 1.7f * kWorkerScale);
    EXPECT_TRUE(ant->get_component<Ant_Brain>()->is_soldier);
  }
  // The fifth argument, true here, keeps the template's size instead of drawing one.
  loader.generate_ants(2, 0, loader.template_soldier.get(), kEntrance, true, false, 0, false);
  for (GameObject* ant : rig.copies("soldier"))
    EXPECT_EQ(ant->transform().local_scale(), kWorkerScale);

  // Twenty calls, because each queen's size is drawn anew. All three axes come out equal although
  // the template's differ: the drawn size replaces the template's scale and does not multiply it.
  for (int i = 0; i < 20; ++i)
    loader.generate_queens(1, 1, loader.pregab_queen.get(), kNest, false);
  for (GameObject* queen : rig.copies("queen")) {
    const Vec3 s = queen->transform().local_scale();
    EXPECT_GE(s.x, Loader::kMinQueenSize);
    EXPECT_LE(s.x, Loader::kMaxQueenSize);
    EXPECT_EQ(s.y, s.x);
    EXPECT_EQ(s.z, s.x);
  }
  // Comes after the loop over the queens, because this one keeps the template's uneven scale and
  // would fail its checks. ant_queen refers to the queen made last.
  loader.generate_queens2(1, 1, loader.pregab_queen.get(), kNest, true, 0.4f);
  GameObject* last = rig.colony.ant_queen.get();
  EXPECT_EQ(last->transform().local_scale(), kWorkerScale);
  EXPECT_EQ(last->get_component<Ant_Queen_Brain>()->enegy_level, 0.4f);
}

TEST(LoaderObjects, LooseObjectsAreMadeOneAtATimeAboveTheirPlaceAndBooked) {
  struct Case {
    // Member pointers let one loop run the same checks on three kinds, each with its own method
    // and its own colony list.
    const char* name;
    GameObject* (Loader::*make)(int, Vec3, float);
    std::vector<Ref<GameObject>> AntColony::*list;
  };
  const Case cases[] = {{"apple", &Loader::generate_apple, &AntColony::apple_list},
                        {"berry", &Loader::generate_berry, &AntColony::berry_list},
                        {"protein", &Loader::generate_protein, &AntColony::protein_list}};
  const Vec3 at{3.f, 4.f, 5.f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoaderRig rig;
    Loader& loader = rig.make_loader();
    (loader.*c.make)(5, at, Loader::kDropHeight);
    const auto made = rig.copies(c.name);
    ASSERT_EQ(made.size(), 1u) << "one object whatever the count";
    EXPECT_EQ(made.front()->transform().position(), at + Vec3(0.f, 2.f, 0.f));
    ASSERT_EQ((rig.colony.*c.list).size(), 1u);
    EXPECT_EQ((rig.colony.*c.list).front().get(), made.front());
    EXPECT_TRUE(rig.colony.food.empty()) << "only the kind lists";
  }
  LoaderRig rig;
  Loader& loader = rig.make_loader();
  // A count of 4 still makes one piece of dirt, and the given scale replaces the template's. Walls
  // below differ: they honour the count.
  loader.generate_dirt(4, at, Vec3(0.5f, 0.25f, 2.f));
  ASSERT_EQ(rig.copies("dirt").size(), 1u);
  EXPECT_EQ(rig.copies("dirt").front()->transform().local_scale(), Vec3(0.5f, 0.25f, 2.f));
  EXPECT_EQ(rig.colony.dirt_pices.size(), 1u);
  loader.generate_nest_wall(2, at, Vec3(0.f, 90.f, 0.f));
  ASSERT_EQ(rig.copies("wall").size(), 2u);
  EXPECT_EQ(rig.copies("wall").front()->transform().position(), at) << "walls are not raised";
  EXPECT_NEAR(rig.copies("wall").front()->transform().euler_angles().y, 90.f, 1e-3f);
  EXPECT_EQ(rig.colony.nest_wall.size(), 2u);
}

TEST(LoaderObjects, LoadedBroodDevelopsFromTheGivenValues) {
  LoaderRig rig;
  Loader& loader = rig.make_loader();
  const Vec3 at{3.f, 4.f, 5.f};
  loader.generate_larvas(3, at, 0.4f, 0.6f);
  loader.generate_eggs(2, at);
  rig.seconds(0.1f);
  ASSERT_EQ(rig.copies("larva").size(), 3u);
  for (GameObject* larva : rig.copies("larva")) {
    auto* brain = larva->get_component<Larva_Brain>();
    EXPECT_FALSE(brain->is_template);
    EXPECT_EQ(brain->food, 0.4f);
    EXPECT_EQ(brain->growth, 0.6f);
    EXPECT_EQ(larva->transform().position(), at + Vec3(0.f, 2.f, 0.f));
  }
  EXPECT_EQ(rig.colony.larva.size(), 3u);
  ASSERT_EQ(rig.copies("egg").size(), 2u);
  for (GameObject* egg : rig.copies("egg")) EXPECT_FALSE(egg->get_component<Egg>()->is_template);
  // Waits longer than the slowest hatching, so the result does not depend on the time each egg
  // drew. The 3 loaded larvae and 2 hatched ones make 5.
  rig.seconds(Egg::kMaxHatchSeconds + 1.f);
  EXPECT_TRUE(rig.copies("egg").empty()) << "both hatched";
  EXPECT_EQ(rig.colony.larva.size(), 5u);
}

}  // namespace
}  // namespace myrmex

namespace myrmex {
namespace {

TEST(GameInfo, TheMenusChoiceOutlivesTheSceneLoad) {
  Engine engine(2);
  engine.register_scene(
      0, [](Scene& scene) { choose_new_game(scene, 2, 1).save_path = std::string("x"); });
  // This scene creates no Game_Info, so one found in it can only have been carried over from scene
  // 0.
  engine.register_scene(1, [](Scene& scene) { scene.create("Loader"); });
  engine.load(0);
  engine.frame(kStep);  // Game_Info starts and asks to be kept
  engine.load(1);
  engine.frame(kStep);
  ASSERT_EQ(engine.scene_index(), 1);
  GameObject* holder = engine.scene()->find(Game_Info::kObjectName);
  ASSERT_NE(holder, nullptr);
  const Game_Info* info = holder->get_component<Game_Info>();
  EXPECT_EQ(info->size, 2);
  EXPECT_EQ(info->mode, 1);
  EXPECT_EQ(info->save_path, "x");
  EXPECT_TRUE(info->new_game);
}

}  // namespace
}  // namespace myrmex
