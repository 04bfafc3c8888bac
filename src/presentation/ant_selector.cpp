/*
 * Shows one model at a time: start hides the whole list, then each step hides the current model
 * before moving the index and showing the next with its name.
 */
#include "presentation/ant_selector.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"

namespace myrmex {

void Ant_Selector::start() {
  for (auto& model : ant_list)
    if (GameObject* m = model.get()) m->set_active(false);
  show_current();
}

void Ant_Selector::show_current() {
  const size_t at = static_cast<size_t>(current_index);
  if (at < ant_list.size())
    if (GameObject* m = ant_list[at].get()) m->set_active(true);
  if (Text* label = txt_ant_name.get())
    label->text = at < ant_list_name.size() ? ant_list_name[at] : std::string();
}

void Ant_Selector::step(int by) {
  const int count = static_cast<int>(ant_list.size());
  if (count == 0) return;
  if (GameObject* m = ant_list[static_cast<size_t>(current_index)].get()) m->set_active(false);
  // The remainder of a negative number is negative in C++, so count is added before a second
  // remainder: with 3 models, -1 from index 0 gives -1, then 2; +1 from index 2 gives 0.
  current_index = ((current_index + by) % count + count) % count;
  show_current();
}

void Ant_Selector::next() {
  step(1);
}

void Ant_Selector::prev() {
  step(-1);
}

void Ant_Selector::visit_refs(RefVisitor& visit) {
  for (auto& model : ant_list) visit(model);
  visit(txt_ant_name);
}

void Model_Turner::update() {
  const float turn = degrees_per_second * scene().time().delta_time;
  transform().rotate(Vec3(0.f, turn, 0.f));
}

}  // namespace myrmex
