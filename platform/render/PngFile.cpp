/*
 * Converts between RGBA8 pixel arrays and PNG files through the stb image libraries.
 */
#include "platform/render/PngFile.h"

#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& bottomUp) {
  if (width <= 0 || height <= 0 || bottomUp.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return false;
  // The flip setting is global to stb, so it is put back after the write.
  stbi_flip_vertically_on_write(1);
  const bool ok = stbi_write_png(file.string().c_str(), width, height, 4, bottomUp.data(), width * 4) != 0;
  stbi_flip_vertically_on_write(0);
  return ok;
}

RgbaImage ReadPng(const std::filesystem::path& file) {
  RgbaImage image;
  int channels = 0;
  stbi_uc* data = stbi_load(file.string().c_str(), &image.width, &image.height, &channels, 4);
  // A fresh image is returned so that a failed read has size 0 x 0 and no pixels.
  if (!data) return {};
  image.pixels.assign(data, data + static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  stbi_image_free(data);
  return image;
}

}  // namespace engine
