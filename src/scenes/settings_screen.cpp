/*
 * Lays out the settings panel and connects it to the manager in both directions. A table drives
 * the slider rows: each slider is created here and handed to the manager through a member pointer,
 * while moving it updates the number beside it. Presets, Apply and the sound button call manager
 * methods through a checked Ref.
 */
#include "scenes/settings_screen.h"

#include <cstdio>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/widgets.h"
#include "presentation/performance_manager.h"
#include "scenes/ui_builder.h"

namespace myrmex {

namespace {

constexpr float kPanelWidth = 640.f;
constexpr float kPanelHeight = 470.f;
constexpr float kRowTop = -130.f;
constexpr float kRowStep = 48.f;

struct SliderRow {
  const char* name;
  const char* label;
  float min, max;
  bool whole;
  // Names the manager's field that receives this row's slider, so a new row needs a table entry
  // and a field but no new code.
  Ref<Slider> Performance_manager::*field;
};

// Ranges hold every preset's value and the stored defaults.
constexpr SliderRow kRows[] = {
    {"View", "View distance", 30.f, 400.f, true, &Performance_manager::Silder_viewdist},
    {"Ground", "Ground detail distance", 0.f, 200.f, true, &Performance_manager::Silder_renderdist},
    {"Trees", "Tree detail distance", 0.f, 200.f, true, &Performance_manager::Silder_destnity},
    {"Grass", "Grass", 0.f, 100.f, false, &Performance_manager::Slider_grass},
    {"Quality", "Shadows and smoothing", 0.f, 5.f, true, &Performance_manager::Silder_res},
};

// Whole-number rows show no decimals, others one: 120 gives "120", and 37.25 on the grass row
// keeps a single decimal.
std::string shown_value(float v, bool whole) {
  char text[32];
  std::snprintf(text, sizeof text, whole ? "%.0f" : "%.1f", static_cast<double>(v));
  return text;
}

void slider_row(UiBuilder& ui, Transform& panel, const SliderRow& row, float top,
                Performance_manager& manager) {
  const std::string name = std::string("Settings_") + row.name;
  ui.text(name + "_Label", panel, {{0.f, 1.f}, {30.f, top}, {220.f, 34.f}, {0.f, 0.5f}}, row.label,
          19, ui_colours::kTextLight, TextAlignment::MiddleLeft);
  GameObject& track =
      ui.panel(name + "_Slider", panel, {{0.f, 1.f}, {260.f, top}, {270.f, 30.f}, {0.f, 0.5f}},
               Vec4(0.f, 0.f, 0.f, 0.f));
  // The range and rounding are set before the label below reads the slider's value, so the first
  // text reflects them.
  Slider& slider = track.add_component<Slider>();
  slider.set_min_value(row.min);
  slider.set_max_value(row.max);
  slider.set_whole_numbers(row.whole);
  Text& value =
      ui.text(name + "_Value", panel, {{1.f, 1.f}, {-30.f, top}, {80.f, 34.f}, {1.f, 0.5f}},
              shown_value(slider.value(), row.whole), 19, ui_colours::kTextLight,
              TextAlignment::MiddleRight);
  // Holds a Ref and a copied flag, not references to locals, since the listener runs long after
  // this function returns.
  slider.on_value_changed.add([t = Ref<Text>(value), whole = row.whole](float v) {
    if (Text* words = t.get()) words->text = shown_value(v, whole);
  });
  // For the "Grass" row this fills Slider_grass.
  manager.*row.field = Ref<Slider>(slider);
}

}  // namespace

GameObject& build_settings_screen(Scene& scene, Transform& parent, Performance_manager& manager,
                                  std::function<void()> back) {
  UiBuilder ui{scene};
  GameObject& panel = ui.titled_panel("Settings_Panel", parent, "Graphics and sound",
                                      {{0.5f, 0.5f}, {0.f, 0.f}, {kPanelWidth, kPanelHeight}});
  panel.set_active(true);
  Transform& p = panel.transform();
  Ref<Performance_manager> m(manager);
  // Turns a manager method into a button callback. The manager is looked up at each press, and a
  // press does nothing once the Ref yields null.
  auto on_manager = [m](void (Performance_manager::*op)()) {
    return [m, op] {
      if (Performance_manager* pm = m.get()) (pm->*op)();
    };
  };

  ui.text("Settings_Presets_Label", p, {{0.f, 1.f}, {30.f, -72.f}, {120.f, 34.f}, {0.f, 0.5f}},
          "Presets", 19, ui_colours::kTextLight, TextAlignment::MiddleLeft);
  const struct {
    const char* name;
    const char* label;
    void (Performance_manager::*op)();
  } presets[] = {{"Low", "Low", &Performance_manager::quality_low},
                 {"Medium", "Medium", &Performance_manager::quality_medium},
                 {"High", "High", &Performance_manager::quality_high},
                 {"Ultra", "Ultra", &Performance_manager::quality_ultra}};
  // Buttons are 104 wide with a gap of 10, so they start at 160, 274, 388 and 502; the last ends
  // at 606, inside the 640 panel.
  float x = 160.f;
  for (const auto& preset : presets) {
    ui.button(std::string("Settings_") + preset.name, p,
              {{0.f, 1.f}, {x, -72.f}, {104.f, 38.f}, {0.f, 0.5f}}, preset.label, Key::None,
              on_manager(preset.op), ui_colours::kQuietButton, 18);
    x += 114.f;
  }

  // Five rows run from -130 down to -322. The bottom buttons reach up to 70 above the panel's
  // lower edge, which is -400 on this scale, so added rows must stay above that.
  float top = kRowTop;
  for (const SliderRow& row : kRows) {
    slider_row(ui, p, row, top, manager);
    top -= kRowStep;
  }

  ui.button("Settings_Apply", p, {{0.5f, 0.f}, {-150.f, 24.f}, {180.f, 46.f}, {0.5f, 0.f}}, "Apply",
            Key::None, on_manager(&Performance_manager::set_settings));
  ui.button("Settings_Sound", p, {{0.5f, 0.f}, {50.f, 24.f}, {180.f, 46.f}, {0.5f, 0.f}},
            "Sound effects", Key::None, on_manager(&Performance_manager::sound_effect),
            ui_colours::kQuietButton);
  // An empty function means no Back button; otherwise it is moved into the button and must not be
  // used afterwards.
  if (back)
    ui.button("Settings_Back", p, {{1.f, 0.f}, {-24.f, 24.f}, {110.f, 46.f}, {1.f, 0.f}}, "Back",
              Key::None, std::move(back), ui_colours::kQuietButton);
  return panel;
}

}  // namespace myrmex
