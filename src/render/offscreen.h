#pragma once
// An offscreen colour + depth target with multisampling, for screenshots and benchmarks:
// bind it, draw, then read the resolved pixels.

#include "render/gl_objects.h"
#include "render/image.h"

namespace myrmex::render {

class OffscreenTarget {
 public:
  // Throws std::runtime_error when the driver refuses the framebuffer.
  OffscreenTarget(int width, int height, int samples = 4);
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  void bind();       // draws go here until another framebuffer is bound
  RgbaImage read();  // resolves the samples; top row first

 private:
  int width_, height_;
  GlFramebuffer multisampled_;
  GlRenderbuffer colour_, depth_;
  GlFramebuffer resolved_;
  GlRenderbuffer resolved_colour_;
};

}  // namespace myrmex::render
