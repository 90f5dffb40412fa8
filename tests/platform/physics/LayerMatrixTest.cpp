// The layer matrix as authored content: put in force by the scene that names it, the game's own
// table, and the content errors of a broken one.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/physics/Physics.h"
#include "tests/support/TestGame.h"

namespace {

using engine::Physics;
using nlohmann::json;

// Checks the rule by which a table of layers decides who collides: if either layer of a pair is
// listed, one of the two must name the other, and pairs of unlisted layers collide. Loading a
// scene that names a table replaces the pair state shared through Physics, while loading one that
// names none keeps it. The tests load scenes through the fixture's game, then read pairs back or
// compare the text of the ContentError thrown.
struct Pair {
  int a, b;
  bool collide;
};

// Reads every pair in both orders, so a switch stored for one side only would fail. The getter
// tells what is ignored, hence the negation.
void ExpectMatrix(const std::vector<Pair>& pairs) {
  for (const Pair& p : pairs) {
    EXPECT_EQ(!Physics::GetIgnoreLayerCollision(p.a, p.b), p.collide) << p.a << "-" << p.b;
    EXPECT_EQ(!Physics::GetIgnoreLayerCollision(p.b, p.a), p.collide) << p.b << "-" << p.a;
  }
}

class LayerMatrixTest : public ::testing::Test {
 protected:
  test::TestGame game;
};

TEST_F(LayerMatrixTest, SceneNamingTheMatrixPutsItInForceAndCodeStillSwitchesPairs) {
  // Layer 3 names 4 while 4 names nobody, so 3-4 collides on one side's word. Layer 5 names itself
  // and 4 does not, so 5-5 collides and 4-4 does not.
  engine::Content::Provide("Physics/Test Layers", json::parse(R"({"type": "PhysicsLayers", "layers": [
      {"layer": 3, "name": "Walker", "collidesWith": [4, 0]},
      {"layer": 4, "name": "Zone", "collidesWith": []},
      {"layer": 5, "name": "Crowd", "collidesWith": [5]}]})"));
  const std::string scene = R"({"physicsLayers": "Physics/Test Layers", "objects": []})";
  // Switches made before the load are replaced by the authored state.
  Physics::IgnoreLayerCollision(0, 1, true);
  game.Load(scene);
  const std::vector<Pair> authored = {
      {3, 4, true},                                 // listed by one side
      {4, 5, false},                                // both listed, neither lists the other
      {5, 5, true},   {4, 4, false}, {3, 0, true},  // a listed layer names an unlisted one
      {4, 0, false},                                // a listed layer touches no unlisted layer it does not name
      {0, 1, true},                                 // neither listed
      {31, 31, true},
  };
  ExpectMatrix(authored);

  // Each switch reverses its authored value, so the checks below can tell kept switches from a
  // table applied again.
  Physics::IgnoreLayerCollision(4, 5, false);
  Physics::IgnoreLayerCollision(3, 4, true);
  ExpectMatrix({{4, 5, true}, {3, 4, false}});
  game.Load(R"({"objects": []})");
  ExpectMatrix({{4, 5, true}, {3, 4, false}});
  game.Load(scene);
  ExpectMatrix(authored);
}

TEST_F(LayerMatrixTest, GameSceneLoadsTheGamesLayerTable) {
  game.Load("Scenes/Game");
  // A selection, not the full table: a pair missing here is not checked. A content change that
  // flips a listed pair has to change this list too.
  ExpectMatrix({
      {8, 9, true},    {8, 10, true},   {8, 11, true},   {8, 8, false},   {8, 12, false},  {8, 0, true},    {9, 9, true},
      {9, 10, true},   {9, 11, false},  {9, 0, true},    {10, 10, false}, {10, 11, false}, {11, 11, false}, {11, 0, false},
      {12, 13, true},  {12, 9, false},  {12, 12, false}, {13, 9, false},  {16, 17, true},  {16, 8, false},  {17, 8, false},
      {14, 15, false}, {14, 10, false}, {15, 9, false},  {0, 0, true},
  });
}

