/*
 * Fills a game scene after a short delay, using the menu's choice when one is present. For a new
 * game, load_game() picks the starting numbers from the world size, then places ants, a queen and
 * food. The generate functions copy template objects, set up the brain or brood component on the
 * copy and record most results in the colony. They return quietly when their template is unset,
 * and skip the bookkeeping when there is no colony.
 */
#include "persistence/loader.h"

#include "agents/ant_brain.h"
#include "agents/ant_queen_brain.h"
#include "colony/ant_colony.h"
#include "colony/egg.h"
#include "colony/larva_brain.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_mesh_link.h"
#include "persistence/data_manager.h"
#include "persistence/game_info.h"
#include "world/food_source_generator.h"

namespace myrmex {

void Loader::start() {
  start_routine(load_game());
}

Routine Loader::load_game() {
  // The coroutine resumes after this delay; until then the load screen and is_loaded stay as they
  // were.
  co_await wait_seconds(kStartDelay);
  // Reset first, so a choice found by an earlier run is not reused when the holder is gone.
  info = {};
  if (GameObject* holder = scene().find(Game_Info::kObjectName)) {
    info = holder->get_component<Game_Info>();
    if (info && data) data->is_sandbox_mode = info->mode;
  }
  // With no choice object the scene counts as a new game, so it can be started without the menu.
  if (!info || info->new_game) {
    populate_new_world();
  } else {
    // Saved games are read by the save reader, which builds on these creation operations.
    log_error("Read Error: no save reader for {}", info->save_path);
  }
  if (LoadScreen) LoadScreen->set_active(false);
  is_loaded = true;
}

void Loader::populate_new_world() {
  // A size outside the table leaves both counts at their present values.
  if (info && info->size >= 0 && info->size < static_cast<int>(kWorldSizes.size())) {
    n_foruaier = kWorldSizes[static_cast<size_t>(info->size)].foragers;
    n_nest = kWorldSizes[static_cast<size_t>(info->size)].nest_ants;
  }
  AntColony* c = colony.get();
  // Without a colony or its markers, ants and queen are placed at the world origin.
  const Vec3 entrance = c && c->nest_entrance ? c->nest_entrance->position() : Vec3(0.f);
  const Vec3 nest = c && c->nest ? c->nest->position() : Vec3(0.f);
  // Foragers pass solderi as true, so large ones can come from the soldier template, while nest
  // ants all copy pregab_ant. The queen goes to the nest with her flag true, which keeps her
  // template's scale.
  generate_ants(n_foruaier, standad_caste, pregab_ant.get(), entrance, false, true, 0, false);
  generate_ants(n_nest, 1, pregab_ant.get(), entrance, false, false, 0, false);
  generate_queens(1, 1, pregab_queen.get(), nest, true);
  if (food_generator) food_generator->generate_for_first_time();
}

void Loader::generate_ants(int N, int type, const GameObject* species, Vec3 pos, bool queen,
                           bool solderi, int gender, bool is_soldier) {
  if (!species) return;
  for (int i = 0; i < N; ++i) {
    // One random factor decides both template and size: 1.1 with solderi set takes the soldier
    // template, if there is one, and scales it by 1.1, while 0.9 stays with the given species.
    const float f = scene().random().range(kMinAntSize, kMaxAntSize);
    const GameObject* source =
        f > 1.f && solderi && template_soldier ? template_soldier.get() : species;
    GameObject& ant = scene().instantiate(*source, pos, source->transform().rotation());
    if (Ant_Brain* brain = ant.get_component<Ant_Brain>()) {
      brain->set_caste(type, gender);
      brain->is_soldier = is_soldier;
      brain->is_updating = true;
    }
    if (colony) ++colony->number_of_ants;
    ant.transform().set_position(pos);
    // The queen flag skips the resizing below, but the ant has already been counted and placed.
    if (queen) continue;
    Transform& body = ant.transform();
    // A flagged soldier grows by a share of the source's world scale, so for it the random factor
    // affects only the choice of template.
    if (is_soldier)
      body.set_local_scale(body.local_scale() + kSoldierScale * source->transform().lossy_scale());
    else
      body.set_local_scale(body.local_scale() * f);
  }
}

void Loader::generate_queen(int type, const GameObject* species, Vec3 pos, bool queen,
                            const float* food) {
  // species is used without a check here; both callers test it for null first.
  GameObject& obj = scene().instantiate(*species, pos, species->transform().rotation());
  if (auto* brain = obj.get_component<Ant_Queen_Brain>()) {
    brain->set_caste(type, true);
    brain->is_updating = true;
    brain->remove_wings();
    // A null food pointer keeps the energy level the copy came with.
    if (food) brain->enegy_level = *food;
  }
  obj.transform().set_position(pos);
  // Each queen replaces the previous one, so after a call for three the colony refers to the
  // third.
  if (colony) colony->ant_queen = Ref<GameObject>(obj);
  if (queen) return;
  const float r = scene().random().range(kMinQueenSize, kMaxQueenSize);
  // This sets an absolute uniform scale, unlike the ants, whose own scale is multiplied.
  obj.transform().set_local_scale(Vec3(r));
}

void Loader::generate_queens(int N, int type, const GameObject* species, Vec3 pos, bool queen) {
  if (!species) return;
  for (int i = 0; i < N; ++i) generate_queen(type, species, pos, queen, nullptr);
}

void Loader::generate_queens2(int N, int type, const GameObject* species, Vec3 pos, bool queen,
                              float food) {
  if (!species) return;
  for (int i = 0; i < N; ++i) generate_queen(type, species, pos, queen, &food);
}

void Loader::generate_larvas(int N, Vec3 pos, float food, float growth) {
  if (!larva_template) return;
  for (int i = 0; i < N; ++i) {
    GameObject& larva = scene().instantiate(*larva_template, pos + Vec3(0.f, kDropHeight, 0.f),
                                            larva_template->transform().rotation());
    if (auto* brain = larva.get_component<Larva_Brain>()) {
      // Only the copy's flag is cleared; larva_template keeps its own.
      brain->is_template = false;
      brain->growth = growth;
      brain->food = food;
    }
  }
}

void Loader::generate_eggs(int N, Vec3 pos) {
  if (!egg_template) return;
  for (int i = 0; i < N; ++i) {
    GameObject& egg = scene().instantiate(*egg_template, pos + Vec3(0.f, kDropHeight, 0.f),
                                          egg_template->transform().rotation());
    if (auto* brood = egg.get_component<Egg>()) {
      // Cleared before Init(), which therefore runs on an egg no longer marked as a template.
      brood->is_template = false;
      brood->Init();
    }
  }
}

GameObject* Loader::drop(const GameObject* source, Vec3 pos, std::vector<Ref<GameObject>>* list) {
  if (!source) return nullptr;
  GameObject& obj = scene().instantiate(*source, pos + Vec3(0.f, kDropHeight, 0.f),
                                        source->transform().rotation());
  // The object is created even when no list is given; it is then just not recorded.
  if (list) list->emplace_back(obj);
  return &obj;
}

// One object whatever N says: saves store loose objects one record each.
void Loader::generate_apple(int /*N*/, Vec3 pos) {
  drop(template_apple.get(), pos, colony ? &colony->apple_list : nullptr);
}

void Loader::generate_berry(int /*N*/, Vec3 pos) {
  drop(prfeba_berry.get(), pos, colony ? &colony->berry_list : nullptr);
}

void Loader::generate_protein(int /*N*/, Vec3 pos) {
  drop(prefba_protein.get(), pos, colony ? &colony->protein_list : nullptr);
}

void Loader::generate_dirt(int /*N*/, Vec3 pos, Vec3 scale) {
  // drop() returns null for an unset template, and the scale is then skipped.
  if (GameObject* dirt = drop(template_dirt.get(), pos, colony ? &colony->dirt_pices : nullptr))
    dirt->transform().set_local_scale(scale);
}

void Loader::generate_nest_wall(int N, Vec3 pos, Vec3 rot) {
  if (!nest_wall) return;
  for (int i = 0; i < N; ++i) {
    // The given Euler angles replace the template's rotation, which drop() would have kept.
    GameObject& wall = scene().instantiate(*nest_wall, pos, math::from_euler(rot));
    if (colony) colony->nest_wall.emplace_back(wall);
  }
}

GameObject* Loader::generate_nest(const std::string& name, bool /*is_active*/, Vec3 pos, Vec3 rot,
                                  Vec3 /*rock_pos1*/, Vec3 /*rock_pos2*/, Vec3 /*start_pos1*/,
                                  Vec3 /*start_pos2*/) {
  // Inactive objects are searched too, so a hidden original can serve as the source.
  const GameObject* original = scene().find_including_inactive(name);
  if (!original) return nullptr;
  GameObject& piece = scene().instantiate(*original, pos, math::from_euler(rot));
  // The chamber's own state, its list entry and its rocks are set by the chamber component,
  // which comes with nest construction; the copy here is the placed piece.
  if (auto* link = piece.get_component<NavMeshLink>()) {
    // Going off and on gives a real change of state even if the copy arrives enabled, where
    // enabling alone would change nothing.
    link->set_enabled(false);
    link->set_enabled(true);
  }
  log_info("nest part");
  return &piece;
}

void Loader::visit_refs(RefVisitor& visit) {
  // The visitor sees only what is listed here, so a new Ref member needs its own line. info is
  // listed as well, although load_game() sets it at run time.
  visit(colony);
  visit(data);
  visit(food_generator);
  visit(pregab_ant);
  visit(pregab_queen);
  visit(template_male);
  visit(template_soldier);
  visit(larva_template);
  visit(egg_template);
  visit(prfeba_berry);
  visit(template_apple);
  visit(prefba_protein);
  visit(template_dirt);
  visit(nest_wall);
  visit(LoadScreen);
  visit(info);
}

}  // namespace myrmex
