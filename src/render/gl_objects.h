#pragma once
// Owning handles for OpenGL objects (move-only; deleted with the object) and shader building.
// All of them need the GL context current when created and destroyed.

#include <epoxy/gl.h>

#include <string>
#include <utility>

namespace myrmex::render {

template <void (*Delete)(GLuint)>
class GlHandle {
 public:
  GlHandle() = default;
  explicit GlHandle(GLuint id) : id_(id) {}
  ~GlHandle() { reset(); }
  GlHandle(GlHandle&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  GlHandle& operator=(GlHandle&& other) noexcept {
    if (this != &other) {
      reset();
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  GlHandle(const GlHandle&) = delete;
  GlHandle& operator=(const GlHandle&) = delete;

  GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void reset() {
    if (id_ != 0) Delete(id_);
    id_ = 0;
  }

 private:
  GLuint id_ = 0;
};

namespace gl_delete {
void buffer(GLuint id);
void vertex_array(GLuint id);
void program(GLuint id);
void texture(GLuint id);
void framebuffer(GLuint id);
void renderbuffer(GLuint id);
}  // namespace gl_delete

using GlBuffer = GlHandle<gl_delete::buffer>;
using GlVertexArray = GlHandle<gl_delete::vertex_array>;
using GlProgram = GlHandle<gl_delete::program>;
using GlTexture = GlHandle<gl_delete::texture>;
using GlFramebuffer = GlHandle<gl_delete::framebuffer>;
using GlRenderbuffer = GlHandle<gl_delete::renderbuffer>;

GlBuffer make_buffer();
GlVertexArray make_vertex_array();

// Compiles and links a program; throws std::runtime_error with the driver's log on failure.
GlProgram build_program(const std::string& vertex_source, const std::string& fragment_source);

}  // namespace myrmex::render
