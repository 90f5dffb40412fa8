// Loading a scene by index replaces the scene at the end of the frame; static state survives.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/assets/Content.h"
#include "tests/support/TestGame.h"

namespace {

class Counter : public engine::Component {
 public:
  static int awakes;     // static state: survives a reload
  static int destroyed;  // static state: survives a reload
  int perScene = 0;      // rebuilt with the scene
  void Awake() override { ++awakes; }
  void Update() override { ++perScene; }
  void OnDestroy() override { ++destroyed; }
};
int Counter::awakes = 0;
int Counter::destroyed = 0;

TEST(SceneLoadTest, LoadSceneReplacesTheSceneAtTheEndOfTheFrame) {
  test::TestGame game;
  engine::ComponentTypes::Register<Counter>("Counter");
  engine::Content::Provide("Scenes/scenes", nlohmann::json::array({"Scenes/One", "Scenes/Two"}));
  engine::Content::Provide("Scenes/One",
                           nlohmann::json::parse(R"({"objects": [{"name": "one", "components": [{"type": "Counter"}]}]})"));
  engine::Content::Provide("Scenes/Two",
                           nlohmann::json::parse(R"({"objects": [{"name": "two", "components": [{"type": "Counter"}]}]})"));
  Counter::awakes = Counter::destroyed = 0;

  game.Load("Scenes/One");
  EXPECT_EQ(game.engine().sceneIndex(), 0);
  game.Step(3);
  auto* before = game.scene().Find("one")->GetComponent<Counter>();
  EXPECT_EQ(before->perScene, 3);

  game.engine().LoadScene(1);
  EXPECT_NE(game.scene().Find("one"), nullptr) << "the old scene stays until the frame ends";
  game.Step();
  EXPECT_EQ(game.scene().Find("one"), nullptr);
  ASSERT_NE(game.scene().Find("two"), nullptr);
  EXPECT_EQ(game.engine().sceneIndex(), 1);
  EXPECT_EQ(Counter::destroyed, 1);
  EXPECT_EQ(Counter::awakes, 2) << "static state survives the reload";
  game.Step();
  EXPECT_EQ(game.scene().Find("two")->GetComponent<Counter>()->perScene, 1) << "instance state is rebuilt";

  // Reloading the same index gives a fresh copy of the same scene.
  game.engine().LoadScene(1);
  game.Step();
  EXPECT_EQ(Counter::awakes, 3);
  EXPECT_THROW(game.engine().ScenePath(5), engine::ContentError);
}

}  // namespace
