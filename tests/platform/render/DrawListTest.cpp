// What a headless frame would draw: one batch per (mesh, material) pair in draw order, renderers
// moving between batches when their shared material is swapped, the live lists across scene
// reloads, and particle batches following play and stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderSystem.h"
#include "tests/support/TestGame.h"

namespace {

using engine::RenderBatch;

void ProvideMaterials() {
  engine::Content::Provide("Materials/Test Red", nlohmann::json::parse(R"({"type": "Material", "color": [1, 0, 0, 1]})"));
  engine::Content::Provide("Materials/Test Blue", nlohmann::json::parse(R"({"type": "Material", "color": [0, 0, 1, 1]})"));
  engine::Content::Provide("Materials/Test Glass",
                           nlohmann::json::parse(R"({"type": "Material", "shader": "unlit", "color": [1, 1, 1, 0.5]})"));
  engine::Content::Provide("Materials/Test Ground",
                           nlohmann::json::parse(R"({"type": "Material", "shader": "ground", "floats": {"_Origin": 4}})"));
}

std::string Renderer(const std::string& name, const std::string& mesh, const std::string& material, bool active = true) {
  return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
         R"(, "components": [{"type": "MeshRenderer", "mesh": "Meshes/)" + mesh + R"(", "material": "Materials/Test )" +
         material + R"("}]})";
}

// Three red cubes, two red spheres, two blue cubes, a glass cube, the ground (listed last), a red
// cube on an inactive object and one without a mesh.
std::string FixtureScene() {
  std::vector<std::string> objects = {
      Renderer("Red Cube 1", "cube", "Red"),
      Renderer("Red Sphere 1", "sphere", "Red"),
      Renderer("Blue Cube 1", "cube", "Blue"),
      Renderer("Glass", "cube", "Glass"),
      Renderer("Red Cube 2", "cube", "Red"),
      Renderer("Red Sphere 2", "sphere", "Red"),
      Renderer("Blue Cube 2", "cube", "Blue"),
      Renderer("Red Cube 3", "cube", "Red"),
      Renderer("Ground", "plane", "Ground"),
      Renderer("Hidden Cube", "cube", "Red", false),
      R"({"name": "No Mesh", "components": [{"type": "MeshRenderer", "material": "Materials/Test Red"}]})"};
  std::string scene = R"({"objects": [)";
  for (size_t i = 0; i < objects.size(); ++i) scene += (i ? "," : "") + objects[i];
  return scene + "]}";
}

class DrawListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProvideMaterials();
    game.Load(FixtureScene());
    game.Step();
  }
  const engine::DrawList& list() { return game.engine().GetSystem<engine::RenderSystem>()->drawList(); }
  engine::MeshRenderer& RendererOf(const std::string& name) {
    return *game.scene().Find(name)->GetComponent<engine::MeshRenderer>();
  }
  test::TestGame game;
};

struct ExpectedBatch {
  const char* mesh;
  const char* material;
  std::uint32_t count;
};

void ExpectBatches(const engine::DrawList& list, const std::vector<ExpectedBatch>& expected) {
  auto batches = list.batches();
  ASSERT_EQ(batches.size(), expected.size());
  std::uint32_t first = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("batch " + std::to_string(i));
    EXPECT_EQ(batches[i].mesh->name(), expected[i].mesh);
    EXPECT_EQ(batches[i].material->name(), expected[i].material);
    EXPECT_EQ(batches[i].instanceCount, expected[i].count);
    EXPECT_EQ(batches[i].firstInstance, first);
    for (std::uint32_t k = 0; k < batches[i].instanceCount; ++k) {
      const engine::MeshRenderer* r = list.renderers()[first + k];
      EXPECT_EQ(r->mesh(), batches[i].mesh);
      EXPECT_EQ(r->sharedMaterial(), batches[i].material);
    }
    first += expected[i].count;
  }
  EXPECT_EQ(list.renderers().size(), first);
}

