#include "render/gl_renderer.h"

#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "render/shaders.h"

namespace myrmex::render {

// Instances go to the GPU exactly as they are laid out here.
static_assert(sizeof(Instance) == sizeof(float) * (16 + 4 + kPoseChannels));
static_assert(offsetof(Instance, colour) == sizeof(float) * 16);
static_assert(offsetof(Instance, pose) == sizeof(float) * 20);
static_assert(sizeof(Vertex) == sizeof(float) * 10);

namespace {

GLint uniform(GLuint program, const char* name) {
  return glGetUniformLocation(program, name);
}

void set_vec3(GLuint program, const char* name, Vec3 v) {
  glUniform3fv(uniform(program, name), 1, glm::value_ptr(v));
}

void float_attribute(GLuint location, int components, size_t stride, size_t offset,
                     bool per_instance) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                        reinterpret_cast<const void*>(offset));
  glVertexAttribDivisor(location, per_instance ? 1 : 0);
}

}  // namespace

GlRenderer::GlRenderer()
    : mesh_program_(build_program(shaders::kMeshVertex, shaders::kMeshFragment)),
      sky_program_(build_program(shaders::kSkyVertex, shaders::kSkyFragment)),
      sky_vao_(make_vertex_array()) {}

MeshId GlRenderer::add_mesh(const std::string& name, const MeshData& mesh, float gloss) {
  return upload(name, mesh, {}, gloss);
}

MeshId GlRenderer::add_model(const std::string& name, const JointedModel& model, float gloss) {
  return upload(name, model.mesh, model.joints, gloss);
}

MeshId GlRenderer::find(const std::string& name) const {
  auto it = names_.find(name);
  return it == names_.end() ? -1 : it->second;
}

MeshId GlRenderer::upload(const std::string& name, const MeshData& mesh,
                          const std::vector<Joint>& joints, float gloss) {
  MeshId id = find(name);
  if (id < 0) {
    id = static_cast<MeshId>(meshes_.size());
    meshes_.emplace_back();
    names_[name] = id;
  }
  GpuMesh& gpu = meshes_[static_cast<size_t>(id)];
  gpu = GpuMesh{};
  gpu.vao = make_vertex_array();
  gpu.vertices = make_buffer();
  gpu.indices = make_buffer();
  gpu.instance_buffer = make_buffer();
  gpu.index_count = static_cast<GLsizei>(mesh.indices.size());
  gpu.gloss = gloss;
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
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.id());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.instance_buffer.id());
  for (GLuint column = 0; column < 4; ++column)
    float_attribute(4 + column, 4, sizeof(Instance),
                    offsetof(Instance, model) + column * 4 * sizeof(float), true);
  float_attribute(8, 4, sizeof(Instance), offsetof(Instance, colour), true);
  for (GLuint part = 0; part < 4; ++part)
    float_attribute(9 + part, 4, sizeof(Instance),
                    offsetof(Instance, pose) + part * 4 * sizeof(float), true);
  glBindVertexArray(0);
  return id;
}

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

FrameStats GlRenderer::draw(const CameraView& camera, const Lighting& lighting, int width,
                            int height) {
  FrameStats stats;
  glViewport(0, 0, width, height);
  glClearColor(lighting.sky_horizon.r, lighting.sky_horizon.g, lighting.sky_horizon.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const Mat4 view_projection = camera.projection * camera.view;

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(sky_program_.id());
  set_environment_uniforms(sky_program_.id(), lighting);
  glUniformMatrix4fv(uniform(sky_program_.id(), "u_inverse_view_projection"), 1, GL_FALSE,
                     glm::value_ptr(glm::inverse(view_projection)));
  set_vec3(sky_program_.id(), "u_camera_position", camera.position);
  glBindVertexArray(sky_vao_.id());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.draw_calls;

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
  glUniform1f(uniform(program, "u_light_intensity"), lighting.light_intensity);
  set_vec3(program, "u_ambient_colour", lighting.ambient_colour);
  // Without fog the ramp starts beyond anything the camera can see.
  const float fog_end = lighting.fog ? camera.far_clip : camera.far_clip * 1e4f;
  glUniform1f(uniform(program, "u_fog_start"), fog_end * lighting.fog_start_fraction);
  glUniform1f(uniform(program, "u_fog_end"), fog_end);
  const GLint gloss = uniform(program, "u_gloss");
  const GLint joint_count = uniform(program, "u_joint_count");
  const GLint joint_pivot = uniform(program, "u_joint_pivot");
  const GLint joint_first = uniform(program, "u_joint_first");
  const GLint joint_second = uniform(program, "u_joint_second");

  for (GpuMesh& mesh : meshes_) {
    if (mesh.instances.empty()) continue;
    const auto count = static_cast<GLsizei>(mesh.joint_pivot.size());
    glUniform1i(joint_count, count);
    if (count > 0) {
      glUniform4fv(joint_pivot, count, glm::value_ptr(mesh.joint_pivot[0]));
      glUniform4fv(joint_first, count, glm::value_ptr(mesh.joint_first[0]));
      glUniform4fv(joint_second, count, glm::value_ptr(mesh.joint_second[0]));
    }
    glUniform1f(gloss, mesh.gloss);
    glBindVertexArray(mesh.vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instance_buffer.id());
    const auto bytes = static_cast<GLsizeiptr>(mesh.instances.size() * sizeof(Instance));
    if (mesh.instances.size() > mesh.instance_capacity)
      mesh.instance_capacity = mesh.instances.size() * 2;
    // Fresh storage each frame, so the driver need not wait for the previous frame's draw.
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.instance_capacity * sizeof(Instance)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, mesh.instances.data());
    glDrawElementsInstanced(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(mesh.instances.size()));
    ++stats.draw_calls;
    stats.instances += static_cast<int>(mesh.instances.size());
    stats.triangles +=
        static_cast<int64_t>(mesh.index_count / 3) * static_cast<int64_t>(mesh.instances.size());
    mesh.instances.clear();
  }
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  return stats;
}

}  // namespace myrmex::render
