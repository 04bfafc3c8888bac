#pragma once
// Meshes made by scene code (nest pieces and other one-off geometry), by name. A renderer whose
// `mesh` names an entry here is drawn with that geometry; every other name is one of the front
// end's procedural shapes or models. An engine service: scene.service<MeshLibrary>().

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace myrmex {

struct MeshGeometry {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle, counter-clockwise seen from the front
  bool double_sided = false;      // single-sided faces can be seen through from behind
  bool ground = false;            // shaded smooth and coloured like the terrain
};

class MeshLibrary {
 public:
  void add(std::string name, std::shared_ptr<const MeshGeometry> geometry) {
    meshes_[std::move(name)] = std::move(geometry);
    ++revision_;
  }
  std::shared_ptr<const MeshGeometry> find(std::string_view name) const {
    auto it = meshes_.find(name);
    return it == meshes_.end() ? nullptr : it->second;
  }
  uint64_t revision() const { return revision_; }

 private:
  std::map<std::string, std::shared_ptr<const MeshGeometry>, std::less<>> meshes_;
  uint64_t revision_ = 0;
};

}  // namespace myrmex
