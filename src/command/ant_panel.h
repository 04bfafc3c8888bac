#pragma once
// Ant_Panel: the buttons with which the player commands the one ant it is focused on — follow
// me, feed me mouth to mouth, feed the queen, patrol here.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace myrmex {

class Ant_Brain;
class Player_Brain;
class Slider;
class Text;

class Ant_Panel final : public ComponentOf<Ant_Panel> {
 public:
  Ref<Player_Brain> player;  // its focused object is the ant the buttons act on
  Ref<GameObject> intertact_panel;
  Ref<Text> txt_follow;  // names the follow button's next action

  void follow_me_button_clicked();
  void tophyllaxis_button_clicked();
  void feedqueen_button_clicked();
  // The slider gives the patrol's range.
  void partol_button_clicked(const Slider* slider);

  void visit_refs(RefVisitor& visit) override {
    visit(player);
    visit(intertact_panel);
    visit(txt_follow);
  }

 private:
  Ant_Brain* focused_ant() const;
  GameObject* player_object() const;
  void toggle_panel();
};

}  // namespace myrmex
