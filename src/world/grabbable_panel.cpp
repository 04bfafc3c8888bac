/*
 * Fills the panel's picture and text for one grabbable object. show_object_info() sets the widgets
 * and leaves the wording to describe(), which treats larvae apart from other pieces.
 */
#include "world/grabbable_panel.h"

#include <algorithm>
#include <charconv>

#include "colony/larva_brain.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "world/grabable_object.h"

namespace myrmex {

namespace {

// The shortest text that reads back as the same float ("0.3", "1", "2.5").
std::string short_text(float value) {
  char buffer[32];
  // to_chars writes no terminating zero, so the string's end is taken from result.ptr.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string describe_larva(const Larva_Brain& larva) {
  // Growth is tested before food, so 0.95 gives the puppae label whatever it has eaten. With
  // growth 0.5 and food 1.5 the label is "Male Larva".
  if (larva.growth >= 0.9f) return "Ant Puppae";
  const float growth = std::max(larva.growth, 0.f);
  const char* label = larva.food >= 2.f    ? "Queen Larva"
                      : larva.food >= 1.3f ? "Male Larva"
                                           : "Ant Larva";
  return std::string(label) + "\n Food: " + short_text(larva.food) +
         "\n Growth: " + short_text(growth);
}

}  // namespace

std::string Grabbable_Panel::describe(const Grabable_Object& grabbale_obj) {
  if (const auto* larva = grabbale_obj.game_object().get_component<Larva_Brain>())
    return describe_larva(*larva);
  if (grabbale_obj.type != "default") return grabbale_obj.piece_name;
  return grabbale_obj.piece_name + "\n Energy:  " + short_text(grabbale_obj.enegy_amount);
}

void Grabbable_Panel::show_object_info(const Grabable_Object& grabbale_obj) {
  // A missing icon clears the sprite, so the previous object's picture does not stay.
  if (img) img->sprite = grabbale_obj.icon ? grabbale_obj.icon->sprite : std::string();
  if (txt) txt->text = describe(grabbale_obj);
}

}  // namespace myrmex
