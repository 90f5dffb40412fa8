// Timed routines: each wait, the first step, children, ownership and stop rules.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Time.h"
#include "platform/routine/RoutineScheduler.h"
#include "tests/support/TestGame.h"

namespace {

using engine::Component;
using engine::Routine;
using engine::RoutineHandle;

// Runs coroutines on components inside a stepped test game and checks when they resume and when
// they are destroyed. Routines leave traces in a log, a counter or a Probe, and the tests compare
// these after a known number of frames. StartRoutine runs the first step before it returns, and
// later steps run inside game.Step. The component it was called on owns the routine, so disabling,
// deactivating or destroying that owner ends it. A RoutineHandle only observes or stops a routine
// and may outlive it.
class Host : public Component {};

// Counts live instances so tests can see that a stopped routine's locals are destroyed at once.
struct Probe {
  explicit Probe(int& live) : live(live) { ++live; }
  ~Probe() { --live; }
  int& live;
};

class RoutineTest : public ::testing::Test {
 protected:
  // Frames of 0.1 s make the waits countable: half a second is five frames. The game is declared
  // before host because host is created in its scene.
  test::TestGame game{{.frameTime = 0.1f}};
  Host& host = game.scene().CreateObject("host").AddComponent<Host>();
  std::vector<std::string> log;

