#pragma once
// A line-up of every procedural model on a flat lawn, for looking at them side by side: the
// creatures in two rows (walking in place, one biting, one dead), the objects in a row in front.

#include "engine/core/scene.h"

namespace myrmex::lineup {

void build(Scene& scene);

}  // namespace myrmex::lineup
