// The player's screen: its pieces keep apart and inside the screen at every window size the game
// allows, their texts fit, each species names its own things, and the small pieces of feedback
// (hint line, character panel and keys, pause dialog) work as a player meets them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/quality.h"
#include "engine/render/screen.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "persistence/data_manager.h"
#include "player/animator_object.h"
#include "player/player_brain.h"
#include "player/player_movement.h"
#include "presentation/hint_line.h"
#include "presentation/info.h"
#include "presentation/pause_menu.h"
#include "scenes/game_world.h"
#include "scenes/species.h"
#include "support/shared_world.h"

namespace myrmex {
namespace {

constexpr float kFrame = 1.f / 60.f;

// Pieces that share the screen while the player plays; none may cover another.
const char* const kPlayPieces[] = {
    "Energy_Bar_Back", "Health_Bar_Back",   "Info_Back",        "Overlay_Area",
    "Camera_Button",   "Character_Button",  "Character_Panel",  "Joystick",
    "Touchpad",        "Mandible_Button",   "Consume_Button",   "Interact_Button",
    "Feed_Button",     "Dig_Help_Button",   "Pheromone_Button", "Build_Button",
    "Focus_Preview",   "Enemy_Display",     "Build_Progress",   "Hint_Line",
    "Controls_Hint",   "Interaction_Panel", "Grabbable_Panel"};
// Dialogs and the big panels sit in the middle over the rest, one at a time.
const char* const kModalPieces[] = {"Build_Panel", "Pheromone_Panel", "Info_Dialog", "Death_Dialog",
                                    "Pause_Dialog"};

struct WindowSize {
  int width, height;
};
// from the smallest window the game opens to a 4K screen, with the odd shapes in between
const WindowSize kSizes[] = {{800, 600},   {1024, 768},  {1280, 720},  {1280, 800},
                             {1366, 768},  {1920, 1080}, {1920, 1200}, {2560, 1080},
                             {2560, 1440}, {3840, 2160}, {800, 1280}};

bool overlap(const Rect& a, const Rect& b) {
  const float slack = 0.5f;  // pixels; touching edges are fine
  return a.min.x < b.max().x - slack && b.min.x < a.max().x - slack &&
         a.min.y < b.max().y - slack && b.min.y < a.max().y - slack;
}
bool inside(const Rect& inner, const Rect& outer) {
  const float slack = 0.5f;
  return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack &&
         inner.max().x <= outer.max().x + slack && inner.max().y <= outer.max().y + slack;
}

// DejaVu Sans sets mixed text at a little over half its size per character on average.
constexpr float kCharWidth = 0.58f;
constexpr float kLineHeight = 1.15f;
// Whether `words` at `size` fits `box` (reference units) as the drawer wraps it.
bool fits(const std::string& words, float size, Vec2 box) {
  size_t longest_line = 0, lines = 0, start = 0;
  while (start <= words.size()) {
    const size_t end = std::min(words.find('\n', start), words.size());
    const float width = static_cast<float>(end - start) * kCharWidth * size;
    lines += static_cast<size_t>(std::max(1.f, std::ceil(width / box.x)));
    longest_line = std::max(longest_line, end - start);
    start = end + 1;
  }
  return static_cast<float>(lines) * kLineHeight * size <= box.y + 1.f;
}

class PlayerScreenTest : public test::SharedGameWorld<PlayerScreenTest, 1> {
 protected:
  void TearDown() override {
    Screen& screen = scene_->service<Screen>();
    screen.width = Screen::kDefaultWidth;
    screen.height = Screen::kDefaultHeight;
  }
  GameObject& piece(const std::string& name) {
    Transform* t = world_->player_screen->transform().find(name);
    EXPECT_NE(t, nullptr) << name;
    return t->game_object();
  }
  Player_Brain& brain() { return *world_->player->get_component<Player_Brain>(); }
  void show_every_play_piece() {
    for (const char* name : kPlayPieces) piece(name).set_active(true);
  }
};

// Every named piece of `screen` is on the screen and covers no other, at every size.
void expect_apart(Scene& scene, GameObject& screen_root, const std::vector<std::string>& names) {
  Screen& screen = scene.service<Screen>();
  for (const WindowSize& size : kSizes) {
    screen.width = size.width;
    screen.height = size.height;
    const Rect whole{Vec2(0.f), screen.size()};
    std::vector<Rect> rects;
    for (const std::string& name : names) {
      Transform* t = screen_root.transform().find(name);
      ASSERT_NE(t, nullptr) << name;
      rects.push_back(RectTransform::screen_rect_of(t->game_object()));
      EXPECT_TRUE(inside(rects.back(), whole))
          << name << " leaves the " << size.width << "x" << size.height << " screen";
    }
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j)
        EXPECT_FALSE(overlap(rects[i], rects[j]))
            << names[i] << " and " << names[j] << " overlap at " << size.width << "x"
            << size.height;
  }
  screen.width = Screen::kDefaultWidth;
  screen.height = Screen::kDefaultHeight;
}

// Everything the player can see at once, for the queen (with the egg button) and the fliers
// (with the fly buttons in the same place), at every size.
TEST_F(PlayerScreenTest, NothingOverlapsOrLeavesTheScreenFromTheSmallestWindowTo4K) {
  for (const char* flier_or_queen : {"Lay_Egg_Button", "Fly_Buttons"}) {
    show_every_play_piece();
    piece("Lay_Egg_Button").set_active(false);
    piece("Fly_Buttons").set_active(false);
    piece(flier_or_queen).set_active(true);
    std::vector<std::string> names(std::begin(kPlayPieces), std::end(kPlayPieces));
    names.emplace_back(flier_or_queen);
    expect_apart(*scene_, *world_->player_screen, names);
  }
  Screen& screen = scene_->service<Screen>();
  for (const WindowSize& size : kSizes) {
    screen.width = size.width;
    screen.height = size.height;
    for (const char* name : kModalPieces)
      EXPECT_TRUE(inside(RectTransform::screen_rect_of(piece(name)), {Vec2(0.f), screen.size()}))
          << name << " at " << size.width << "x" << size.height;
  }
}

// Every line of text fits its box at every window size, at the size it is set at there (on a
// small window no text is set below the readable minimum): the controls line, button captions,
// and every message the ticker can show on its line.
TEST_F(PlayerScreenTest, TextsStayReadableAndFitTheirBoxesAtEveryWindowSize) {
  show_every_play_piece();
  piece("Fly_Buttons").set_active(true);
  Screen& screen = scene_->service<Screen>();
  for (const WindowSize& size : kSizes) {
    screen.width = size.width;
    screen.height = size.height;
    const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height);
    // the size a text is set at there, in reference units
    auto units = [](const Text& text) {
      const Canvas* canvas = Canvas::root_of(text.game_object());
      const float scale = canvas ? canvas->scale_factor() : 1.f;
      const float pixels = text.pixel_size(scale);
      EXPECT_GE(pixels, Text::kMinReadablePixels);
      return pixels / scale;
    };
    for (Text* text : scene_->find_components<Text>(true)) {
      if (!text->transform().is_child_of(world_->player_screen->transform())) continue;
      const Rect box = RectTransform::rect_of(text->game_object());
      EXPECT_TRUE(fits(text->text, units(*text), box.size))
          << text->game_object().name << ": \"" << text->text << "\" in " << box.size.x << "x"
          << box.size.y << " at " << at;
    }
    const Text& ticker = *piece("Info_Back/Info_Text").get_component<Text>();
    const Rect line = RectTransform::rect_of(ticker.game_object());
    for (const std::string& message : world_->info->get_component<Info>()->messages)
      EXPECT_TRUE(fits(message, units(ticker), line.size)) << message << " at " << at;
  }
}