  // The name is taken by value because the coroutine goes on using it after the caller's temporary
  // string is gone. Steps("a", 2) logs a0 at the start, a1 one frame later and a.end one frame
  // after that.
  Routine Steps(std::string name, int count) {
    for (int i = 0; i < count; ++i) {
      log.push_back(name + std::to_string(i));
      co_await engine::NextFrame();
    }
    log.push_back(name + ".end");
  }
};

TEST_F(RoutineTest, FirstStepRunsAtOnceThenOncePerFrame) {
  host.StartRoutine(Steps("a", 2));
  EXPECT_EQ(log, (std::vector<std::string>{"a0"}));
  game.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a0", "a1"}));
  game.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a0", "a1", "a.end"}));
}

TEST_F(RoutineTest, EachWaitResumesWhenItsClockSaysSo) {
  struct Case {
    const char* name;
    // Each routine gets done as a reference parameter and captures nothing, so it depends only on
    // done staying alive while it runs.
    std::function<Routine(int&)> make;
    float timeScale;
    // At scale 0.5 a frame adds 0.05 s of game time, so WaitSeconds(0.5) takes 10 frames, while
    // the real-time wait still takes 5.
    int framesUntilDone;  // frames of 0.1 s real time
  };
  const std::vector<Case> cases = {
      {"NextFrame",
       [](int& done) -> Routine {
         co_await engine::NextFrame();
         done = 1;
       },
       1, 1},
      {"WaitSeconds",
       [](int& done) -> Routine {
         co_await engine::WaitSeconds(0.5);
         done = 1;
       },
       1, 5},
      {"WaitSeconds at half speed",
       [](int& done) -> Routine {
         co_await engine::WaitSeconds(0.5);
         done = 1;
       },
       0.5f, 10},
      {"WaitRealSeconds at half speed",
       [](int& done) -> Routine {
         co_await engine::WaitRealSeconds(0.5);
         done = 1;
       },
       0.5f, 5},
      // Five physics ticks of 0.02 s fall in each 0.1 s frame; the first one resumes it.
      {"NextPhysicsTick",
       [](int& done) -> Routine {
         co_await engine::NextPhysicsTick();
         done = 1;
       },
       1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Time::SetTimeScale(c.timeScale);
    int done = 0;
    host.StartRoutine(c.make(done));
    int frames = 0;
    // The cap turns a routine that does not finish into a failed count instead of an endless loop.
    while (!done && frames < 100) {
      game.Step();
      ++frames;
    }
    EXPECT_EQ(frames, c.framesUntilDone);
  }
  // The time scale is global and would otherwise slow the tests that follow.
  engine::Time::SetTimeScale(1);
}

TEST_F(RoutineTest, WaitUntilChecksItsPredicateEveryFrame) {
  bool open = false;
  int done = 0;
  // The lambda is a temporary, so it captures nothing. References passed as parameters are kept in
  // the coroutine frame and remain valid after the closure is gone.
  host.StartRoutine([](bool& gate, int& out) -> Routine {
    co_await engine::WaitUntil([&gate] { return gate; });
    out = 1;
  }(open, done));
  // Three checks find the gate closed. Once it opens, the next frame's check resumes the routine.
  game.Step(3);
  EXPECT_EQ(done, 0);
  open = true;
  game.Step();
  EXPECT_EQ(done, 1);
}

TEST_F(RoutineTest, ChildRoutineRunsInsideItsParent) {
  // The closure is kept in a variable because the coroutine reads its captured this again after
  // resuming, and a temporary closure would be gone by then.
  auto parent = [this]() -> Routine {
    log.push_back("parent.before");
    co_await Steps("child", 2);
    log.push_back("parent.after");
  };
  host.StartRoutine(parent());
  EXPECT_EQ(log, (std::vector<std::string>{"parent.before", "child0"}));
  // The first frame logs child1. The second ends the child and resumes the parent in the same
  // frame, with no extra wait between them.
  game.Step(2);
  EXPECT_EQ(log, (std::vector<std::string>{"parent.before", "child0", "child1", "child.end", "parent.after"}));
}

TEST_F(RoutineTest, StoppedRoutineNeverResumesAndItsLocalsGoAtOnce) {
  int live = 0;
  auto holder = [&live]() -> Routine {
    Probe outer(live);
    co_await [&live]() -> Routine {
      Probe inner(live);
      while (true) co_await engine::NextFrame();
    }();
  };
  RoutineHandle handle = host.StartRoutine(holder());
  // Both the parent's and the awaited child's locals exist already, since both first steps ran
  // inside StartRoutine.
  EXPECT_EQ(live, 2);
  EXPECT_TRUE(handle.IsRunning());
  host.StopRoutine(handle);
  // Checked before any Step: stopping the parent destroys the child's frame with it, without
  // waiting for the next pass.
  EXPECT_EQ(live, 0);
  EXPECT_FALSE(handle.IsRunning());
  game.Step(3);
  EXPECT_EQ(live, 0);
}

TEST_F(RoutineTest, DisablingOrDeactivatingTheOwnerStopsItsRoutinesOnly) {
  Host& other = game.scene().CreateObject("other").AddComponent<Host>();
  struct Step {
    const char* name;
    std::function<void()> stop;
    std::function<void()> restore;
  };
  const std::vector<Step> steps = {
      {"disable", [&] { host.SetEnabled(false); }, [&] { host.SetEnabled(true); }},
      {"deactivate", [&] { host.sceneObject().SetActive(false); }, [&] { host.sceneObject().SetActive(true); }},
      {"stop all", [&] { host.StopAllRoutines(); }, [] {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // A hundred steps are far more than the test runs, so a routine that is no longer running was
    // stopped and did not simply finish.
    RoutineHandle mine = host.StartRoutine(Steps("mine", 100));
    RoutineHandle theirs = other.StartRoutine(Steps("theirs", 100));
    s.stop();
    EXPECT_FALSE(mine.IsRunning());
    EXPECT_TRUE(theirs.IsRunning());
    other.StopRoutine(theirs);
    // The host must be live again before the next case, or StartRoutine would refuse to run
    // anything.
    s.restore();
  }
}

TEST_F(RoutineTest, RoutineStartedOnAnotherComponentBelongsToIt) {
  Host& other = game.scene().CreateObject("other").AddComponent<Host>();
  // Ownership follows the component StartRoutine is called on, so stopping the host's routines
  // leaves this one alone.
  RoutineHandle handle = other.StartRoutine(Steps("x", 100));
  host.StopAllRoutines();
  EXPECT_TRUE(handle.IsRunning());
  other.SetEnabled(false);
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineTest, HandleOutlivesItsRoutineAndNeverNamesASuccessor) {
  RoutineHandle old = host.StartRoutine(Steps("a", 1));
  game.Step();
  EXPECT_FALSE(old.IsRunning());
  // The freed slot is reused: the old handle must not see the new routine.
  RoutineHandle fresh = host.StartRoutine(Steps("b", 5));
  // Equal indices prove the slot really was reused. The index alone therefore cannot tell the two
  // routines apart, and the checks below depend on the handle holding more than that.
  EXPECT_EQ(old.index, fresh.index);
  EXPECT_FALSE(old.IsRunning());
  host.StopRoutine(old);  // stopping through a stale handle touches nothing
  EXPECT_TRUE(fresh.IsRunning());
  // A default handle names no routine and can be asked without having been assigned.
  EXPECT_FALSE(RoutineHandle{}.IsRunning());
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
  RoutineHandle self;
  int after = 0;
  // Takes the handle by reference because it is assigned only after StartRoutine returns, when the
  // first step has already run. The wait before StopRoutine gives that assignment time to happen.
  self = host.StartRoutine([](RoutineHandle& me, Host& owner, int& afterStop) -> Routine {
    co_await engine::NextFrame();
    owner.StopRoutine(me);
    ++afterStop;  // the current step still finishes
    co_await engine::NextFrame();
    ++afterStop;
  }(self, host, after));
  game.Step(3);
  // Three frames would be enough to reach the second increment, so a count of 1 shows that the
  // second wait did not resume.
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(self.IsRunning());
}

TEST_F(RoutineTest, NotLiveComponentCannotStartRoutines) {
  host.SetEnabled(false);
  RoutineHandle h = host.StartRoutine(Steps("never", 1));
  EXPECT_FALSE(h.IsRunning());
  // Calling Steps creates the coroutine but runs none of its body, so a refused start leaves no
  // trace in the log.
  EXPECT_TRUE(log.empty());
}

// Counts physics ticks; the test hangs work onto a tick or onto Update.
class Ticker : public Component {
 public:
  int ticks = 0;
  std::function<void()> onTick, onUpdate;
  // Counts before running the hook, so a routine started from it sees the number of the current
  // tick.
  void FixedUpdate() override {
    ++ticks;
    // The exchange empties the hook before calling it, so it runs once even though ticks keep
    // coming.
    if (onTick) std::exchange(onTick, nullptr)();
  }
  void Update() override {
    if (onUpdate) std::exchange(onUpdate, nullptr)();
  }
};

TEST_F(RoutineTest, NextPhysicsTickResumesInALaterTickWhereverItIsAwaited) {
  struct Case {
    const char* name;
    bool fromTick;  // started inside FixedUpdate, else inside Update
  };
  const std::vector<Case> cases = {{"awaited in FixedUpdate", true}, {"awaited in Update", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ticker& ticker = game.scene().CreateObject("ticker").AddComponent<Ticker>();
    game.Step();
    std::vector<int> at;  // the tick count when the routine started, then at each resume
    auto start = [&] {
      // The routine takes the ticker and the list as parameters and captures nothing, so it does
      // not depend on the start closure.
      ticker.StartRoutine([](Ticker& t, std::vector<int>& out) -> Routine {
        out.push_back(t.ticks);
        for (int i = 0; i < 3; ++i) {
          co_await engine::NextPhysicsTick();
          out.push_back(t.ticks);
        }
      }(ticker, at));
    };
    (c.fromTick ? ticker.onTick : ticker.onUpdate) = start;
    // Two frames hold ten physics ticks, more than the three resumes need.
    game.Step(2);
    ASSERT_EQ(at.size(), 4u);
    // A start in tick 6 must give 6, 7, 8, 9. A resume within the same tick would repeat a number,
    // and a late one would skip a number.
    for (size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i], at[i - 1] + 1) << "resume " << i;
    game.scene().Destroy(ticker.sceneObject());
  }
}

// Starts a routine in Awake; what else happens in Awake is up to the test.
class AwakeStarter : public Component {
 public:
  // Static because Awake runs inside AddComponent, before the test has a reference through which
  // to set anything.
  static std::function<void(AwakeStarter&)> afterStart;
  static int steps;
  RoutineHandle handle;
  void Awake() override {
    // The handle is stored before afterStart runs, so the test can ask about the routine after the
    // callback has stopped it.
    handle = StartRoutine(Loop());
    if (afterStart) afterStart(*this);
  }
  // Static, and it touches only the static counter, so the loop itself needs nothing from its
  // component.
  static Routine Loop() {
    while (true) {
      ++steps;
      co_await engine::NextFrame();
    }
  }
};
std::function<void(AwakeStarter&)> AwakeStarter::afterStart;
int AwakeStarter::steps = 0;

TEST_F(RoutineTest, RoutineStartedInAwakeStopsWhenItsObjectGoesInactive) {
  struct Case {
    const char* name;
    std::function<void(AwakeStarter&)> afterStart;
  };
  const std::vector<Case> cases = {
      {"deactivated in the same Awake", [](AwakeStarter& self) { self.sceneObject().SetActive(false); }},
      {"destroyed in the same Awake", [](AwakeStarter& self) { self.sceneObject().scene().Destroy(self.sceneObject()); }},
      {"parent deactivated in the same Awake",
       [](AwakeStarter& self) { self.transform().parent()->sceneObject().SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AwakeStarter::steps = 0;
    AwakeStarter::afterStart = c.afterStart;
    engine::SceneObject& parent = game.scene().CreateObject("parent");
    AwakeStarter& starter = game.scene().CreateObject("starter", &parent.transform).AddComponent<AwakeStarter>();
    // Cleared at once so that the callback applies only to the starter just added.
    AwakeStarter::afterStart = nullptr;
    EXPECT_FALSE(starter.handle.IsRunning());
    game.Step(3);
    // The one step comes from StartRoutine itself; three more frames must add nothing.
    EXPECT_EQ(AwakeStarter::steps, 1) << "only the first step, run at the start";
    game.scene().Destroy(parent);
    game.Step();
  }
}

// A crowd bigger than the first slots and the first frame blocks, growing while it runs (each
// routine starts another from inside its step): every routine keeps its own locals and runs its
// steps exactly once per frame, and every frame is handed back.
TEST_F(RoutineTest, CrowdOfRoutinesGrowingMidPassKeepsEachOnesLocals) {
  // The local Steps hides the fixture's method of the same name. Ids 0 to 699 are started by the
  // test, and each starts id + 700 from its own step.
  constexpr int Crowd = 700, Steps = 3;
  int live = 0;
  // Sized for both halves up front, because the routines write to it by index while the crowd
  // grows.
  std::vector<int> stepsOf(2 * Crowd, 0);
  // A std::function so that the body can start further members by name. It must outlive the
  // routines, which read its captures after each wait.
  std::function<Routine(int, bool)> member = [&](int id, bool spawns) -> Routine {
    Probe probe(live);
    // A copy in the coroutine's frame. If frames were mixed up while the storage grows, the counts
    // per id would come out wrong.
    const int mine = id;
    for (int i = 0; i < Steps; ++i) {
      ++stepsOf[static_cast<size_t>(mine)];
      if (spawns && i == 1) host.StartRoutine(member(mine + Crowd, false));
      co_await engine::NextFrame();
    }
  };
  for (int id = 0; id < Crowd; ++id) host.StartRoutine(member(id, true));
  EXPECT_EQ(live, Crowd);
  game.Step();
  EXPECT_EQ(live, 2 * Crowd) << "each started one more from its step";
  // The later half starts during the previous Step and needs three more frames to finish: two for
  // its remaining steps and one to run off the end. One frame is spare.
  game.Step(Steps + 1);
  EXPECT_EQ(live, 0);
  for (int id = 0; id < 2 * Crowd; ++id) ASSERT_EQ(stepsOf[static_cast<size_t>(id)], Steps) << "routine " << id;
}

}  // namespace
