/*
 * Draws queued instances of named meshes with a shadow pass, a colour pass and a sky. Meshes are
 * uploaded into meshes_, and the index there is the id under which callers submit instances. draw
 * sorts and uploads each batch, renders the shadow casters into a depth map seen from the light,
 * draws the batches again in colour with that map bound, empties them and fills the remaining
 * background. Both passes read the same instance buffers through for_each_batch, so the upload has
 * to come first.
 */
#include "render/gl_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include <glm/exponential.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/shaders.h"

namespace myrmex::render {

// Instances go to the GPU exactly as they are laid out here.
static_assert(sizeof(Instance) == sizeof(float) * (16 + 4 + kPoseChannels));
// The attribute offsets rest on this layout: 16 floats of matrix, 4 of colour, then the pose, with
// no padding. A new field has to be matched in instance_attributes and in the shaders.
static_assert(offsetof(Instance, colour) == sizeof(float) * 16);
static_assert(offsetof(Instance, pose) == sizeof(float) * 20);
static_assert(sizeof(Vertex) == sizeof(float) * 11);

namespace {

// Yields -1 for a name the program does not use, and GL ignores values set at -1, so one setter
// can serve programs with different uniforms.
GLint uniform(GLuint program, const char* name) {
  return glGetUniformLocation(program, name);
}

void set_vec3(GLuint program, const char* name, Vec3 v) {
  glUniform3fv(uniform(program, name), 1, glm::value_ptr(v));
}

// Records the buffer now bound to GL_ARRAY_BUFFER in the bound vertex array, so both must be bound
// first. A divisor of 1 steps once per instance, 0 once per vertex.
void float_attribute(GLuint location, int components, size_t stride, size_t offset,
                     bool per_instance) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                        reinterpret_cast<const void*>(offset));
  glVertexAttribDivisor(location, per_instance ? 1 : 0);
}

// An instance's placement, colour (when asked for) and pose, from the bound array buffer.
void instance_attributes(bool colour) {
  // An attribute holds at most four floats, so the matrix takes locations 4 to 7, one per column,
  // and the pose 9 to 12. Column 2 starts 2 * 4 * 4 = 32 bytes into the model.
  for (GLuint column = 0; column < 4; ++column)
    float_attribute(4 + column, 4, sizeof(Instance),
                    offsetof(Instance, model) + column * 4 * sizeof(float), true);
  if (colour) float_attribute(8, 4, sizeof(Instance), offsetof(Instance, colour), true);
  for (GLuint part = 0; part < 4; ++part)
    float_attribute(9 + part, 4, sizeof(Instance),
                    offsetof(Instance, pose) + part * 4 * sizeof(float), true);
}

}  // namespace

GlRenderer::GlRenderer()
    : mesh_program_(build_program(shaders::kMeshVertex, shaders::kMeshFragment)),
      depth_program_(build_program(shaders::kMeshVertex, shaders::kDepthFragment)),
      sky_program_(build_program(shaders::kSkyVertex, shaders::kSkyFragment)),
      sky_vao_(make_vertex_array()) {}

MeshId GlRenderer::add_mesh(const std::string& name, const MeshData& mesh, float gloss) {
  return upload(name, mesh, {}, gloss);
}

MeshId GlRenderer::add_model(const std::string& name, const JointedModel& model, float gloss) {
  const MeshId id = upload(name, model.mesh, model.joints, gloss);
  // Set after upload, which resets the whole entry.
  meshes_[static_cast<size_t>(id)].back_height = model.back_height;
  return id;
}

MeshId GlRenderer::find(const std::string& name) const {
  auto it = names_.find(name);
  return it == names_.end() ? -1 : it->second;
}

