#pragma once
// Grabbable_Panel: the panel showing the object in the player's mandibles — its icon and a short
// description (a larva's kind, food and growth; otherwise the piece name and its energy).

#include <string>

#include "engine/core/component.h"

namespace myrmex {

class Grabable_Object;
class Image;
class Text;

class Grabbable_Panel final : public ComponentOf<Grabbable_Panel> {
 public:
  Ref<Image> img;
  Ref<Text> txt;

  void show_object_info(const Grabable_Object& grabbale_obj);

  // The description text alone.
  static std::string describe(const Grabable_Object& grabbale_obj);

  void visit_refs(RefVisitor& visit) override {
    visit(img);
    visit(txt);
  }
};

}  // namespace myrmex
