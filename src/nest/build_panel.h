#pragma once
// Build_Panel: the panel that offers the kinds of nest piece at one build point, and
// cave_intersecton_checker, one on each kind button: a kind whose trial piece runs into the
// nest is offered with its button disabled.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/physics/layers.h"

namespace myrmex {

class Build_Initiator;
class Button;
class Nest_Info;

class Build_Panel final : public ComponentOf<Build_Panel> {
 public:
  Ref<GameObject> current_dock;  // the build point the panel is open for
  Ref<Nest_Info> nest;
  std::vector<Ref<GameObject>> cave_types;  // piece templates; the index is the build kind
  LayerMask m_LayerMask = Layers::mask(layers::kNestPieces);

  // Prepares every kind button for current_dock (all children but the last).
  void configure_buttons();
  void selected_build_type(int build_kind);
  // The template of a build kind; none for an index out of the list.
  GameObject* kind(int build_kind) const;

  void visit_refs(RefVisitor& visit) override;
};

class cave_intersecton_checker final : public ComponentOf<cave_intersecton_checker> {
 public:
  static constexpr float kDefaultScaleModifier = 5.f;

  Ref<Build_Panel> builder_panel;
  int cave_type = 0;
  float check_scale_modifier = kDefaultScaleModifier;
  Ref<Build_Initiator> builder;
  Ref<Button> btn;

  // Points the button at this kind and enables it when the kind fits at the panel's dock.
  void init();
  void selected_build_type(int build_kind);

  void visit_refs(RefVisitor& visit) override;
};

}  // namespace myrmex