// Fills a new entry or refills the one already under this name, so a mesh loaded again keeps its
// id and the ids callers hold still fit. Assigning an empty GpuMesh frees the old buffers through
// their handles; the shadow cut is carried across by hand.
MeshId GlRenderer::upload(const std::string& name, const MeshData& mesh,
                          const std::vector<Joint>& joints, float gloss) {
  MeshId id = find(name);
  if (id < 0) {
    id = static_cast<MeshId>(meshes_.size());
    meshes_.emplace_back();
    names_[name] = id;
  }
  GpuMesh& gpu = meshes_[static_cast<size_t>(id)];
  const MeshId shadow_cut = gpu.shadow_cut;
  gpu = GpuMesh{};
  gpu.shadow_cut = shadow_cut;
  // Depth-map geometry made from the old buffers is made again from the new ones.
  for (GpuMesh& other : meshes_)
    if (other.shadow_cut == id) other.shadow_vao = GlVertexArray();
  gpu.vao = make_vertex_array();
  gpu.vertices = make_buffer();
  gpu.indices = make_buffer();
  gpu.instance_buffer = make_buffer();
  gpu.index_count = static_cast<GLsizei>(mesh.indices.size());
  gpu.gloss = gloss;
  // Joints past kMaxJoints are dropped. An axis goes into xyz and its channel number, as a float,
  // into w.
  for (size_t i = 0; i < joints.size() && i < static_cast<size_t>(kMaxJoints); ++i) {
    const Joint& j = joints[i];
    gpu.joint_pivot.emplace_back(j.pivot, 0.f);
    gpu.joint_first.emplace_back(j.first_axis, static_cast<float>(j.first_channel));
    gpu.joint_second.emplace_back(j.second_axis, static_cast<float>(j.second_channel));
  }

  glBindVertexArray(gpu.vao.id());
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  float_attribute(0, 3, sizeof(Vertex), offsetof(Vertex, position), false);
  float_attribute(1, 3, sizeof(Vertex), offsetof(Vertex, normal), false);
  float_attribute(2, 3, sizeof(Vertex), offsetof(Vertex, colour), false);
  float_attribute(3, 1, sizeof(Vertex), offsetof(Vertex, joint), false);
  float_attribute(13, 1, sizeof(Vertex), offsetof(Vertex, tint), false);
  // The index binding is part of the vertex array's state, so it must happen while gpu.vao is
  // bound. The instance buffer has no storage yet; draw provides it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.id());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.instance_buffer.id());
  instance_attributes(true);
  glBindVertexArray(0);
  return id;
}

// Orders a batch by whole metres from the eye, nearest first (the depth test needs no finer
// order), keeping the order within each metre.
void GlRenderer::order_nearest_first(std::vector<Instance>& instances, Vec3 eye) {
  if (instances.size() < 2) return;
  // A counting sort with one bucket per metre, so the cost grows only in step with the batch. With
  // 256 buckets a bucket number fits into uint8_t.
  constexpr int kMetres = 256;
  std::array<uint32_t, kMetres + 1> start{};
  order_metres_.resize(instances.size());
  for (size_t i = 0; i < instances.size(); ++i) {
    const float distance = glm::length(Vec3(instances[i].model[3]) - eye);
    // Far away (or not a number): last.
    const float last = static_cast<float>(kMetres - 1);
    // A distance of 3.7 goes to bucket 3, anything from 255 up to bucket 255. The comparison is
    // false for NaN, so the cast never sees a value it cannot hold.
    const auto metre = static_cast<uint8_t>(distance < last ? distance : last);
    order_metres_[i] = metre;
    // Counting one slot up turns the sums below into starting positions: metres 5, 2, 5 give
    // start[2] = 0 and start[5] = 1, so the batch comes out as 2, 5, 5.
    ++start[metre + 1u];
  }
  for (int m = 0; m < kMetres; ++m) start[m + 1] += start[m];
  order_scratch_.resize(instances.size());
  for (size_t i = 0; i < instances.size(); ++i)
    order_scratch_[start[order_metres_[i]]++] = instances[i];
  // The swap leaves the batch's old storage in the scratch vector for the next batch to reuse.
  instances.swap(order_scratch_);
}

// Queues one instance for the next draw. The -1 that find gives for an unknown name becomes a huge
// index here, and at() throws std::out_of_range.
void GlRenderer::submit(MeshId mesh, const Instance& instance) {
  meshes_.at(static_cast<size_t>(mesh)).instances.push_back(instance);
}

void GlRenderer::discard_batches() {
  for (GpuMesh& mesh : meshes_) mesh.instances.clear();
}

void GlRenderer::set_environment_uniforms(GLuint program, const Lighting& lighting) {
  set_vec3(program, "u_sky_zenith", lighting.sky_zenith);
  set_vec3(program, "u_sky_horizon", lighting.sky_horizon);
  set_vec3(program, "u_sky_ground", lighting.sky_ground);
  set_vec3(program, "u_light_direction", math::normalized(lighting.light_direction));
  set_vec3(program, "u_light_colour", lighting.light_colour);
}

