#pragma once
// Assets made by scene code at run time (meshes of nest pieces, icons), by name. An engine
// service: scene.service<AssetLibrary<T>>(). A name stands for one asset: the front end
// uploads what it first finds under a name, so a different asset needs a name of its own.

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace myrmex {

template <class T>
class AssetLibrary {
 public:
  void add(std::string name, std::shared_ptr<const T> asset) {
    assets_[std::move(name)] = std::move(asset);
  }
  std::shared_ptr<const T> find(std::string_view name) const {
    auto it = assets_.find(name);
    return it == assets_.end() ? nullptr : it->second;
  }

 private:
  std::map<std::string, std::shared_ptr<const T>, std::less<>> assets_;
};

}  // namespace myrmex
