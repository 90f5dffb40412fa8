// Trigger handlers that change the scene while the step's calls are being made: what is gone is
// skipped, nothing is called twice, and nothing crashes (the asan build checks the memory side).
// Whatever a physics tick destroys stays in memory until the end of the frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsScene.h"
#include "tests/platform/physics/TriggerStepTest.h"

namespace {

using test::Body;
using test::Box;
using test::Place;
using test::Sphere;
using test::TriggerLog;
using Calls = std::vector<std::string>;

// Marks its object's end.
class DestroyFlag : public engine::Component {
 public:
  bool* destroyed = nullptr;
  void OnDestroy() override { *destroyed = true; }
};

// Holds a plain pointer to another object, as game code does, and reads it every Update; its
// physics-tick work is set by the test.
class Watcher : public engine::Component {
 public:
  // Update reads both pointers unchecked, so they must be set before the first frame. Reading the
  // name is valid only while the destroyed object is still in memory.
  engine::SceneObject* watched = nullptr;
  const bool* watchedDestroyed = nullptr;
  std::function<void(Watcher&)> onFixedUpdate;
  std::vector<std::string> seen;
  void FixedUpdate() override {
    if (onFixedUpdate) onFixedUpdate(*this);
  }
  void Update() override { seen.push_back(watched->name + (*watchedDestroyed ? " destroyed" : " kept")); }
};

/// A static trigger zone at the origin (registered first, so its pairs come first) and movers a,
/// b and c inside it, in that order.
class DispatchSafetyTest : public test::TriggerStepTest {
 protected:
  // Also called by hand after a reload, where logs must be emptied first because this appends to
  // it. The zone is on layer 0 and the movers on layer 1, so one layer pair switches all of their
  // contacts.
  void SetUp() override {
    TriggerStepTest::SetUp();
    auto& zone = Place(game.scene(), "zone", {0, 0, 0});
    zoneCollider = &Box(zone, glm::vec3(4), true);
    zoneLog = &zone.AddComponent<TriggerLog>();
    for (const char* name : {"a", "b", "c"}) {
      auto& mover = Place(game.scene(), name, {0, 0, 0}, 1);
      Body(mover, true);
      Sphere(mover, 0.5f, false);
      logs.push_back(&mover.AddComponent<TriggerLog>());
    }
  }
  engine::Collider* zoneCollider = nullptr;
  TriggerLog* zoneLog = nullptr;
  // In creation order, so logs[0] belongs to a. The pointers die with their scene.
  std::vector<TriggerLog*> logs;
};

TEST_F(DispatchSafetyTest, DestroyingTheOtherSideSkipsItsRemainingCalls) {
  // Acts on a's call alone. The pair of b is still waiting then, so both zone>b and b>zone drop
  // out, while a>zone and c's pair go on.
  zoneLog->onEnter = [&](engine::Collider& other) {
    if (other.sceneObject().name == "a") game.scene().Destroy(*game.scene().Find("b"));
  };
  EXPECT_EQ(StepCalls(), (Calls{"zone>a", "a>zone", "zone>c", "c>zone"}));
  EXPECT_EQ(game.scene().Find("b"), nullptr) << "removed at the end of the frame";
  EXPECT_EQ(StepCalls(), Calls{});
}

TEST_F(DispatchSafetyTest, DestroyingThePartnerOfTheCurrentCallSkipsItsSide) {
  // Each mover is destroyed inside the zone's half of its pair, so the other half, such as a>zone,
  // is skipped, and the next step reports no exits.
  zoneLog->onEnter = [&](engine::Collider& other) { game.scene().Destroy(other.sceneObject()); };
  EXPECT_EQ(StepCalls(), (Calls{"zone>a", "zone>b", "zone>c"}));
  EXPECT_EQ(StepCalls(), Calls{});
}

TEST_F(DispatchSafetyTest, DisablingOwnColliderDropsEveryPairOfIt) {
  auto& second = game.scene().Find("zone")->AddComponent<TriggerLog>();
  second.label = "second";
  // Runs once, in zone>a. Disabling also forgets the pairs without an exit, which is why all of
  // them enter anew once the collider is enabled again.
  zoneLog->onEnter = [&](engine::Collider&) { zoneCollider->SetEnabled(false); };
  EXPECT_EQ(StepCalls(), Calls{"zone>a"}) << "the zone's other handler, a's side and the other pairs are gone";
  EXPECT_EQ(StepCalls(), Calls{});
  zoneLog->onEnter = nullptr;
  zoneCollider->SetEnabled(true);
  // Enabled again, the zone comes after the movers in enable order, so their sides come first.
  EXPECT_EQ(StepCalls(), (Calls{"a>zone", "zone>a", "second>a", "b>zone", "zone>b", "second>b", "c>zone", "zone>c", "second>c"}));
}

TEST_F(DispatchSafetyTest, DeactivatingAnyObjectSkipsItsCallsAndItsExits) {
  // Runs in a>zone, after zone>a has been made. Without the zone b has nothing left to touch, so
  // its calls go too, though b stays active.
  logs[0]->onEnter = [&](engine::Collider&) {
    game.scene().Find("c")->SetActive(false);
    game.scene().Find("zone")->SetActive(false);
  };
  EXPECT_EQ(StepCalls(), (Calls{"zone>a", "a>zone"}));
  // Comes back before the zone, so the enable order becomes a, b, c, zone and each mover's side is
  // called first.
  game.scene().Find("c")->SetActive(true);
  logs[0]->onEnter = nullptr;
  game.scene().Find("zone")->SetActive(true);
  EXPECT_EQ(StepCalls(), (Calls{"a>zone", "zone>a", "b>zone", "zone>b", "c>zone", "zone>c"}));
}

TEST_F(DispatchSafetyTest, IgnoringLayersInAHandlerSkipsTheirRemainingCalls) {
  // Takes effect between two calls: a>zone is already skipped. The pairs end without exits and
  // later enter again in the old order, because no collider was enabled anew.
  zoneLog->onEnter = [&](engine::Collider&) { engine::Physics::IgnoreLayerCollision(0, 1, true); };
  EXPECT_EQ(StepCalls(), Calls{"zone>a"});
  EXPECT_EQ(StepCalls(), Calls{});
  zoneLog->onEnter = nullptr;
  engine::Physics::IgnoreLayerCollision(0, 1, false);
  EXPECT_EQ(StepCalls(), (Calls{"zone>a", "a>zone", "zone>b", "b>zone", "zone>c", "c>zone"}));
}

TEST_F(DispatchSafetyTest, ExitHandlerDestroyingEverythingIsSafe) {
  StepCalls();
  zoneLog->onExit = [&](engine::Collider&) {
    for (const char* name : {"zone", "a", "b", "c"}) game.scene().Destroy(*game.scene().Find(name));
  };
  // The zone reaches 2 from the origin and a sphere at x = 10 begins at 9.5, so all three pairs
  // end in one step. Only zone<a is called, because its handler destroys both sides of every pair
  // left.
  for (const char* name : {"a", "b", "c"}) game.scene().Find(name)->transform.localPosition = {10, 0, 0};
  EXPECT_EQ(StepCalls(), Calls{"zone<a"});
  EXPECT_EQ(game.scene().ObjectCount(), 0u);
  EXPECT_EQ(StepCalls(), Calls{});
}

TEST_F(DispatchSafetyTest, ColliderEnabledByAHandlerEntersAtTheNextStep) {
  auto& late = Place(game.scene(), "late", {0, 0, 0}, 1);
  Body(late, true);
  auto& lateSphere = Sphere(late, 0.5f, false);
  lateSphere.SetEnabled(false);
  // The late sphere lies in the zone but is disabled before any step, so it has no pair yet when
  // c's call enables it. Its object has no TriggerLog, so the next step shows only the zone's
  // side.
  zoneLog->onEnter = [&](engine::Collider& other) {
    if (other.sceneObject().name == "c") lateSphere.SetEnabled(true);
  };
  EXPECT_EQ(StepCalls(), (Calls{"zone>a", "a>zone", "zone>b", "b>zone", "zone>c", "c>zone"}));
  EXPECT_EQ(StepCalls(), Calls{"zone>late"});
}

TEST_F(DispatchSafetyTest, DestroyDuringAPhysicsTickWaitsForTheEndOfTheFrame) {
  struct Case {
    const char* name;
    std::function<void(Watcher&)> arm;
  };
  std::function<void()> destroyB = [this] { game.scene().Destroy(*game.scene().Find("b")); };
  const std::vector<Case> cases = {
      {"FixedUpdate",
       [&](Watcher& w) {
         w.onFixedUpdate = [&](Watcher& self) {
           // Comes before the reset, which destroys the running closure and with it the reference
           // to destroyB. The reset keeps a further tick from destroying b again.
           destroyB();
           self.onFixedUpdate = nullptr;
         };
       }},
      {"trigger enter",
       [&](Watcher&) {
         zoneLog->onEnter = [&](engine::Collider& other) {
           if (other.sceneObject().name == "a") destroyB();
         };
       }},
      {"routine waiting for a physics tick",
       [&](Watcher& w) {
         // The function is passed as a parameter because the coroutine keeps its own copy of it; a
         // capture would live in the temporary lambda, gone by the time the routine resumes.
         w.StartRoutine([](std::function<void()> destroy) -> engine::Routine {
           co_await engine::NextPhysicsTick();
           destroy();
         }(destroyB));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.Load(R"({"objects": []})");
    logs.clear();
    SetUp();
    bool destroyed = false;
    game.scene().Find("b")->AddComponent<DestroyFlag>().destroyed = &destroyed;
    auto& watcher = game.scene().CreateObject("watcher").AddComponent<Watcher>();
    watcher.watched = game.scene().Find("b");
    watcher.watchedDestroyed = &destroyed;
    c.arm(watcher);
    game.Step();
    // One frame gives one Update, and "b kept" means it ran before b's OnDestroy, which has run by
    // the time Step returns.
    EXPECT_EQ(watcher.seen, std::vector<std::string>{"b kept"}) << "the object outlives the frame's Update";
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(game.scene().Find("b"), nullptr);
  }
}

}  // namespace