TEST_F(DrawListTest, OneBatchPerMeshAndMaterialGroundFirstBlendedLast) {
  ExpectBatches(list(), {{"plane", "Test Ground", 1},
                         {"cube", "Test Red", 3},
                         {"sphere", "Test Red", 2},
                         {"cube", "Test Blue", 2},
                         {"cube", "Test Glass", 1}});
  // Headless frames keep the batches only: no matrices, shadows or particle instances.
  EXPECT_TRUE(list().matrices().empty());
  EXPECT_TRUE(list().shadows().empty());

  // Asked for whole lists, the next headless frame builds what a presented one draws.
  game.engine().GetSystem<engine::RenderSystem>()->BuildWholeLists();
  game.Step();
  ASSERT_EQ(list().matrices().size(), list().renderers().size());
  for (size_t i = 0; i < list().renderers().size(); ++i)
    EXPECT_EQ(list().matrices()[i], list().renderers()[i]->transform().localToWorld())
        << list().renderers()[i]->sceneObject().name;
}

TEST_F(DrawListTest, SwappingTheSharedMaterialMovesRenderersBetweenBatches) {
  const engine::Material* blue = RendererOf("Blue Cube 1").sharedMaterial();
  const engine::Material* red = RendererOf("Red Cube 1").sharedMaterial();
  engine::Material flash("Test Flash", engine::Shader::Unlit, glm::vec4(1));
  for (const char* name : {"Red Cube 1", "Red Cube 2", "Blue Cube 2"}) RendererOf(name).SetSharedMaterial(&flash);
  game.Step();
  ExpectBatches(list(), {{"plane", "Test Ground", 1},
                         {"cube", "Test Red", 1},
                         {"sphere", "Test Red", 2},
                         {"cube", "Test Blue", 1},
                         {"cube", "Test Flash", 3},
                         {"cube", "Test Glass", 1}});
  EXPECT_EQ(list().BatchOf(RendererOf("Red Cube 2"))->material, &flash);

  // Back to the materials they had: the flash batch is gone the next frame.
  RendererOf("Red Cube 1").SetSharedMaterial(red);
  RendererOf("Red Cube 2").SetSharedMaterial(red);
  RendererOf("Blue Cube 2").SetSharedMaterial(blue);
  game.Step();
  EXPECT_EQ(list().batches().size(), 5u);
  EXPECT_EQ(list().BatchOf(RendererOf("Red Cube 2"))->instanceCount, 3u);
}

// Each list keeps its own pairs and its own memory of where every renderer fell: the render
// system's list and a second one built after it every frame agree as a pair drops out of the
// middle and comes back at the end, while a third, built only before and after, never saw the
// pair go and keeps the order it first saw.
TEST_F(DrawListTest, ListsBuiltInTurnKeepTheirOwnOrderAsPairsDropOutAndComeBack) {
  const engine::Material* red = RendererOf("Red Cube 1").sharedMaterial();
  const engine::Material* blue = RendererOf("Blue Cube 1").sharedMaterial();
  engine::DrawList every, rare;
  every.Build(false);
  rare.Build(false);
  const char* redCubes[] = {"Red Cube 1", "Red Cube 2", "Red Cube 3"};
  auto stepBoth = [&](const std::vector<ExpectedBatch>& expected) {
    game.Step();
    every.Build(false);
    {
      SCOPED_TRACE("the render system's list");
      ExpectBatches(list(), expected);
    }
    SCOPED_TRACE("the list built after it");
    ExpectBatches(every, expected);
  };
  for (const char* name : redCubes) RendererOf(name).SetSharedMaterial(blue);
  stepBoth({{"plane", "Test Ground", 1}, {"sphere", "Test Red", 2}, {"cube", "Test Blue", 5}, {"cube", "Test Glass", 1}});
  RendererOf("Red Cube 2").SetSharedMaterial(red);
  stepBoth({{"plane", "Test Ground", 1},
            {"sphere", "Test Red", 2},
            {"cube", "Test Blue", 4},
            {"cube", "Test Red", 1},
            {"cube", "Test Glass", 1}});
  for (const char* name : redCubes) RendererOf(name).SetSharedMaterial(red);
  stepBoth({{"plane", "Test Ground", 1},
            {"sphere", "Test Red", 2},
            {"cube", "Test Blue", 2},
            {"cube", "Test Red", 3},
            {"cube", "Test Glass", 1}});
  rare.Build(false);
  ExpectBatches(rare, {{"plane", "Test Ground", 1},
                       {"cube", "Test Red", 3},
                       {"sphere", "Test Red", 2},
                       {"cube", "Test Blue", 2},
                       {"cube", "Test Glass", 1}});
}

