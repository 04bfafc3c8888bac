#pragma once
// Sprites made by scene code (the icons of the panels), by name: small RGBA images. An Image
// whose `sprite` names an entry here is drawn with it, tinted by its colour. An engine service.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace myrmex {

struct SpriteImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // rows from the top, 4 bytes a pixel
};

class SpriteLibrary {
 public:
  void add(std::string name, std::shared_ptr<const SpriteImage> image) {
    sprites_[std::move(name)] = std::move(image);
    ++revision_;
  }
  std::shared_ptr<const SpriteImage> find(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& [name, image] : sprites_) all.push_back(name);
    return all;
  }
  uint64_t revision() const { return revision_; }

 private:
  std::map<std::string, std::shared_ptr<const SpriteImage>, std::less<>> sprites_;
  uint64_t revision_ = 0;
};

}  // namespace myrmex
