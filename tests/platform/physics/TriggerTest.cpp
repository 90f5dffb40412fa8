// Trigger enter and exit calls: which overlaps count, when they are reported, in what order, and
// what disabling and deactivating do to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "tests/platform/physics/PhysicsScene.h"
#include "tests/support/TestGame.h"

namespace {

using engine::Scene;
using test::Body;
using test::Box;
using test::Place;
using test::Sphere;
using test::TriggerLog;

using Move = std::function<void(Scene&)>;

struct TriggerCase {
  const char* name;
  Move setUp;
  /// One frame (one physics step) per move; the move runs before the frame.
  std::vector<Move> moves;
  /// The calls of each frame, frames separated by "|".
  std::string expected;
};

void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

void Nothing(Scene&) {}

Move SetPosition(const char* path, glm::vec3 position) {
  return [=](Scene& s) { s.Find(path)->transform.localPosition = position; };
}

Move SetColliderEnabled(const char* path, bool enabled) {
  return [=](Scene& s) { s.Find(path)->GetComponent<engine::Collider>()->SetEnabled(enabled); };
}

Move IgnoreLayers(int a, int b, bool ignore) {
  return [=](Scene&) { engine::Physics::IgnoreLayerCollision(a, b, ignore); };
}

Move SetActive(const char* path, bool active) {
  return [=](Scene& s) { s.Find(path)->SetActive(active); };
}

/// A static trigger box of edge 2 at the origin.
void Zone(Scene& s) {
  auto& zone = Place(s, "zone", {0, 0, 0});
  Box(zone, glm::vec3(2), true);
  zone.AddComponent<TriggerLog>();
}

/// A kinematic body with a solid sphere of radius 0.5.
void Mover(Scene& s, glm::vec3 at) {
  auto& mover = Place(s, "mover", at);
  Body(mover, true);
  Sphere(mover, 0.5f, false);
  mover.AddComponent<TriggerLog>();
}

std::string Play(const TriggerCase& c) {
  test::TestGame game{{.frameTime = 0.02f}};
  test::TriggerCalls().clear();
  c.setUp(game.scene());
  std::string out;
  for (const Move& move : c.moves) {
    move(game.scene());
    game.Step();
    for (const std::string& call : test::TriggerCalls()) out += (out.empty() || out.back() == '|' ? "" : " ") + call;
    test::TriggerCalls().clear();
    out += "|";
  }
  return out;
}

const TriggerCase Cases[] = {
    {"KinematicBodyEntersAndLeavesStaticZoneOnce",
     [](Scene& s) {
       Zone(s);
       Mover(s, {5, 0, 0});
     },
     {Nothing, SetPosition("mover", {0.5f, 0, 0}), Nothing, SetPosition("mover", {0.2f, 0, 0}), SetPosition("mover", {5, 0, 0}),
      Nothing},
     "|zone>mover mover>zone|||zone<mover mover<zone||"},
    {"OverlappingBoundsWithoutTouchingCallNothing",
     [](Scene& s) {
       auto& zone = Place(s, "zone", {0, 0, 0});
       Sphere(zone, 1, true);
       zone.AddComponent<TriggerLog>();
       auto& mover = Place(s, "mover", {1.6f, 1.6f, 0});
       Body(mover, true);
       Sphere(mover, 1, false);
     },
     {Nothing, Nothing, SetPosition("mover", {1.3f, 1.3f, 0}), SetPosition("mover", {1.6f, 1.6f, 0})},
     "||zone>mover|zone<mover|"},
    {"NearButNotTouchingCallsNothing",
     [](Scene& s) {
       Zone(s);
       Mover(s, {1.51f, 0, 0});
     },
     {Nothing, SetPosition("mover", {1.49f, 0, 0}), SetPosition("mover", {1.51f, 0, 0}), Nothing},
     "|zone>mover mover>zone|zone<mover mover<zone||"},
    // The broadphase keeps triggers' boxes taller than they are; only touching counts.
    {"NearButNotTouchingAboveOrBelowCallsNothing",
     [](Scene& s) {
       Zone(s);
       Mover(s, {0, 1.6f, 0});
     },
     {Nothing, SetPosition("mover", {0, 1.45f, 0}), SetPosition("mover", {0, -1.6f, 0}), Nothing,
      SetPosition("mover", {0, -1.45f, 0})},
     "|zone>mover mover>zone|zone<mover mover<zone||zone>mover mover>zone|"},
    {"TriggerCarriedFarUpMeetsWhatIsThere",
     [](Scene& s) {
       auto& lift = Place(s, "lift", {0, 0, 0});
       Body(lift, true);
       Sphere(lift, 1, true);
       lift.AddComponent<TriggerLog>();
       Mover(s, {0, 30, 0});
       auto& low = Place(s, "low", {2.5f, 0, 0});
       Body(low, true);
       Sphere(low, 0.5f, false);
     },
     {Nothing, SetPosition("lift", {0, 29, 0}), SetPosition("lift", {2, 0, 0})},
     "|lift>mover mover>lift|lift<mover mover<lift lift>low|"},
    {"SleepingBodyInsideZoneStaysInside",
     [](Scene& s) {
       Zone(s);
       auto& ball = Place(s, "ball", {0, 0, 0});
       Body(ball, false, false);
       Sphere(ball, 0.5f, false);
     },
     {Nothing, [](Scene& s) { s.Find("ball")->GetComponent<engine::Rigidbody>()->Sleep(); }, Nothing, Nothing, Nothing,
      SetPosition("ball", {5, 0, 0})},
     "zone>ball|||||zone<ball|"},
    {"ExitComesInTheStepThatSeparates",
     [](Scene& s) {
       Zone(s);
       Mover(s, {0, 0, 0});
     },
     {Nothing, SetPosition("mover", {1.45f, 0, 0}), SetPosition("mover", {1.55f, 0, 0})},
     "zone>mover mover>zone||zone<mover mover<zone|"},
    {"ResizingOneOfTwoAlikeZonesLeavesTheOtherAsItWas",
     [](Scene& s) {
       for (auto [name, x] : {std::pair{"a", 0.0f}, std::pair{"b", 10.0f}}) {
         auto& zone = Place(s, name, {x, 0, 0});
         Sphere(zone, 1, true);
         zone.AddComponent<TriggerLog>();
       }
       Mover(s, {11.8f, 0, 0});
     },
     {Nothing, [](Scene& s) { s.Find("b")->GetComponent<engine::SphereCollider>()->SetRadius(2); },
      SetPosition("mover", {1.8f, 0, 0}), SetPosition("mover", {1.4f, 0, 0})},
     "|b>mover mover>b|b<mover mover<b|a>mover mover>a|"},
    {"TwoCollidersWithoutBodiesNeverPair",
     [](Scene& s) {
       Zone(s);
       auto& wall = Place(s, "wall", {5, 0, 0});
       Box(wall, glm::vec3(1), false);
     },
     {Nothing, SetPosition("wall", {0, 0, 0}), Nothing},
     "|||"},
    {"ZoneMovedThroughItsTransformMeetsBodyAtTheNextStep",
     [](Scene& s) {
       Zone(s);
       Mover(s, {5, 0, 0});
     },
     {Nothing, SetPosition("zone", {5, 0, 0}), Nothing},
     "|zone>mover mover>zone||"},
    {"DisablingColliderDropsPairWithoutExitAndEnablingEntersAgain",
     [](Scene& s) {
       Zone(s);
       Mover(s, {0, 0, 0});
     },
     {Nothing, SetColliderEnabled("mover", false), Nothing, SetColliderEnabled("mover", true), SetPosition("mover", {5, 0, 0})},
     "zone>mover mover>zone|||zone>mover mover>zone|zone<mover mover<zone|"},
    // Each switch re-adds the body's Bullet object (one collider, then two, then one again, then
    // dynamic): the pair goes on touching through all of them.
    {"BodyRebuiltWhileInsideKeepsItsPairs",
     [](Scene& s) {
       Zone(s);
       Mover(s, {0, 0, 0});
       auto& hand = Place(s, "hand", {0, 6, 0}, 0, &s.Find("mover")->transform);
       Sphere(hand, 0.5f, false).SetEnabled(false);
     },
     {Nothing, SetColliderEnabled("mover/hand", true), SetColliderEnabled("mover/hand", false),
      [](Scene& s) {
        auto* body = s.Find("mover")->GetComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetKinematic(false);
      },
      Nothing, SetPosition("mover", {5, 0, 0})},
     "zone>mover mover>zone|||||zone<mover mover<zone|"},
    // The new collider may take over the record the old one freed: it is a new pair all the same.
    {"ColliderReplacedWhileInsideEntersAsANewPair",
     [](Scene& s) {
       Zone(s);
       Mover(s, {0, 0, 0});
     },
     {Nothing,
      [](Scene& s) {
        engine::SceneObject& mover = *s.Find("mover");
        mover.GetComponent<engine::SphereCollider>()->SetEnabled(false);
        Sphere(mover, 0.4f, false);
      },
      Nothing, SetPosition("mover", {5, 0, 0})},
     "zone>mover mover>zone|zone>mover mover>zone||zone<mover mover<zone|"},
    {"DeactivatingObjectDropsPairWithoutExitAndActivatingEntersAgain",
     [](Scene& s) {
       Zone(s);
       Mover(s, {0, 0, 0});
     },
     {Nothing, SetActive("mover", false), SetPosition("mover", {5, 0, 0}), SetPosition("mover", {0, 0, 0}),
      SetActive("mover", true)},
     "zone>mover mover>zone||||zone>mover mover>zone|"},
    {"DisabledHandlersAndInactiveObjectsGetNoCalls",
     [](Scene& s) {
       Zone(s);
       s.Find("zone")->AddComponent<TriggerLog>().label = "off";
       s.Find("zone")->Components().back()->SetEnabled(false);
       auto& parent = Place(s, "parent", {0, 0, 0});
       auto& child = Place(s, "child", {0, 0, 0}, 0, &parent.transform);
       Body(child, true);
       Sphere(child, 0.5f, false);
       child.AddComponent<TriggerLog>();
     },
     {Nothing, SetActive("parent", false), SetActive("parent", true)},
     "zone>child child>zone||zone>child child>zone|"},
    {"ColliderOnChildObjectMovesWithTheBodyAbove",
     [](Scene& s) {
       Zone(s);
       auto& carrier = Place(s, "carrier", {-3.2f, 0, 0});
       Body(carrier, false, false).SetVelocity({25, 0, 0});
       auto& probe = Place(s, "probe", {0, 0, 0}, 0, &carrier.transform);
       Sphere(probe, 0.5f, true);
       probe.AddComponent<TriggerLog>();
     },
     // The probe is read where the last step left it, 0.5 further each step: it touches from
     // the fifth step (x = -1.2) to the tenth (x = 1.3).
     std::vector<Move>(11, Nothing), "||||zone>probe probe>zone||||||zone<probe probe<zone|"},
    {"BodyOfSeveralCollidersReportsTheOneThatTouches",
     [](Scene& s) {
       Zone(s);
       auto& robot = Place(s, "robot", {-6, 0, 0});
       Body(robot, true);
       for (auto [name, x] : {std::pair{"left", -2.0f}, std::pair{"right", 2.0f}}) {
         auto& hand = Place(s, name, {x, 0, 0}, 0, &robot.transform);
         Sphere(hand, 0.5f, false);
         hand.AddComponent<TriggerLog>();
       }
     },
     // Exits come before enters within a step.
     {Nothing, SetPosition("robot", {-2, 0, 0}), SetPosition("robot", {2, 0, 0}), SetPosition("robot", {6, 0, 0})},
     "|zone>right right>zone|zone<right right<zone zone>left left>zone|zone<left left<zone|"},
    {"TriggersOnTwoKinematicBodiesMeet",
     [](Scene& s) {
       auto& a = Place(s, "a", {0, 0, 0});
       Body(a, true);
       Sphere(a, 1, true);
       a.AddComponent<TriggerLog>();
       auto& b = Place(s, "b", {3, 0, 0});
       Body(b, true);
       Sphere(b, 1, true);
       b.AddComponent<TriggerLog>();
     },
     {Nothing, SetPosition("b", {1.5f, 0, 0}), SetPosition("b", {3, 0, 0})},
     "|a>b b>a|a<b b<a|"},
    // The pair changes sides (a trigger owns pairs with later triggers, a solid collider owns
    // its pairs) but goes on touching.
    {"TriggerTurnedSolidWhileTouchingCallsNothing",
     [](Scene& s) {
       for (auto [name, x] : {std::pair{"a", 0.0f}, std::pair{"b", 1.5f}}) {
         auto& o = Place(s, name, {x, 0, 0});
         Body(o, true);
         Sphere(o, 1, true);
         o.AddComponent<TriggerLog>();
       }
     },
     {Nothing, [](Scene& s) { s.Find("b")->GetComponent<engine::SphereCollider>()->SetTrigger(false); }, Nothing,
      SetPosition("b", {5, 0, 0})},
     "a>b b>a|||a<b b<a|"},
    // Deep inside, so that nothing but the layers can part the two.
    {"LayersSwitchedApartWhileDeepInsideDropThePairWithoutCallsAndBackEnterAgain",
     [](Scene& s) {
       auto& zone = Place(s, "zone", {0, 0, 0});
       Sphere(zone, 5, true);
       zone.AddComponent<TriggerLog>();
       Mover(s, {0.5f, 0, 0});
     },
     {Nothing, Nothing, IgnoreLayers(0, 0, true), Nothing, IgnoreLayers(0, 0, false), Nothing},
     "zone>mover mover>zone||||zone>mover mover>zone||"},
    {"BodyNeverMeetsTheTriggersItCarries",
     [](Scene& s) {
       auto& character = Place(s, "character", {0, 0, 0});
       test::Character(character).SetUseGravity(false);
       Sphere(character, 5, true);
       character.AddComponent<TriggerLog>();
     },
     {Nothing, Nothing},
     "||"},
};

class TriggerTable : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(TriggerTable, CallsMatch) { EXPECT_EQ(Play(GetParam()), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Triggers, TriggerTable, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TriggerCase>& info) { return std::string(info.param.name); });

TEST(TriggerTest, FallingBodyEntersAndExitsOncePerPass) {
  test::TestGame game{{.frameTime = 0.02f}};
  test::TriggerCalls().clear();
  Zone(game.scene());
  auto& ball = Place(game.scene(), "ball", {0, 4, 0});
  Body(ball, false);
  Sphere(ball, 0.25f, false);
  game.RunFor(2);
  EXPECT_LT(ball.transform.position().y, -2) << "the ball fell through the zone";
  EXPECT_EQ(test::TriggerCalls(), (std::vector<std::string>{"zone>ball", "zone<ball"}));
}

// A huddle of triggers has far more pairs than objects, so an object taken out of it has its pairs
// found among the objects around it: the pairs of what left go without a call, and every pair of
// what stays goes on touching and exits once when the huddle breaks up.
TEST(TriggerTest, HuddleKeepsThePairsOfWhatStays) {
  test::TestGame game{{.frameTime = 0.02f}};
  test::TriggerCalls().clear();
  Scene& s = game.scene();
  constexpr int Count = 40;
  auto name = [](int i) { return "t" + std::to_string(i); };
  for (int i = 0; i < Count; ++i) {
    auto& o = Place(s, name(i), {0.01f * static_cast<float>(i), 0, 0});
    Body(o, true);
    Sphere(o, 1, true);
    o.AddComponent<TriggerLog>();
  }
  game.Step();
  EXPECT_EQ(test::TriggerCalls().size(), static_cast<size_t>(Count * (Count - 1)));

  // Every other one leaves: by its collider, or its whole object.
  for (int i = 0; i < Count; i += 2) {
    if (i % 4 == 0)
      SetColliderEnabled(name(i).c_str(), false)(s);
    else
      SetActive(name(i).c_str(), false)(s);
  }
  test::TriggerCalls().clear();
  game.Step();
  EXPECT_TRUE(test::TriggerCalls().empty());
  constexpr int Staying = Count / 2;
  EXPECT_EQ(engine::PhysicsWorld::Current()->stats().triggerPairs, Staying * (Staying - 1) / 2);

  for (int i = 1; i < Count; i += 2) s.Find(name(i))->transform.localPosition = {10.0f * static_cast<float>(i), 0, 0};
  game.Step();
  std::vector<std::string>& calls = test::TriggerCalls();
  EXPECT_EQ(calls.size(), static_cast<size_t>(Staying * (Staying - 1)));
  for (const std::string& call : calls) {
    size_t at = call.find('<');
    ASSERT_NE(at, std::string::npos) << call;
    EXPECT_EQ(std::stoi(call.substr(1, at - 1)) % 2, 1) << call;
    EXPECT_EQ(std::stoi(call.substr(at + 2)) % 2, 1) << call;
  }
  EXPECT_EQ(engine::PhysicsWorld::Current()->stats().triggerPairs, 0);
}

}  // namespace

