#pragma once
// An RGBA8 image in memory, top row first, and PNG output (stb_image_write).

#include <cstdint>
#include <filesystem>
#include <vector>

namespace myrmex::render {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes

  uint32_t pixel(int x, int y) const;  // 0xRRGGBBAA
  // Number of distinct colours, counted up to `limit`.
  int distinct_colours(int limit = 1 << 20) const;
};

// False (and a log line) when the file cannot be written.
bool write_png(const std::filesystem::path& path, const RgbaImage& image);

}  // namespace myrmex::render
