/*
 * Finishes a nest piece and books its places with the colony. Finishing at once, restoring a
 * finished save and digging away a rock all lead to set_active(), which appends the positions of
 * the "pos_point" children to nest_chambers without looking for duplicates. They differ in what
 * becomes of the rocks: initiate() turns them to dirt, restore() just removes them, remove_wall()
 * takes one.
 */
#include "nest/chamber.h"

#include <algorithm>

#include "colony/ant_colony.h"
#include "engine/core/scene.h"
#include "engine/core/state_hash.h"
#include "engine/core/transform.h"
#include "nest/dirt_block.h"

namespace myrmex {

void Chamber::start() {
  if (is_active) set_active();
  for (const Ref<GameObject>& r : rock)
    if (DirtBlock* block = r ? r->get_component<DirtBlock>() : nullptr)
      block->set_grub_direction(transform());
}

void Chamber::initiate(bool activate) {
  is_active = activate;
  if (!activate) return;
  for (const Ref<GameObject>& r : rock) {
    GameObject* stone = r.get();
    if (!stone) continue;
    // Dirt first: it is thrown out from where the rock stands.
    if (DirtBlock* block = stone->get_component<DirtBlock>())
      block->generate_dirt_blocks(kDirtWhenFinishedAtOnce);
    scene().destroy(*stone);
  }
  set_active();
}

void Chamber::restore(bool finished) {
  is_active = finished;
  if (!finished) return;
  for (const Ref<GameObject>& r : rock)
    if (GameObject* stone = r.get()) scene().destroy(*stone);
  set_active();
}

void Chamber::set_active() {
  is_active = true;
  // Without a colony the piece still counts as finished, but no place is booked.
  if (!colony) return;
  for (Transform* child : transform().children())
    if (child->game_object().compare_tag("pos_point"))
      colony->nest_chambers.push_back(child->position());
}

void Chamber::remove_wall(GameObject& current_rock) {
  if (rock.empty()) return;
  const Ref<GameObject> current(current_rock);
  for (size_t i = 0; i < std::min<size_t>(rock.size(), 2); ++i) {
    if (rock[i] != current) continue;
    scene().destroy(current_rock);
    rock.erase(rock.begin() + static_cast<std::ptrdiff_t>(i));
    // Erasing shifts the later entries, so the loop ends here.
    break;
  }
  set_active();
}

void Chamber::visit_refs(RefVisitor& visit) {
  visit(colony);
  for (Ref<GameObject>& r : rock) visit(r);
  visit(builder);
}

void Chamber::hash_state(StateHasher& hasher) const {
  hasher.add(is_active);
  hasher.add(is_template);
  hasher.add(static_cast<uint64_t>(rock.size()));
}

}  // namespace myrmex
