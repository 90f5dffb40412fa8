// Content: scenes and templates built from JSON, references, overrides, data assets, and the
// precise message of every kind of broken content.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/assets/Content.h"
#include "platform/core/Scene.h"
#include "tests/support/TestGame.h"

namespace {

using engine::Content::Provide;
using nlohmann::json;

// The data asset these tests load. Its three names are the members a "Tuning" file may have; a
// misspelt one such as "cuont" is reported as unknown rather than ignored.
class Tuning : public engine::DataAsset {
 public:
  int count = 0;
  float speed = 1;
  std::vector<std::string> keys;
  void Describe(engine::Fields& f) override { f("count", count)("speed", speed)("keys", keys); }
};

// Serves both as the component that references point to and as the receiver of bound events. "Hit"
// is the only name it offers for binding, so a binding to "Miss" has to fail.
class Target : public engine::Component {
 public:
  int hits = 0;
  void Hit() { ++hits; }
  void Describe(engine::Fields& f) override {
    f.Method("Hit", [this] { Hit(); });
  }
};

// Has a field for each kind of value the tests bind: plain values, an enumeration, a vector,
// references to an object, a transform, a component and a data asset, a list and an event. Its
// references may stay null, unlike those of Needy.
class Probe : public engine::Component {
 public:
  // The values matter as well as the names: 4294967297 cut down to 32 bits would be 1, which is
  // Angry, and a test below checks that it is refused.
  enum class Mode : std::int32_t { Calm = 0, Angry = 1 };
  int number = 0;
  float speed = 0;
  bool flag = false;
  std::string label;
  glm::vec3 offset{0};
  Mode mode = Mode::Calm;
  engine::SceneObject* other = nullptr;
  engine::Transform* otherTR = nullptr;
  Target* target = nullptr;
  const Tuning* tuning = nullptr;
  std::vector<int> list;
  engine::BoundEvent onPoke;
  // -1 means Awake has not run, 0 that it ran without a target, and 1 that the target was already
  // bound when it ran.
  int awakeSawTarget = -1;
  void Awake() override { awakeSawTarget = target != nullptr; }
  // The names given here are the ones used in the JSON, and they return in the messages behind the
  // type name, as in "Probe.speed".
  void Describe(engine::Fields& f) override {
    f("number", number)("speed", speed)("flag", flag)("label", label)("offset", offset)("mode", mode)("other", other)(
        "otherTR", otherTR)("target", target)("tuning", tuning)("list", list)("onPoke", onPoke);
  }
};

// Cannot work without its target, its transform and its tuning.
class Needy : public engine::Component {
 public:
  // Static because a failed load leaves no object to ask. It therefore carries over from one load
  // to the next and has to be reset before each count.
  static inline int awakes = 0;
  Target* target = nullptr;
  engine::Transform* holderTR = nullptr;
  const Tuning* tuning = nullptr;
  float reach = 0;
  // Uses all three, as a real component would.
  void Awake() override {
    // Follows all three pointers without a null check, which relies on the Required fields being
    // verified before any Awake.
    reach = holderTR->position().x + static_cast<float>(target->hits + tuning->count);
    ++awakes;
  }
  void Describe(engine::Fields& f) override {
    // Required makes a field that is left out or null an error of the build, where the plain form
    // used by Probe accepts both.
    f.Required("target", target).Required("holderTR", holderTR).Required("tuning", tuning);
  }
};

// The parameter has no name because only its type counts, to pick this overload. The order of the
// entries is the order in which the message lists them: "expected one of Calm, Angry".
std::array<std::pair<Probe::Mode, const char*>, 2> EnumNames(Probe::Mode) {
  return {{{Probe::Mode::Calm, "Calm"}, {Probe::Mode::Angry, "Angry"}}};
}

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names registered here are what "type" in the JSON refers to, so they have to be known
    // before any scene is loaded.
    engine::ComponentTypes::Register<Probe>("Probe");
    engine::ComponentTypes::Register<Target>("Target");
    engine::ComponentTypes::Register<Needy>("Needy");
    Needy::awakes = 0;
    engine::DataAssetTypes::Register<Tuning>("Tuning");
    // Puts content under a resource path from memory, with no file on disk. In the template that
    // follows, "Core" is a path that starts at the template's own root.
    Provide("Data/Tuning", {{"type", "Tuning"}, {"count", 3}, {"speed", 2.5}, {"keys", {"A", "B"}}});
    Provide("Prefabs/Thing", json::parse(R"({"root": {"name": "Thing", "components": [{"type": "Probe", "number": 1,
        "target": "Core"}], "children": [{"name": "Core", "position": [0, 1, 0], "components": [{"type": "Target"}]}]}})"));
  }
  // A member, so it is built before SetUp runs, and the content SetUp provides comes after the
  // game exists.
  test::TestGame game;

  // Loads the scene, which must fail; returns the issues.
  std::vector<engine::ContentIssue> LoadFails(const std::string& scene) {
    try {
      game.Load(scene);
    } catch (const engine::ContentError& e) {
      // Checked here so that every test that expects a failure also checks that no half-built
      // scene remains.
      EXPECT_EQ(game.scene().ObjectCount(), 0u) << "a failed load leaves nothing behind";
      return e.issues();
    }
    ADD_FAILURE() << "loaded without an error";
    return {};
  }

  // The path must lead to an object that carries a Probe. The expectation prints the path when
  // there is no object there.
  Probe& ProbeAt(const std::string& path) {
    engine::SceneObject* o = game.scene().Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o->GetComponent<Probe>();
  }
};

