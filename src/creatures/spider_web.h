#pragma once
// SpiderWeb: a web that goes some time after it is told to.

#include "engine/core/component.h"

namespace myrmex {

class SpiderWeb final : public ComponentOf<SpiderWeb> {
 public:
  static constexpr float kVanishSeconds = 10.f;

  // Starts the web's removal; asking again does not put it off.
  void become_destroy();

 private:
  Routine vanish();
};

}  // namespace myrmex
