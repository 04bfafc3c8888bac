#pragma once
// ActionList: the actions a widget runs (a button's click, a slider's change). Actions may be
// added, removed one by one, or all replaced. An action added with an owner is skipped and
// dropped once the owner is gone, so a panel destroyed with a button still wired to it is safe.
// An action may change the list it runs from: a run always uses the actions present when it
// began, minus the ones removed meanwhile. Copying a widget copies its actions as they are.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace myrmex {

using ActionId = uint32_t;

template <class... Args>
class ActionList {
 public:
  using Action = std::function<void(Args...)>;

  ActionId add(Action action) { return push(std::move(action), false, {}); }
  ActionId add(Component& owner, Action action) {
    return push(std::move(action), true, Ref<Component>(owner));
  }
  void remove(ActionId id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }
  void clear() { entries_.clear(); }
  // Replaces every action by this one.
  ActionId set(Action action) {
    clear();
    return add(std::move(action));
  }
  ActionId set(Component& owner, Action action) {
    clear();
    return add(owner, std::move(action));
  }
  size_t size() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.live(); }));
  }
  bool empty() const { return size() == 0; }

  void invoke(Args... args) {
    std::erase_if(entries_, [](const Entry& e) { return !e.live(); });
    std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) {
      bool still_there = std::any_of(entries_.begin(), entries_.end(),
                                     [&](const Entry& x) { return x.id == e.id; });
      if (still_there && e.live()) e.action(args...);
    }
  }

 private:
  struct Entry {
    ActionId id;
    Action action;
    bool owned;
    Ref<Component> owner;
    bool live() const { return !owned || static_cast<bool>(owner); }
  };
  ActionId push(Action action, bool owned, Ref<Component> owner) {
    entries_.push_back({next_id_, std::move(action), owned, owner});
    return next_id_++;
  }

  std::vector<Entry> entries_;
  ActionId next_id_ = 1;
};

}  // namespace myrmex
