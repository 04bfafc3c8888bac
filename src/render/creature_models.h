#pragma once
// Every jointed creature model by name: the ant and its castes, the spiders and the insects.
// They share the ant's pose channels (ant_channel), so one pose drives any of them: legs swing
// and lift in alternating groups, the mouthparts (mandibles, fangs, pincers, a mantis' raptorial
// forelegs) open and snap on the mandible channel, feelers (antennae, pedipalps) follow the
// antenna channel, the rear (abdomen, a scorpion's tail) the abdomen channel. Each faces +z,
// stands on y = 0 and is about as long as the ant.

#include <string>
#include <vector>

#include "render/creature_model.h"

namespace myrmex::render {

// Cuts of every creature besides the ant (which has kAntDetailLevels).
inline constexpr int kCreatureDetailLevels = 2;

// The names, "ant" first.
const std::vector<std::string>& creature_names();

// Number of cuts of a creature (0 for an unknown name).
int creature_detail_levels(const std::string& name);

// The model of a creature at a cut (clamped), or nullptr for an unknown name.
const JointedModel* creature_model(const std::string& name, int level = 0);

}  // namespace myrmex::render
