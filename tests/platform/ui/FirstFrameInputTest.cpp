// Input on a scene's first frame: a handler is never called before its component's Start, whether
// the scene was just loaded or replaced at the end of the previous frame; what a handler brings to
// life still starts before its first Update of that frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/ui/PointerEvents.h"
#include "tests/support/TestGame.h"

namespace {

std::vector<std::string> calls;

// Like a joystick: Start finds what the press handler then uses.
class StartedStick : public engine::Component, public engine::IPointerDownHandler {
 public:
  engine::SceneObject* shown = nullptr;
  void Start() override {
    calls.push_back("stick.Start");
    shown = sceneObject().scene().Find("UI/Shown");
  }
  void OnPointerDown(const engine::PointerEventData&) override {
    calls.push_back("stick.Down");
    if (shown) shown->SetActive(true);
  }
};

// Sits on an object the press activates.
class ShownProbe : public engine::Component {
 public:
  void Start() override { calls.push_back("shown.Start"); }
  void Update() override { calls.push_back("shown.Update"); }
};

const char* Scene = R"({"objects": [
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Stick", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image"}, {"type": "StartedStick"}]},
    {"name": "Shown", "active": false, "components": [{"type": "ShownProbe"}]}]}]})";

constexpr const char* ScenePath = "Scenes/first frame";

TEST(FirstFrameInputTest, PressOnTheFirstFrameArrivesAfterStart) {
  engine::ComponentTypes::Register<StartedStick>("StartedStick");
  engine::ComponentTypes::Register<ShownProbe>("ShownProbe");
  struct Case {
    const char* name;
    std::function<void(test::TestGame&)> arrive;
  };
  const std::vector<Case> cases = {
      {"scene just loaded", [](test::TestGame& game) { game.engine().LoadSceneNow(ScenePath); }},
      {"scene replaced at the end of a frame",
       [](test::TestGame& game) {
         game.engine().LoadSceneNow(ScenePath);
         game.Step();
         game.engine().LoadScene(0);
         game.Step();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestGame game;
    engine::Content::Provide("Scenes/scenes", nlohmann::json::array({ScenePath}));
    engine::Content::Provide(ScenePath, nlohmann::json::parse(Scene));
    c.arrive(game);
    calls.clear();
    game.PointerDown(500, 500);
    game.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"stick.Start", "stick.Down", "shown.Start", "shown.Update"}));
  }
}

}  // namespace
