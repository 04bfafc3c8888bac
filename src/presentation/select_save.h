#pragma once
// Select_Save: one entry of the menu's save list; a click chooses the entry's file.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace myrmex {

class Button;
class UI_Controller;

class Select_Save final : public ComponentOf<Select_Save> {
 public:
  Ref<Button> btn;
  Ref<UI_Controller> ui;
  int i = 0;  // the entry's file in UI_Controller::saves

  void start() override;
  void select_save();

  void visit_refs(RefVisitor& visit) override {
    visit(btn);
    visit(ui);
  }
};

}  // namespace myrmex
