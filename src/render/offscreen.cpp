/*
 * Draws go into a multisampled framebuffer, which is blitted down to one sample per pixel, either
 * onto the window or into a second framebuffer that can be read back. Both framebuffers are built
 * once in the constructor, at one fixed size. read() and resolve_to_window() leave the window's
 * framebuffer bound, so bind() must come before the next offscreen draws.
 */
#include "render/offscreen.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace myrmex::render {

namespace {

GlRenderbuffer make_storage(GLenum format, int samples, int width, int height) {
  GLuint id = 0;
  glGenRenderbuffers(1, &id);
  glBindRenderbuffer(GL_RENDERBUFFER, id);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
  return GlRenderbuffer(id);
}

GlFramebuffer make_framebuffer(GLuint colour, GLuint depth) {
  GLuint id = 0;
  glGenFramebuffers(1, &id);
  glBindFramebuffer(GL_FRAMEBUFFER, id);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  // The resolve target passes 0 here and gets no depth: the resolves copy colour only.
  if (depth != 0)
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("offscreen framebuffer incomplete");
  return GlFramebuffer(id);
}

}  // namespace

RgbaImage read_framebuffer(int width, int height) {
  RgbaImage image;
  image.width = width;
  image.height = height;
  image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  // GL's rows run bottom-up; images here run top-down.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> swap(row);
  // Swaps rows from the edges inwards: with a height of 5, rows 0 and 4, then 1 and 3 change
  // places and row 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* top = image.rgba.data() + static_cast<size_t>(y) * row;
    uint8_t* bottom = image.rgba.data() + static_cast<size_t>(height - 1 - y) * row;
    std::memcpy(swap.data(), top, row);
    std::memcpy(top, bottom, row);
    std::memcpy(bottom, swap.data(), row);
  }
  return image;
}

OffscreenTarget::OffscreenTarget(int width, int height, int samples)
    : width_(width), height_(height) {
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  samples = std::clamp(samples, 0, max_samples);
  colour_ = make_storage(GL_RGBA8, samples, width, height);
  depth_ = make_storage(GL_DEPTH_COMPONENT24, samples, width, height);
  multisampled_ = make_framebuffer(colour_.id(), depth_.id());
  GLint made = 0;
  // GL_SAMPLES describes the bound framebuffer, so it is asked while the one just made is still
  // bound, before resolved_ is built.
  glGetIntegerv(GL_SAMPLES, &made);
  samples_ = made;
  resolved_colour_ = make_storage(GL_RGBA8, 0, width, height);
  resolved_ = make_framebuffer(resolved_colour_.id(), 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void OffscreenTarget::bind() {
  glBindFramebuffer(GL_FRAMEBUFFER, multisampled_.id());
  glViewport(0, 0, width_, height_);
}

void OffscreenTarget::resolve_to_window() {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_.id());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // A blit out of multisampled storage resolves the samples, and needs source and destination
  // rectangles of the same size.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

RgbaImage OffscreenTarget::read() {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_.id());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_.id());
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // glReadPixels cannot read a multisampled framebuffer, so reading moves to the resolved copy.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_.id());
  RgbaImage image = read_framebuffer(width_, height_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return image;
}

}  // namespace myrmex::render
