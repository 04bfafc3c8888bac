/*
 * Turns a triangle mesh into Bullet shapes: a triangle tree for plain colliders and a convex hull
 * for rigid bodies. Both builders check the mesh first and fall back to an empty shape, so a
 * missing mesh or an out-of-range index collides with nothing. The triangle shape owns its scaled
 * copy of the data, which must outlive it because Bullet keeps pointers into that copy.
 */
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <bit>

#include "engine/physics/collider.h"

namespace myrmex {

namespace {

bool has_triangles(const TriangleMesh* mesh) {
  if (!mesh || mesh->indices.size() < 3 || mesh->vertices.empty()) return false;
  for (uint32_t i : mesh->indices)
    if (i >= mesh->vertices.size()) return false;
  return true;
}

// Bullet reads triangle data in place, so the shape keeps its own scaled copy.
struct ScaledMeshData {
  ScaledMeshData(const TriangleMesh& mesh, Vec3 scale)
      : indices(mesh.indices.begin(), mesh.indices.end()) {
    // A trailing partial triangle is dropped: 7 indices become 6 and make 2 triangles.
    indices.resize(indices.size() - indices.size() % 3);
    vertices.reserve(mesh.vertices.size() * 3);
    for (Vec3 v : mesh.vertices) {
      v *= scale;
      vertices.insert(vertices.end(), {v.x, v.y, v.z});
    }
    // The part stores raw pointers into both vectors, so they must be full by now and not be
    // resized afterwards.
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(mesh.vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    array.addIndexedMesh(part, PHY_INTEGER);
  }
  std::vector<int> indices;
  std::vector<float> vertices;
  btTriangleIndexVertexArray array;
};

struct ScaledMeshHolder {
  explicit ScaledMeshHolder(std::unique_ptr<ScaledMeshData> d) : data(std::move(d)) {}
  std::unique_ptr<ScaledMeshData> data;
};

// Base order matters: the holder comes first so that the copy exists when Bullet's constructor
// builds its tree from it, and is destroyed only after the Bullet shape.
class OwnedMeshShape : private ScaledMeshHolder, public btBvhTriangleMeshShape {
 public:
  OwnedMeshShape(const TriangleMesh& mesh, Vec3 scale)
      : ScaledMeshHolder(std::make_unique<ScaledMeshData>(mesh, scale)),
        btBvhTriangleMeshShape(&data->array, true, true) {}
};

}  // namespace

std::unique_ptr<btCollisionShape> MeshCollider::build_shape(Vec3 scale) const {
  if (!has_triangles(mesh.get())) return std::make_unique<btEmptyShape>();
  return std::make_unique<OwnedMeshShape>(*mesh, scale);
}

std::unique_ptr<btCollisionShape> MeshCollider::build_body_shape(Vec3 scale) const {
  if (!has_triangles(mesh.get())) return std::make_unique<btEmptyShape>();
  auto hull = std::make_unique<btConvexHullShape>();
  for (Vec3 v : mesh->vertices)
    hull->addPoint(btVector3(v.x * scale.x, v.y * scale.y, v.z * scale.z), false);
  // Each addPoint call skipped the bounds update, so it is done once here.
  hull->recalcLocalAabb();
  return hull;
}

uint64_t MeshCollider::shape_revision() const {
  // Mixing in the pointer makes a direct assignment to mesh show up as a new revision, even
  // without shape_changed.
  return Collider::shape_revision() ^
         (static_cast<uint64_t>(std::bit_cast<uintptr_t>(mesh.get())) << 1);
}

Bounds MeshCollider::local_bounds(Vec3 scale) const {
  if (!mesh || mesh->vertices.empty()) return {};
  Bounds b{mesh->vertices.front() * scale, mesh->vertices.front() * scale};
  for (Vec3 v : mesh->vertices) b.encapsulate(v * scale);
  return b;
}

}  // namespace myrmex