// Views the scene from the light through an orthographic box, distance wide and high, around a
// point ahead of the camera. With distance 40 the centre lies 20 * 0.8 = 16 ahead, so for a camera
// looking along z under an overhead light the box reaches from about 4 behind it to 36 in front.
Mat4 shadow_view_projection(const CameraView& camera, Vec3 towards_light, float distance,
                            int resolution) {
  const Vec3 l = math::normalized(towards_light);
  const float half = distance * 0.5f;
  // The square's centre lies ahead of the camera on the level of its feet.
  Vec3 ahead = camera.forward;
  ahead.y = 0.f;
  // A camera looking straight up or down has no level direction, and normalising a zero vector
  // would give NaN, so +z stands in.
  ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : Vec3(0.f, 0.f, 1.f);
  const Vec3 centre = camera.position + ahead * (half * 0.8f);
  // lookAt needs an up vector that is not parallel to the line of sight, so a light within about 8
  // degrees of the vertical uses z instead of y.
  const Vec3 up = std::abs(l.y) > 0.99f ? Vec3(0.f, 0.f, 1.f) : Vec3(0.f, 1.f, 0.f);
  Mat4 view = glm::lookAt(centre + l * (distance * 2.f), centre, up);
  // Whole-texel steps of the centre keep the depth map from crawling.
  const float texel = distance / static_cast<float>(std::max(resolution, 1));
  const Vec4 origin = view * Vec4(centre, 1.f);
  const Vec2 snapped = glm::floor(Vec2(origin) / texel) * texel;
  view = glm::translate(Mat4(1.f), Vec3(snapped - Vec2(origin), 0.f)) * view;
  // The eye stands 2 * distance from the centre and the far plane at 4 * distance, so the depth
  // range reaches equally far to both sides of the centre: 80 each way for a distance of 40.
  const Mat4 projection = glm::ortho(-half, half, -half, half, 0.f, distance * 4.f);
  return projection * view;
}

// Keeps the depth texture until another resolution is asked for; assigning the new handles then
// deletes the old objects. When it builds, it leaves its own framebuffer bound.
void GlRenderer::ensure_shadow_target(int resolution) {
  if (shadow_resolution_ == resolution && shadow_framebuffer_) return;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  shadow_texture_ = GlTexture(texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, resolution, resolution, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // Comparison sampling with linear filtering gives 2x2 filtered shadow tests for free.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A sample now returns the result of a comparison instead of a depth: a reference of 0.4 against
  // a stored 0.5 passes, 0.6 fails.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  shadow_framebuffer_ = GlFramebuffer(framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
  // With no colour attachment, the colour buffers must be switched off, or some drivers count the
  // framebuffer as incomplete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  shadow_resolution_ = resolution;
}

void GlRenderer::set_casts_shadows(MeshId mesh, bool casts) {
  meshes_.at(static_cast<size_t>(mesh)).casts_shadows = casts;
}

// Lets a mesh cast its shadow with the geometry of another; -1 or the mesh itself means its own.
// The vertex array is dropped because it points at the previous cut's buffers, and the next shadow
// pass makes a new one.
void GlRenderer::set_shadow_cut(MeshId mesh, MeshId coarser) {
  GpuMesh& gpu = meshes_.at(static_cast<size_t>(mesh));
  if (gpu.shadow_cut == coarser) return;
  gpu.shadow_cut = coarser == mesh ? -1 : coarser;
  gpu.shadow_vao = GlVertexArray();
}

// Joins the vertices and indices of the cut with the instances of the mesh itself. The vertex
// array is built on first use and kept until upload or set_shadow_cut drops it. Needs shadow_cut
// to be set, as -1 would make at() throw.
void GlRenderer::bind_shadow_geometry(GpuMesh& mesh) {
  if (mesh.shadow_vao.id() == 0) {
    const GpuMesh& cut = meshes_.at(static_cast<size_t>(mesh.shadow_cut));
    mesh.shadow_vao = make_vertex_array();
    glBindVertexArray(mesh.shadow_vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, cut.vertices.id());
    float_attribute(0, 3, sizeof(Vertex), offsetof(Vertex, position), false);
    float_attribute(3, 1, sizeof(Vertex), offsetof(Vertex, joint), false);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cut.indices.id());
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instance_buffer.id());
    instance_attributes(false);  // the depth map needs no colour
  }
  glBindVertexArray(mesh.shadow_vao.id());
}