TEST_F(ContentTest, SceneFieldsReferencesAndAssetsAreBound) {
  // A refers to B and B/C, which come later in the text, so references can be bound only after all
  // the objects exist. Paths start at the top of the scene.
  game.Load(R"({"objects": [
    {"name": "A", "tag": "Player", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Probe", "number": 7, "speed": 1.5, "flag": true, "label": "hi", "offset": [1, 0, 0],
                     "mode": "Angry", "other": "B/C", "otherTR": "B", "target": "B/C", "tuning": "Data/Tuning",
                     "list": [1, 2, 3], "onPoke": [{"object": "B/C", "component": "Target", "method": "Hit"}]}]},
    {"name": "B", "active": false, "children": [{"name": "C", "components": [{"type": "Target"}]}]}
  ]})");
  Probe& p = ProbeAt("A");
  EXPECT_EQ(p.number, 7);
  EXPECT_FLOAT_EQ(p.speed, 1.5f);
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.label, "hi");
  EXPECT_EQ(p.mode, Probe::Mode::Angry);
  EXPECT_EQ(p.other, game.scene().Find("B/C"));
  // The file gives the path of an object, and a field of type Transform receives that object's
  // transform.
  EXPECT_EQ(p.otherTR, &game.scene().Find("B")->transform);
  ASSERT_NE(p.tuning, nullptr);
  EXPECT_EQ(p.tuning->count, 3);
  EXPECT_EQ(p.tuning->keys, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(p.list, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p.awakeSawTarget, 1) << "references are bound before any Awake";
  EXPECT_EQ(p.sceneObject().layer, 8);
  // A turn of 90 degrees about y carries the forward direction onto the x axis, so its x is 1 up
  // to rounding.
  EXPECT_NEAR(p.transform().forward().x, 1, 1e-5);
  EXPECT_FALSE(game.scene().Find("B")->activeSelf());
  p.onPoke.Raise();
  // C sits under the inactive B, yet the event still reaches its Target.
  EXPECT_EQ(p.target->hits, 1);
}

TEST_F(ContentTest, TemplateInstancesTakeOverridesAndKeepTheirOwnReferences) {
  // In "overrides" the key "." stands for the root of the instance and "Core" for the child below
  // it. The path "First" is written in the scene, so it is looked up among the scene's objects and
  // not inside the template.
  game.Load(R"({"objects": [
    {"template": "Prefabs/Thing", "name": "First", "position": [5, 0, 0]},
    {"template": "Prefabs/Thing", "name": "Second", "overrides": {
        ".": {"components": {"Probe": {"number": 9, "other": "First"}}},
        "Core": {"active": false}}}
  ]})");
  Probe& first = ProbeAt("First");
  Probe& second = ProbeAt("Second");
  // The first instance keeps the template's 1: the override to 9 belongs to the second instance
  // and does not alter the shared template.
  EXPECT_EQ(first.number, 1);
  EXPECT_EQ(second.number, 9);
  EXPECT_EQ(first.target->sceneObject().transform.parent(), &first.transform()) << "template paths resolve in the instance";
  EXPECT_EQ(second.other, &first.sceneObject()) << "an override's path resolves in the file that wrote it";
  // Core's own position is (0, 1, 0) and its parent stands at (5, 0, 0), so in the world it is at
  // (5, 1, 0).
  EXPECT_NEAR(game.scene().Find("First/Core")->transform.position().x, 5, 1e-5);
  EXPECT_FALSE(game.scene().Find("Second/Core")->activeSelf());
}