// The fly buttons used to sit under the open character panel; the keys 1-4 worked only while
// it was open.
TEST_F(PlayerScreenTest, CharacterKeysWorkWithThePanelShutAndThePanelNamesTheCharacter) {
  Player_Brain& b = brain();
  Input& input = scene_->service<Input>();
  GameObject& panel = piece("Character_Panel");
  panel.set_active(false);
  const struct {
    Key key;
    int character;
    const char* shown;
  } cases[] = {{Key::Num3, 2, "Playing: Male"},
               {Key::Num4, 3, "Playing: Winged queen"},
               {Key::Num2, 1, "Playing: Queen"},
               {Key::Num1, 0, "Playing: Worker"}};
  for (const auto& c : cases) {
    input.press_key(c.key);
    scene_->frame(kFrame);
    input.release_key(c.key);
    scene_->frame(kFrame);
    EXPECT_EQ(b.current_chracter, c.character);
    EXPECT_FALSE(panel.active_self()) << "a key switches without opening the panel";
    EXPECT_EQ(b.mover->animator, c.character == 0   ? b.animator_ant
                                 : c.character == 2 ? b.animator_male
                                                    : b.animator_queen);
    EXPECT_EQ(piece("Character_Panel/Character_Current").get_component<Text>()->text, c.shown);
    // the played character's button is marked, the others not
    for (int i = 0; i < 4; ++i) {
      const Vec4 colour =
          piece("Character_Panel/Character_" + std::to_string(i)).get_component<Image>()->color;
      const Vec4 marked = piece("Character_Panel/Character_" + std::to_string(c.character))
                              .get_component<Image>()
                              ->color;
      EXPECT_EQ(colour == marked, i == c.character) << i;
    }
  }
}