// Issues one instanced draw for each batch that is not empty, then calls draw_one with the mesh
// and its triangle count per instance. The program must already be in use, since glUniform writes
// to the current one.
template <class DrawOne>
void GlRenderer::for_each_batch(GLuint program, bool shadow_casters_only, DrawOne draw_one) {
  const GLint gloss = uniform(program, "u_gloss");
  const GLint joint_count = uniform(program, "u_joint_count");
  const GLint joint_pivot = uniform(program, "u_joint_pivot");
  const GLint joint_first = uniform(program, "u_joint_first");
  const GLint joint_second = uniform(program, "u_joint_second");
  for (GpuMesh& mesh : meshes_) {
    if (mesh.instances.empty() || (shadow_casters_only && !mesh.casts_shadows)) continue;
    const bool coarser = shadow_casters_only && mesh.shadow_cut >= 0;
    // Joints and index count must come from the geometry that is drawn; gloss and instances stay
    // those of the submitted mesh.
    const GpuMesh& geometry = coarser ? meshes_[static_cast<size_t>(mesh.shadow_cut)] : mesh;
    const auto count = static_cast<GLsizei>(geometry.joint_pivot.size());
    glUniform1i(joint_count, count);
    // A mesh without joints has empty lists, whose element 0 must not be touched.
    if (count > 0) {
      glUniform4fv(joint_pivot, count, glm::value_ptr(geometry.joint_pivot[0]));
      glUniform4fv(joint_first, count, glm::value_ptr(geometry.joint_first[0]));
      glUniform4fv(joint_second, count, glm::value_ptr(geometry.joint_second[0]));
    }
    if (gloss >= 0) glUniform1f(gloss, mesh.gloss);
    if (coarser)
      bind_shadow_geometry(mesh);
    else
      glBindVertexArray(mesh.vao.id());
    glDrawElementsInstanced(GL_TRIANGLES, geometry.index_count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(mesh.instances.size()));
    draw_one(mesh, geometry.index_count / 3);
  }
  glBindVertexArray(0);
}

int64_t GlRenderer::draw_shadow_map(const Mat4& light_view_projection, int resolution) {
  // The scene may be going to the window or to an offscreen image, so the target is noted before
  // ensure_shadow_target can change the binding, and bound again at the end.
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  ensure_shadow_target(resolution);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_framebuffer_.id());
  glViewport(0, 0, resolution, resolution);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Thin parts (legs, blades of grass) must cast shadows from both sides.
  glDisable(GL_CULL_FACE);
  // Pushes the stored depths away from the light, further on slopes, so that rounding does not
  // make a lit surface shadow itself.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.f);
  glUseProgram(depth_program_.id());
  glUniformMatrix4fv(uniform(depth_program_.id(), "u_view_projection"), 1, GL_FALSE,
                     glm::value_ptr(light_view_projection));
  int64_t triangles = 0;
  for_each_batch(depth_program_.id(), true, [&triangles](GpuMesh& mesh, int64_t each) {
    triangles += each * static_cast<int64_t>(mesh.instances.size());
  });
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  return triangles;
}

