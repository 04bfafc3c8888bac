#pragma once
// The GL renderer: a library of meshes on the GPU, one instance batch per mesh drawn with a
// single instanced call, a sky gradient behind everything, a directional light with hemisphere
// ambient, shadows of the directional light over the area in front of the camera (a depth map
// drawn from the light), and fog that fades to the sky at the far clip. Needs a current GL 3.3
// context.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/creature_model.h"
#include "render/gl_objects.h"
#include "render/mesh_data.h"

namespace myrmex::render {

using MeshId = int;

struct Instance {
  Mat4 model{1.f};
  Vec4 colour{1.f};
  PoseChannels pose{};  // only read by jointed meshes
};

struct CameraView {
  Mat4 view{1.f};
  Mat4 projection{1.f};
  Vec3 position{0.f};
  Vec3 forward{0.f, 0.f, 1.f};
  float far_clip = 1000.f;
  // Trees and bushes within `plants_clear_radius` of the ground line from the camera to this
  // point are not drawn (0: all are).
  Vec3 plants_clear_to{0.f};
  float plants_clear_radius = 0.f;
};

struct Lighting {
  Vec3 sky_zenith{0.33f, 0.55f, 0.86f};
  Vec3 sky_horizon{0.78f, 0.86f, 0.92f};
  Vec3 sky_ground{0.55f, 0.5f, 0.42f};      // below the horizon
  Vec3 light_direction{0.35f, 0.8f, 0.3f};  // towards the light
  Vec3 light_colour{1.f, 0.96f, 0.88f};
  float light_intensity = 1.f;
  Vec3 ambient_colour{0.42f, 0.44f, 0.48f};
  bool fog = true;
  float fog_start_fraction = 0.35f;  // of the far clip; full fog at the far clip
  // Shadows cover a square of about this many metres in front of the camera; 0 turns them off.
  float shadow_distance = 0.f;
  int shadow_resolution = 2048;
};

// Where the light's depth map looks: a view-projection from the light onto the square of
// `distance` metres in front of the camera, snapped to whole texels so that shadows do not
// shimmer as the camera moves.
Mat4 shadow_view_projection(const CameraView& camera, Vec3 towards_light, float distance,
                            int resolution);

struct FrameStats {
  int draw_calls = 0;
  int instances = 0;
  int64_t triangles = 0;
  int64_t shadow_triangles = 0;  // drawn into the depth map
};

class GlRenderer {
 public:
  GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Uploads a mesh (and its joints, for a jointed model) under a name; a name used again
  // replaces the old mesh.
  MeshId add_mesh(const std::string& name, const MeshData& mesh, float gloss = 0.f);
  // Ground-like meshes (the terrain) receive shadows but need not draw into the depth map.
  void set_casts_shadows(MeshId mesh, bool casts);
  MeshId add_model(const std::string& name, const JointedModel& model, float gloss = 0.f);
  // The depth map is drawn with `coarser`'s triangles for instances of `mesh` (a cut of the same
  // jointed model): a shadow shows little of the detail.
  void set_shadow_cut(MeshId mesh, MeshId coarser);
  // -1 when no mesh has that name.
  MeshId find(const std::string& name) const;
  int64_t triangle_count(MeshId mesh) const {
    return meshes_.at(static_cast<size_t>(mesh)).index_count / 3;
  }
  // Of a jointed model: the height of its back (see JointedModel).
  float back_height(MeshId mesh) const { return meshes_.at(static_cast<size_t>(mesh)).back_height; }

  // Instances gathered for the next draw; cleared by draw().
  void submit(MeshId mesh, const Instance& instance);
  std::vector<Instance>& batch(MeshId mesh) {
    return meshes_.at(static_cast<size_t>(mesh)).instances;
  }
  void discard_batches();

  // Draws into the bound framebuffer's viewport of `width` × `height` pixels.
  FrameStats draw(const CameraView& camera, const Lighting& lighting, int width, int height);

 private:
  struct GpuMesh {
    GlVertexArray vao;
    GlBuffer vertices;
    GlBuffer indices;
    GlBuffer instance_buffer;
    GLsizei index_count = 0;
    size_t instance_capacity = 0;
    std::vector<Vec4> joint_pivot, joint_first, joint_second;
    float gloss = 0.f;
    bool casts_shadows = true;
    MeshId shadow_cut = -1;    // drawn with this mesh's triangles into the depth map
    GlVertexArray shadow_vao;  // its vertices with this mesh's instances; made when first drawn
    float back_height = 0.f;
    std::vector<Instance> instances;
  };
  MeshId upload(const std::string& name, const MeshData& mesh, const std::vector<Joint>& joints,
                float gloss);
  void set_environment_uniforms(GLuint program, const Lighting& lighting);
  // Draws every non-empty batch, then runs `draw_one(mesh, triangles of each instance)`.
  template <class DrawOne>
  void for_each_batch(GLuint program, bool shadow_casters_only, DrawOne draw_one);
  // Returns the triangles drawn.
  int64_t draw_shadow_map(const Mat4& light_view_projection, int resolution);
  void bind_shadow_geometry(GpuMesh& mesh);
  void order_nearest_first(std::vector<Instance>& instances, Vec3 eye);
  void ensure_shadow_target(int resolution);

  GlProgram mesh_program_;
  GlProgram depth_program_;
  GlProgram sky_program_;
  GlFramebuffer shadow_framebuffer_;
  GlTexture shadow_texture_;
  int shadow_resolution_ = 0;
  GlVertexArray sky_vao_;
  std::vector<GpuMesh> meshes_;
  std::unordered_map<std::string, MeshId> names_;
  // Storage of order_nearest_first, kept from frame to frame.
  std::vector<uint8_t> order_metres_;
  std::vector<Instance> order_scratch_;
};

}  // namespace myrmex::render
