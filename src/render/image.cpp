/*
 * Packs pixels of an RGBA8 buffer into integers, counts how many differ, and saves the buffer as a
 * PNG. Saving validates and encodes before it opens the file, so an image rejected at either stage
 * leaves an existing file untouched.
 */
#include "render/image.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include <stb_image_write.h>

#include "engine/core/log.h"

namespace myrmex::render {

// The caller keeps x and y inside the image. With width 10, pixel (3, 2) starts at byte (2 * 10 +
// 3) * 4 = 92.
uint32_t RgbaImage::pixel(int x, int y) const {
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
      // Stops the scan early: a limit of 2 is enough to tell a uniform image (1) from a varied one
      // (2).
      if (static_cast<int>(seen.size()) >= limit) return limit;
    }
  return static_cast<int>(seen.size());
}

bool write_png(const std::filesystem::path& path, const RgbaImage& image, std::string* why) {
  auto fail = [&](std::string text) {
    if (why)
      *why = std::move(text);
    else
      log_error("png: cannot write {}: {}", path.string(), text);
    return false;
  };
  // The encoder gets only a pointer and dimensions, so the buffer must hold exactly width * height
  // * 4 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
    return fail("empty or inconsistent image");
  // Encoded in memory first: stb's own file writer ignores write errors.
  std::vector<unsigned char> png;
  auto append = [](void* out, void* data, int size) {
    auto* bytes = static_cast<unsigned char*>(data);
    static_cast<std::vector<unsigned char>*>(out)->insert(
        static_cast<std::vector<unsigned char>*>(out)->end(), bytes, bytes + size);
  };
  if (stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(),
                             image.width * 4) == 0)
    return fail("cannot encode");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return fail(std::strerror(errno));
  const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // Saved before fclose, which may overwrite errno.
  const int write_error = errno;
  // Closed even after a failed write, and checked because buffered bytes may reach the disk only
  // here.
  const bool closed = std::fclose(f) == 0;
  if (!written) return fail(std::strerror(write_error));
  if (!closed) return fail(std::strerror(errno));
  return true;
}

}  // namespace myrmex::render
