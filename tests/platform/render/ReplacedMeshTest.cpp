// A mesh freed and replaced by another at the same address is drawn with the new one's triangles,
// not the GPU copy the renderer kept of the old one. Drawn by GL in an offscreen context in a
// child process that leaves without the leak check (the GL driver keeps a little memory the leak
// checker cannot attribute).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PngFile.h"
#include "platform/render/RenderSystem.h"
#include "tests/support/OffscreenDraw.h"
#include "tests/support/TestGame.h"

namespace {

const char* Scene = R"({"objects": [
  {"name": "Camera", "position": [0, 0, -5], "components": [
    {"type": "Camera", "fieldOfView": 60, "backgroundColor": [0, 0, 1, 1]}]},
  {"name": "Shape", "components": [
    {"type": "MeshRenderer", "mesh": "Meshes/cube", "material": "Materials/Test Red"}]}]})";

struct Rect {
  float x0, y0, x1, y1;
};

struct Geometry {
  std::vector<glm::vec3> positions, normals;
  std::vector<std::uint32_t> indices;
};

// Flat rectangles in the x-y plane facing the camera (-z), two triangles each.
Geometry Rectangles(const std::vector<Rect>& rects) {
  Geometry g;
  auto& [positions, normals, indices] = g;
  for (const Rect& r : rects) {
    const auto first = static_cast<std::uint32_t>(positions.size());
    for (glm::vec3 p : {glm::vec3(r.x0, r.y0, 0), glm::vec3(r.x0, r.y1, 0), glm::vec3(r.x1, r.y1, 0), glm::vec3(r.x1, r.y0, 0)}) {
      positions.push_back(p);
      normals.push_back({0, 0, -1});
    }
    for (std::uint32_t i : {0u, 1u, 3u, 1u, 2u, 3u}) indices.push_back(first + i);
  }
  return g;
}

// The upper half of the view as one rectangle; the lower half as two with a gap in the middle.
const std::vector<Rect> Upper{{-4, 0.3f, 4, 4}}, Lower{{-4, -4, -0.3f, -0.3f}, {0.3f, -4, 4, -0.3f}};

// Draws the upper shape, then frees it and makes the lower one in its place, drawing each into
// a PNG in dir; then leaves the process.
[[noreturn]] void DrawShapes(const std::filesystem::path& dir) {
  test::DrawOffscreen(dir, "Scenes/Test Replaced Mesh", Scene, [&](engine::Engine& engine) {
    auto& renderer = *engine.scene().Find("Shape")->GetComponent<engine::MeshRenderer>();
    // One place for both meshes: the second is made where the first was freed.
    std::optional<engine::Mesh> shape;
    const std::pair<const std::vector<Rect>*, const char*> frames[] = {{&Upper, "upper.png"}, {&Lower, "lower.png"}};
    for (const auto& [rects, file] : frames) {
      renderer.SetMesh(nullptr);
      Geometry g = Rectangles(*rects);
      shape.emplace("rectangles", std::move(g.positions), std::move(g.normals), std::move(g.indices));
      renderer.SetMesh(&*shape);
      engine.GetSystem<engine::RenderSystem>()->RequestScreenshot(dir / file);
      engine.Step();
    }
    renderer.SetMesh(nullptr);
    engine.Step();
  });
}

bool Red(const engine::RgbaImage& image, int x, int y) {
  const std::uint8_t* p = image.At(x, y);
  return p[0] > 200 && p[2] < 50;
}

TEST(ReplacedMeshTest, AMeshMadeWhereAnotherWasFreedDrawsItsOwnTriangles) {
  const std::filesystem::path dir = test::TempDir("zedfield-replaced-mesh");
  ASSERT_EXIT(DrawShapes(dir), ::testing::ExitedWithCode(0), "");
  struct Expected {
    const char* file;
    bool upperRed, lowerSidesRed, lowerMiddleRed;
  };
  for (const Expected& e : {Expected{"upper.png", true, false, false}, Expected{"lower.png", false, true, false}}) {
    SCOPED_TRACE(e.file);
    const engine::RgbaImage image = engine::ReadPng(dir / e.file);
    ASSERT_GT(image.width, 100);
    const int w = image.width, h = image.height;
    // Image rows run from the top.
    EXPECT_EQ(Red(image, w / 2, h / 4), e.upperRed);
    EXPECT_EQ(Red(image, w / 4, 3 * h / 4), e.lowerSidesRed);
    EXPECT_EQ(Red(image, 3 * w / 4, 3 * h / 4), e.lowerSidesRed);
    EXPECT_EQ(Red(image, w / 2, 3 * h / 4), e.lowerMiddleRed);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
