/*
 * Destroys its whole game object ten seconds after become_destroy() starts the timed routine.
 */
#include "creatures/spider_web.h"

#include "engine/core/scene.h"

namespace myrmex {

void SpiderWeb::become_destroy() {
  start_routine(vanish());
}

Routine SpiderWeb::vanish() {
  co_await wait_seconds(kVanishSeconds);
  scene().destroy(game_object());
}

}  // namespace myrmex
