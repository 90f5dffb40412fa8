// The slot frame: rows, marker positions, which markers show and the background's size, for the
// line lengths the rank can give.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/flow/FieldLine.h"
#include "platform/assets/ContentError.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/TestGame.h"

namespace {

using game::FieldLine;

// A frame with 8 markers in the first row and 6 in the second, each marker placed off its slot so
// that the layout has to move it.
std::string Fixture() {
  nlohmann::json first = nlohmann::json::array(), second = nlohmann::json::array();
  nlohmann::json firstPaths = nlohmann::json::array(), secondPaths = nlohmann::json::array();
  for (int i = 0; i < 8; ++i) {
    first.push_back({{"name", "P" + std::to_string(i)}, {"position", {7, 3, 5}}});
    firstPaths.push_back("Line/First/P" + std::to_string(i));
  }
  for (int i = 0; i < 6; ++i) {
    second.push_back({{"name", "P" + std::to_string(i)}, {"position", {7, 3, 5}}, {"active", false}});
    secondPaths.push_back("Line/Second/P" + std::to_string(i));
  }
  nlohmann::json line = {{"name", "Line"},
                         {"components",
                          {{{"type", "FieldLine"},
                            {"BackgroundRectTransform", "Line/Background"},
                            {"PointsFirst", firstPaths},
                            {"PointsSecond", secondPaths}}}},
                         {"children",
                          {{{"name", "Background"}, {"components", {{{"type", "RectTransform"}}}}},
                           {{"name", "First"}, {"position", {0, 0, 60}}, {"children", first}},
                           {{"name", "Second"}, {"children", second}}}}};
  return nlohmann::json{{"objects", {line}}}.dump();
}

class FieldLineTest : public ::testing::Test {
 protected:
  void SetUp() override { game.Load(Fixture()); }
  FieldLine& Line() { return *game.scene().Find("Line")->GetComponent<FieldLine>(); }
  std::vector<bool> Shown(const std::vector<engine::Transform*>& markers) {
    std::vector<bool> shown;
    for (auto* m : markers) shown.push_back(m->sceneObject().activeSelf());
    return shown;
  }

  test::TestGame game;
};

TEST_F(FieldLineTest, SlotsFillOneRowUpToEightThenTwoRows) {
  struct Case {
    int count;
    std::vector<float> firstX, secondX;
    glm::vec2 background;
  };
  const Case cases[] = {
      {1, {0}, {}, {60, 60}},
      {2, {-30, 30}, {}, {120, 60}},
      {5, {-120, -60, 0, 60, 120}, {}, {300, 60}},
      {8, {-210, -150, -90, -30, 30, 90, 150, 210}, {}, {480, 60}},
      {9, {-120, -60, 0, 60, 120}, {-90, -30, 30, 90}, {300, 120}},
      {12, {-150, -90, -30, 30, 90, 150}, {-150, -90, -30, 30, 90, 150}, {360, 120}},
      {3, {-60, 0, 60}, {}, {180, 60}},  // shorter again after a long line
  };
  // One list taken through every case, as the field keeps its own: each call replaces it.
  std::vector<engine::Transform*> points;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    Line().GetPoints(c.count, points);
    ASSERT_EQ(points.size(), c.firstX.size() + c.secondX.size());
    for (size_t i = 0; i < points.size(); ++i) {
      const bool inFirst = i < c.firstX.size();
      EXPECT_EQ(points[i], inFirst ? Line().PointsFirst[i] : Line().PointsSecond[i - c.firstX.size()]);
      EXPECT_EQ(points[i]->localPosition, glm::vec3(inFirst ? c.firstX[i] : c.secondX[i - c.firstX.size()], 0, 0));
    }
    std::vector<bool> first(8, false), second(6, false);
    for (size_t i = 0; i < c.firstX.size(); ++i) first[i] = true;
    for (size_t i = 0; i < c.secondX.size(); ++i) second[i] = true;
    EXPECT_EQ(Shown(Line().PointsFirst), first);
    EXPECT_EQ(Shown(Line().PointsSecond), second);
    EXPECT_EQ(Line().BackgroundRectTransform->sizeDelta, c.background);
  }
}

TEST_F(FieldLineTest, SlotsLieOnTheirRowInWorldSpace) {
  std::vector<engine::Transform*> points;
  Line().GetPoints(2, points);
  EXPECT_EQ(points[0]->position(), glm::vec3(-30, 0, 60));
  EXPECT_EQ(points[1]->position(), glm::vec3(30, 0, 60));
}

// The content checker names what the field and its frame cannot do without.
TEST(FieldContentTest, FrameAndBackgroundAreRequired) {
  struct Case {
    const char* scene;
    const char* field;
  };
  const Case cases[] = {
      {R"({"objects": [{"name": "Field", "components": [{"type": "Field"}]}]})", "Field.FieldLine"},
      {R"({"objects": [{"name": "Line", "components": [{"type": "FieldLine"}]}]})", "FieldLine.BackgroundRectTransform"},
  };
  for (const Case& c : cases) {
    test::TestGame game;
    try {
      game.Load(c.scene);
      ADD_FAILURE() << c.field << " left out, yet the scene loaded";
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("field \"") + c.field + "\": required, but not set"), std::string::npos)
          << e.what();
    }
  }
}

// A marker missing from a row is a content error naming the scene, the frame and the row when the
// scene loads, never a null marker that play would lay out.
TEST(FieldContentTest, EveryMarkerOfBothRowsIsRequired) {
  struct Case {
    const char* what;
    const char* row;
    size_t entry;
    nlohmann::json marker;
    const char* message;
  };
  const Case cases[] = {
      {"null in the first row", "PointsFirst", 3, nullptr, "field \"FieldLine.PointsFirst\": entry 3 is required, but null"},
      {"null in the second row", "PointsSecond", 0, nullptr, "field \"FieldLine.PointsSecond\": entry 0 is required, but null"},
      {"a path to nothing", "PointsFirst", 5, "Line/First/Nobody", "Line/First/Nobody"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json scene = nlohmann::json::parse(Fixture());
    scene["objects"][0]["components"][0][c.row][c.entry] = c.marker;
    test::TestGame game;
    try {
      game.Load(scene.dump());
      ADD_FAILURE() << "the scene loaded";
    } catch (const engine::ContentError& e) {
      ASSERT_EQ(e.issues().size(), 1u) << e.what();
      const engine::ContentIssue& issue = e.issues()[0];
      EXPECT_EQ(issue.objectPath, "Line");
      EXPECT_NE(issue.Text().find(c.message), std::string::npos) << issue.Text();
      EXPECT_FALSE(issue.file.empty());
    }
  }
}

}  // namespace
