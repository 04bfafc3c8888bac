/*
 * Keeps a window of whole rows over a longer column of children. The wheel and show_row() go
 * through scroll(), which clamps the first row and calls layout() to apply it to the row objects
 * and buttons. After rows are added or removed, layout() has to be called, since update() reacts
 * to the wheel alone.
 */
#include "engine/ui/scroll_list.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace myrmex {

int ScrollList::rows() const {
  const int children = static_cast<int>(transform().children().size());
  return std::max(0, children - fixed_children);
}

int ScrollList::rows_shown() const {
  const RectTransform* rect = game_object().get_component<RectTransform>();
  const float height = rect ? rect->rect().size.y : row_height;
  // The last row needs no gap after it: with the default spacing, a height of 200 gives floor(160
  // / 48) + 1 = 4 rows, which take 184.
  const int fit = static_cast<int>(std::floor((height - row_height) / row_spacing)) + 1;
  return std::max(1, fit);
}

void ScrollList::scroll(int by) {
  const int last_first = std::max(0, rows() - rows_shown());
  first_ = std::clamp(first_ + by, 0, last_first);
  layout();
}

// Scrolls the least that helps: with rows 0 to 3 in view, row 6 moves the list by 3 and becomes
// the bottom one. A row already in view changes nothing.
void ScrollList::show_row(int row) {
  if (row < first_)
    scroll(row - first_);
  else if (row >= first_ + rows_shown())
    scroll(row - (first_ + rows_shown() - 1));
}

void ScrollList::layout() {
  const int count = rows(), shown = rows_shown();
  // Removed rows can leave the old first row too far down, so it is clamped before anything is
  // placed.
  first_ = std::clamp(first_, 0, std::max(0, count - shown));
  const auto& children = transform().children();
  for (int row = 0; row < count; ++row) {
    GameObject& o = children[static_cast<size_t>(fixed_children + row)]->game_object();
    const bool in_view = shows_row(row);
    if (o.active_self() != in_view) o.set_active(in_view);
    if (RectTransform* rect = o.get_component<RectTransform>())
      rect->position.y = first_row_y - row_spacing * static_cast<float>(row - first_);
  }
  const bool overflows = count > shown;
  for (const auto& [button, more] :
       {std::pair{up_button, first_ > 0}, std::pair{down_button, first_ + shown < count}}) {
    if (Button* b = button.get()) {
      b->game_object().set_active(overflows);
      b->interactable = more;
    }
  }
}

void ScrollList::update() {
  const Input& input = scene().service<Input>();
  const float notches = input.mouse_scroll_delta().y;
  if (notches == 0.f || !Canvas::shown(game_object())) return;
  if (!RectTransform::screen_rect_of(game_object()).contains(input.mouse_position())) return;
  // the wheel turned away from the player brings the rows above into view
  const int by = -static_cast<int>(std::lround(notches));
  // A small wheel step such as 0.3 rounds to zero, so it still moves one row in its direction.
  scroll(by != 0 ? by : (notches > 0.f ? -1 : 1));
}

void ScrollList::visit_refs(RefVisitor& visit) {
  visit(up_button);
  visit(down_button);
}

}  // namespace myrmex
