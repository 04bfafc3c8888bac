#include "persistence/loader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "agents/ant_brain.h"
#include "agents/ant_queen_brain.h"
#include "colony/ant_colony.h"
#include "colony/egg.h"
#include "colony/larva_brain.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_mesh_link.h"
#include "engine/navigation/navigation_world.h"
#include "nest/chamber.h"
#include "nest/dirt_block.h"
#include "nest/nest_info.h"
#include "persistence/data_manager.h"
#include "persistence/game_info.h"
#include "persistence/save_rotation.h"
#include "world/food_source_generator.h"

namespace myrmex {

namespace {

// Points of a sunflower spiral round a centre: at radius 0.65 spacing sqrt(i + 1/2), each
// point's nearest neighbours lie about `spacing` away, from the first points on.
Vec3 spiral_point(Vec3 centre, int i) {
  constexpr float spacing = Loader::kFirstAntSpacing;
  constexpr float kGoldenAngle = 2.39996323f;
  const float r = 0.65f * spacing * std::sqrt(static_cast<float>(i) + 0.5f);
  const float a = kGoldenAngle * static_cast<float>(i);
  return centre + Vec3(r * std::cos(a), 0.f, r * std::sin(a));
}

// The first ants' places, filed by cell so that a new one is checked against its neighbours.
class FirstPlaces {
 public:
  explicit FirstPlaces(NavigationWorld* navigation) : navigation_(navigation) {}

  // Adds places round `centre` to `group` until it holds `count`, trying the points of a spiral
  // from its `next` one on, each on walkable ground within `reach` above or below it and clear
  // of every place given out before; `next` is left at the first point not tried.
  void spread(std::vector<Vec3>& group, int count, Vec3 centre, float reach, int& next) {
    // a disc holds its points at about one per spacing^2; eight tries a place leave room for
    // walls, steep banks and the rock between chambers
    const int missing = count - static_cast<int>(group.size());
    const int last = next + 8 * missing + 64;
    for (; next < last && static_cast<int>(group.size()) < count; ++next) {
      std::optional<Vec3> p = ground_at(spiral_point(centre, next), reach);
      if (p && clear(*p)) add(group, *p);
    }
  }
  // With no ground left to find, the spiral goes on off the ground, still one ant a place.
  void pad(std::vector<Vec3>& group, int count, Vec3 centre, int& next) {
    while (static_cast<int>(group.size()) < count) {
      const Vec3 p = spiral_point(centre, next++);
      if (clear(p)) add(group, p);
    }
  }

 private:
  static constexpr float kSpacing = Loader::kFirstAntSpacing;
  // a point counts when the ground lies right under it
  static constexpr float kOnGround = 0.1f;

  std::optional<Vec3> ground_at(Vec3 p, float reach) const {
    if (!navigation_ || !navigation_->has_mesh()) return p;
    std::optional<Vec3> q = navigation_->nearest_point(p, Vec3(kOnGround, reach, kOnGround));
    if (!q || glm::length(Vec2(q->x - p.x, q->z - p.z)) > kOnGround) return std::nullopt;
    return q;
  }
  static std::pair<int, int> cell_of(Vec3 p) {
    return {static_cast<int>(std::floor(p.x / kSpacing)),
            static_cast<int>(std::floor(p.z / kSpacing))};
  }
  bool clear(Vec3 p) const {
    const auto [cx, cz] = cell_of(p);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dz = -1; dz <= 1; ++dz) {
        auto it = cells_.find({cx + dx, cz + dz});
        if (it == cells_.end()) continue;
        for (Vec3 q : it->second)
          if (glm::length(q - p) < kClearance * kSpacing) return false;
      }
    return true;
  }
  void add(std::vector<Vec3>& group, Vec3 p) {
    group.push_back(p);
    cells_[cell_of(p)].push_back(p);
  }

  static constexpr float kClearance = 0.9f;
  NavigationWorld* navigation_;
  std::map<std::pair<int, int>, std::vector<Vec3>> cells_;
};

}  // namespace

void Loader::start() {
  start_routine(load_game());
}

