// A sprite file's own colour: the pixels take it, the shape's edge keeps its soft alpha, and a
// colour outside 0..1 is a content error naming the field. Every pixel's alpha is the coverage
// at its own centre, at even and odd sizes alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "platform/assets/Content.h"
#include "platform/assets/ContentError.h"
#include "platform/ui/Sprite.h"
#include "tests/support/TestGame.h"

namespace {

using engine::Content::Provide;
using nlohmann::json;

TEST(SpriteTest, TheFilesColourPaintsThePixelsAndKeepsTheShapesAlpha) {
  test::TestGame game;
  Provide("Sprites/Tinted", json::parse(R"({"type": "Sprite", "shape": "circle", "size": 32, "color": [1, 0.5, 0, 0.5]})"));
  Provide("Sprites/Plain", json::parse(R"({"type": "Sprite", "shape": "circle", "size": 32})"));
  auto tinted = engine::Sprite::LoadAsset("Sprites/Tinted");
  auto plain = engine::Sprite::LoadAsset("Sprites/Plain");
  const auto& pixels = tinted->pixels();
  const size_t centre = (16 * 32 + 16) * 4;
  EXPECT_EQ(pixels[centre], 255);
  EXPECT_EQ(pixels[centre + 1], 128);
  EXPECT_EQ(pixels[centre + 2], 0);
  EXPECT_EQ(tinted->AlphaAt(16, 16), 128);
  EXPECT_EQ(tinted->AlphaAt(0, 0), 0);
  for (int x = 0; x < 32; ++x) EXPECT_NEAR(tinted->AlphaAt(x, 16), plain->AlphaAt(x, 16) * 0.5, 0.5) << "at x " << x;
  EXPECT_EQ(plain->pixels()[centre + 1], 255) << "a sprite without a colour stays white";
}

TEST(SpriteTest, AColourOutsideZeroToOneNamesTheField) {
  test::TestGame game;
  Provide("Sprites/Bad", json::parse(R"({"type": "Sprite", "shape": "rect", "color": [2, 0, 0, 1]})"));
  try {
    engine::Sprite::LoadAsset("Sprites/Bad");
    FAIL() << "a colour of 2 loaded";
  } catch (const engine::ContentError& error) {
    EXPECT_NE(std::string(error.what()).find("Sprite.color"), std::string::npos) << error.what();
  }
}

// The alpha of the pixel at (x, y): its centre's signed distance to the shape's edge, one pixel
// of soft edge, rounded to a byte.
int CoverageAt(engine::Sprite::Shape shape, int x, int y, int size, float corner, float thickness) {
  using Shape = engine::Sprite::Shape;
  const glm::vec2 p(x + 0.5f, y + 0.5f), c(size * 0.5f);
  const float radius = size * 0.5f;
  float d = -1;
  if (shape == Shape::Circle) d = glm::length(p - c) - radius;
  if (shape == Shape::Ring) d = std::abs(glm::length(p - c) - (radius - thickness * 0.5f)) - thickness * 0.5f;
  if (shape == Shape::RoundedRect) {
    const glm::vec2 q = glm::abs(p - c) - glm::vec2(radius - corner);
    d = glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - corner;
  }
  return static_cast<int>(std::clamp(0.5f - d, 0.0f, 1.0f) * 255 + 0.5f);
}

TEST(SpriteTest, EveryPixelTakesTheCoverageAtItsOwnCentre) {
  using Shape = engine::Sprite::Shape;
  struct Case {
    Shape shape;
    int size;
    float corner, thickness;
  };
  for (const Case& c : {Case{Shape::Circle, 1, 0, 0}, Case{Shape::Circle, 32, 0, 0}, Case{Shape::Circle, 33, 0, 0},
                        Case{Shape::Ring, 40, 0, 6}, Case{Shape::Ring, 41, 0, 5.5f}, Case{Shape::RoundedRect, 64, 16, 0},
                        Case{Shape::RoundedRect, 25, 7.5f, 0}, Case{Shape::Rect, 9, 0, 0}}) {
    const auto sprite = engine::Sprite::Make(c.shape, c.size, c.corner, c.thickness);
    for (int y = 0; y < c.size; ++y)
      for (int x = 0; x < c.size; ++x)
        ASSERT_EQ(sprite->AlphaAt(x, y), CoverageAt(c.shape, x, y, c.size, c.corner, c.thickness))
            << "shape " << static_cast<int>(c.shape) << ", size " << c.size << ", at " << x << ", " << y;
  }
}

}  // namespace
