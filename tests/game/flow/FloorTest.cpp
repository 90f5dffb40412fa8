// The floor's boundary and grass on the fixed test clock: tufts sorted by z at creation, the
// ground material's "_Origin" sliding forward at the authored speed, tufts growing in as the
// boundary passes them, and the enemy field pulling the floor up to the next unit and past the
// chest.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/flow/Floor.h"
#include "platform/assets/Content.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "tests/support/TestGame.h"

namespace {

using game::Floor;
using nlohmann::json;

constexpr float Frame = 1.0f / 60.0f;

class FloorTest : public ::testing::Test {
 protected:
  // Tufts named by their authored order, at the given world z; 10 units per second; a grow curve
  // that is the time fraction itself.
  void Load(const std::vector<float>& tuftZ, float basicZ = 4) {
    engine::Content::Provide("Materials/Test Floor", {{"type", "Material"}, {"shader", "ground"}, {"floats", {{"_Origin", 0}}}});
    json tufts = json::array();
    for (size_t i = 0; i < tuftZ.size(); ++i)
      tufts.push_back({{"name", "Tuft " + std::to_string(i)}, {"position", {0, 0, tuftZ[i]}}, {"scale", {2, 2, 2}}});
    const json scene = {{"objects",
                         {{{"name", "Floor"},
                           {"components",
                            {{{"type", "Floor"},
                              {"basicZ", basicZ},
                              {"animationSpeed", 10},
                              {"floorMaterial", "Materials/Test Floor"},
                              {"grassParent", "Grass"},
                              {"grassAC", {{0, 0}, {1, 1}}}}}}},
                          {{"name", "Grass"}, {"children", tufts}}}}};
    game.Load(scene.dump());
    ASSERT_NE(Floor::instance, nullptr);
  }
  Floor& TheFloor() { return *Floor::instance; }
  float Origin() { return TheFloor().floorMaterial->GetFloat("_Origin", -1); }
  const std::vector<engine::Transform*>& Grass() { return TheFloor().grassParent->Children(); }
  std::vector<std::string> GrassOrder() {
    std::vector<std::string> names;
    for (engine::Transform* t : Grass()) names.push_back(t->sceneObject().name);
    return names;
  }
  std::vector<bool> Shown() {
    std::vector<bool> shown;
    for (engine::Transform* t : Grass()) shown.push_back(t->sceneObject().activeSelf());
    return shown;
  }

  test::TestGame game;
};

TEST_F(FloorTest, CreationSortsTheGrassByZKeepingTiesInOrderAndShowsItUpToTheStart) {
  Load({9, 2, 6, -1, 6, 3, 12});
  EXPECT_EQ(GrassOrder(), (std::vector<std::string>{"Tuft 3", "Tuft 1", "Tuft 5", "Tuft 2", "Tuft 4", "Tuft 0", "Tuft 6"}));
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false, false, false, false}));
  EXPECT_EQ(TheFloor().grassIndex, 2);
  EXPECT_EQ(Origin(), 4);
  EXPECT_EQ(TheFloor().currentZ, 4);
  // Shown tufts start at 0.8 to 1 of their size; the first of the list is the scene's own.
  EXPECT_EQ(Grass()[0]->localScale, glm::vec3(2));
  for (int i : {1, 2}) {
    EXPECT_GE(Grass()[i]->localScale.x, 1.6f - 1e-5f);
    EXPECT_LE(Grass()[i]->localScale.x, 2.0f + 1e-5f);
  }
  EXPECT_EQ(Grass()[3]->localScale, glm::vec3(2));
}

TEST_F(FloorTest, TheBoundarySlidesAtItsSpeedAndGrowsTheTuftsItPasses) {
  Load({0, 3, 6, 8, 20});
  game.Step();
  TheFloor().Set(10);
  // The first step runs at the call: one frame of travel.
  EXPECT_NEAR(Origin(), 4 + 10 * Frame, 1e-4f);
  game.RunFor(0.25f - Frame);
  EXPECT_NEAR(Origin(), 6.5f, 1e-3f);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false, false}));
  // The tuft at 6 was passed a few frames ago and is growing from nothing.
  const float growing = Grass()[2]->localScale.x;
  EXPECT_GT(growing, 0.0f);
  EXPECT_LT(growing, 1.0f);
  game.RunFor(0.35f + Frame);
  EXPECT_EQ(Origin(), 10);
  EXPECT_EQ(TheFloor().grassIndex, 3);
  game.RunFor(0.3f);
  for (int i : {2, 3}) {
    const glm::vec3 s = Grass()[i]->localScale;
    EXPECT_EQ(s.x, s.y);
    EXPECT_EQ(s.x, s.z);
    EXPECT_GE(s.x, 1.6f - 1e-5f);
    EXPECT_LE(s.x, 2.0f + 1e-5f);
    // Turned about the vertical only.
    EXPECT_NEAR((Grass()[i]->rotation() * glm::vec3(0, 1, 0)).y, 1.0f, 1e-5f);
  }
  EXPECT_FALSE(Shown()[4]);
}

TEST_F(FloorTest, TargetsBehindTheBoundaryOrBelowTheStartNeverMoveItBack) {
  Load({0, 3, 6});
  TheFloor().Set(7);
  game.RunFor(0.5f);
  ASSERT_EQ(Origin(), 7);
  for (float target : {7.0f, 5.0f, -20.0f}) {
    SCOPED_TRACE(target);
    TheFloor().Set(target);
    game.RunFor(0.2f);
    EXPECT_EQ(Origin(), 7);
    EXPECT_EQ(TheFloor().currentZ, 7);
  }
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true}));
}

TEST_F(FloorTest, ATargetBelowTheStartSlidesToTheStartAtMost) {
  Load({0, 3, 6}, 4);
  TheFloor().currentZ = 1;  // a boundary somehow behind the start
  TheFloor().Set(-5);
  game.RunFor(0.5f);
  EXPECT_EQ(Origin(), 4);
}

TEST_F(FloorTest, ABoundaryPastTheLastTuftShowsThemAllAndKeepsSliding) {
  Load({0, 3, 6, 9});
  TheFloor().Set(30);
  game.RunFor(1);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(TheFloor().grassIndex, 3);
  EXPECT_NEAR(Origin(), 14, 0.2f);
  game.RunFor(1.7f);
  EXPECT_EQ(Origin(), 30);
}

TEST_F(FloorTest, ANewTargetReplacesTheSlideFromWhereTheBoundaryIs) {
  Load({0});
  // The enemy field's last unit: first a slide towards the largest float, then past the chest.
  TheFloor().Set(std::numeric_limits<float>::max());
  game.Step(5);
  const float reached = Origin();
  EXPECT_LT(reached, 5);
  TheFloor().Set(12);
  game.RunFor((12 - reached) / 10 + Frame);
  EXPECT_EQ(Origin(), 12);
  game.RunFor(1);
  EXPECT_EQ(Origin(), 12);
}

TEST_F(FloorTest, AFloorWithoutGrassStillSlides) {
  Load({});
  TheFloor().Set(6);
  game.RunFor(0.3f);
  EXPECT_EQ(Origin(), 6);
  EXPECT_EQ(TheFloor().grassIndex, 0);
}

}  // namespace
