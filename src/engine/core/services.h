#pragma once
// Engine-wide services (input, settings, data folder, audio device) by type. A scene that
// belongs to an Engine uses the engine's; a scene standing alone keeps its own.

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace myrmex {

class Services {
 public:
  // The service of type T, default-constructed on first use.
  template <class T>
  T& get() {
    auto it = items_.find(typeid(T));
    if (it == items_.end()) it = items_.emplace(typeid(T), std::make_shared<T>()).first;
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
    items_[typeid(T)] = std::move(service);
    return ref;
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> items_;
};

}  // namespace myrmex
