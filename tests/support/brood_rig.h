#pragma once
// A small colony for brood tests: a colony with a larva chamber, a message ticker, egg and larva
// templates, adult templates of each kind, and nest ants whose orders are recorded.

#include <string>
#include <vector>

#include "agents/ant_behaviour.h"
#include "agents/ant_brain.h"
#include "colony/ant_colony.h"
#include "colony/egg.h"
#include "colony/larva_brain.h"
#include "engine/core/scene.h"
#include "presentation/info.h"
#include "world/grabable_object.h"

namespace myrmex::test {

// A rule set that notes which larvae called it and for what.
class RecordingBehaviour : public ComponentOf<RecordingBehaviour, Ant_Behaviour> {
 public:
  std::vector<GameObject*> feed_calls;
  std::vector<GameObject*> transport_calls;
  void Idle() override {}
  void call_to_feed(GameObject* larva) override { feed_calls.push_back(larva); }
  void call_to_transport_larva(GameObject* larva) override { transport_calls.push_back(larva); }
};

struct BroodRig {
  static constexpr float kStep = 1.f / 30.f;
  static constexpr Vec3 kLarvaChamber{100.f, 0.f, 100.f};

  explicit BroodRig(uint64_t seed = 1) : scene(seed) {
    GameObject& root = scene.create("Templates");
    root.set_active(false);
    templates = &root.transform();
    colony.larva_chamber = scene.create("larva_chamber").transform();
    colony.larva_chamber->set_position(kLarvaChamber);
    info.messages = standard_messages();
    worker = &adult("worker");
    princess = &adult("princess");
    male = &adult("male");
    worker->transform().set_local_scale(Vec3(1.2f));

    larva_template = &scene.create("Larva", templates);
    larva_template->add_component<Grabable_Object>();
    GameObject& pupa = scene.create("pupa", &larva_template->transform());
    auto& brain = larva_template->add_component<Larva_Brain>();
    brain.PuppyMesh = Ref<GameObject>(pupa);
    brain.colony = Ref<AntColony>(colony);
    brain.species = Ref<GameObject>(worker);
    brain.queen_species = Ref<GameObject>(princess);
    brain.male_species = Ref<GameObject>(male);
    brain.msg_system = Ref<Info>(info);

    egg_template = &scene.create("Egg", templates);
    auto& egg = egg_template->add_component<Egg>();
    egg.larva_template = Ref<GameObject>(larva_template);
    egg.msg_system = Ref<Info>(info);
  }

  GameObject& adult(const std::string& name) {
    GameObject& o = scene.create(name, templates);
    o.add_component<Ant_Brain>().colony = Ref<AntColony>(colony);
    o.add_component<RecordingBehaviour>();
    return o;
  }

  // A live nest ant at `p`, listed in the colony; inert, so its plan stays as the test sets it.
  Ant_Brain& nest_ant(Vec3 p) {
    GameObject& o = scene.instantiate(*worker, p, kQuatIdentity);
    Ant_Brain& brain = *o.get_component<Ant_Brain>();
    brain.caste = 1;
    colony.nest_ant.emplace_back(brain);
    return brain;
  }
  static RecordingBehaviour& orders(Ant_Brain& ant) {
    return *ant.game_object().get_component<RecordingBehaviour>();
  }

  // A developing larva at `p` with the given stores.
  Larva_Brain& larva(Vec3 p, float food, float growth) {
    GameObject& o = scene.instantiate(*larva_template, p, kQuatIdentity);
    Larva_Brain& brain = *o.get_component<Larva_Brain>();
    brain.is_template = false;
    brain.food = food;
    brain.growth = growth;
    return brain;
  }
  // An item in the colony's store, so that a hungry larva has something to ask for.
  void stock_food() { colony.food.emplace_back(scene.create("stored apple piece")); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) scene.frame(kStep);
  }
  void seconds(float s) { frames(static_cast<int>(s / kStep + 0.5f)); }
  int posted(int message) const {
    int n = 0;
    for (int m : info.current_message_list) n += m == message;
    return n;
  }
  std::vector<Larva_Brain*> live_larvae() const {
    std::vector<Larva_Brain*> found;
    for (Larva_Brain* l : scene.find_components<Larva_Brain>())
      if (!l->is_template) found.push_back(l);
    return found;
  }

  Scene scene;
  Transform* templates = nullptr;
  AntColony& colony = scene.create("colony").add_component<AntColony>();
  Info& info = scene.create("Info").add_component<Info>();
  GameObject* worker = nullptr;
  GameObject* princess = nullptr;
  GameObject* male = nullptr;
  GameObject* larva_template = nullptr;
  GameObject* egg_template = nullptr;
};

}  // namespace myrmex::test