FrameStats GlRenderer::draw(const CameraView& camera, const Lighting& lighting, int width,
                            int height) {
  FrameStats stats;
  // Every batch goes up once; fresh storage each frame, so the driver need not wait for the
  // previous frame's draws. Nearest first: what lies behind then fails the depth test before it
  // is shaded.
  for (GpuMesh& mesh : meshes_) {
    if (mesh.instances.empty()) continue;
    order_nearest_first(mesh.instances, camera.position);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instance_buffer.id());
    // Room for twice the batch: 100 instances reserve 200, and that size stays until a batch
    // exceeds it.
    if (mesh.instances.size() > mesh.instance_capacity)
      mesh.instance_capacity = mesh.instances.size() * 2;
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.instance_capacity * sizeof(Instance)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(mesh.instances.size() * sizeof(Instance)),
                    mesh.instances.data());
  }

  const bool shadows = lighting.shadow_distance > 0.f && lighting.light_intensity > 0.f;
  Mat4 light_view_projection(1.f);
  if (shadows) {
    light_view_projection = shadow_view_projection(
        camera, lighting.light_direction, lighting.shadow_distance, lighting.shadow_resolution);
    stats.shadow_triangles = draw_shadow_map(light_view_projection, lighting.shadow_resolution);
    ++stats.draw_calls;
  }

  // The shadow pass leaves its own viewport set, so the size of the real target is set after it.
  glViewport(0, 0, width, height);
  glClearColor(lighting.sky_horizon.r, lighting.sky_horizon.g, lighting.sky_horizon.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const Mat4 view_projection = camera.projection * camera.view;

  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // A mirroring view (a left-handed world seen through a right-handed eye) turns the winding of
  // every triangle on screen.
  glFrontFace(glm::determinant(glm::mat3(camera.view)) < 0.f ? GL_CW : GL_CCW);
  const GLuint program = mesh_program_.id();
  glUseProgram(program);
  set_environment_uniforms(program, lighting);
  glUniformMatrix4fv(uniform(program, "u_view_projection"), 1, GL_FALSE,
                     glm::value_ptr(view_projection));
  set_vec3(program, "u_camera_position", camera.position);
  // Worked out once here rather than for every pixel.
  auto to_linear = [](Vec3 c) { return glm::pow(glm::max(c, Vec3(0.f)), Vec3(2.2f)); };
  // The clamp at 0 matters because pow is undefined for a negative base. A channel of 0.5 becomes
  // about 0.22, which an intensity of 2 then raises to about 0.44.
  set_vec3(program, "u_light_linear", to_linear(lighting.light_colour) * lighting.light_intensity);
  set_vec3(program, "u_ambient_linear", to_linear(lighting.ambient_colour));
  // Without fog the ramp starts beyond anything the camera can see.
  const float fog_end = lighting.fog ? camera.far_clip : camera.far_clip * 1e4f;
  // With a far clip of 100 and a start fraction of 0.6 the fog runs from 60 to 100; switched off,
  // from 600000 to 1000000.
  glUniform1f(uniform(program, "u_fog_start"), fog_end * lighting.fog_start_fraction);
  glUniform1f(uniform(program, "u_fog_end"), fog_end);
  glUniform1i(uniform(program, "u_shadows"), shadows ? 1 : 0);
  glUniform1i(uniform(program, "u_shadow_map"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadow_texture_.id());
  // Depth-map coordinates: clip space -1..1 to texture space 0..1.
  const Mat4 to_texture = glm::translate(Mat4(1.f), Vec3(0.5f)) * glm::scale(Mat4(1.f), Vec3(0.5f));
  glUniformMatrix4fv(uniform(program, "u_shadow_matrix"), 1, GL_FALSE,
                     glm::value_ptr(to_texture * light_view_projection));

  for_each_batch(program, false, [&stats](GpuMesh& mesh, int64_t each) {
    ++stats.draw_calls;
    stats.instances += static_cast<int>(mesh.instances.size());
    stats.triangles += each * static_cast<int64_t>(mesh.instances.size());
  });
  // Batches last for one draw, so the next frame has to submit its instances again. This must wait
  // until both passes are done.
  for (GpuMesh& mesh : meshes_) mesh.instances.clear();
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);

  // The sky last, on the far plane, only where nothing was drawn.
  glDepthFunc(GL_LEQUAL);
  // The depth buffer was cleared to 1, the depth of the far plane, which GL_LEQUAL lets through
  // and GL_LESS would reject.
  glDepthMask(GL_FALSE);
  glUseProgram(sky_program_.id());
  set_environment_uniforms(sky_program_.id(), lighting);
  glUniformMatrix4fv(uniform(sky_program_.id(), "u_inverse_view_projection"), 1, GL_FALSE,
                     glm::value_ptr(glm::inverse(view_projection)));
  set_vec3(sky_program_.id(), "u_camera_position", camera.position);
  // sky_vao_ carries no attributes; it is bound because core OpenGL does not draw without a vertex
  // array.
  glBindVertexArray(sky_vao_.id());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  ++stats.draw_calls;
  // Must be on again before the next frame, since glClear leaves the depth buffer untouched while
  // the mask is off.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  return stats;
}

}  // namespace myrmex::render
