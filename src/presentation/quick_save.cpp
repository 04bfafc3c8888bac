/*
 * Checks that the data and any loader are ready before saving, and posts one of three outcomes to
 * the ticker.
 */
#include "presentation/quick_save.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "persistence/data_manager.h"
#include "persistence/loader.h"
#include "presentation/info.h"

namespace myrmex {

void Quick_Save::update() {
  if (key != Key::None && scene().service<Input>().get_key_down(key)) save();
}

bool Quick_Save::loaded() const {
  if (!data) return false;
  if (!loader) return true;
  return loader->is_loaded && loader->load_error.empty();
}

bool Quick_Save::save() {
  if (!loaded()) {
    log_warning("F5: nothing saved, the game has not loaded");
    tell(Info::kNotSavedYet);
    return false;
  }
  // loaded() has already made sure that data is set.
  const bool saved = data->save_game(data->save_game_path);
  tell(saved ? Info::kGameSaved : Info::kSaveFailed);
  return saved;
}

void Quick_Save::tell(int message) {
  // The list names all three outcomes, the new one included, so repeated saves leave a single
  // entry.
  if (msg_system)
    msg_system->show_now(message, {Info::kGameSaved, Info::kSaveFailed, Info::kNotSavedYet});
}

void Quick_Save::visit_refs(RefVisitor& visit) {
  visit(data);
  visit(loader);
  visit(msg_system);
}

}  // namespace myrmex