LoadProgress Loader::progress() const {
  LoadProgress p = progress_;
  if (is_loaded) {
    p.fraction = 1.f;
  } else if (work_ >= 0.f) {
    p.fraction = kWaitShare + (1.f - kWaitShare) * std::min(work_, 1.f);
  } else if (started_at_ >= 0.0) {
    const double waited = (scene().time().time - started_at_) / kStartDelay;
    p.fraction = kWaitShare * static_cast<float>(std::clamp(waited, 0.0, 1.0));
  }
  return p;
}

void Loader::report(const char* step, int done, int total, float work) {
  progress_.step = step;
  progress_.done = done;
  progress_.total = total;
  work_ = work;
  if (on_progress) on_progress();
}

Routine Loader::load_game() {
  started_at_ = scene().time().time;
  report("Waking the colony", 0, 0, -1.f);
  co_await wait_seconds(kStartDelay);
  info = {};
  if (GameObject* holder = scene().find(Game_Info::kObjectName)) {
    info = holder->get_component<Game_Info>();
    if (info && data) data->is_sandbox_mode = info->mode;
  }
  if (!info || info->new_game) {
    populate_new_world();
  } else if (!data) {
    load_error = "no save reader in the scene";
  } else {
    data->on_record = [this](size_t done, size_t total) {
      report("Reading the saved game", static_cast<int>(done), static_cast<int>(total),
             total ? static_cast<float>(done) / static_cast<float>(total) : 1.f);
    };
    load_error = data->load_saved_game(info->save_path) ? "" : data->load_error;
    data->on_record = {};
  }
  is_loaded = true;
  // a failed load says why on its own screen
  report(load_error.empty() ? "The colony is ready" : "", 0, 0, 1.f);
  if (load_error.empty() && LoadScreen) LoadScreen->set_active(false);
}

