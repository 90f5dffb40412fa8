// The presented run in an offscreen GL context: the built zedfield opens the Showcase, draws a
// few frames and writes a screenshot. The picture is checked where the Showcase's camera puts
// things (computed from the same scene in a headless engine), by the kind of colour there, not
// against a stored image.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/PngFile.h"
#include "platform/render/Window.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/TestGame.h"

namespace {

constexpr int Frames = 20;

struct Rgb {
  int r, g, b;
  int luma() const { return (r * 3 + g * 6 + b) / 10; }
};

std::string Text(Rgb c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

class ScreenshotTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new std::filesystem::path(test::TempDir("zedfield-screenshot"));
    const std::filesystem::path png = *dir / "showcase.png";
    // Under the sanitizers the GL driver, loaded and unloaded by the game, leaves a few hundred
    // bytes that LeakSanitizer cannot attribute; our own code's leaks are checked in process.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string sanitizer = "ASAN_OPTIONS='" + std::string(asan ? asan : "") + ":detect_leaks=0' ";
    const std::string command = sanitizer + "SDL_VIDEODRIVER=offscreen '" + std::string(ZF_BINARY_DIR) +
                                "/app/zedfield' --scene Showcase --frames " + std::to_string(Frames) +
                                " --seed 7 --screenshot '" + png.string() + "' --data-dir '" + (*dir / "data").string() +
                                "' > '" + (*dir / "log.txt").string() + "' 2>&1";
    status = std::system(command.c_str());
    image = new engine::RgbaImage(engine::ReadPng(png));
  }
  static void TearDownTestSuite() {
    std::filesystem::remove_all(*dir);
    delete dir;
    delete image;
  }

  void SetUp() override {
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "zedfield failed; its output was kept in " << dir->string();
    ASSERT_EQ(image->width, engine::Window::DefaultWidth);
    ASSERT_EQ(image->height, engine::Window::DefaultHeight);
    // The same frames as the screenshot run (both step 1/60 s), so moving limbs are where they were.
    game.Load("Scenes/Showcase");
    game.Step(Frames);
  }

  // Screen pixels (origin lower-left, as the camera gives them) to the image's colour there.
  Rgb PixelAt(glm::vec2 screen) const {
    const int x = static_cast<int>(screen.x), y = image->height - 1 - static_cast<int>(screen.y);
    EXPECT_TRUE(x >= 0 && y >= 0 && x < image->width && y < image->height) << "off screen: " << x << "," << y;
    const std::uint8_t* p = image->At(std::clamp(x, 0, image->width - 1), std::clamp(y, 0, image->height - 1));
    return {p[0], p[1], p[2]};
  }
  Rgb WorldPixel(glm::vec3 world) const { return PixelAt(glm::vec2(engine::Camera::main()->WorldToScreenPoint(world))); }
  glm::vec3 WorldOf(const char* path) { return game.scene().Find(path)->transform.position(); }

  static std::filesystem::path* dir;
  static int status;
  static engine::RgbaImage* image;
  test::TestGame game{{.screenWidth = engine::Window::DefaultWidth, .screenHeight = engine::Window::DefaultHeight}};
};

std::filesystem::path* ScreenshotTest::dir = nullptr;
int ScreenshotTest::status = -1;
engine::RgbaImage* ScreenshotTest::image = nullptr;

TEST_F(ScreenshotTest, GroundIsGreenUpToItsBoundaryAndDarkerBeyond) {
  // Open ground beside the survivor, and the same x well past the boundary at z = 6.
  for (glm::vec3 revealed : {glm::vec3(1.5f, 0, -2.5f), glm::vec3(-1.2f, 0, 1.2f)}) {
    Rgb c = WorldPixel(revealed);
    EXPECT_TRUE(c.g > c.r + 20 && c.g > c.b + 20) << "revealed ground " << Text(c);
  }
  Rgb inside = WorldPixel({1.5f, 0, 4.5f}), beyond = WorldPixel({1.5f, 0, 7.5f});
  EXPECT_LT(beyond.luma(), inside.luma() * 3 / 4) << Text(inside) << " then " << Text(beyond);
  EXPECT_LT(beyond.g - beyond.r, 20) << "hidden ground stays green: " << Text(beyond);
}

TEST_F(ScreenshotTest, CharactersAreDrawnWithTheirMaterialsWhereTheCameraPutsThem) {
  Rgb shirt = WorldPixel(WorldOf("Hero/Body/Mesh"));
  EXPECT_TRUE(shirt.b > shirt.r + 60 && shirt.b > shirt.g + 40) << "survivor's shirt " << Text(shirt);
  Rgb zombieHead = WorldPixel(WorldOf("Zombie B/Head/Mesh"));
  EXPECT_TRUE(zombieHead.g > zombieHead.r && zombieHead.g > zombieHead.b + 40) << "zombie's head " << Text(zombieHead);
  // Its blob shadow darkens the ground just behind its feet, compared with open ground nearby.
  Rgb shadow = WorldPixel(WorldOf("Hero") + glm::vec3(0, 0, 0.2f)), open = WorldPixel(WorldOf("Hero") + glm::vec3(1.2f, 0, 0));
  EXPECT_LT(shadow.luma(), open.luma() - 20) << Text(shadow) << " against " << Text(open);
}

TEST_F(ScreenshotTest, ScreenTextIsReadableOverItsPanelAndTheSkyIsTheClearColour) {
  const auto* level = game.scene().Find("Screen/Top Panel/Level")->GetComponent<engine::RectTransform>();
  const engine::UIRect rect = level->ScreenRect();
  int bright = 0, total = 0;
  for (int y = static_cast<int>(rect.min.y); y < static_cast<int>(rect.max().y); ++y)
    for (int x = static_cast<int>(rect.min.x); x < static_cast<int>(rect.max().x); ++x, ++total) {
      Rgb c = PixelAt({x, y});
      if (c.r > 220 && c.g > 220 && c.b > 220) ++bright;
    }
  // "LEVEL 3" in white covers a good part of its box; the panel around it is dark.
  EXPECT_GT(bright, total / 20) << bright << " of " << total;
  EXPECT_LT(bright, total / 2) << bright << " of " << total;
  Rgb panel = PixelAt({rect.min.x + 4, rect.center().y});
  EXPECT_LT(panel.luma(), 80) << "panel " << Text(panel);

  const glm::vec4 sky = engine::Camera::main()->backgroundColor * 255.0f;
  Rgb corner = PixelAt({2, static_cast<float>(image->height - 3)});
  EXPECT_NEAR(corner.r, sky.r, 2);
  EXPECT_NEAR(corner.g, sky.g, 2);
  EXPECT_NEAR(corner.b, sky.b, 2);
}

}  // namespace
