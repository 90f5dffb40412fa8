// A warm draw list takes nothing from the heap, even on a frame where every renderer turns up in
// a (mesh, material) pair it has never drawn. This program counts every operator new through the
// benchmarks' counter, so it holds no test that draws with GL: the GL driver frees memory it took
// through the sanitizer's own allocator, which a replaced operator delete cannot pair up.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/HeapCounter.h"
#include "platform/assets/Content.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "tests/support/TestGame.h"

namespace {

constexpr int Cubes = 16;

std::string CubesScene() {
  std::string scene = R"({"objects": [)";
  for (int i = 0; i < Cubes; ++i)
    scene += std::string(i ? "," : "") + R"({"name": "Cube )" + std::to_string(i) +
             R"(", "components": [{"type": "MeshRenderer", "mesh": "Meshes/cube", "material": "Materials/Heap Test"}]})";
  return scene + "]}";
}

TEST(DrawListHeapTest, EveryRendererInANewPairTakesNothing) {
  test::TestGame game;
  engine::Content::Provide("Materials/Heap Test", nlohmann::json::parse(R"({"type": "Material", "color": [1, 0, 0, 1]})"));
  game.Load(CubesScene());
  game.Step(3);
  std::vector<engine::MeshRenderer*> renderers;
  for (int i = 0; i < Cubes; ++i)
    renderers.push_back(game.scene().Find("Cube " + std::to_string(i))->GetComponent<engine::MeshRenderer>());
  const engine::Material* shared = renderers[0]->sharedMaterial();
  std::vector<std::unique_ptr<engine::Material>> own;
  for (int i = 0; i < Cubes; ++i)
    own.push_back(std::make_unique<engine::Material>("Own " + std::to_string(i), engine::Shader::Lit, glm::vec4(1)));

  const long long before = bench::HeapAllocs();
  for (int i = 0; i < Cubes; ++i) renderers[static_cast<size_t>(i)]->SetSharedMaterial(own[static_cast<size_t>(i)].get());
  game.Step();
  const auto& list = game.engine().GetSystem<engine::RenderSystem>()->drawList();
  const size_t batchesApart = list.batches().size();
  for (engine::MeshRenderer* renderer : renderers) renderer->SetSharedMaterial(shared);
  game.Step();
  const size_t batchesTogether = list.batches().size();
  EXPECT_EQ(bench::HeapAllocs() - before, 0);
  EXPECT_EQ(batchesApart, static_cast<size_t>(Cubes));
  EXPECT_EQ(batchesTogether, 1u);
}

}  // namespace
