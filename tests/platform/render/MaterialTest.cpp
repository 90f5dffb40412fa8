// Materials as content: one shared asset per file, run-time colour and float changes seen by every
// renderer using it, and file problems reported with the file and the field.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/TestGame.h"

namespace {

// Puts material JSON into Content under a path, then checks what comes back by that path. The
// first test reaches one material through two scene renderers, writes through one pointer and
// reads through the other, so the pointer equality asserted first is what gives the later checks
// their meaning. The second loads broken files directly and inspects the text of the error thrown.
TEST(MaterialTest, RenderersNamingOneFileShareItsRunTimeState) {
  test::TestGame game;
  engine::Content::Provide("Materials/Test Floor",
                           nlohmann::json::parse(R"({"type": "Material", "shader": "ground", "floats": {"_Origin": 4}})"));
  game.Load(R"({"objects": [
    {"name": "A", "components": [{"type": "MeshRenderer", "mesh": "Meshes/plane", "material": "Materials/Test Floor"}]},
    {"name": "B", "components": [{"type": "MeshRenderer", "mesh": "Meshes/plane", "material": "Materials/Test Floor"}]}]})");
  const engine::Material* a = game.scene().Find("A")->GetComponent<engine::MeshRenderer>()->sharedMaterial();
  const engine::Material* b = game.scene().Find("B")->GetComponent<engine::MeshRenderer>()->sharedMaterial();
  ASSERT_EQ(a, b);
  EXPECT_EQ(a->shader(), engine::Shader::Ground);
  EXPECT_FLOAT_EQ(a->GetFloat("_Origin"), 4);
  a->SetFloat("_Origin", 9.5f);
  EXPECT_FLOAT_EQ(b->GetFloat("_Origin"), 9.5f);
  EXPECT_FALSE(b->HasFloat("_Missing"));
  EXPECT_FLOAT_EQ(b->GetFloat("_Missing", -1), -1);
  a->SetColor({1, 1, 1, 0.5f});
  EXPECT_TRUE(b->transparent());
}

struct BadFile {
  const char* json;
  // Text the error message must contain; a dotted path such as Material.floats._Origin leads down
  // to the entry at fault.
  const char* field;
};

TEST(MaterialTest, FileProblemsNameTheFileAndTheField) {
  const std::vector<BadFile> cases = {
      {R"({"type": "Material", "shader": "shiny"})", "Material.shader"},
      {R"({"type": "Material", "color": [1, 0]})", "Material.color"},
      {R"({"type": "Material", "floats": {"_Origin": "far"}})", "Material.floats._Origin"},
      {R"({"type": "Material", "floats": [1, 2]})", "Material.floats"},
      {R"({"type": "Material", "colour": [1, 1, 1, 1]})", "colour"},
      {R"({"type": "Mesh"})", "type"},
  };
  test::TestGame game;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].json);
    // A path per case, Materials/Bad 0 upwards, keeps one case from meeting another's content and
    // lets the message be matched to its file.
    const std::string path = "Materials/Bad " + std::to_string(i);
    engine::Content::Provide(path, nlohmann::json::parse(cases[i].json));
    try {
      engine::Content::Load<engine::Material>(path);
      // Reached only when Load throws nothing. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "loaded without complaint";
    } catch (const engine::ContentError& e) {
      const std::string text = e.what();
      // Looks for the end of the path only, such as Bad 3, so the message may word the rest
      // freely.
      EXPECT_NE(text.find("Bad " + std::to_string(i)), std::string::npos) << text;
      EXPECT_NE(text.find(cases[i].field), std::string::npos) << text;
    }
  }
}

}  // namespace
