// Bound events whose method takes a scene object: the binding's "argument" names it in the same
// file (or is null), and a binding that gives an argument the method does not take, or leaves out
// one it needs, is reported at load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/core/Scene.h"
#include "tests/support/TestGame.h"

namespace {

// Records what the raised event hands it. "Open" is declared with a function that takes a scene
// object and "Close" with one that takes nothing; that difference decides whether a binding has to
// carry an "argument" or must not.
class Opener : public engine::Component {
 public:
  // Arguments in the order they arrived, null included, so one comparison covers their values,
  // their order and the number of calls.
  std::vector<engine::SceneObject*> openedFrom;
  int closes = 0;
  void Describe(engine::Fields& f) override {
    f.Method("Open", [this](engine::SceneObject* from) { openedFrom.push_back(from); });
    f.Method("Close", [this] { ++closes; });
  }
};

class Caller : public engine::Component {
 public:
  engine::BoundEvent onTap;
  void Describe(engine::Fields& f) override { f("onTap", onTap); }
};

class BoundArgumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ComponentTypes::Register<Opener>("Opener");
    engine::ComponentTypes::Register<Caller>("Caller");
  }
  // A scene whose button binds its onTap with the given calls.
  static std::string Scene(const std::string& calls) {
    // The calls are pasted in unchanged, so several of them must be joined by commas. Window
    // starts inactive, and its methods are still expected to run when the event is raised.
    return R"({"objects": [{"name": "Window", "active": false, "components": [{"type": "Opener"}]},
      {"name": "Menu", "children": [{"name": "Button", "components": [{"type": "Caller", "onTap": [)" +
           calls + "]}]}]}]}";
  }
  test::TestGame game;
};

TEST_F(BoundArgumentTest, TheArgumentReachesTheMethodEachTime) {
  game.Load(Scene(R"({"object": "Window", "component": "Opener", "method": "Open", "argument": "Menu/Button"},
                     {"object": "Window", "component": "Opener", "method": "Open", "argument": null},
                     {"object": "Window", "component": "Opener", "method": "Close"})"));
  engine::SceneObject* button = game.scene().Find("Menu/Button");
  auto* opener = game.scene().Find("Window")->GetComponent<Opener>();
  button->GetComponent<Caller>()->onTap.Raise();
  button->GetComponent<Caller>()->onTap.Raise();
  // Each Raise runs the three bindings in file order: two raises of two Open calls give four
  // entries, and the one Close call runs twice. The explicit null arrives as a null pointer and is
  // not skipped.
  EXPECT_EQ(opener->openedFrom, (std::vector<engine::SceneObject*>{button, nullptr, button, nullptr}));
  EXPECT_EQ(opener->closes, 2);
}

TEST_F(BoundArgumentTest, MismatchedArgumentsAreReported) {
  struct Case {
    const char* what;
    std::string calls;
    std::string message;
  };
  // Each case binds a single call, so the fault is at index 0 of onTap. Only the path that leads
  // nowhere is reported at the "argument" member itself; the other three faults are reported at
  // the whole binding.
  const std::vector<Case> cases = {
      {"argument left out", R"({"object": "Window", "component": "Opener", "method": "Open"})",
       "field \"Caller.onTap[0]\": method \"Open\" of Opener takes an object: give it an \"argument\" at \"Window\""},
      {"argument not taken", R"({"object": "Window", "component": "Opener", "method": "Close", "argument": "Menu"})",
       "field \"Caller.onTap[0]\": method \"Close\" of Opener takes no \"argument\" at \"Window\""},
      {"argument nowhere", R"({"object": "Window", "component": "Opener", "method": "Open", "argument": "Menu/Nope"})",
       "field \"Caller.onTap[0].argument\": no object at path \"Menu/Nope\" in this file"},
      {"argument not a path", R"({"object": "Window", "component": "Opener", "method": "Open", "argument": 3})",
       "field \"Caller.onTap[0]\": expected {\"object\": path, \"component\": type, \"method\": name} (and \"argument\": path)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      game.Load(Scene(c.calls));
      // Reached only when Load did not throw. ADD_FAILURE records the failure without leaving the
      // loop, so the remaining cases still run.
      ADD_FAILURE() << "loaded without an error";
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << "got: " << e.what();
    }
  }
}

}  // namespace