void Loader::populate_new_world() {
  if (info && info->size >= 0 && info->size < static_cast<int>(kWorldSizes.size())) {
    n_foruaier = kWorldSizes[static_cast<size_t>(info->size)].foragers;
    n_nest = kWorldSizes[static_cast<size_t>(info->size)].nest_ants;
  }
  AntColony* c = colony.get();
  const Vec3 entrance = c && c->nest_entrance ? c->nest_entrance->position() : Vec3(0.f);
  const Vec3 nest = c && c->nest ? c->nest->position() : Vec3(0.f);
  // Each ant on a place of its own: the nest ants over the nest's floors round the queen, the
  // foragers over the land round the entrance (and the tunnels under it), and any nest ants
  // the nest cannot hold after them. The ants are still made foragers first.
  // every ant one step of the way, and the queen and the first fruits one more
  const int ants = std::max(n_foruaier, 0) + std::max(n_nest, 0);
  const auto part = [&](int steps) { return static_cast<float>(steps) / (ants + 1.f); };
  report("Finding the ants' places", 0, 0, 0.f);
  std::vector<Vec3> foragers, nest_ants;
  FirstPlaces places(scene().find_system<NavigationWorld>());
  int entrance_next = 0, nest_next = 1;
  places.spread(nest_ants, n_nest, nest, kNestFloorReach, nest_next);
  places.spread(foragers, n_foruaier, entrance, kLandReach, entrance_next);
  places.spread(nest_ants, n_nest, entrance, kLandReach, entrance_next);
  places.pad(foragers, n_foruaier, entrance, entrance_next);
  places.pad(nest_ants, n_nest, entrance, entrance_next);
  int made = 0;
  for (Vec3 at : foragers) {
    generate_ants(1, standad_caste, pregab_ant.get(), at, false, true, 0, false);
    ++made;
    report("Ants", made, ants, part(made));
  }
  for (Vec3 at : nest_ants) {
    generate_ants(1, 1, pregab_ant.get(), at, false, false, 0, false);
    ++made;
    report("Ants", made, ants, part(made));
  }
  report("The queen and the first fruits", 0, 0, part(ants));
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

void Loader::generate_larvas(int N, Vec3 pos, float food, float growth, float raise) {
  if (!larva_template) return;
  for (int i = 0; i < N; ++i) {
    GameObject& larva = scene().instantiate(*larva_template, pos + Vec3(0.f, raise, 0.f),
                                            larva_template->transform().rotation());
    if (auto* brain = larva.get_component<Larva_Brain>()) {
      brain->is_template = false;
      brain->growth = growth;
      brain->food = food;
      if (brain->colony) brain->colony->larva.emplace_back(larva);
    }
  }
}

void Loader::generate_eggs(int N, Vec3 pos, float raise) {
  if (!egg_template) return;
  for (int i = 0; i < N; ++i) {
    GameObject& egg = scene().instantiate(*egg_template, pos + Vec3(0.f, raise, 0.f),
                                          egg_template->transform().rotation());
    if (auto* brood = egg.get_component<Egg>()) {
      brood->is_template = false;
      brood->Init();
    }
  }
}

GameObject* Loader::drop(const GameObject* source, Vec3 pos, float raise,
                         std::vector<Ref<GameObject>>* list) {
  if (!source) return nullptr;
  GameObject& obj =
      scene().instantiate(*source, pos + Vec3(0.f, raise, 0.f), source->transform().rotation());
  if (list) list->emplace_back(obj);
  return &obj;
}

// One object whatever N says: saves store loose objects one record each.
GameObject* Loader::generate_apple(int /*N*/, Vec3 pos, float raise) {
  return drop(template_apple.get(), pos, raise, colony ? &colony->apple_list : nullptr);
}

GameObject* Loader::generate_berry(int /*N*/, Vec3 pos, float raise) {
  return drop(prfeba_berry.get(), pos, raise, colony ? &colony->berry_list : nullptr);
}

GameObject* Loader::generate_protein(int /*N*/, Vec3 pos, float raise) {
  return drop(prefba_protein.get(), pos, raise, colony ? &colony->protein_list : nullptr);
}

GameObject* Loader::generate_dirt(int /*N*/, Vec3 pos, Vec3 scale, float raise) {
  GameObject* dirt = drop(template_dirt.get(), pos, raise, colony ? &colony->dirt_pices : nullptr);
  if (dirt) dirt->transform().set_local_scale(scale);
  return dirt;
}

void Loader::generate_nest_wall(int N, Vec3 pos, Vec3 rot) {
  if (!nest_wall) return;
  for (int i = 0; i < N; ++i) {
    GameObject& wall = scene().instantiate(*nest_wall, pos, math::from_euler(rot));
    remember_rotation(wall, rot);
    if (colony) colony->nest_wall.emplace_back(wall);
  }
}

GameObject* Loader::generate_nest(const std::string& name, bool is_active, Vec3 pos, Vec3 rot,
                                  Vec3 rock_pos1, Vec3 rock_pos2, Vec3 start_pos1,
                                  Vec3 start_pos2) {
  // Only a nest piece is copied by name: a file must not be able to clone the player or the
  // colony.
  const GameObject* original = scene().find_including_inactive(name);
  if (!original || !original->get_component<Chamber>()) return nullptr;
  GameObject& piece = scene().instantiate(*original, pos, math::from_euler(rot));
  remember_rotation(piece, rot);
  auto* chamber = piece.get_component<Chamber>();
  chamber->is_template = false;
  chamber->restore(is_active);
  if (Nest_Info* list = chamber->colony ? chamber->colony->nest_info.get() : nullptr)
    list->chmaber_list.emplace_back(piece);
  if (auto* link = piece.get_component<NavMeshLink>()) {
    link->set_enabled(false);
    link->set_enabled(true);
  }
  auto is_zero = [](Vec3 v) { return glm::dot(v, v) < 1e-10f; };
  const std::array<std::pair<Vec3, Vec3>, 2> rocks{
      {{rock_pos1, start_pos1}, {rock_pos2, start_pos2}}};
  for (size_t i = 0; i < rocks.size() && i < chamber->rock.size(); ++i) {
    const auto [at, start] = rocks[i];
    GameObject* stone = chamber->rock[i].get();
    if (!stone || is_zero(at)) continue;
    stone->transform().set_local_position(at);
    if (is_zero(start)) continue;
    if (auto* block = stone->get_component<DirtBlock>()) {
      block->hold_saved_start(start);
      block->calculate_start_pos(start);
    }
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