// The draw order follows a material's colour as it is now: one faded below full alpha draws
// with the blended ones (ahead of the glass, whose pair was seen after its pairs), and back at
// full alpha it takes its place among the opaque ones again.
TEST_F(DrawListTest, AMaterialFadedToBlendedDrawsAfterTheOpaqueOnesUntilItIsOpaqueAgain) {
  const engine::Material& red = *RendererOf("Red Cube 1").sharedMaterial();
  const glm::vec4 solid = red.color();
  red.SetColor({1, 0, 0, 0.4f});
  game.Step();
  ExpectBatches(list(), {{"plane", "Test Ground", 1},
                         {"cube", "Test Blue", 2},
                         {"cube", "Test Red", 3},
                         {"sphere", "Test Red", 2},
                         {"cube", "Test Glass", 1}});
  red.SetColor(solid);
  game.Step();
  ExpectBatches(list(), {{"plane", "Test Ground", 1},
                         {"cube", "Test Red", 3},
                         {"sphere", "Test Red", 2},
                         {"cube", "Test Blue", 2},
                         {"cube", "Test Glass", 1}});
}

TEST_F(DrawListTest, InactiveDisabledAndDestroyedRenderersAreNotDrawn) {
  EXPECT_EQ(list().BatchOf(RendererOf("Hidden Cube")), nullptr);
  EXPECT_EQ(list().BatchOf(RendererOf("No Mesh")), nullptr);

  game.scene().Find("Hidden Cube")->SetActive(true);
  RendererOf("Red Sphere 1").SetEnabled(false);
  game.scene().Destroy(*game.scene().Find("Blue Cube 1"));
  game.Step();
  ExpectBatches(list(), {{"plane", "Test Ground", 1},
                         {"cube", "Test Red", 4},
                         {"sphere", "Test Red", 1},
                         {"cube", "Test Blue", 1},
                         {"cube", "Test Glass", 1}});
}

// A live renderer's mesh, material and shadow are drawn as last set, also for renderers that
// took another's place in the live list when that one left it, and a renderer coming back
// brings what it had.
TEST_F(DrawListTest, SettersOnLiveRenderersShowAfterOthersLeaveTheList) {
  const engine::Mesh* sphere = engine::Mesh::BuiltIn("sphere");
  const engine::Material* blue = RendererOf("Blue Cube 1").sharedMaterial();
  // The first renderer to become live leaves: the last one ("No Mesh") takes its place.
  RendererOf("Red Cube 1").SetEnabled(false);
  RendererOf("No Mesh").SetMesh(sphere);
  RendererOf("Blue Cube 2").SetMesh(sphere);
  RendererOf("Red Cube 3").SetSharedMaterial(blue);
  game.Step();
  ExpectBatches(list(), {{"plane", "Test Ground", 1},
                         {"cube", "Test Red", 1},
                         {"sphere", "Test Red", 3},
                         {"cube", "Test Blue", 2},
                         {"sphere", "Test Blue", 1},
                         {"cube", "Test Glass", 1}});

  RendererOf("No Mesh").SetMesh(nullptr);
  RendererOf("Red Cube 1").SetEnabled(true);
  game.Step();
  EXPECT_EQ(list().BatchOf(RendererOf("No Mesh")), nullptr);
  ASSERT_NE(list().BatchOf(RendererOf("Red Cube 1")), nullptr);
  EXPECT_EQ(list().BatchOf(RendererOf("Red Cube 1"))->instanceCount, 2u);

  // Shadows follow the flag of whoever is live now.
  engine::DrawList presented;
  auto shadowsAfter = [&](const std::function<void()>& change) {
    change();
    presented.Build(true);
    return presented.shadows().size();
  };
  EXPECT_EQ(shadowsAfter([] {}), 0u);
  EXPECT_EQ(shadowsAfter([&] {
              RendererOf("Red Sphere 2").SetCastsShadow(true);
              RendererOf("Glass").SetCastsShadow(true);
            }),
            2u);
  EXPECT_EQ(shadowsAfter([&] { RendererOf("Red Sphere 2").SetEnabled(false); }), 1u);
  EXPECT_EQ(shadowsAfter([&] { RendererOf("Glass").SetCastsShadow(false); }), 0u);
  EXPECT_EQ(shadowsAfter([&] { RendererOf("Red Sphere 2").SetEnabled(true); }), 1u);
}

