#pragma once
// Engine-wide services (input, settings, data folder, audio device) by type. A scene that
// belongs to an Engine uses the engine's; a scene standing alone keeps its own.
// A service with a `begin_frame(float dt)` member is called at the start of every frame, before
// the fixed steps (input uses it to publish the events that arrived since the last frame).

#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/type_lookup.h"

namespace myrmex {

class Services {
 public:
  // The service of type T, default-constructed on first use.
  template <class T>
  T& get() {
    if (T* found = find<T>()) return *found;
    auto service = std::make_shared<T>();
    watch_frames(*service);
    T& ref = *service;
    items_.push_back({&typeid(T), std::move(service)});
    return ref;
  }
  template <class T>
  T* find() const {
    const Item* item = find_item(typeid(T));
    return item ? static_cast<T*>(item->service.get()) : nullptr;
  }
  template <class T>
  T& set(std::shared_ptr<T> service) {
    T& ref = *service;
    std::erase_if(frame_hooks_, [&](const FrameHook& h) { return h.type == typeid(T); });
    watch_frames(ref);
    if (Item* item = find_item(typeid(T)))
      item->service = std::move(service);
    else
      items_.push_back({&typeid(T), std::move(service)});
    return ref;
  }

  void begin_frame(float dt) {
    for (auto& hook : frame_hooks_) hook.call(dt);
  }

 private:
  struct FrameHook {
    std::type_index type;
    std::function<void(float)> call;
  };
  template <class T>
  void watch_frames(T& service) {
    if constexpr (requires(T & t, float dt) { t.begin_frame(dt); })
      frame_hooks_.push_back({typeid(T), [&service](float dt) { service.begin_frame(dt); }});
  }

  // A handful of services, asked for many times a frame (a camera asks for the screen on every
  // visibility test): a short list scanned by type beats hashing the type's name.
  struct Item {
    const std::type_info* type;
    std::shared_ptr<void> service;
  };
  Item* find_item(const std::type_info& type) const {
    const auto it = find_by_type(items_, type, [](const Item& item) { return item.type; });
    return it == items_.end() ? nullptr : const_cast<Item*>(&*it);
  }

  std::vector<FrameHook> frame_hooks_;
  std::vector<Item> items_;
};

}  // namespace myrmex
