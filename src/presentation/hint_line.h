#pragma once
// Hint_Line: one short line of feedback on the player's screen ("Nothing in reach"), shown for a
// few seconds after whatever asked for it, then hidden. Any component posts to the scene's line
// with Hint_Line::post(scene, text); a scene without one ignores the hint.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace myrmex {

class Scene;
class Text;

class Hint_Line final : public ComponentOf<Hint_Line> {
 public:
  static constexpr float kShowSeconds = 2.5f;

  // The line; its object is shown while a hint is up. It must not be this component's own
  // object, which keeps counting while the line is hidden.
  Ref<Text> txt;

  void start() override;
  void update() override;

  void show(const std::string& text, float seconds = kShowSeconds);
  bool showing() const { return left_ > 0.f; }
  const std::string& current() const { return current_; }

  // Shows `text` on the scene's hint line; false when the scene has none.
  static bool post(Scene& scene, const std::string& text, float seconds = kShowSeconds);

  void visit_refs(RefVisitor& visit) override { visit(txt); }

 private:
  void set_shown(bool shown);

  float left_ = 0.f;
  std::string current_;
};

}  // namespace myrmex