TEST_F(DrawListTest, LiveListsHoldOnlyTheCurrentScenesRenderersAfterReloads) {
  EXPECT_EQ(engine::MeshRenderer::Live().size(), 10u);
  game.Load(R"({"objects": [)" + Renderer("Only", "capsule", "Blue") + "]}");
  game.Step();
  ASSERT_EQ(engine::MeshRenderer::Live().size(), 1u);
  EXPECT_EQ(engine::MeshRenderer::Live()[0].renderer, &RendererOf("Only"));
  ExpectBatches(list(), {{"capsule", "Test Blue", 1}});

  game.Load(FixtureScene());
  game.Step();
  EXPECT_EQ(engine::MeshRenderer::Live().size(), 10u);
  EXPECT_EQ(list().renderers().size(), 9u);
}

const char* EffectScene = R"({"objects": [
  {"name": "Burst", "components": [{"type": "ParticleEffect", "burst": 12, "startLifetime": 0.5, "jitter": 0,
    "duration": 0.1, "maxParticles": 16}]},
  {"name": "Fountain", "components": [{"type": "ParticleEffect", "burst": 0, "rate": 60, "looping": true,
    "playOnAwake": true, "startLifetime": 10, "maxParticles": 8}]}]})";

TEST(ParticleBatchTest, PlayStopAndLifetimeDecideWhatIsDrawn) {
  test::TestGame game;
  game.Load(EffectScene);
  game.Step();
  const engine::DrawList& list = game.engine().GetSystem<engine::RenderSystem>()->drawList();
  auto& burst = *game.scene().Find("Burst")->GetComponent<engine::ParticleEffect>();
  auto& fountain = *game.scene().Find("Fountain")->GetComponent<engine::ParticleEffect>();
  ASSERT_EQ(list.particleBatches().size(), 1u);
  EXPECT_EQ(list.particleBatches()[0].particleCount, 1u);  // one frame of 60 per second
  EXPECT_FALSE(burst.isPlaying());

  burst.Play();
  game.Step();
  EXPECT_TRUE(burst.isPlaying());
  EXPECT_EQ(list.particleBatches()[0].particleCount, 12u + 2u);

  // The fountain fills its fixed capacity and then replaces its oldest particles.
  game.Step(20);
  EXPECT_EQ(fountain.particleCount(), 8);
  // The burst's particles die after their lifetime; then it no longer plays.
  EXPECT_TRUE(game.RunUntil([&] { return !burst.isPlaying(); }, 1.0f));
  EXPECT_EQ(burst.particleCount(), 0);

  fountain.Stop(true);
  game.Step();
  EXPECT_FALSE(fountain.isPlaying());
  EXPECT_TRUE(list.particleBatches().empty());
}