namespace {

TEST(TriggerTest, SceneLoadDropsEveryPairWithoutCalls) {
  test::TestGame game{{.frameTime = 0.02f}};
  test::TriggerCalls().clear();
  Zone(game.scene());
  Mover(game.scene(), {0, 0, 0});
  game.Step();
  EXPECT_EQ(test::TriggerCalls(), (std::vector<std::string>{"zone>mover", "mover>zone"}));
  EXPECT_EQ(engine::PhysicsWorld::Current()->stats().triggerPairs, 1);
  test::TriggerCalls().clear();
  game.Load(R"({"objects": []})");
  game.Step();
  EXPECT_TRUE(test::TriggerCalls().empty());
  auto stats = engine::PhysicsWorld::Current()->stats();
  EXPECT_EQ(stats.bodies + stats.colliders + stats.triggerPairs, 0);
  Zone(game.scene());
  Mover(game.scene(), {0, 0, 0});
  game.Step();
  EXPECT_EQ(test::TriggerCalls(), (std::vector<std::string>{"zone>mover", "mover>zone"}));
}

}  // namespace

namespace {

// A crowd of small triggers of mixed sizes and one far larger than the rest (spanning many cells
// of the grid the pairs are found on): every touching pair is entered exactly once on each side,
// and nothing else. Then a trigger far away (which makes the grid much coarser) and one at
// infinity (which touches nothing) change none of the pairs.
TEST(TriggerTest, MixedSizesAndFarAwayTriggersEnterEveryTouchingPairOnce) {
  test::TestGame game{{.frameTime = 0.02f}};
  test::TriggerCalls().clear();
  struct Ball {
    std::string name;
    glm::vec3 at;
    float radius;
  };
  std::vector<Ball> balls{{"big", {20, 0, 20}, 15}};
  std::uint32_t state = 7;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < 60; ++i)
    balls.push_back({"s" + std::to_string(i), {next() * 40, next() * 2, next() * 40}, 0.5f + 2 * next()});
  auto add = [&](const Ball& b) {
    auto& o = Place(game.scene(), b.name, b.at);
    Body(o, true);
    Sphere(o, b.radius, true);
    o.AddComponent<TriggerLog>();
  };
  for (const Ball& b : balls) add(b);
  game.Step();

