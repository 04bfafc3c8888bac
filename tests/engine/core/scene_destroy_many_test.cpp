// Destroying a few objects among many: exactly those go, with their children, and every other
// object keeps its hooks in creation order.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "engine/core/scene.h"

namespace myrmex {
namespace {

// Writes its number into a shared log at every update, late update and fixed update.
class Counter : public ComponentOf<Counter> {
 public:
  std::vector<int>* log = nullptr;
  int number = 0;
  void update() override { log->push_back(number); }
  void late_update() override { log->push_back(-number); }
  void fixed_update() override { log->push_back(100000 + number); }
};

TEST(SceneDestroyMany, OnlyTheDestroyedGoAndTheRestKeepTheirOrder) {
  constexpr int kCount = 600;
  struct Case {
    const char* label;
    std::function<bool(int)> doomed;
  };
  const Case cases[] = {
      {"the first", [](int i) { return i == 0; }},
      {"the last", [](int i) { return i == kCount - 1; }},
      {"every seventh", [](int i) { return i % 7 == 3; }},
      {"all but one", [](int i) { return i != 250; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<int> log;
    Scene scene;
    std::vector<GameObject*> objects;
    for (int i = 0; i < kCount; ++i) {
      // every object carries a child with a counter of its own, and a second component
      GameObject& o = scene.create(std::string("o").append(std::to_string(i)));
      auto& counter = o.add_component<Counter>();
      counter.log = &log;
      counter.number = 2 * i + 1;
      GameObject& child = scene.create("child", &o.transform());
      auto& inner = child.add_component<Counter>();
      inner.log = &log;
      inner.number = 2 * i + 2;
      objects.push_back(&o);
    }
    scene.frame(1.f / 50.f);
    std::vector<Ref<GameObject>> refs(objects.begin(), objects.end());
    std::set<int> gone;
    for (int i = 0; i < kCount; ++i)
      if (c.doomed(i)) {
        scene.destroy(*objects[static_cast<size_t>(i)]);
        gone.insert(2 * i + 1);
        gone.insert(2 * i + 2);
      }
    scene.frame(1.f / 50.f);
    log.clear();
    scene.frame(1.f / 50.f);

    std::vector<int> expected_updates;
    for (int n = 1; n <= 2 * kCount; ++n)
      if (!gone.count(n)) expected_updates.push_back(n);
    std::vector<int> fixed, updates, late;
    for (int entry : log) {
      if (entry >= 100000)
        fixed.push_back(entry - 100000);
      else if (entry > 0)
        updates.push_back(entry);
      else
        late.push_back(-entry);
    }
    EXPECT_EQ(updates, expected_updates);
    EXPECT_EQ(late, expected_updates);
    EXPECT_EQ(fixed, expected_updates);
    for (int i = 0; i < kCount; ++i)
      ASSERT_EQ(static_cast<bool>(refs[static_cast<size_t>(i)]), !c.doomed(i)) << i;
    EXPECT_EQ(scene.object_count(), expected_updates.size());
    EXPECT_EQ(scene.find_components<Counter>().size(), expected_updates.size());
  }
}

}  // namespace
}  // namespace myrmex
