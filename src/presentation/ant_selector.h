#pragma once
// Ant_Selector: the species choice of a new game. One display model per species stands on the
// menu's stage, only the chosen one shown; next and prev step through them, wrapping round.
// Model_Turner turns a display model slowly about its upright axis.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace myrmex {

class Text;

class Ant_Selector final : public ComponentOf<Ant_Selector> {
 public:
  std::vector<Ref<GameObject>> ant_list;  // in species order
  std::vector<std::string> ant_list_name;
  int current_index = 0;
  Ref<Text> txt_ant_name;

  void start() override;
  void next();
  void prev();

  void visit_refs(RefVisitor& visit) override;

 private:
  void step(int by);
  void show_current();
};

class Model_Turner final : public ComponentOf<Model_Turner> {
 public:
  float degrees_per_second = 30.f;
  void update() override;
};

}  // namespace myrmex
