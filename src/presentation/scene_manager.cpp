#include "presentation/scene_manager.h"

#include <optional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/frame_presenter.h"
#include "engine/ui/graphic.h"
#include "persistence/data_manager.h"
#include "persistence/game_info.h"
#include "presentation/ant_selector.h"
#include "presentation/loading_screen.h"

namespace myrmex {

namespace {

// The game scenes a save may name; a file naming another one is not a game of ours.
constexpr int kFirstGameScene = 1;
constexpr int kLastGameScene = 3;

}  // namespace

void Scene_Manager::start() {
  set_shown(Load_Screen, false);
  set_shown(selector_canvas, false);
}

void Scene_Manager::tell(const std::string& message) {
  if (Text* text = txt_error.get()) {
    text->text = message;
    text->game_object().set_active(!message.empty());
  }
}

void Scene_Manager::load_new_scene() {
  if (!info) return;
  if (info->new_game) {
    set_shown(selector_canvas, true);
    set_shown(player_camvs, false);
    return;
  }
  // the reader logs why a file names no scene
  const std::optional<int> index = Data_Manager::read_ant_species(info->save_path);
  if (!index || *index < kFirstGameScene || *index > kLastGameScene) {
    if (index) log_error("error: {} names scene {}, which is no game", info->save_path, *index);
    tell("This game cannot be read.");
    return;
  }
  tell("");
  load(*index);
}

void Scene_Manager::back() {
  set_shown(selector_canvas, false);
  set_shown(player_camvs, true);
}

void Scene_Manager::load_secene_final() {
  const int index = selector ? selector->current_index : 0;
  set_shown(selector_canvas, false);
  load(index + 1);
}

void Scene_Manager::load(int scene_index) {
  set_shown(Load_Screen, true);
  set_shown(player_camvs, false);
  set_shown(selector_canvas, false);
  if (Loading_Screen* screen =
          Load_Screen ? Load_Screen->get_component<Loading_Screen>() : nullptr) {
    const size_t species = static_cast<size_t>(scene_index - kFirstGameScene);
    if (selector && species < selector->ant_list_name.size())
      screen->set_subtitle(selector->ant_list_name[species]);
    screen->show(0.f, "Opening the game");
  }
  // the menu goes and the game scene is made before the next frame is drawn: show it now
  if (FramePresenter* presenter = scene().services().find<FramePresenter>()) presenter->present();
  if (Engine* engine = scene().engine()) engine->load(scene_index);
}

void Scene_Manager::visit_refs(RefVisitor& visit) {
  visit(Load_Screen);
  visit(selector_canvas);
  visit(player_camvs);
  visit(selector);
  visit(info);
  visit(data);
  visit(txt_error);
}

}  // namespace myrmex