  std::vector<std::string> expected;
  for (const Ball& a : balls)
    for (const Ball& b : balls)
      if (&a != &b && glm::length(a.at - b.at) <= a.radius + b.radius) expected.push_back(a.name + ">" + b.name);
  std::vector<std::string> calls = test::TriggerCalls();
  std::sort(expected.begin(), expected.end());
  std::sort(calls.begin(), calls.end());
  EXPECT_GT(expected.size(), 60u) << "the crowd should be dense enough to test";
  EXPECT_EQ(calls, expected);

  test::TriggerCalls().clear();
  add({"far", {1e6f, 0, 0}, 2});
  auto& lost = Place(game.scene(), "lost", {std::numeric_limits<float>::infinity(), 0, 0});
  Sphere(lost, 1, true);
  lost.AddComponent<TriggerLog>();
  game.Step();
  EXPECT_TRUE(test::TriggerCalls().empty());
}

}  // namespace

namespace {

// More Bullet objects than the broadphase has room for: static colliders up to just below its
// room, then bodies past it. The broadphase grows while a touching pair stays touching (no exit,
// no enter again), and the pairs afterwards come from the grown one: a probe entering and leaving
// the first static collider and the last body, and the touching pair ending.
TEST(TriggerTest, GrowingBroadphaseKeepsEveryPair) {
  test::TestGame game{{.frameTime = 0.02f}};
  test::TriggerCalls().clear();
  Scene& s = game.scene();
  Zone(s);
  Mover(s, {0, 0, 0});
  auto& probe = Place(s, "probe", {-10, 0, -10});
  Body(probe, true);
  Sphere(probe, 0.4f, true);
  probe.AddComponent<TriggerLog>();
  game.Step();
  EXPECT_EQ(test::TriggerCalls(), (std::vector<std::string>{"zone>mover", "mover>zone"}));
  const int room = engine::PhysicsWorld::Current()->stats().broadphaseRoom;
  ASSERT_GT(room, 0);

  auto spot = [](int i) { return glm::vec3(10 + 2 * (i % 100), 0, 2 * (i / 100)); };
  const int posts = room - 50, walkers = 100;
  for (int i = 0; i < posts; ++i) Sphere(Place(s, "post" + std::to_string(i), spot(i)), 0.3f, false);
  test::TriggerCalls().clear();
  game.Step();
  EXPECT_EQ(engine::PhysicsWorld::Current()->stats().broadphaseRoom, room);
  for (int i = posts; i < posts + walkers; ++i) {
    auto& walker = Place(s, "walker" + std::to_string(i), spot(i));
    Body(walker, true);
    Sphere(walker, 0.3f, false);
  }
  game.Step();
  EXPECT_EQ(engine::PhysicsWorld::Current()->stats().broadphaseRoom, 2 * room);
  EXPECT_TRUE(test::TriggerCalls().empty());

  const std::string last = "walker" + std::to_string(posts + walkers - 1);
  std::vector<std::pair<Move, std::vector<std::string>>> frames{
      {SetPosition("probe", spot(0)), {"probe>post0"}},
      {SetPosition("probe", spot(posts + walkers - 1)), {"probe<post0", "probe>" + last}},
      {SetPosition("probe", {-10, 0, -10}), {"probe<" + last}},
      {SetPosition("mover", {5, 0, 0}), {"zone<mover", "mover<zone"}},
  };
  for (const auto& [move, expected] : frames) {
    test::TriggerCalls().clear();
    move(s);
    game.Step();
    EXPECT_EQ(test::TriggerCalls(), expected);
  }
}

// Every spotter around every target, so that the pairs outnumber the objects: taking a collider
// out finds its pairs among the objects whose boxes overlap its own. Each pair ends or begins once,
// and a collider taken out ends its pairs without a call.
TEST(TriggerTest, CrowdOfPairsEndsEachPairOfAColliderTakenOut) {
  constexpr int SpotterLayer = 3, TargetLayer = 4, Spotters = 20, Targets = 20;
  test::TestGame game{{.frameTime = 0.02f}};
  engine::Physics::IgnoreLayerCollision(SpotterLayer, SpotterLayer, true);
  test::TriggerCalls().clear();
  Scene& s = game.scene();
  for (int i = 0; i < Spotters; ++i) {
    auto& spotter = Place(s, "s" + std::to_string(i), {0.1f * static_cast<float>(i), 0, 0}, SpotterLayer);
    Body(spotter, true);
    Sphere(spotter, 5, true);
    spotter.AddComponent<TriggerLog>();
  }
  for (int j = 0; j < Targets; ++j)
    Sphere(Place(s, "t" + std::to_string(j), {0, 0, 0.1f * static_cast<float>(j)}, TargetLayer), 0.3f, false);
  auto pairs = [] { return engine::PhysicsWorld::Current()->stats().triggerPairs; };
  // A pair's calls come in the order its colliders were enabled in: t7, enabled again below, last.
  auto spotterCalls = [](int i, char call) {
    std::vector<std::string> calls;
    for (int j = 0; j < Targets; ++j)
      if (j != 7) calls.push_back("s" + std::to_string(i) + call + "t" + std::to_string(j));
    calls.push_back("s" + std::to_string(i) + call + "t7");
    return calls;
  };
  game.Step();
  EXPECT_EQ(test::TriggerCalls().size(), size_t{Spotters * Targets});
  EXPECT_EQ(pairs(), Spotters * Targets);

  auto& target = *s.Find("t7")->GetComponent<engine::Collider>();
  test::TriggerCalls().clear();
  target.SetEnabled(false);
  game.Step();
  EXPECT_TRUE(test::TriggerCalls().empty());
  EXPECT_EQ(pairs(), Spotters * (Targets - 1));

  target.SetEnabled(true);
  game.Step();
  std::vector<std::string> entered;
  for (int i = 0; i < Spotters; ++i) entered.push_back("s" + std::to_string(i) + ">t7");
  EXPECT_EQ(test::TriggerCalls(), entered);
  EXPECT_EQ(pairs(), Spotters * Targets);

  test::TriggerCalls().clear();
  s.Find("s3")->transform.localPosition = {100, 0, 0};
  game.Step();
  EXPECT_EQ(test::TriggerCalls(), spotterCalls(3, '<'));
  EXPECT_EQ(pairs(), (Spotters - 1) * Targets);

  test::TriggerCalls().clear();
  s.Find("s5")->SetActive(false);
  game.Step();
  EXPECT_TRUE(test::TriggerCalls().empty());
  EXPECT_EQ(pairs(), (Spotters - 2) * Targets);
  s.Find("s5")->SetActive(true);
  game.Step();
  EXPECT_EQ(test::TriggerCalls(), spotterCalls(5, '>'));
  EXPECT_EQ(pairs(), (Spotters - 1) * Targets);
}

}  // namespace

