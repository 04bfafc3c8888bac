#pragma once
// Food: the older claim marker on some food objects.

#include "engine/core/component.h"

namespace myrmex {

class Food final : public ComponentOf<Food> {
 public:
  bool is_reservated = false;
  int kind = 0;
};

}  // namespace myrmex
