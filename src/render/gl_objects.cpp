/*
 * Creates, builds and deletes the OpenGL objects behind GlHandle. The gl_delete functions give
 * each kind of object the same one-id signature, which the handle takes as its template argument
 * and calls when it is reset or destroyed. build_program compiles both stages and links them,
 * turning a failure into an exception.
 */
#include "render/gl_objects.h"

#include <stdexcept>

namespace myrmex::render {

namespace gl_delete {
void buffer(GLuint id) {
  glDeleteBuffers(1, &id);
}
void vertex_array(GLuint id) {
  glDeleteVertexArrays(1, &id);
}
void program(GLuint id) {
  glDeleteProgram(id);
}
void texture(GLuint id) {
  glDeleteTextures(1, &id);
}
void framebuffer(GLuint id) {
  glDeleteFramebuffers(1, &id);
}
void renderbuffer(GLuint id) {
  glDeleteRenderbuffers(1, &id);
}
}  // namespace gl_delete

GlBuffer make_buffer() {
  GLuint id = 0;
  glGenBuffers(1, &id);
  return GlBuffer(id);
}

GlVertexArray make_vertex_array() {
  GLuint id = 0;
  glGenVertexArrays(1, &id);
  return GlVertexArray(id);
}

namespace {

// The caller owns the returned shader. On failure the log is read before the shader is deleted, as
// it goes with it.
GLuint compile(GLenum stage, const std::string& source) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                             " shader: " + log);
  }
  return shader;
}

}  // namespace

GlProgram build_program(const std::string& vertex_source, const std::string& fragment_source) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex_source);
  GLuint fs = 0;
  // vs is a plain id without a handle, so it has to be freed by hand if the second stage throws.
  try {
    fs = compile(GL_FRAGMENT_SHADER, fragment_source);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  GlProgram program(glCreateProgram());
  glAttachShader(program.id(), vs);
  glAttachShader(program.id(), fs);
  glLinkProgram(program.id());
  // Attached shaders are only marked for deletion here; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program.id(), GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[2048] = {};
    glGetProgramInfoLog(program.id(), sizeof log, nullptr, log);
    throw std::runtime_error(std::string("shader link: ") + log);
  }
  return program;
}

}  // namespace myrmex::render
