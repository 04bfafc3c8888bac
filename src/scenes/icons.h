#pragma once
// Icons of the object kinds for the panels: small sprites drawn here from simple shapes,
// registered in the SpriteLibrary as "icon/<template name>".

#include <string>

#include "engine/ui/sprite_library.h"
#include "scenes/game_world.h"

namespace myrmex {

inline constexpr int kIconSize = 48;

std::string icon_name(const std::string& template_name);
// Draws one icon; the look follows the kind named (ants, insects, brood, food, earth, markers).
SpriteImage draw_icon(const std::string& template_name, const Vec4& colour);
// Registers an icon for every template of the world.
void build_icons(Scene& scene, const GameWorld& world);

}  // namespace myrmex