TEST_F(PlayerScreenTest, HintLineShowsAPostedHintForAFewSecondsThenHides) {
  GameObject& text = piece("Hint_Line/Hint_Text");
  EXPECT_FALSE(text.active_self());
  ASSERT_TRUE(Hint_Line::post(*scene_, "Nothing in reach"));
  EXPECT_TRUE(text.active_self());
  EXPECT_EQ(text.get_component<Text>()->text, "Nothing in reach");
  const int frames = static_cast<int>(Hint_Line::kShowSeconds / kFrame);
  for (int i = 0; i < frames - 5; ++i) scene_->frame(kFrame);
  EXPECT_TRUE(text.active_self()) << "still up just before its time";
  // a new hint starts its own time
  Hint_Line::post(*scene_, "Not enough energy");
  for (int i = 0; i < 10; ++i) scene_->frame(kFrame);
  EXPECT_TRUE(text.active_self());
  EXPECT_EQ(text.get_component<Text>()->text, "Not enough energy");
  for (int i = 0; i < frames; ++i) scene_->frame(kFrame);
  EXPECT_FALSE(text.active_self());
}

TEST_F(PlayerScreenTest, EscapeOpensAndClosesThePauseDialogAndItsResumeButtonCloses) {
  Input& input = scene_->service<Input>();
  GameObject& dialog = piece("Pause_Dialog");
  EXPECT_FALSE(dialog.active_self());
  EXPECT_FALSE(Pause_Menu::holds(*scene_));
  auto tap = [&](Key key) {
    input.press_key(key);
    scene_->frame(kFrame);
    input.release_key(key);
    scene_->frame(kFrame);
  };
  tap(Key::Escape);
  EXPECT_TRUE(dialog.active_self());
  EXPECT_TRUE(Pause_Menu::holds(*scene_));
  tap(Key::Escape);
  EXPECT_FALSE(dialog.active_self());
  tap(Key::Escape);
  ASSERT_TRUE(piece("Pause_Dialog/Pause_Resume").get_component<Button>()->click());
  EXPECT_FALSE(Pause_Menu::holds(*scene_));
  tap(Key::Escape);
  ASSERT_TRUE(piece("Pause_Dialog/Pause_Quit").get_component<Button>()->click());
  EXPECT_FALSE(dialog.active_self()) << "a scene without an engine has nothing to end";
}

