#pragma once
// Data_Manager: the save and load component on the scene object named "Saver". This first
// version holds the game mode only; writing and reading save files come with the save format.

#include "engine/core/component.h"

namespace myrmex {

class Data_Manager final : public ComponentOf<Data_Manager> {
 public:
  static constexpr const char* kObjectName = "Saver";

  int is_sandbox_mode = 0;  // 0 normal, 1 sandbox
};

}  // namespace myrmex