// A presented frame's list: every renderer's world matrix, however the renderers of a tree
// follow each other in the live list, and round shapes in their low-detail stand-in where they
// are small on screen (a phone's 1920-pixel height, the camera's 60 degrees).
TEST(DrawListGeometryTest, MatricesFollowTheTreeAndSmallRoundShapesUseTheirLowDetail) {
  test::TestGame game;
  ProvideMaterials();
  auto sphere = [](const std::string& name, float z, float scale, const std::string& children = "") {
    return R"({"name": ")" + name + R"(", "position": [0.5, 0, )" + std::to_string(z) +
           R"(], "rotation": [0, 30, 0], "scale": [)" + std::to_string(scale) + "," + std::to_string(scale) + "," +
           std::to_string(scale) +
           R"(], "components": [{"type": "MeshRenderer", "mesh": "Meshes/sphere", "material": "Materials/Test Red"}], "children": [)" +
           children + "]}";
  };
  // Radius on screen: Near 0.5 units at depth 5, about 166 pixels; its child 0.25 at about 5.6,
  // 74; the grandchild 0.0625 at about 5.9, 18; Far 0.5 at depth 200, 4. Behind the eye is never
  // seen. The cube has no stand-in. The children sit under turned, scaled parents.
  game.Load(R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 60}]},
    )" + sphere("Near", 5, 1, sphere("Child", 1, 0.5f, sphere("Grandchild", 2, 0.25f)) + "," + sphere("Other Child", -1, 2)) +
            "," + sphere("Far", 200, 1) + "," + sphere("Behind", -5, 1) + "," + Renderer("Far Cube", "cube", "Red") + "]}");
  game.scene().Find("Far Cube")->transform.localPosition = {0, 0, 300};
  game.Step();
  const engine::Mesh& full = *engine::Mesh::BuiltIn("sphere");
  ASSERT_NE(full.lowDetail(), nullptr);
  EXPECT_LT(full.lowDetail()->indices.size() * 3, full.indices.size()) << "the stand-in has under a third of the triangles";

  engine::DrawList list;
  struct Case {
    const char* path;
    bool lowDetail;
  };
  const Case cases[] = {{"Near", false}, {"Near/Child", false}, {"Near/Child/Grandchild", true}, {"Near/Other Child", false},
                        {"Far", true},   {"Behind", true}};
  // Parents' renderers first as loaded, then after their children: a renderer switched off and on
  // again goes to the end of the live list.
  for (const char* last : {"", "Near/Child", "Near"}) {
    SCOPED_TRACE(std::string("live last: ") + last);
    if (*last) {
      auto* renderer = game.scene().Find(last)->GetComponent<engine::MeshRenderer>();
      renderer->SetEnabled(false);
      renderer->SetEnabled(true);
    }
    list.Build(true);
    ASSERT_EQ(list.matrices().size(), list.renderers().size());
    for (const Case& c : cases) {
      SCOPED_TRACE(c.path);
      const engine::MeshRenderer& r = *game.scene().Find(c.path)->GetComponent<engine::MeshRenderer>();
      const engine::RenderBatch* batch = list.BatchOf(r);
      ASSERT_NE(batch, nullptr);
      EXPECT_EQ(batch->mesh, c.lowDetail ? full.lowDetail() : &full);
      const size_t slot =
          static_cast<size_t>(std::find(list.renderers().begin(), list.renderers().end(), &r) - list.renderers().begin());
      const glm::mat4 want = r.transform().localToWorld();
      for (int column = 0; column < 4; ++column)
        EXPECT_LT(glm::distance(list.matrices()[slot][column], want[column]), 1e-4f) << "column " << column;
    }
  }
  const auto& cube = *game.scene().Find("Far Cube")->GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(list.BatchOf(cube)->mesh, cube.mesh());

  // Headless batches name the authored mesh, wherever the renderer is.
  list.Build(false);
  EXPECT_EQ(list.BatchOf(*game.scene().Find("Far")->GetComponent<engine::MeshRenderer>())->mesh, &full);
}

// Matrices worked out for one build must not stand for the next: a parent moved between builds
// (without a frame in between) moves the renderers below it, and a renderer re-parented elsewhere
// follows its new parent.
TEST(DrawListGeometryTest, MatricesFollowParentsMovedOrChangedBetweenBuilds) {
  test::TestGame game;
  ProvideMaterials();
  game.Load(R"({"objects": [
    {"name": "Base", "position": [1, 0, 0], "children": [
      {"name": "Arm", "position": [0, 1, 0], "rotation": [0, 0, 30], "children": [)" +
            Renderer("Hand", "cube", "Red") + "]}]}, " + Renderer("Crate", "cube", "Blue") + "]}");
  game.Step();
  auto matrixOf = [](const engine::DrawList& list, const engine::SceneObject& object) {
    const auto* r = object.GetComponent<engine::MeshRenderer>();
    const auto at = std::find(list.renderers().begin(), list.renderers().end(), r);
    EXPECT_NE(at, list.renderers().end());
    return list.matrices()[static_cast<size_t>(at - list.renderers().begin())];
  };
  auto expectWorld = [&](const engine::DrawList& list, const char* path) {
    SCOPED_TRACE(path);
    const engine::SceneObject& object = *game.scene().Find(path);
    const glm::mat4 got = matrixOf(list, object), want = object.transform.localToWorld();
    for (int column = 0; column < 4; ++column) EXPECT_LT(glm::distance(got[column], want[column]), 1e-4f) << "column " << column;
  };
  engine::DrawList list;
  list.Build(true);
  expectWorld(list, "Base/Arm/Hand");
  engine::SceneObject& base = *game.scene().Find("Base");
  base.transform.localPosition = {-3, 2, 5};
  base.transform.localRotation = engine::EulerDegrees({0, 90, 0});
  game.scene().Find("Base/Arm")->transform.localScale = {2, 1, 1};
  list.Build(true);
  expectWorld(list, "Base/Arm/Hand");
  engine::SceneObject& crate = *game.scene().Find("Crate");
  crate.transform.SetParent(&game.scene().Find("Base/Arm")->transform, false);
  list.Build(true);
  expectWorld(list, "Base/Arm/Crate");
}

}  // namespace
