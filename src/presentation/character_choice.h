#pragma once
// Character_Choice: the character keys and the character panel's marks. Keys 1 to 4 switch the
// player's character whether the panel is open or not; the panel names the character being
// played and marks its button.

#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/input/keys.h"

namespace myrmex {

class Image;
class Player_Brain;
class Text;

class Character_Choice final : public ComponentOf<Character_Choice> {
 public:
  static constexpr int kCharacters = 4;

  Ref<Player_Brain> player;
  std::array<Key, kCharacters> keys{Key::Num1, Key::Num2, Key::Num3, Key::Num4};
  std::array<std::string, kCharacters> names;
  std::array<Ref<Image>, kCharacters> buttons;  // the panel's buttons, by character code
  Ref<Text> current;                            // "Playing: <name>"
  Vec4 chosen_colour{0.45f, 0.80f, 0.35f, 0.95f};
  Vec4 other_colour{0.86f, 0.62f, 0.22f, 0.95f};

  void update() override;
  // The panel's marks for the character being played.
  void refresh();

  void visit_refs(RefVisitor& visit) override;
};

}  // namespace myrmex
