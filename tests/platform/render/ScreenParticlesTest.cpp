// Particle effects on a screen-space canvas: drawn with the canvas's UI at the element's place
// (moved by its local position like any UI object), never among the world's particle batches.
#include <gtest/gtest.h>

#include <span>

#include "platform/core/Scene.h"
#include "platform/render/DrawList.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/UIAtlas.h"
#include "platform/render/UIGeometry.h"
#include "tests/support/TestGame.h"

namespace {

// On a 1080 x 1920 screen a canvas unit is a pixel. Still, same-sized particles, so each is a
// 20-unit square on the effect's place.
const char* Scene = R"({"objects": [
  {"name": "Screen", "components": [{"type": "Canvas"}], "children": [
    {"name": "Burst", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [100, 200], "sizeDelta": [10, 10]},
      {"type": "ParticleEffect", "startSpeed": 0, "startLifetime": 5, "burst": 3, "radius": 0, "startSize": 20,
       "endSize": 20, "jitter": 0, "duration": 0.1}]}]},
  {"name": "World Burst", "components": [
    {"type": "ParticleEffect", "startSpeed": 0, "startLifetime": 5, "burst": 2, "jitter": 0, "duration": 0.1}]}]})";

class ScreenParticlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Load(Scene);
    game.Step();
  }
  engine::ParticleEffect& Effect(const char* path) { return *game.scene().Find(path)->GetComponent<engine::ParticleEffect>(); }
  const engine::DrawList& List() { return game.engine().GetSystem<engine::RenderSystem>()->drawList(); }

  test::TestGame game;
  engine::UIAtlas atlas{engine::UIAtlas::DefaultFontFile()};
  engine::UIGeometry geometry;
};

TEST_F(ScreenParticlesTest, PlaysOnTheCanvasAtTheElementsPlace) {
  EXPECT_NE(Effect("Screen/Burst").screenCanvas(), nullptr);
  EXPECT_EQ(Effect("World Burst").screenCanvas(), nullptr);
  struct Case {
    const char* what;
    glm::vec3 localPosition;
    glm::vec2 centre;
  };
  for (const Case& c :
       {Case{"as laid out", {0, 0, 0}, {100, 200}}, Case{"moved by its local position", {50, -30, 0}, {150, 170}}}) {
    SCOPED_TRACE(c.what);
    game.scene().Find("Screen/Burst")->transform.localPosition = c.localPosition;
    for (const char* path : {"Screen/Burst", "World Burst"}) {
      Effect(path).Stop(true);
      Effect(path).Play();
    }
    game.Step();
    ASSERT_EQ(Effect("Screen/Burst").particleCount(), 3);
    // The world's batches hold only the world effect's particles.
    ASSERT_EQ(List().particleBatches().size(), 1u);
    EXPECT_EQ(List().particleBatches()[0].particleCount, static_cast<std::uint32_t>(Effect("World Burst").particleCount()));
    geometry.Build({}, atlas);
    EXPECT_TRUE(geometry.worldVertices().empty());
    ASSERT_EQ(geometry.screenVertices().size(), 3u * 4u);
    for (const engine::UIVertex& v : geometry.screenVertices()) {
      EXPECT_NEAR(std::abs(v.position.x - c.centre.x), 10, 1e-3f);
      EXPECT_NEAR(std::abs(v.position.y - c.centre.y), 10, 1e-3f);
    }
  }
}

// The screen array has room for every screen effect full from the first build, so a burst that
// fills an effect moves nothing in memory.
TEST_F(ScreenParticlesTest, ScreenArrayHoldsEveryEffectFullFromTheFirstBuild) {
  engine::ParticleEffect& burst = Effect("Screen/Burst");
  burst.Stop(true);
  geometry.Build({}, atlas);
  ASSERT_TRUE(geometry.screenVertices().empty());
  const engine::UIVertex* room = geometry.screenVertices().data();
  ASSERT_NE(room, nullptr);
  for (int count : {3, static_cast<int>(burst.capacity())}) {
    SCOPED_TRACE(count);
    burst.burst = count;
    burst.Stop(true);
    burst.Play();
    game.Step();
    ASSERT_EQ(burst.particleCount(), count);
    geometry.Build({}, atlas);
    EXPECT_EQ(geometry.screenVertices().size(), 4u * static_cast<size_t>(count));
    EXPECT_EQ(geometry.screenVertices().data(), room);
  }
}

}  // namespace
