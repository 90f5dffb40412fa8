#pragma once
// A sprite: a shape described in content (assets/Sprites/*.json) and rasterised at load into
// RGBA8 pixels with anti-aliased alpha, for the renderer to upload and tint.
//
//   {"type": "Sprite", "shape": "roundedRect", "size": 128, "cornerRadius": 32, "color": [1, 0.8, 0.2, 1]}
//
// shape: "rect", "circle", "roundedRect" (cornerRadius) or "ring" (thickness); size in pixels;
// color (white when left out) is the pixels' own colour, so an icon keeps it wherever it is shown.
#include <array>
#include <cstdint>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Sprite {
 public:
  enum class Shape { Rect, Circle, RoundedRect, Ring };

  /// Reads and rasterises the sprite file at a resource path; throws ContentError naming the field.
  static std::unique_ptr<Sprite> LoadAsset(const std::string& resourcePath);
  /// Rasterises a square white sprite of size pixels.
  static std::unique_ptr<Sprite> Make(Shape shape, int size, float cornerRadius = 0, float thickness = 0);

  /// Gives every pixel the colour's RGB and scales its alpha by the colour's alpha.
  void Paint(glm::vec4 color);

  int width() const { return pixelWidth; }
  int height() const { return pixelHeight; }
  /// width * height RGBA8 pixels, straight alpha, the bottom row first.
  const std::vector<std::uint8_t>& pixels() const { return rgba; }
  /// Alpha (0..255) of pixel x, y (y from the bottom).
  int AlphaAt(int x, int y) const { return rgba[(static_cast<size_t>(y) * pixelWidth + x) * 4 + 3]; }
  /// Pixels from the left, bottom, right and top edges that stay unstretched (nine-slice); zero
  /// for shapes that simply stretch.
  glm::vec4 border() const { return borders; }
  Shape shape() const { return kind; }
  /// The resource path it was loaded from (empty for made sprites).
  const std::string& path() const { return resourcePath; }

 private:
  Shape kind = Shape::Rect;
  int pixelWidth = 0, pixelHeight = 0;
  std::vector<std::uint8_t> rgba;
  glm::vec4 borders{0};
  std::string resourcePath;
};

inline std::array<std::pair<Sprite::Shape, const char*>, 4> EnumNames(Sprite::Shape) {
  return {{{Sprite::Shape::Rect, "rect"},
           {Sprite::Shape::Circle, "circle"},
           {Sprite::Shape::RoundedRect, "roundedRect"},
           {Sprite::Shape::Ring, "ring"}}};
}

}  // namespace engine
