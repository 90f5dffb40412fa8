// The component lifecycle and the frame order.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/routine/Routine.h"
#include "tests/support/TestGame.h"

namespace {

using engine::Component;
using engine::Routine;

// The one log that the recording hooks and routines below append to. Tests compare it whole, so an
// extra, missing or reordered call fails them.
std::vector<std::string> calls;

class Recorder : public Component {
 public:
  explicit Recorder(std::string tag) : id(std::move(tag)) {}
  std::string id;
  void Awake() override { calls.push_back(id + ".Awake"); }
  void OnEnable() override { calls.push_back(id + ".OnEnable"); }
  void Start() override { calls.push_back(id + ".Start"); }
  void Update() override { calls.push_back(id + ".Update"); }
  void FixedUpdate() override { calls.push_back(id + ".FixedUpdate"); }
  void LateUpdate() override { calls.push_back(id + ".LateUpdate"); }
  void OnDisable() override { calls.push_back(id + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(id + ".OnDestroy"); }
};

class Late : public Recorder {
 public:
  // Recorder declares no order of its own, and at 1000 this class runs after it in the ordered
  // phases, even when added first.
  static constexpr int ExecutionOrder = 1000;
  Late() : Recorder("late") {}
};

class Early : public Recorder {
 public:
  static constexpr int ExecutionOrder = -1000;
  Early() : Recorder("early") {}
};

/// At its Start, switches on the objects it is given and makes a new component.
class Waker : public Component {
 public:
  std::vector<engine::SceneObject*> wake;
  // Runs in the middle of a start pass, so the objects woken here and the component added here
  // join while that pass is under way. The pointers in wake must still be valid by then.
  void Start() override {
    calls.push_back("waker.Start");
    for (engine::SceneObject* o : wake) o->SetActive(true);
    sceneObject().scene().CreateObject("made").AddComponent<Recorder>("made");
  }
};

/// The recorded calls of one hook (".Start"), in order.
std::vector<std::string> Only(std::string_view hook) {
  // The match is on the end of the entry, so the hook needs its dot: ".Update" picks "r.Update"
  // but not "r.FixedUpdate", while a bare "Update" would pick both.
  std::vector<std::string> picked;
  for (const std::string& call : calls)
    if (call.ends_with(hook)) picked.push_back(call);
  return picked;
}

class FrameProbe : public Component {
 public:
  void Start() override { StartRoutine(Frames()); }
  Routine Frames() {
    // The wait comes before the entry, so the step that starts the routine logs nothing; each
    // later frame logs one entry. The loop has no end of its own.
    while (true) {
      co_await engine::NextFrame();
      calls.push_back("routine.frame");
    }
  }
};

class PhysicsProbe : public Component {
 public:
  void Start() override { StartRoutine(Ticks()); }
  Routine Ticks() {
    while (true) {
      co_await engine::NextPhysicsTick();
      calls.push_back("routine.tick");
    }
  }
};

class LifecycleTest : public ::testing::Test {
 protected:
  // The log is global and outlives each test's game, so entries left by an earlier test are
  // dropped here.
  void SetUp() override { calls.clear(); }
  test::TestGame game{{.frameTime = 0.02f}};
};

TEST_F(LifecycleTest, LatestExecutionOrderRunsLastInEveryPhase) {
  auto& a = game.scene().CreateObject("a");
  // The late component is created first, yet runs after the normal one.
  a.AddComponent<Late>();
  a.AddComponent<Recorder>("first");
  // Awake and OnEnable run inside AddComponent, so they follow the order of adding; the execution
  // order shows only from Start on.
  EXPECT_EQ(calls, (std::vector<std::string>{"late.Awake", "late.OnEnable", "first.Awake", "first.OnEnable"}));
  calls.clear();
  game.Step();
  // A phase finishes for both components before the next one begins.
  EXPECT_EQ(calls, (std::vector<std::string>{"first.Start", "late.Start", "first.FixedUpdate", "late.FixedUpdate", "first.Update",
                                             "late.Update", "first.LateUpdate", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, FrameOrderPutsRoutinesBetweenPhases) {
  auto& a = game.scene().CreateObject("a");
  a.AddComponent<Recorder>("r");
  a.AddComponent<FrameProbe>();
  a.AddComponent<PhysicsProbe>();
  game.Step();  // starts; routines wait for the next frame / tick
  calls.clear();
  game.Step();
  // Start is absent because it ran in the step before. The tick routine resumes after FixedUpdate,
  // the frame routine between Update and LateUpdate.
  EXPECT_EQ(calls, (std::vector<std::string>{"r.FixedUpdate", "routine.tick", "r.Update", "routine.frame", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentsWokenByAStartStartInPhaseOrderAtTheLatestInTheNextPass) {
  auto& early = game.scene().CreateObject("early");
  // Switched off before the component is added, so that its Awake and Start wait for the waker.
  early.SetActive(false);
  early.AddComponent<Early>();
  auto& late = game.scene().CreateObject("late");
  late.SetActive(false);
  late.AddComponent<Late>();
  auto& waker = game.scene().CreateObject("waker").AddComponent<Waker>();
  waker.wake = {&early, &late};
  game.Step();
  // The late one still lies ahead of the pass that woke it; the early one lies behind it and the
  // new one joined during it: both start in the frame's second pass, before any tick.
  EXPECT_EQ(Only(".Start"), (std::vector<std::string>{"waker.Start", "late.Start", "early.Start", "made.Start"}));
  // By Update the order is settled again: -1000 first, then the plain Recorder, then 1000,
  // although "made" was created last. The waker has no Update to log.
  EXPECT_EQ(Only(".Update"), (std::vector<std::string>{"early.Update", "made.Update", "late.Update"}));
}

TEST_F(LifecycleTest, ComponentSwitchedOffBeforeItsStartStartsOnceWhenBackOn) {
  auto& a = game.scene().CreateObject("a");
  a.AddComponent<Recorder>("r");
  a.SetActive(false);
  a.SetActive(true);
  // Off again before any step has run, so the Start that was due must not happen in the next one.
  a.SetActive(false);
  game.Step();
  EXPECT_TRUE(Only(".Start").empty());
  a.SetActive(true);
  // Two steps, so that a Start wrongly repeated in the second would show.
  game.Step(2);
  EXPECT_EQ(Only(".Start"), (std::vector<std::string>{"r.Start"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveAwakesOnFirstActivation) {
  auto& a = game.scene().CreateObject("a");
  a.SetActive(false);
  a.AddComponent<Recorder>("r");
  game.Step();
  EXPECT_TRUE(calls.empty());
  a.SetActive(true);
  // Both hooks run inside SetActive, without waiting for a step.
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  calls.clear();
  a.SetActive(false);
  a.SetActive(true);
  // Awake is not repeated: switching off and on again gives just the disable and enable pair.
  EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}));
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildrenAndDisabledComponentsGetNoTicks) {
  auto& parent = game.scene().CreateObject("parent");
  auto& child = game.scene().CreateObject("child", &parent.transform);
  auto& r = child.AddComponent<Recorder>("c");
  game.Step();
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  // activeSelf is the child's own switch, which the parent's leaves alone; activeInHierarchy also
  // takes the parents into account.
  EXPECT_TRUE(child.activeSelf());
  calls.clear();
  game.Step();
  EXPECT_TRUE(calls.empty());
  parent.SetActive(true);
  r.SetEnabled(false);
  // Drops whatever the two switches logged, so only calls made by the step itself count.
  calls.clear();
  game.Step();
  EXPECT_TRUE(calls.empty());
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
  auto& a = game.scene().CreateObject("a");
  a.AddComponent<Recorder>("r");
  game.Step();
  calls.clear();
  game.scene().Destroy(a);
  // OnDisable comes at once, but the object still counts until the step ends. That step brings
  // OnDestroy and no update, so a destroyed object gets no further phases.
  EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable"}));
  EXPECT_EQ(game.scene().ObjectCount(), 1u);
  game.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
  EXPECT_EQ(game.scene().ObjectCount(), 0u);
}

TEST_F(LifecycleTest, PhysicsTicksFollowTheScaledClock) {
  auto& a = game.scene().CreateObject("a");
  a.AddComponent<Recorder>("r");
  auto ticks = [] { return std::count(calls.begin(), calls.end(), "r.FixedUpdate"); };
  game.Step(50);  // 50 frames of 0.02 s: one tick each
  EXPECT_EQ(ticks(), 50);
  calls.clear();
  // At scale 0 the ten frames still run but add no time for physics, so no tick falls due.
  engine::Time::SetTimeScale(0);
  game.Step(10);
  EXPECT_EQ(ticks(), 0);
  // The scale is set on Time, not on this test's game, so it is put back for whatever runs next. A
  // failed EXPECT_EQ above does not return, so this line is still reached.
  engine::Time::SetTimeScale(1);
}

}  // namespace