TEST_F(ContentTest, InstantiatePlacesATemplateAndAwakesIt) {
  game.Load(R"({"objects": [{"name": "Holder"}]})");
  const auto* thing = engine::Content::Load<engine::ObjectTemplate>("Prefabs/Thing");
  // glm::quat takes w first, so (1, 0, 0, 0) is no rotation. The last argument is the parent of
  // the new object.
  auto& made = engine::Instantiate(*thing, {0, 0, 4}, glm::quat(1, 0, 0, 0), &game.scene().Find("Holder")->transform);
  EXPECT_EQ(made.transform.parent(), &game.scene().Find("Holder")->transform);
  EXPECT_NEAR(made.transform.position().z, 4, 1e-5);
  EXPECT_EQ(made.GetComponent<Probe>()->awakeSawTarget, 1);
}

TEST_F(ContentTest, BrokenContentGivesAPreciseMessage) {
  // Providing broken content raises nothing by itself; the faults surface when a scene that names
  // it is loaded, which is why these calls stand outside the try.
  Provide("Prefabs/Broken", json::parse(R"({"root": {"name": "X", "components": [{"type": "Probe", "number": "two"}]}})"));
  Provide("Data/Wrong", {{"type", "Tuning"}, {"count", 1.5}});
  Provide("Data/Misspelt", {{"type", "Tuning"}, {"cuont", 1}});
  struct Case {
    const char* what;
    const char* scene;
    std::string message;
  };
  const std::string file = "assets/Scenes/test fixture ";
  // A message names the object by its path from the top, such as "A/B", then the field behind its
  // component's type. An unknown component has no usable type name, so its place "components[0]"
  // is given instead. A fault inside a template or data asset names that file and not the scene
  // that used it.
  const std::vector<Case> cases = {
      {"wrong kind of value", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": "fast"}]}]})",
       "object \"A\": field \"Probe.speed\": expected a number, got \"fast\""},
      {"misspelt field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "numbr": 1}]}]})",
       "object \"A\": field \"Probe.numbr\": unknown field (Probe has no field of that name)"},
      {"unknown component", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
       "object \"A/B\": field \"components[0]\": unknown component type \"Nope\""},
      {"dangling reference", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": "Z/Y"}]}]})",
       "object \"A\": field \"Probe.other\": no object at path \"Z/Y\" in this file"},
      {"reference without the component", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "A"}]}]})",
       "object \"A\": field \"Probe.target\": expected an object with a Target component at \"A\""},
      {"bad enum name", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mode": "Sleepy"}]}]})",
       "object \"A\": field \"Probe.mode\": expected one of Calm, Angry, got \"Sleepy\""},
      {"bad vector", R"({"objects": [{"name": "A", "position": [1, 2]}]})",
       "object \"A\": field \"position\": expected [x, y, z], got [1,2]"},
      {"bad list element", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "list": [1, "x"]}]}]})",
       "object \"A\": field \"Probe.list[1]\": expected a whole number, got \"x\""},
      {"layer out of range", R"({"objects": [{"name": "A", "layer": 40}]})",
       "object \"A\": field \"layer\": expected a physics layer from 0 to 31, got 40"},
      {"nameless object", R"({"objects": [{"tag": "x"}]})", "field \"name\": every object needs a \"name\" text"},
      {"missing template", R"({"objects": [{"template": "Prefabs/Nowhere"}]})",
       "assets/Prefabs/Nowhere.json: no such file (resource path \"Prefabs/Nowhere\")"},
      {"broken template", R"({"objects": [{"template": "Prefabs/Broken"}]})",
       "assets/Prefabs/Broken.json: object \"X\": field \"Probe.number\": expected a whole number, got \"two\""},
      {"bad override path", R"({"objects": [{"template": "Prefabs/Thing", "overrides": {"Nope": {"active": false}}}]})",
       "object \"Thing\": field \"overrides\": the template has no object at \"Nope\""},
      {"asset of the wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "tuning": "Data/Wrong"}]}]})",
       "assets/Data/Wrong.json: field \"Tuning.count\": expected a whole number, got 1.5"},
      {"misspelt asset field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "tuning": "Data/Misspelt"}]}]})",
       "assets/Data/Misspelt.json: field \"Tuning.cuont\": unknown field (Tuning has no field of that name)"},
      {"unbindable method",
       R"({"objects": [{"name": "A", "components": [{"type": "Target"}, {"type": "Probe", "onPoke": [{"object": "A", "component": "Target", "method": "Miss"}]}]}]})",
       "object \"A\": field \"Probe.onPoke[0]\": component Target has no method \"Miss\" to bind at \"A\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      game.Load(c.scene);
      ADD_FAILURE() << "loaded without an error";
    } catch (const engine::ContentError& e) {
      // Looks for the message anywhere in the error's text, so the cases may leave out the name of
      // the scene file in front of it.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << "got: " << e.what();
      EXPECT_EQ(e.issues().front().file.rfind("assets/", 0), 0u) << "every message names its file";
    }
    EXPECT_EQ(game.scene().ObjectCount(), 0u) << "a failed load leaves nothing behind";
  }
}

