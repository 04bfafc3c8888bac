#pragma once
// An RGBA8 image in memory, top row first, and PNG output (stb_image_write).

#include <cstdint>
#include <filesystem>
#include <string>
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

// False when the file cannot be written, with the reason in `why` when given (else in the log).
// Every write and the close are checked: a full disk is a failure, not a short file.
bool write_png(const std::filesystem::path& path, const RgbaImage& image,
               std::string* why = nullptr);

}  // namespace myrmex::render
