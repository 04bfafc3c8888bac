#pragma once
// UiSystem (a scene system): the widget trees of the scene's canvases in drawing order, hit
// testing, and pointer routing. The window draws draw_list() back to front and forwards every
// mouse or touch press, move and release here; tests do the same with screen points.
//
// Drawing order: canvases by sort_order (stable), each drawn depth first, an object before its
// children and earlier siblings before later ones; later means on top.
// Hit testing: the topmost shown graphic with raycast_target under the point catches it; the
// widget hit is the nearest Selectable on that graphic's object or above it. A panel or a
// non-interactable widget on top swallows the press (nothing behind it is hit).

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_system.h"

namespace myrmex {

class Graphic;
class Selectable;
class Canvas;
class Dropdown;
class InputField;

struct UiHit {
  Graphic* graphic = nullptr;    // what caught the point (null: the point is over no widget)
  Selectable* widget = nullptr;  // the interactable widget hit, if any
};

class UiSystem final : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;

  // Shown root canvases, lowest sort order first.
  std::vector<Canvas*> canvases() const;
  // Shown graphics, back to front.
  std::vector<Graphic*> draw_list() const;

  UiHit hit_test(Vec2 screen_point) const;
  bool is_pointer_over_ui(Vec2 screen_point) const {
    return hit_test(screen_point).graphic != nullptr;
  }

  // Pointer routing; `pointer` tells fingers (and the mouse) apart. A press on a widget
  // captures the pointer: moves drag it and the release tells it whether it ended inside.
  // Returns true when the press landed on the interface.
  bool pointer_down(int64_t pointer, Vec2 screen_point);
  void pointer_move(int64_t pointer, Vec2 screen_point);
  void pointer_up(int64_t pointer, Vec2 screen_point);

  // The text field that receives typing (the last one clicked), and typing into it.
  InputField* focused_field() const;
  void type_text(std::string_view characters);

 private:
  struct Capture {
    int64_t pointer;
    Ref<Selectable> widget;
  };
  Dropdown* open_dropdown_at(Vec2 screen_point, int& option) const;

  std::vector<Capture> captures_;
  Ref<InputField> focused_;
};

}  // namespace myrmex
