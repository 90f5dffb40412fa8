#pragma once
// PNG files of RGBA8 images, for screenshots and the tests that read them back.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

struct RgbaImage {
  int width = 0, height = 0;
  /// width * height * 4 bytes, the top row first.
  std::vector<std::uint8_t> pixels;

  /// Red, green, blue and alpha (0..255) of pixel x, y counted from the top-left corner.
  const std::uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

/// Writes width x height RGBA8 pixels given bottom row first (as GL reads them) to a PNG file;
/// false when the file cannot be written.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& bottomUp);
/// Reads a PNG file as RGBA8; an empty image when it cannot be read.
RgbaImage ReadPng(const std::filesystem::path& file);

}  // namespace engine
