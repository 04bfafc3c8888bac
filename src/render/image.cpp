/*
 * Reads single pixels of an RGBA8 buffer as packed integers, counts the distinct ones, and writes
 * the buffer as a PNG once its size is checked.
 */
#include "render/image.h"

#include <unordered_set>

#include <stb_image_write.h>

#include "engine/core/log.h"

namespace myrmex::render {

uint32_t RgbaImage::pixel(int x, int y) const {
  // The caller keeps x and y in range. With width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4
  // = 92.
  const size_t i =
      (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return (uint32_t{rgba[i]} << 24) | (uint32_t{rgba[i + 1]} << 16) | (uint32_t{rgba[i + 2]} << 8) |
         uint32_t{rgba[i + 3]};
}

int RgbaImage::distinct_colours(int limit) const {
  std::unordered_set<uint32_t> seen;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seen.insert(pixel(x, y));
      // Stops scanning early, so a result equal to `limit` means at least that many.
      if (static_cast<int>(seen.size()) >= limit) return limit;
    }
  return static_cast<int>(seen.size());
}

bool write_png(const std::filesystem::path& path, const RgbaImage& image) {
  // The encoder reads width * height * 4 bytes through a bare pointer, so a short buffer must be
  // refused here.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() !=
          static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    log_error("png: empty or inconsistent image for {}", path.string());
    return false;
  }
  if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                     image.width * 4) == 0) {
    log_error("png: cannot write {}", path.string());
    return false;
  }
  return true;
}

}  // namespace myrmex::render