TEST_F(ContentTest, UnreadableJsonNamesTheFileAndPlace) {
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  // Each field is the place the reader had reached, counted from 0: in the text cut short, that is
  // "name" of the first object. 1e999 does not fit even a double, so it is refused while the text
  // is read, before any component is looked at, and its field is a path through the JSON.
  const std::vector<Case> cases = {
      {"cut short", "{\"objects\": [ {\"name\": \"A\" ", "assets/Scenes/Bad.json: field \"objects[0].name\": not valid JSON"},
      {"number too big for anything",
       R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Probe", "speed": 1e999}]}]})",
       "assets/Scenes/Bad.json: field \"objects[1].components[0].speed\": expected a number a float can hold, got 1e999"},
      {"negative number too big", R"({"objects": [{"name": "A", "position": [0, -1e400, 0]}]})",
       "field \"objects[0].position[1]\": expected a number a float can hold, got -1e400"},
      {"nested without end", "{\"objects\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
       "assets/Scenes/Bad.json: field \"objects" +
           [] {
             std::string path;
             // The outer object is level 1 and the array in "objects" is level 2. 255 steps of [0]
             // from there reach level 257, the first one past the limit of 256.
             for (int i = 0; i < 255; ++i) path += "[0]";
             return path;
           }() +
           "\": nested deeper than 256 levels"},
  };
  // Real files on disk: the assets folder of a fixture tree.
  auto dir = test::TempDir("zedfield-assets");
  std::filesystem::create_directories(dir / "Scenes");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Overwrites the file of the case before. The temporary stream closes at the end of the
    // statement, so the text is complete on disk when it is loaded.
    std::ofstream(dir / "Scenes" / "Bad.json", std::ios::trunc) << c.text;
    // Opened again for every case, since the same resource path now holds other text.
    engine::Content::Open(dir);
    auto issues = LoadFails("Scenes/Bad");
    // Stops the test before the next line can index a list of another size.
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_NE(issues[0].Text().find(c.message), std::string::npos) << issues[0].Text();
  }
  std::filesystem::remove_all(dir);
}

