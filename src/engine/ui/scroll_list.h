#pragma once
// ScrollList: a column of rows that may be longer than its rectangle. The rows are the children
// of its object after the first `fixed_children`; it shows as many whole rows as fit its height,
// one under the other `row_spacing` apart starting at `first_row_y` (the rows' position.y, from
// a top anchor), and hides the others. The mouse wheel over it, its two buttons and scroll()
// move it by whole rows; show_row() brings a row into view. The buttons show only while the rows
// do not all fit, and each only works while there is more that way.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace myrmex {

class Button;

class ScrollList final : public ComponentOf<ScrollList> {
 public:
  int fixed_children = 0;
  float row_spacing = 48.f;
  float row_height = 40.f;
  float first_row_y = -24.f;
  Ref<Button> up_button;
  Ref<Button> down_button;

  int rows() const;
  // How many whole rows fit the rectangle (at least one).
  int rows_shown() const;
  int first_shown() const { return first_; }
  bool shows_row(int row) const { return row >= first_ && row < first_ + rows_shown(); }

  // By `rows` (down the list when positive), never past either end.
  void scroll(int rows);
  void show_row(int row);
  // Places the rows again (after rows were added or removed).
  void layout();

  // The mouse wheel, while the pointer is over the list.
  void update() override;
  void visit_refs(RefVisitor& visit) override;

 private:
  int first_ = 0;
};

}  // namespace myrmex