namespace {

// Bodies of one collider and bodies of several around one trigger, their pairs kept in two lists:
// taking pairs out of the middle of either, or a body going from several colliders to one, keeps
// every other pair as it was, and each pair still ends once.
TEST(TriggerTest, PairsOfBodiesOfOneAndOfSeveralCollidersEndApart) {
  test::TestGame game{{.frameTime = 0.02f}};
  test::TriggerCalls().clear();
  Scene& s = game.scene();
  auto& zone = Place(s, "zone", {0, 0, 0});
  Sphere(zone, 4, true);
  zone.AddComponent<TriggerLog>();
  constexpr int Singles = 4, Pairs = 3;
  for (int i = 0; i < Singles; ++i) {
    auto& single = Place(s, "single" + std::to_string(i), {0.5f * static_cast<float>(i), 0, 0});
    Body(single, true);
    Sphere(single, 0.3f, false);
  }
  for (int i = 0; i < Pairs; ++i) {
    const std::string name = "pair" + std::to_string(i);
    auto& pair = Place(s, name, {0, 0.5f * static_cast<float>(i), 1});
    Body(pair, true);
    Sphere(pair, 0.3f, false);
    Sphere(Place(s, name + "child", {0.5f, 0, 0}, 0, &pair.transform), 0.3f, false);
  }
  game.Step();
  std::vector<std::string> entered;
  for (int i = 0; i < Singles; ++i) entered.push_back("zone>single" + std::to_string(i));
  for (int i = 0; i < Pairs; ++i) {
    entered.push_back("zone>pair" + std::to_string(i));
    entered.push_back("zone>pair" + std::to_string(i) + "child");
  }
  EXPECT_EQ(test::TriggerCalls(), entered);
  EXPECT_EQ(engine::PhysicsWorld::Current()->stats().triggerPairs, Singles + 2 * Pairs);

  // Out of the middle of each list: a single collider, a whole body of several, and the child of
  // another, which leaves that body with one collider that goes on touching.
  test::TriggerCalls().clear();
  SetColliderEnabled("single1", false)(s);
  SetActive("pair0", false)(s);
  SetColliderEnabled("pair1/pair1child", false)(s);
  game.Step();
  EXPECT_TRUE(test::TriggerCalls().empty());
  EXPECT_EQ(engine::PhysicsWorld::Current()->stats().triggerPairs, Singles - 1 + 1 + 2);

  for (const char* name : {"single0", "single2", "single3", "pair1", "pair2"}) SetPosition(name, {50, 0, 0})(s);
  game.Step();
  EXPECT_EQ(test::TriggerCalls(), (std::vector<std::string>{"zone<single0", "zone<single2", "zone<single3", "zone<pair1",
                                                            "zone<pair2", "zone<pair2child"}));
  EXPECT_EQ(engine::PhysicsWorld::Current()->stats().triggerPairs, 0);
}

}  // namespace