TEST_F(ContentTest, NumbersOutOfRangeAreErrorsAtTheirField) {
  // 3.5e38 is an ordinary double but lies just above the largest float, about 3.4e38.
  Provide("Data/Huge", json::parse(R"({"type": "Tuning", "speed": 3.5e38})"));
  struct Case {
    const char* what;
    const char* scene;
    std::string message;
  };
  const std::string floats = "a number a float can hold (at most about 3.4e38 either way)";
  // These numbers are all valid JSON, so they pass the parser and are refused only when a field
  // takes them. Squeezed into 32 bits, 4294967296 would become 0 and 18446744073709551615 would
  // become -1. The value in a message is printed from the parsed number, which turns 1e39 into
  // 1e+39.
  const std::vector<Case> cases = {
      {"float field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": 1e39}]}]})",
       "object \"A\": field \"Probe.speed\": expected " + floats + ", got 1e+39"},
      {"negative float field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": -1e39}]}]})",
       "field \"Probe.speed\": expected " + floats},
      {"vector element", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "offset": [0, 1e39, 0]}]}]})",
       "field \"Probe.offset\": expected [x, y, z] of " + floats + ", got [0,1e+39,0]"},
      {"position", R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})",
       "object \"A\": field \"position\": expected [x, y, z] of " + floats},
      {"rotation", R"({"objects": [{"name": "A", "rotation": [0, 0, 1e39]}]})",
       "field \"rotation\": expected Euler angles in degrees [x, y, z] of " + floats},
      {"data asset", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "tuning": "Data/Huge"}]}]})",
       "assets/Data/Huge.json: field \"Tuning.speed\": expected " + floats},
      {"whole number past 32 bits", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "number": 4294967296}]}]})",
       "field \"Probe.number\": expected a 32-bit whole number, got 4294967296"},
      {"unsigned whole number that would wrap",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "number": 18446744073709551615}]}]})",
       "field \"Probe.number\": expected a 32-bit whole number"},
      {"enumeration number that would truncate",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mode": 4294967297}]}]})",
       "field \"Probe.mode\": expected one of Calm, Angry, got 4294967297"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto issues = LoadFails(c.scene);
    ASSERT_FALSE(issues.empty());
    // Only the first issue is compared, so a case may produce more than one.
    EXPECT_NE(issues[0].Text().find(c.message), std::string::npos) << issues[0].Text();
  }
  // A template's own pose, read before it is built, never turns into infinity.
  Provide("Prefabs/Far", json::parse(R"({"root": {"name": "F", "position": [0, 1e39, 0], "rotation": [1e39, 0, 0]}})"));
  // Loading the template succeeds although its pose cannot be used; the error comes only when it
  // is instantiated.
  const auto* far = engine::Content::Load<engine::ObjectTemplate>("Prefabs/Far");
  // A value that no float can hold reads as the neutral pose here: zero for the position and no
  // rotation for the angles.
  EXPECT_EQ(far->position(), glm::vec3(0));
  EXPECT_EQ(far->rotation(), glm::quat(1, 0, 0, 0));
  // Even with the neutral pose passed in, the build still finds the bad numbers in the template
  // and throws.
  EXPECT_THROW(engine::Instantiate(*far, far->position(), far->rotation()), engine::ContentError);
}

