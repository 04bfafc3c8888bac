#pragma once
// Engine-wide services (input, settings, data folder, audio device) by type. A scene that
// belongs to an Engine uses the engine's; a scene standing alone keeps its own.
// A service with a `begin_frame(float dt)` member is called at the start of every frame, before
// the fixed steps (input uses it to publish the events that arrived since the last frame).

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace myrmex {

class Services {
 public:
  // The service of type T, default-constructed on first use.
  template <class T>
  T& get() {
    auto it = items_.find(typeid(T));
    if (it == items_.end()) {
      auto service = std::make_shared<T>();
      watch_frames(*service);
      it = items_.emplace(typeid(T), std::move(service)).first;
    }
    return *static_cast<T*>(it->second.get());
  }
  template <class T>
  T* find() const {
    auto it = items_.find(typeid(T));
    return it == items_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  T& set(std::shared_ptr<T> service) {
    T& ref = *service;
    std::erase_if(frame_hooks_, [&](const FrameHook& h) { return h.type == typeid(T); });
    watch_frames(ref);
    items_[typeid(T)] = std::move(service);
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

  std::vector<FrameHook> frame_hooks_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> items_;
};

}  // namespace myrmex