TEST_F(LayerMatrixTest, BrokenMatrixStopsTheLoadNamingFileAndField) {
  struct Case {
    const char* what;
    const char* layers;
    std::string message;
  };
  // The opening all the messages share; what follows names the place, such as layers[1] for the
  // second entry. They are matched as a part of e.what(), so other text may stand around them.
  const std::string file = "assets/Physics/Broken Layers.json: field ";
  const std::vector<Case> cases = {
      {"layer above 31", R"([{"layer": 32, "collidesWith": []}])",
       file + "\"PhysicsLayers.layers[0]\": \"layer\": expected a physics layer from 0 to 31, got 32"},
      {"negative layer", R"([{"layer": 8}, {"layer": -1}])",
       file + "\"PhysicsLayers.layers[1]\": \"layer\": expected a physics layer from 0 to 31, got -1"},
      {"no layer", R"([{"name": "Zone", "collidesWith": [8]}])",
       file + "\"PhysicsLayers.layers[0]\": \"layer\": expected a physics layer from 0 to 31, got nothing"},
      {"partner out of range", R"([{"layer": 8, "collidesWith": [9, 40]}])",
       file + "\"PhysicsLayers.layers[0]\": \"collidesWith[1]\": expected a physics layer from 0 to 31, got 40"},
      {"not a whole number", R"([{"layer": 8, "collidesWith": ["9"]}])",
       file + "\"PhysicsLayers.layers[0].collidesWith[0]\": expected a whole number"},
      {"unknown member", R"([{"layer": 8, "colidesWith": [9]}])",
       file + "\"PhysicsLayers.layers[0].colidesWith\": unknown field"},
      {"layer given twice", R"([{"layer": 8}, {"layer": 9}, {"layer": 8}])",
       file + "\"PhysicsLayers\": \"layers[2]\": layer 8 is already given by layers[0]"},
  };
  // A marker that a partly applied table would disturb: in the case with partners 9 and 40, taking
  // 9 before failing on 40 would make 8-9 collide.
  Physics::IgnoreLayerCollision(8, 9, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Content::Provide("Physics/Broken Layers", json{{"type", "PhysicsLayers"}, {"layers", json::parse(c.layers)}});
    try {
      // The scene has an object so that the count of 0 below proves something: a load that created
      // objects before failing on the table could leave it behind.
      game.Load(R"({"physicsLayers": "Physics/Broken Layers", "objects": [{"name": "A"}]})");
      ADD_FAILURE() << "loaded without an error";
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << "got: " << e.what();
    }
    EXPECT_EQ(game.scene().ObjectCount(), 0u) << "a failed load leaves nothing behind";
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9)) << "nothing of a broken matrix is put in force";
  }
}

TEST_F(LayerMatrixTest, SceneMembersBesideTheObjectsMustBeKnownSettings) {
  struct Case {
    const char* scene;
    std::string message;
  };
  // The first scene misspells physicsLayers by one letter. It must fail, since skipping the member
  // would leave the old matrix in force unnoticed. The others give a value of the wrong type and a
  // path with no file.
  for (const Case& c : std::vector<Case>{
           {R"({"physicsLayer": "Physics/Layers", "objects": []})",
            "field \"physicsLayer\": not a scene member (expected one of \"objects\", \"physicsLayers\")"},
           {R"({"physicsLayers": 8, "objects": []})", "field \"physicsLayers\": expected a resource path, got 8"},
           {R"({"physicsLayers": "Physics/Nowhere", "objects": []})",
            "assets/Physics/Nowhere.json: no such file (resource path \"Physics/Nowhere\")"},
       }) {
    SCOPED_TRACE(c.scene);
    try {
      game.Load(c.scene);
      ADD_FAILURE() << "loaded without an error";
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << "got: " << e.what();
    }
  }
}

}  // namespace