TEST_F(ContentTest, RequiredReferencesMustBeSetOnceTheBuildIsDone) {
  // This template fills all three references from its own objects and data. The next one leaves
  // out only the target, so it can be built only if the scene that uses it supplies one.
  Provide("Prefabs/Needing", json::parse(R"({"root": {"name": "N", "components": [
      {"type": "Needy", "target": "Core", "holderTR": ".", "tuning": "Data/Tuning"}],
      "children": [{"name": "Core", "components": [{"type": "Target"}]}]}})"));
  Provide("Prefabs/Unfilled", json::parse(R"({"root": {"name": "U", "components": [
      {"type": "Needy", "holderTR": ".", "tuning": "Data/Tuning"}]}})"));
  struct Case {
    const char* what;
    const char* scene;
    std::string message;  // empty: loads
  };
  const std::string needy = R"({"type": "Target"}, {"type": "Needy", "holderTR": "A", "tuning": "Data/Tuning")";
  // The cases cover both directions of an override: a null clears a reference the template had
  // set, and a path fills one it had left open, so the check has to come after the overrides. A
  // path that leads nowhere gives its own message and no second one about the field not being set.
  const std::vector<Case> cases = {
      {"left out", R"({"objects": [{"name": "A", "components": [{"type": "Target"}, {"type": "Needy", "holderTR": "A",
          "tuning": "Data/Tuning"}]}]})",
       "assets/Scenes/test fixture 0.json: object \"A\": field \"Needy.target\": required, but not set"},
      {"null", R"({"objects": [{"name": "A", "components": [{"type": "Target"}, {"type": "Needy", "target": null,
          "holderTR": "A", "tuning": "Data/Tuning"}]}]})",
       "field \"Needy.target\": required, but not set"},
      {"null transform", R"({"objects": [{"name": "A", "components": [{"type": "Target"}, {"type": "Needy", "target": "A",
          "holderTR": null, "tuning": "Data/Tuning"}]}]})",
       "field \"Needy.holderTR\": required, but not set"},
      {"asset left out", R"({"objects": [{"name": "A", "components": [{"type": "Target"}, {"type": "Needy", "target": "A",
          "holderTR": "A"}]}]})",
       "field \"Needy.tuning\": required, but not set"},
      {"dangling path, told once", R"({"objects": [{"name": "A", "components": [{"type": "Target"}, {"type": "Needy",
          "target": "Nowhere", "holderTR": "A", "tuning": "Data/Tuning"}]}]})",
       "field \"Needy.target\": no object at path \"Nowhere\" in this file"},
      {"template left unfilled", R"({"objects": [{"template": "Prefabs/Unfilled"}]})",
       "assets/Prefabs/Unfilled.json: object \"U\": field \"Needy.target\": required, but not set"},
      {"override clears it", R"({"objects": [{"template": "Prefabs/Needing", "name": "I", "overrides": {
          ".": {"components": {"Needy": {"target": null}}}}}]})",
       "object \"I\": field \"Needy.target\": required, but not set"},
      {"override fills it", R"({"objects": [{"name": "T", "components": [{"type": "Target"}]},
          {"template": "Prefabs/Unfilled", "overrides": {".": {"components": {"Needy": {"target": "T"}}}}}]})",
       ""},
      {"template fills it", R"({"objects": [{"template": "Prefabs/Needing"}]})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The counter is static, so without this reset an Awake from an earlier case would be counted
    // again.
    Needy::awakes = 0;
    if (c.message.empty()) {
      game.Load(c.scene);
      // Exactly one, since each scene that loads holds a single Needy.
      EXPECT_EQ(Needy::awakes, 1);
      continue;
    }
    auto issues = LoadFails(c.scene);
    ASSERT_EQ(issues.size(), 1u) << "one fault, one message";
    EXPECT_NE(issues[0].Text().find(c.message), std::string::npos) << issues[0].Text();
    EXPECT_EQ(Needy::awakes, 0) << "nothing runs without what it needs";
  }
  // Loading the unfilled template is not an error, because a scene may still fill the gap; only
  // building it as it stands is.
  const auto* unfilled = engine::Content::Load<engine::ObjectTemplate>("Prefabs/Unfilled");
  // The last case above loads and leaves the counter at 1.
  Needy::awakes = 0;
  EXPECT_THROW(engine::Instantiate(*unfilled), engine::ContentError);
  EXPECT_EQ(Needy::awakes, 0);
}

