#pragma once
// Loading_Screen: the screen over a scene while it is made: a bar and a line saying what is being
// done ("Ants: 120 of 1000"). The scene's builder shows its own steps; once the world stands the
// screen follows the Loader's start routine, also inside the long frame that populates the
// world, and the Loader hides it when the colony exists.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace myrmex {

class Image;
class Loader;
class Text;

class Loading_Screen final : public ComponentOf<Loading_Screen> {
 public:
  Ref<Image> bar;
  Ref<Text> status;
  Ref<Text> subtitle;  // under the title: what is loading
  // Where on the bar the Loader's part of the way begins.
  float loader_from = 0.5f;

  // The bar at `progress` (0 to 1) and the line under it.
  void show(float progress, std::string step);
  void set_subtitle(const std::string& text);
  // From now on the bar shows the Loader's routine, which runs after the world stands.
  void follow(Loader& loader);
  void update() override;

  float progress() const { return progress_; }
  const std::string& step() const { return step_; }

  void visit_refs(RefVisitor& visit) override;

 private:
  void show_loader();

  Ref<Loader> loader_;
  float progress_ = 0.f;
  std::string step_;
};

}  // namespace myrmex
