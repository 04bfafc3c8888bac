#pragma once
// An offscreen colour + depth target with multisampling, for screenshots, benchmarks and the
// window's own frames: bind it, draw, then read the resolved pixels or resolve them onto the
// window.

#include "render/gl_objects.h"
#include "render/image.h"

namespace myrmex::render {

// The pixels of the bound read framebuffer, top row first.
RgbaImage read_framebuffer(int width, int height);

class OffscreenTarget {
 public:
  // Throws std::runtime_error when the driver refuses the framebuffer.
  OffscreenTarget(int width, int height, int samples = 4);
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // Samples per pixel as the driver made them (it may give more than asked, or fewer than asked
  // past its limit).
  int samples() const { return samples_; }
  void bind();       // draws go here until another framebuffer is bound
  RgbaImage read();  // resolves the samples; top row first
  // Resolves the samples into the window's framebuffer, of the same size.
  void resolve_to_window();

 private:
  int width_, height_;
  int samples_ = 0;
  GlFramebuffer multisampled_;
  GlRenderbuffer colour_, depth_;
  GlFramebuffer resolved_;
  GlRenderbuffer resolved_colour_;
};

}  // namespace myrmex::render
