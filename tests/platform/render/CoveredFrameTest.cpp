// A presented frame under a full-screen cover, drawn by GL in an offscreen context: an opaque
// plain cover shows only its colour and what lies above it, and a cover that lets any of the
// world through (not quite opaque, or a pixel short of an edge) still has the world drawn under it.
//
// The frames are drawn in a child process that leaves without the leak check: the GL driver keeps
// a little memory the leak checker cannot attribute (the screenshot test runs the game apart for
// the same reason).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/PngFile.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/OffscreenDraw.h"
#include "tests/support/TestGame.h"

namespace {

// A red cube fills the middle of the view, the sky the rest; a cover over the whole screen and a
// white badge of 100 x 100 canvas units (50 x 50 pixels in the 540-pixel-wide window) above it.
const char* Scene = R"({"objects": [
  {"name": "Camera", "position": [0, 0, -5], "components": [
    {"type": "Camera", "fieldOfView": 60, "backgroundColor": [0.5, 0.7, 0.9, 1]}]},
  {"name": "Cube", "scale": [2, 2, 2], "components": [
    {"type": "MeshRenderer", "mesh": "Meshes/cube", "material": "Materials/Test Red"}]},
  {"name": "Screen", "components": [{"type": "Canvas"}], "children": [
    {"name": "Cover", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [0.2, 0.4, 0.6, 1]}]},
    {"name": "Badge", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 100]},
      {"type": "Image"}]}]}]})";

struct Case {
  const char* file;
  float alpha;
  /// Canvas units; the window shows two of them per pixel.
  float widthDelta;
};
const Case Opaque{"opaque.png", 1, 0}, AlmostOpaque{"almost.png", 0.9f, 0}, Narrower{"narrower.png", 1, -4};

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Draws one frame per case and writes each as a PNG into dir, then leaves the process.
[[noreturn]] void DrawCases(const std::filesystem::path& dir) {
  test::DrawOffscreen(dir, "Scenes/Test Cover", Scene, [&](engine::Engine& engine) {
    engine::SceneObject& cover = *engine.scene().Find("Screen/Cover");
    for (const Case& c : {Opaque, AlmostOpaque, Narrower}) {
      cover.GetComponent<engine::Image>()->color.a = c.alpha;
      cover.GetComponent<engine::RectTransform>()->sizeDelta = {c.widthDelta, 0};
      engine.GetSystem<engine::RenderSystem>()->RequestScreenshot(dir / c.file);
      engine.Step();
    }
  });
}

class CoveredFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { dir = new std::filesystem::path(test::TempDir("zedfield-covered")); }
  static void TearDownTestSuite() {
    std::filesystem::remove_all(*dir);
    delete dir;
  }
  void SetUp() override {
    if (std::filesystem::exists(*dir / Opaque.file)) return;
    ASSERT_EXIT(DrawCases(*dir), ::testing::ExitedWithCode(0), "");
  }

  static Rgb At(const engine::RgbaImage& image, int x, int y) {
    const std::uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2]};
  }

  static std::filesystem::path* dir;
  static constexpr Rgb CoverColour{51, 102, 153}, White{255, 255, 255};
};

std::filesystem::path* CoveredFrameTest::dir = nullptr;

TEST_F(CoveredFrameTest, AnOpaqueCoverShowsOnlyItsColourAndWhatLiesAboveIt) {
  const engine::RgbaImage image = engine::ReadPng(*dir / Opaque.file);
  ASSERT_GT(image.width, 100);
  int white = 0, other = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const Rgb c = At(image, x, y);
      if (c == White)
        ++white;
      else if (!(c == CoverColour))
        ++other;
    }
  EXPECT_EQ(other, 0);
  // The badge: 50 x 50 pixels in the lower-left corner (the image's last rows).
  EXPECT_EQ(white, 50 * 50);
  EXPECT_EQ(At(image, 10, image.height - 10), White);
}

TEST_F(CoveredFrameTest, ACoverThatLetsTheWorldThroughHasTheWorldDrawnUnderIt) {
  const engine::RgbaImage almost = engine::ReadPng(*dir / AlmostOpaque.file);
  const Rgb middle = At(almost, almost.width / 2, almost.height / 2), corner = At(almost, almost.width - 3, 3);
  // A tenth of the red cube in the middle, a tenth of the sky in the corner.
  EXPECT_GT(middle.r, corner.r + 8);
  EXPECT_LT(middle.b, corner.b - 8);

  const engine::RgbaImage narrower = engine::ReadPng(*dir / Narrower.file);
  // One pixel of sky on either side; the cover's colour everywhere between.
  for (int x : {0, narrower.width - 1}) {
    const Rgb edge = At(narrower, x, 3);
    EXPECT_NEAR(edge.r, 128, 2);
    EXPECT_NEAR(edge.g, 179, 2);
    EXPECT_NEAR(edge.b, 230, 2);
  }
  EXPECT_EQ(At(narrower, 1, 3), CoverColour);
  EXPECT_EQ(At(narrower, narrower.width / 2, narrower.height / 2), CoverColour);
}

}  // namespace
