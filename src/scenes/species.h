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
     false},
    {"Red wood ant",
     "Ant_worker",
     {0.55f, 0.20f, 0.10f, 1.f},
     {0.30f, 0.12f, 0.07f, 1.f},
     {0.45f, 0.16f, 0.08f, 1.f},
     {0.18f, 0.14f, 0.12f, 1.f},
     1.1f,
     false,
     false},
    {"Social web spider",
     "Spider_worker",
     {0.42f, 0.34f, 0.22f, 1.f},
     {0.30f, 0.24f, 0.16f, 1.f},
     {0.50f, 0.38f, 0.22f, 1.f},
     {0.36f, 0.30f, 0.22f, 1.f},
     1.0f,
     true,
     true},
}};

inline constexpr int kMenuScene = 0;
inline constexpr int kFirstGameScene = 1;
inline constexpr int scene_of_species(int species) {
  return species + kFirstGameScene;
}

}  // namespace myrmex
