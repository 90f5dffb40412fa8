// The "active" member of an instance or an override wins over the template's in both directions,
// for the instance root and for a path inside it, and no Awake runs before the whole build's
// references are bound.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/core/Scene.h"
#include "tests/support/TestGame.h"

namespace {

using engine::Content::Provide;
using nlohmann::json;

std::vector<std::string> awakeLog;

// Notes in Awake whether its peer was already bound.
class Watcher : public engine::Component {
 public:
  engine::SceneObject* peer = nullptr;
  engine::SceneObject* peerAtAwake = nullptr;
  int awakes = 0;
  void Awake() override {
    peerAtAwake = peer;
    ++awakes;
    awakeLog.push_back("Watcher");
  }
  void Describe(engine::Fields& f) override { f("peer", peer); }
};

// Wakes before every Watcher when a scene's Awakes run together in execution order.
class Early : public engine::Component {
 public:
  static constexpr int ExecutionOrder = -1;
  void Awake() override { awakeLog.push_back("Early"); }
};

struct Expect {
  std::string path;
  bool shown;
};

struct Case {
  const char* what;
  // A scene's objects, or empty to instantiate "Prefabs/Outer" under "Holder".
  const char* objects;
  std::vector<Expect> expect;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class ActiveMemberTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    awakeLog.clear();
    engine::ComponentTypes::Register<Watcher>("Watcher");
    engine::ComponentTypes::Register<Early>("Early");
    Provide("Prefabs/Hidden", json::parse(R"({"root": {"name": "Hidden", "active": false,
        "components": [{"type": "Watcher", "peer": "Part"}],
        "children": [{"name": "Part", "components": [{"type": "Watcher", "peer": "."}]}]}})"));
    Provide("Prefabs/Shown", json::parse(R"({"root": {"name": "Shown",
        "components": [{"type": "Watcher", "peer": "Part"}],
        "children": [{"name": "Part", "active": false, "components": [{"type": "Watcher", "peer": "."}]}]}})"));
    // Its override binds the inner part to an object built after it.
    Provide("Prefabs/Outer", json::parse(R"({"root": {"name": "Outer",
        "components": [{"type": "Watcher", "peer": "Inner"}],
        "children": [
          {"template": "Prefabs/Shown", "name": "Inner",
           "overrides": {"Part": {"active": true, "components": {"Watcher": {"peer": "Lid"}}}}},
          {"template": "Prefabs/Hidden", "name": "Lid", "active": true}]}})"));
  }
  test::TestGame game;
};

TEST_P(ActiveMemberTest, AuthoredFlagWinsAndAwakeWaitsForTheWholeBuild) {
  const Case& c = GetParam();
  if (*c.objects) {
    // Early wakes first only if nothing woke while the scene was being built.
    game.Load(std::string(R"({"objects": [)") + c.objects + R"(, {"name": "Anchor", "components": [{"type": "Early"}]}]})");
    ASSERT_FALSE(awakeLog.empty());
    EXPECT_EQ(awakeLog.front(), "Early") << "an Awake ran during the build";
  } else {
    game.Load(R"({"objects": [{"name": "Holder"}]})");
    engine::Instantiate(*engine::Content::Load<engine::ObjectTemplate>("Prefabs/Outer"), &game.scene().Find("Holder")->transform);
  }
  for (const Expect& e : c.expect) {
    engine::SceneObject* o = game.scene().Find(e.path);
    ASSERT_NE(o, nullptr) << e.path;
    Watcher* w = o->GetComponent<Watcher>();
    ASSERT_NE(w, nullptr) << e.path;
    EXPECT_EQ(o->activeInHierarchy(), e.shown) << e.path;
    EXPECT_EQ(w->awakes, e.shown ? 1 : 0) << e.path;
    EXPECT_NE(w->peer, nullptr) << e.path;
    if (w->awakes > 0) {
      EXPECT_EQ(w->peerAtAwake, w->peer) << e.path << ": woke before its reference was bound";
    }
  }
  // Whatever the build left inactive wakes, once, when first activated, with its reference bound.
  for (const Expect& e : c.expect) game.scene().Find(e.path)->SetActive(true);
  for (const Expect& e : c.expect) {
    Watcher* w = game.scene().Find(e.path)->GetComponent<Watcher>();
    EXPECT_EQ(w->awakes, 1) << e.path;
    EXPECT_EQ(w->peerAtAwake, w->peer) << e.path;
  }
}

const Case Cases[] = {
    {"InstanceShowsARootItsTemplateHides",
     R"({"template": "Prefabs/Hidden", "name": "H", "active": true})",
     {{"H", true}, {"H/Part", true}}},
    {"InstanceHidesARootItsTemplateShows",
     R"({"template": "Prefabs/Shown", "name": "S", "active": false, "overrides": {"Part": {"active": true}}})",
     {{"S", false}, {"S/Part", false}}},
    {"OverrideShowsAPartItsTemplateHides",
     R"({"template": "Prefabs/Shown", "name": "S", "overrides": {"Part": {"active": true}}})",
     {{"S", true}, {"S/Part", true}}},
    {"OverridesShowTheRootAndHideAPart",
     R"({"template": "Prefabs/Hidden", "name": "H", "overrides": {".": {"active": true}, "Part": {"active": false}}})",
     {{"H", true}, {"H/Part", false}}},
    {"NestedTemplateShowsWhatItsTemplatesHide",
     R"({"template": "Prefabs/Outer", "name": "O"})",
     {{"O", true}, {"O/Inner", true}, {"O/Inner/Part", true}, {"O/Lid", true}, {"O/Lid/Part", true}}},
    {"SceneOverridesWinOverTheNestedTemplates",
     R"({"template": "Prefabs/Outer", "name": "O", "overrides": {"Inner/Part": {"active": false}, "Lid": {"active": false}}})",
     {{"O", true}, {"O/Inner/Part", false}, {"O/Lid", false}, {"O/Lid/Part", false}}},
    {"InstantiateShowsWhatItsTemplatesHide",
     "",
     {{"Holder/Outer", true}, {"Holder/Outer/Inner/Part", true}, {"Holder/Outer/Lid", true}, {"Holder/Outer/Lid/Part", true}}},
};

INSTANTIATE_TEST_SUITE_P(Content, ActiveMemberTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

}  // namespace
