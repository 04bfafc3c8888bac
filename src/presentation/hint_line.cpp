/*
 * Runs each hint on a countdown that shows the text's object and hides it when frame time has used
 * the seconds up, a new hint replacing text and time outright instead of queuing.
 */
#include "presentation/hint_line.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/graphic.h"

namespace myrmex {

void Hint_Line::start() {
  if (left_ <= 0.f) set_shown(false);
}

void Hint_Line::update() {
  // Hiding happens once per hint, as a spent countdown stops here.
  if (left_ <= 0.f) return;
  left_ -= scene().time().delta_time;
  if (left_ <= 0.f) set_shown(false);
}

void Hint_Line::show(const std::string& text, float seconds) {
  current_ = text;
  left_ = seconds;
  if (txt) txt->text = text;
  set_shown(seconds > 0.f);
}

bool Hint_Line::post(Scene& scene, const std::string& text, float seconds) {
  Hint_Line* line = scene.find_component<Hint_Line>();
  if (!line) return false;
  line->show(text, seconds);
  return true;
}

void Hint_Line::set_shown(bool shown) {
  if (txt) txt->game_object().set_active(shown);
  if (!shown) current_.clear();
}

}  // namespace myrmex
