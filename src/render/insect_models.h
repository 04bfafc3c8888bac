#pragma once
// The colony's prey and enemies as jointed low-poly models on the ant's pose channels (so
// pose_ant walks, bites and kills them too): a spider with eight legs and fangs, a wasp with
// wings, a striped abdomen and a sting, and a ladybug with a spotted dome. Like the ant they
// face +z, stand on y = 0, are about one unit long and take their colour from the instance
// (vertex colours are shades of it; spots, heads and legs are dark shades).
//
// Eight-legged models drive their fourth pair with the second pair's channels: front and third
// pair of one side step with the second and fourth of the other, the spider's alternating gait.

#include "render/creature_model.h"

namespace myrmex::render {

inline constexpr int kInsectDetailLevels = 2;

const JointedModel& spider_model(int level = 0);
const JointedModel& wasp_model(int level = 0);
const JointedModel& ladybug_model(int level = 0);

}  // namespace myrmex::render
