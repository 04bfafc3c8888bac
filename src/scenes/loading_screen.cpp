/*
 * Builds the loading canvas once and hands its bar, status line and subtitle to a Loading_Screen
 * component, which reaches them through those references from then on.
 */
#include "scenes/loading_screen.h"

#include "engine/physics/layers.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "presentation/loading_screen.h"
#include "scenes/ui_builder.h"

namespace myrmex {

namespace {

// Above the menu's two canvases, which use 10 and 20.
constexpr int kOverEverything = 100;

}  // namespace

Loading_Screen& build_loading_screen(Scene& scene, const std::string& name,
                                     const std::string& subtitle) {
  UiBuilder ui{scene};
  GameObject& screen = ui.screen(name, kOverEverything, false);
  Transform& root = screen.transform();
  // the backdrop also keeps presses off whatever is being made behind it
  ui.node("Backdrop", root, RectTransform::stretched())
      .add_component<Image>(Vec4(0.07f, 0.06f, 0.05f, 1.f));
  ui.node("Title", root, {{0.5f, 0.5f}, {0.f, 90.f}, {900.f, 90.f}})
      .add_component<Text>("Myrmex", 72);
  Text& line = ui.node("Species", root, {{0.5f, 0.5f}, {0.f, 20.f}, {900.f, 40.f}})
                   .add_component<Text>(subtitle, 30);
  ui.node("Bar_Back", root, {{0.5f, 0.5f}, {0.f, -60.f}, {640.f, 22.f}})
      .add_component<Image>(Vec4(0.22f, 0.19f, 0.16f, 1.f));
  // 636x18 centred on the 640x22 back leaves a border of 2 units showing on each side.
  Image& bar = ui.node("Bar", root, {{0.5f, 0.5f}, {0.f, -60.f}, {636.f, 18.f}})
                   .add_component<Image>(Vec4(0.86f, 0.62f, 0.22f, 1.f));
  // A horizontal fill lets progress change the visible length while the rectangle keeps its size.
  bar.type = ImageType::Filled;
  bar.fill_method = FillMethod::Horizontal;
  Text& status = ui.node("Status", root, {{0.5f, 0.5f}, {0.f, -100.f}, {900.f, 30.f}})
                     .add_component<Text>("", 22);
  Loading_Screen& loading = screen.add_component<Loading_Screen>();
  loading.bar = Ref<Image>(bar);
  loading.status = Ref<Text>(status);
  loading.subtitle = Ref<Text>(line);
  // Comes after the three references are set, so the screen starts with zero progress and an empty
  // step.
  loading.show(0.f, "");
  return loading;
}

}  // namespace myrmex
