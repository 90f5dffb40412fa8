// A sprite file's own colour: the pixels take it, the shape's edge keeps its soft alpha, and a
// colour outside 0..1 is a content error naming the field.
#include <gtest/gtest.h>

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

}  // namespace