// The settings reach the game's own player cameras and effect sounds.
TEST_F(PlayerScreenTest, ThePauseDialogOpensTheSettingsWhoseApplyAndSoundReachTheGame) {
  GameObject& screen = *scene_->find_including_inactive("Settings_Screen");
  EXPECT_FALSE(screen.active_self());
  auto press = [&](const std::string& name) {
    Transform* t = screen.transform().find("Settings_Panel/Settings_" + name);
    ASSERT_NE(t, nullptr) << name;
    ASSERT_TRUE(t->game_object().get_component<Button>()->click()) << name;
  };
  Camera& camera1 = *world_->cameras["Camera1"]->get_component_in_children<Camera>(true);
  Camera& camera3 = *world_->cameras["Camera3"]->get_component_in_children<Camera>(true);
  const float high_view = camera3.far_clip_plane;
  EXPECT_FLOAT_EQ(camera1.far_clip_plane, 70.f) << "a store without keys starts low";

  scene_->service<Input>().press_key(Key::Escape);
  scene_->frame(kFrame);
  scene_->service<Input>().release_key(Key::Escape);
  ASSERT_TRUE(piece("Pause_Dialog/Pause_Settings").get_component<Button>()->click());
  EXPECT_TRUE(screen.active_self());
  press("Ultra");
  press("Apply");
  EXPECT_FLOAT_EQ(camera1.far_clip_plane, 200.f);
  EXPECT_FLOAT_EQ(camera3.far_clip_plane, high_view);
  EXPECT_EQ(scene_->service<QualitySettings>().level(), 5);

  AudioSource& bite = *brain().attack_effect;
  AudioSource& ambient = *scene_->find("Ambience")->get_component<AudioSource>();
  const float volumes[2] = {ambient.volume(), bite.volume()};
  EXPECT_GT(volumes[0], 0.f);
  EXPECT_GT(volumes[1], 0.f);
  press("Sound");
  EXPECT_FLOAT_EQ(ambient.volume(), 0.f);
  EXPECT_FLOAT_EQ(bite.volume(), 0.f);
  press("Sound");
  EXPECT_FLOAT_EQ(ambient.volume(), volumes[0]);
  EXPECT_FLOAT_EQ(bite.volume(), volumes[1]);

  // back to how the shared world started
  press("Low");
  press("Apply");
  EXPECT_FLOAT_EQ(camera1.far_clip_plane, 70.f);
  press("Back");
  EXPECT_FALSE(screen.active_self());
  ASSERT_TRUE(piece("Pause_Dialog/Pause_Resume").get_component<Button>()->click());
}

// The loader writes the game's mode onto the save component; the player's needs read it there.
TEST_F(PlayerScreenTest, AnEmptyStomachCostsHealthInANormalGameButNotInASandbox) {
  Data_Manager& data = *world_->saver->get_component<Data_Manager>();
  Player_Brain& b = brain();
  for (const int mode : {1, 0}) {
    data.is_sandbox_mode = mode;
    b.health_level = 1.f;
    b.enegy_level = 0.f;
    b.update_health_timer = 0.f;  // the needs update runs in the next frame
    scene_->frame(kFrame);
    EXPECT_FLOAT_EQ(b.enegy_level, 0.f);
    EXPECT_FLOAT_EQ(b.health_level, mode == 1 ? 1.f : 1.f - Player_Brain::kHealthPerUpdate)
        << "mode " << mode;
  }
  data.is_sandbox_mode = 0;
  b.health_level = 1.f;
  b.enegy_level = 1.f;
}

// The spider's scene used to show the ants' words.
TEST(PlayerScreenPerSpecies, EachSpeciesScreenCarriesItsOwnNamesAndWelcome) {
  for (int species = 0; species < 3; ++species) {
    Scene scene(1);
    WorldOptions options;
    options.species = species;
    GameWorld world = build_game_world(scene, options);
    scene.frame(kFrame);
    const SpeciesLook& look = kSpecies[static_cast<size_t>(species)];
    auto label = [&](const std::string& name) {
      Transform* t = world.player_screen->transform().find(name);
      return t ? t->game_object().get_component<Text>()->text : std::string("(missing)");
    };
    EXPECT_EQ(label("Mandible_Button/Mandible_Button_Label"),
              std::string(look.mouthparts) + "  [Q]");
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(label("Character_Panel/Character_" + std::to_string(i) + "/Character_" +
                      std::to_string(i) + "_Label"),
                std::string(look.characters[static_cast<size_t>(i)]) + "  [" +
                    std::to_string(i + 1) + "]");
    EXPECT_EQ(label("Interaction_Panel/Interaction_Panel_Title"), look.member);
    const Info& info = *world.info->get_component<Info>();
    EXPECT_EQ(info.current_text(), look.welcome);
    EXPECT_EQ(label("Info_Back/Info_Text"), look.welcome);
    // a species' own buttons (the spiders weave) find room too
    std::vector<std::string> names(std::begin(kPlayPieces), std::end(kPlayPieces));
    names.emplace_back("Fly_Buttons");
    if (look.spins_webs) names.emplace_back("Weave_Button");
    for (const std::string& name : names)
      world.player_screen->transform().find(name)->game_object().set_active(true);
    expect_apart(scene, *world.player_screen, names);
  }
  // and the spiders' words are not the ants'
  EXPECT_NE(kSpecies[2].mouthparts, kSpecies[0].mouthparts);
  EXPECT_NE(kSpecies[2].characters[0], kSpecies[0].characters[0]);
  EXPECT_NE(kSpecies[2].welcome, kSpecies[0].welcome);
}

}  // namespace
}  // namespace myrmex