TEST_F(ContentTest, TemplatesThatIncludeThemselvesOrNestTooDeepAreErrors) {
  Provide("Prefabs/Self", json::parse(R"({"root": {"name": "S", "children": [{"template": "Prefabs/Self"}]}})"));
  // LoopA and LoopB include each other, so the loop shows only after two steps.
  Provide("Prefabs/LoopA", json::parse(R"({"root": {"name": "A", "children": [{"template": "Prefabs/LoopB"}]}})"));
  Provide("Prefabs/LoopB", json::parse(R"({"root": {"name": "B", "children": [{"template": "Prefabs/LoopA"}]}})"));
  // Deep0 to Deep19 each include the next and Deep20 ends the chain. It has 21 templates and no
  // loop, so only the limit on depth can stop it.
  for (int i = 0; i < 20; ++i)
    Provide("Prefabs/Deep" + std::to_string(i),
            {{"root", {{"name", "D"}, {"children", json::array({{{"template", "Prefabs/Deep" + std::to_string(i + 1)}}})}}}});
  Provide("Prefabs/Deep20", json::parse(R"({"root": {"name": "End"}})"));
  json tower = {{"name", "Top"}};
  // Wraps the tower in one more floor each time; the right side is built from the old value before
  // it is assigned. 150 floors and the top make 151 nested objects, past the limit of 100. It is
  // provided as a tree because each floor adds an object and an array, and as text those 300
  // levels would meet the parser's limit of 256 first.
  for (int i = 0; i < 150; ++i) tower = {{"name", "Floor"}, {"children", json::array({tower})}};
  Provide("Scenes/Tower", {{"objects", json::array({tower})}});

  std::string sixteen;
  // Joins Deep0 to Deep15, each followed by an arrow. The message ends with Deep16, the
  // seventeenth template and the first past the limit.
  for (int i = 0; i < 16; ++i) sixteen += "Prefabs/Deep" + std::to_string(i) + " -> ";
  struct Case {
    const char* what;
    std::string scene;
    std::string message;
  };
  // The file named is the one whose "template" closes the loop: starting from LoopA, that is
  // LoopB. An object without a name of its own appears under its template's path, as in
  // "B/Prefabs/LoopA".
  const std::vector<Case> cases = {
      {"itself", R"({"objects": [{"template": "Prefabs/Self"}]})",
       "assets/Prefabs/Self.json: object \"S/Prefabs/Self\": field \"template\": the template includes itself: Prefabs/Self -> "
       "Prefabs/Self"},
      {"through another", R"({"objects": [{"template": "Prefabs/LoopA"}]})",
       "assets/Prefabs/LoopB.json: object \"B/Prefabs/LoopA\": field \"template\": the template includes itself: Prefabs/LoopA "
       "-> Prefabs/LoopB -> Prefabs/LoopA"},
      {"too deep", R"({"objects": [{"template": "Prefabs/Deep0"}]})",
       "field \"template\": templates nested deeper than 16: " + sixteen + "Prefabs/Deep16"},
      {"objects too deep", "Scenes/Tower", "field \"children\": objects nested deeper than 100 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto issues = LoadFails(c.scene);
    ASSERT_FALSE(issues.empty());
    EXPECT_NE(issues[0].Text().find(c.message), std::string::npos) << issues[0].Text();
  }
  // The loop is also caught when a template is instantiated directly, without a scene around it.
  EXPECT_THROW(engine::Instantiate(*engine::Content::Load<engine::ObjectTemplate>("Prefabs/Self")), engine::ContentError);
}

TEST_F(ContentTest, CheckerReadsTheLayerMatrixAndTheScenesThatNameIt) {
  auto dir = test::TempDir("zedfield-assets");
  std::filesystem::create_directories(dir / "Scenes");
  std::filesystem::create_directories(dir / "Physics");
  // Only Main is listed. Other.json is named by nothing, yet its missing layer file is expected
  // below, so the checker has to look at scene files beyond this list.
  std::ofstream(dir / "Scenes" / "scenes.json") << R"(["Scenes/Main"])";
  std::ofstream(dir / "Scenes" / "Main.json") << R"({"physicsLayers": "Physics/Layers", "objects": []})";
  std::ofstream(dir / "Scenes" / "Other.json") << R"({"physicsLayers": "Physics/Missing", "objects": []})";
  // Holds two separate faults, the layer 33 outside 0 to 31 and the unknown member "colour". Both
  // have to be reported, so the check may not stop at the first.
  std::ofstream(dir / "Physics" / "Layers.json")
      << R"({"type": "PhysicsLayers", "layers": [{"layer": 8, "collidesWith": [9, 33]}, {"layer": 9, "colour": 1}]})";
  engine::Content::Open(dir);
  std::vector<std::string> texts;
  for (const engine::ContentIssue& issue : engine::Content::CheckAll()) texts.push_back(issue.Text());
  // The texts are copied by now, so the folder can go before the comparison.
  std::filesystem::remove_all(dir);
  const std::string file = "assets/Physics/Layers.json: field \"PhysicsLayers.layers";
  // Compares the whole list, so order counts and an extra report fails the test.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       file + "[0]\": \"collidesWith[1]\": expected a physics layer from 0 to 31, got 33",
                       file + "[1].colour\": unknown field (PhysicsLayers.layers[1] has no field of that name)",
                       "assets/Physics/Missing.json: no such file (resource path \"Physics/Missing\")",
                   }));
}

TEST_F(ContentTest, TheGamesContentHasNoProblems) {
  engine::Content::Open(engine::Content::DefaultAssetsDir());
  std::vector<std::string> texts;
  for (const engine::ContentIssue& issue : engine::Content::CheckAll()) texts.push_back(issue.Text());
  // Comparing with an empty list, instead of testing for emptiness, makes a failure print the text
  // of each problem.
  EXPECT_EQ(texts, std::vector<std::string>{});
}

// A resource path has to stay relative and below the folder, so a step upwards and an absolute
// path are both refused with an error.
TEST_F(ContentTest, ResourcePathsCannotLeaveTheAssetsFolder) {
  EXPECT_THROW(engine::Content::Json("../secret"), engine::ContentError);
  // With std::filesystem, joining a folder and an absolute path gives the absolute path alone, so
  // this form needs its own check beside the one with "..".
  EXPECT_THROW(engine::Content::Json("/etc/passwd"), engine::ContentError);
}

}  // namespace
