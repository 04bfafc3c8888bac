#pragma once
// The three species that share the program; game scene k + 1 plays species k.

#include <array>
#include <string_view>

#include "engine/core/math.h"

namespace myrmex {

struct SpeciesLook {
  std::string_view name;         // shown to the player
  std::string_view worker_name;  // the template name of its workers
  Vec4 body;                     // main chitin colour
  Vec4 legs;
  Vec4 queen;
  Vec4 male;
  float worker_length;  // metres, at scale 1
  bool spins_webs;      // the player character weaves webs, larvae walk about
  bool eight_legs;
  // What the player's screen calls things in this species.
  std::string_view welcome;                    // the colony's first message
  std::string_view mouthparts;                 // the bite and grab button
  std::array<std::string_view, 4> characters;  // by character code
  std::string_view member;                     // one of the colony, on the focus's panel
};

inline constexpr std::array<SpeciesLook, 3> kSpecies{{
    {"Black garden ant",
     "Ant_worker",
     {0.10f, 0.09f, 0.09f, 1.f},
     {0.16f, 0.13f, 0.12f, 1.f},
     {0.18f, 0.12f, 0.09f, 1.f},
     {0.22f, 0.22f, 0.25f, 1.f},
     1.0f,
     false,
     false,
     "Welcome to your colony of black garden ants!",
     "Mandibles",
     {"Worker", "Queen", "Male", "Winged queen"},
     "Ant"},
    {"Red wood ant",
     "Ant_worker",
     {0.55f, 0.20f, 0.10f, 1.f},
     {0.30f, 0.12f, 0.07f, 1.f},
     {0.45f, 0.16f, 0.08f, 1.f},
     {0.18f, 0.14f, 0.12f, 1.f},
     1.1f,
     false,
     false,
     "Welcome to your colony of red wood ants!",
     "Mandibles",
     {"Worker", "Queen", "Male", "Winged queen"},
     "Ant"},
    {"Social web spider",
     "Spider_worker",
     {0.42f, 0.34f, 0.22f, 1.f},
     {0.30f, 0.24f, 0.16f, 1.f},
     {0.50f, 0.38f, 0.22f, 1.f},
     {0.36f, 0.30f, 0.22f, 1.f},
     1.0f,
     true,
     true,
     "Welcome to your web colony of social spiders!",
     "Fangs",
     {"Spider", "Mother spider", "Male spider", "Ballooning spider"},
     "Spider"},
}};

inline constexpr int kMenuScene = 0;
inline constexpr int kFirstGameScene = 1;
inline constexpr int scene_of_species(int species) {
  return species + kFirstGameScene;
}

}  // namespace myrmex
