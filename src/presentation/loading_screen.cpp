/*
 * Turns progress into a bar fill and a line of text, from direct calls or from a followed loader.
 * The loader's callback redraws and presents at once, while update polls it on ordinary frames.
 * Missing widgets are skipped, but the values are still kept.
 */
#include "presentation/loading_screen.h"

#include "engine/core/scene.h"
#include "engine/render/frame_presenter.h"
#include "engine/ui/graphic.h"
#include "persistence/loader.h"

namespace myrmex {

void Loading_Screen::show(float progress, std::string step) {
  progress_ = progress;
  step_ = std::move(step);
  if (Image* image = bar.get()) image->set_fill_amount(progress_);
  if (Text* text = status.get()) text->text = step_;
}

void Loading_Screen::set_subtitle(const std::string& text) {
  if (Text* t = subtitle.get()) t->text = text;
}

void Loading_Screen::follow(Loader& loader) {
  loader_ = Ref<Loader>(loader);
  // the colony is made in one frame: the window is asked to show each step of it meanwhile
  loader.on_progress = [self = Ref<Loading_Screen>(*this)] {
    // The loader keeps this callback, so it must cope with the screen having gone.
    Loading_Screen* screen = self.get();
    if (!screen) return;
    screen->show_loader();
    if (FramePresenter* presenter = screen->scene().services().find<FramePresenter>())
      presenter->present();
  };
  show_loader();
}

void Loading_Screen::update() {
  if (loader_) show_loader();
}

void Loading_Screen::show_loader() {
  const Loader* loader = loader_.get();
  if (!loader) return;
  const LoadProgress p = loader->progress();
  std::string line = p.step;
  if (p.total > 0) line += ": " + std::to_string(p.done) + " of " + std::to_string(p.total);
  // The loader fills what is left of the bar: from 0.5, a fraction of 0.4 gives 0.5 + 0.5 * 0.4 =
  // 0.7.
  show(loader_from + (1.f - loader_from) * p.fraction, std::move(line));
}

void Loading_Screen::visit_refs(RefVisitor& visit) {
  visit(bar);
  visit(status);
  visit(subtitle);
  visit(loader_);
}

}  // namespace myrmex
