// The animator's rig driver: walk, idle, attack, flinch and aim poses follow the parameters, and
// the inverse-kinematics pass pins hands to the goals its handlers set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "tests/support/TestGame.h"

namespace {

using engine::Animator;
using engine::AttackVariant;
using engine::AvatarIKGoal;
using engine::Limb;
using engine::RigMotion;
using engine::Transform;

constexpr float Frame = 1.0f / 60.0f;

// Sets hand goals from its fields in every IK pass.
class GoalSetter : public engine::Component, public engine::IAnimatorIKHandler {
 public:
  AvatarIKGoal goal = AvatarIKGoal::RightHand;
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
  float positionWeight = 1, rotationWeight = 0;
  int passes = 0;

  void OnAnimatorIK(int layer) override {
    EXPECT_EQ(layer, 0);
    ++passes;
    Animator* a = GetComponent<Animator>();
    a->SetIKPositionWeight(goal, positionWeight);
    a->SetIKRotationWeight(goal, rotationWeight);
    a->SetIKPosition(goal, position);
    a->SetIKRotation(goal, rotation);
  }
};

bool SameRotation(glm::quat a, glm::quat b, float tolerance = 1e-4f) { return std::abs(glm::dot(a, b)) > 1 - tolerance; }

class AnimatorTest : public ::testing::Test {
 public:
  // A model facing +z: the body at hip height carries the head and both arms; the right arm has a
  // forearm and a hand (two bones, 0.3 each), the left arm is one segment reaching armReach.
  void SetUp() override {
    engine::Scene& scene = game.scene();
    model = &scene.CreateObject("Model");
    auto limb = [&](const char* name, Transform* parent, glm::vec3 at) {
      engine::SceneObject& o = scene.CreateObject(name, parent);
      o.transform.localPosition = at;
      return &o.transform;
    };
    Transform* body = limb("Body", &model->transform, {0, 1, 0});
    limb("Head", body, {0, 0.5f, 0});
    limb("ArmL", body, {-0.3f, 0.45f, 0});
    Transform* armR = limb("ArmR", body, {0.3f, 0.45f, 0});
    Transform* forearm = limb("ForearmR", armR, {0, -0.3f, 0});
    limb("HandR", forearm, {0, -0.3f, 0});
    limb("LegL", &model->transform, {-0.15f, 0.95f, 0});
    limb("LegR", &model->transform, {0.15f, 0.95f, 0});
    animator = &model->AddComponent<Animator>();
    animator->armReach = 0.5f;
  }

  Transform& LimbOf(Limb limb) { return *animator->LimbTransform(limb); }
  // Where a limb's far end points, relative to its joint, in world space.
  glm::vec3 Tip(Limb limb) { return LimbOf(limb).rotation() * glm::vec3(0, -1, 0); }
  void Run(float seconds) { game.Step(static_cast<int>(std::lround(seconds / Frame))); }

  test::TestGame game;
  engine::SceneObject* model = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, FindsEveryLimbByName) {
  ASSERT_TRUE(animator->hasRig());
  for (Limb limb : {Limb::Body, Limb::Head, Limb::ArmL, Limb::ArmR, Limb::LegL, Limb::LegR}) {
    ASSERT_NE(animator->LimbTransform(limb), nullptr) << engine::LimbName(limb);
    EXPECT_EQ(animator->LimbTransform(limb)->sceneObject().name, engine::LimbName(limb));
  }
}

TEST_F(AnimatorTest, WalkCycleDirectionAndPaceFollowSpeed) {
  struct Case {
    float speed;
    int phaseSign;  // how the cycle runs
    int leftFootZ;  // where the left foot goes first: +1 forwards, -1 backwards, 0 stays
  } cases[] = {{1.5f, 1, 1}, {-1.5f, -1, -1}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    SetUp();
    animator->SetFloat("Speed", c.speed);
    game.Step(6);
    float phase = animator->motion().walkPhase();
    float foot = Tip(Limb::LegL).z;
    if (c.phaseSign == 0) {
      EXPECT_FLOAT_EQ(phase, 0);
      EXPECT_NEAR(foot, 0, 1e-5f);
    } else {
      EXPECT_GT(phase * static_cast<float>(c.phaseSign), 0.1f);
      EXPECT_GT(foot * static_cast<float>(c.leftFootZ), 0.1f);
      // The legs swing opposite ways.
      EXPECT_LT(Tip(Limb::LegR).z * static_cast<float>(c.leftFootZ), -0.1f);
    }
  }
}

TEST_F(AnimatorTest, FasterSpeedAndAnimatorSpeedRunTheCycleFaster) {
  animator->SetFloat("Speed", 1);
  game.Step(10);
  float slow = animator->motion().walkPhase();
  SetUp();
  animator->SetFloat("Speed", 2);
  game.Step(10);
  EXPECT_NEAR(animator->motion().walkPhase(), 2 * slow, 1e-4f);
  SetUp();
  animator->SetFloat("Speed", 1);
  animator->speed = 0.5f;
  game.Step(10);
  EXPECT_NEAR(animator->motion().walkPhase(), 0.5f * slow, 1e-4f);
}

TEST_F(AnimatorTest, AttackTriggerPlaysTheVariantsStrikeThenReturns) {
  struct Case {
    int attackType;
    AttackVariant variant;
    std::function<void(AnimatorTest&)> checkStrike;
  } cases[] = {
      {0, AttackVariant::Punch,
       [](AnimatorTest& t) {
         // The right arm thrusts straight forward; the left does not.
         EXPECT_GT(t.Tip(Limb::ArmR).z, 0.9f);
         EXPECT_LT(t.Tip(Limb::ArmL).z, 0.7f);
       }},
      {1, AttackVariant::Swing,
       [](AnimatorTest& t) {
         // Both arms held out level and the body turned across.
         EXPECT_LT(std::abs(t.Tip(Limb::ArmL).y), 0.4f);
         EXPECT_LT(std::abs(t.Tip(Limb::ArmR).y), 0.4f);
         EXPECT_LT(t.LimbOf(Limb::Body).forward().x, -0.6f);
       }},
      {2, AttackVariant::Claw,
       [](AnimatorTest& t) {
         // Both arms raised above the shoulders.
         EXPECT_GT(t.Tip(Limb::ArmL).y, 0.5f);
         EXPECT_GT(t.Tip(Limb::ArmR).y, 0.5f);
       }},
      {7, AttackVariant::Punch, [](AnimatorTest& t) { EXPECT_GT(t.Tip(Limb::ArmR).z, 0.9f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attackType);
    SetUp();
    animator->SetInteger("AttackType", c.attackType);
    game.Step();
    glm::quat restArm = LimbOf(Limb::ArmR).localRotation;
    animator->SetTrigger("Attack");
    game.Step();
    EXPECT_TRUE(animator->motion().attacking());
    EXPECT_EQ(animator->motion().attackVariant(), c.variant);
    EXPECT_EQ(animator->TriggerCount("Attack"), 1);
    EXPECT_FALSE(animator->parameters().IsTriggerSet("Attack")) << "the rig consumes the trigger";
    float duration = RigMotion::AttackDuration(c.variant);
    Run(0.4f * duration);
    c.checkStrike(*this);
    Run(0.7f * duration);
    EXPECT_FALSE(animator->motion().attacking());
    EXPECT_TRUE(SameRotation(LimbOf(Limb::ArmR).localRotation, restArm, 1e-3f));
  }
}

TEST_F(AnimatorTest, IdleTriggerCutsAnAttackShort) {
  animator->SetTrigger("Attack");
  game.Step(3);
  ASSERT_TRUE(animator->motion().attacking());
  animator->SetTrigger("Idle");
  game.Step();
  EXPECT_FALSE(animator->motion().attacking());
}

TEST_F(AnimatorTest, DamageFlinchesBackThenRecovers) {
  game.Step();
  glm::vec3 restHeadUp = LimbOf(Limb::Head).up();
  animator->SetTrigger("Damage");
  game.Step();
  ASSERT_TRUE(animator->motion().flinching());
  Run(RigMotion::FlinchDuration / 2);
  EXPECT_LT(LimbOf(Limb::Head).up().z, restHeadUp.z - 0.3f) << "the head goes back";
  EXPECT_LT(LimbOf(Limb::Body).up().z, -0.2f);
  Run(RigMotion::FlinchDuration);
  EXPECT_FALSE(animator->motion().flinching());
  EXPECT_NEAR(LimbOf(Limb::Head).up().z, restHeadUp.z, 0.05f);
}

TEST_F(AnimatorTest, IdleAndAimTypesPoseTheArms) {
  struct Case {
    const char* parameter;
    int value;
    float leftArmZ, rightArmZ;  // minimum forward reach of each arm's tip; below 0.3 means hanging
  } cases[] = {{"IdleType", 0, -1, -1}, {"IdleType", 2, 0.95f, 0.95f}, {"AimType", 1, -1, 0.95f}, {"AimType", 2, 0.85f, 0.95f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.parameter) + " " + std::to_string(c.value));
    SetUp();
    animator->SetInteger(c.parameter, c.value);
    Run(0.5f);
    auto check = [](float z, float minimum) {
      if (minimum < 0)
        EXPECT_LT(z, 0.3f);
      else
        EXPECT_GT(z, minimum);
    };
    check(Tip(Limb::ArmL).z, c.leftArmZ);
    check(Tip(Limb::ArmR).z, c.rightArmZ);
  }
}

// Every frame each limb is turned to its rest rotation times the frame's pose angles, whether
// the angles changed since the last frame or not: a limb turned by something else in between
// (a rag-doll, a script) is posed again, and a new rest pose taken by Rebind counts from then on.
TEST_F(AnimatorTest, EveryFramePosesEachLimbFromItsRestAndTheFramesAngles) {
  const Limb all[] = {Limb::Body, Limb::Head, Limb::ArmL, Limb::ArmR, Limb::LegL, Limb::LegR};
  std::map<Limb, glm::quat> rest;
  for (Limb limb : all) rest[limb] = LimbOf(limb).localRotation;
  auto expectPosed = [&](const char* when) {
    SCOPED_TRACE(when);
    for (Limb limb : all) {
      const glm::quat want = glm::normalize(rest[limb] * engine::EulerDegrees(animator->motion().pose()[limb]));
      EXPECT_TRUE(SameRotation(LimbOf(limb).localRotation, want, 1e-6f)) << engine::LimbName(limb);
    }
  };
  const glm::quat knocked = engine::EulerDegrees({40, -25, 60});
  for (int frame = 0; frame < 4; ++frame) {
    game.Step();
    expectPosed("standing");
    // The body and the legs stand still in the idle pose; knocked aside, they are posed again.
    LimbOf(Limb::Body).localRotation = knocked;
    LimbOf(Limb::LegL).localRotation = knocked;
  }
  game.Step();
  expectPosed("after being knocked aside");

  animator->SetFloat("Speed", 1.5f);
  for (int frame = 0; frame < 5; ++frame) {
    game.Step();
    expectPosed("walking");
  }
  animator->SetTrigger("Attack");
  for (int frame = 0; frame < 5; ++frame) {
    game.Step();
    expectPosed("attacking");
  }
  animator->SetFloat("Speed", 0);
  Run(1);
  expectPosed("standing again");

  // Rebind takes the limbs as they are now as their rest: the two knocked ones and the rest as
  // the last frame posed them.
  LimbOf(Limb::Body).localRotation = knocked;
  LimbOf(Limb::LegR).localRotation = knocked;
  for (Limb limb : all) rest[limb] = LimbOf(limb).localRotation;
  animator->Rebind();
  game.Step();
  expectPosed("from a new rest pose");
}

// The limbs keep the turns about each axis from frame to frame and make again only those whose
// angle changed; the rotation must still be exactly the one the whole Euler rotation gives, as
// the walk starts and stops (legs swinging through zero), attacks and flinches come and go
// (turning the arms about other axes), and the pace changes.
TEST_F(AnimatorTest, PosedRotationsAreTheWholeEulerRotationBitForBit) {
  const Limb all[] = {Limb::Body, Limb::Head, Limb::ArmL, Limb::ArmR, Limb::LegL, Limb::LegR};
  std::map<Limb, glm::quat> rest;
  for (Limb limb : all) rest[limb] = LimbOf(limb).localRotation;
  auto euler = [](glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  };
  int frames = 0;
  auto step = [&](int count) {
    for (int i = 0; i < count; ++i, ++frames) {
      game.Step();
      for (Limb limb : all) {
        const glm::vec3 angles = animator->motion().pose()[limb];
        const glm::quat want = glm::normalize(rest[limb] * euler(angles)), got = LimbOf(limb).localRotation;
        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << engine::LimbName(limb) << " in frame " << frames;
      }
    }
  };
  step(3);
  for (float speed : {1.5f, 0.3f, 0.0f, -1.0f, 2.5f, 0.0f}) {
    SCOPED_TRACE("speed " + std::to_string(speed));
    animator->SetFloat("Speed", speed);
    step(20);
    animator->SetTrigger("Attack");
    step(10);
    animator->SetTrigger("Damage");
    step(10);
  }
}

TEST_F(AnimatorTest, DisabledAnimatorLeavesTheLimbsAlone) {
  animator->SetFloat("Speed", 1.5f);
  game.Step(5);
  glm::quat leg = LimbOf(Limb::LegL).localRotation;
  float phase = animator->motion().walkPhase();
  animator->SetEnabled(false);
  game.Step(5);
  EXPECT_EQ(animator->motion().walkPhase(), phase);
  EXPECT_TRUE(SameRotation(LimbOf(Limb::LegL).localRotation, leg, 1e-7f));
}

TEST_F(AnimatorTest, HandGoalsAreReachedWithFullWeightAndIgnoredWithNone) {
  game.Step();
  glm::vec3 animatedRight = animator->HandPosition(AvatarIKGoal::RightHand);
  glm::vec3 shoulderR = LimbOf(Limb::ArmR).position();
  glm::vec3 shoulderL = LimbOf(Limb::ArmL).position();
  struct Case {
    const char* what;
    AvatarIKGoal goal;
    glm::vec3 target;
    float weight;
    glm::vec3 expected;
  } cases[] = {
      {"two bones, in reach", AvatarIKGoal::RightHand, shoulderR + glm::vec3(0, -0.1f, 0.4f), 1,
       shoulderR + glm::vec3(0, -0.1f, 0.4f)},
      {"two bones, close in", AvatarIKGoal::RightHand, shoulderR + glm::vec3(0.1f, 0.1f, 0.15f), 1,
       shoulderR + glm::vec3(0.1f, 0.1f, 0.15f)},
      {"weight 0", AvatarIKGoal::RightHand, shoulderR + glm::vec3(0, 0, 0.5f), 0, animatedRight},
      {"weight 0.5", AvatarIKGoal::RightHand, animatedRight + glm::vec3(0, 0.2f, 0.2f), 0.5f,
       animatedRight + glm::vec3(0, 0.1f, 0.1f)},
      {"one bone, on its reach", AvatarIKGoal::LeftHand, shoulderL + glm::vec3(0, 0, 0.5f), 1, shoulderL + glm::vec3(0, 0, 0.5f)},
      {"one bone, too far: pointed at", AvatarIKGoal::LeftHand, shoulderL + glm::vec3(0, 0.8f, 0.6f), 1,
       shoulderL + glm::vec3(0, 0.4f, 0.3f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    auto& setter = model->AddComponent<GoalSetter>();
    setter.goal = c.goal;
    setter.position = c.target;
    setter.positionWeight = c.weight;
    game.Step(2);
    EXPECT_EQ(setter.passes, 2);
    glm::vec3 hand = animator->HandPosition(c.goal);
    EXPECT_NEAR(glm::distance(hand, c.expected), 0, 1e-3f) << hand.x << " " << hand.y << " " << hand.z;
    // The other hand keeps its animated place.
    AvatarIKGoal other = c.goal == AvatarIKGoal::LeftHand ? AvatarIKGoal::RightHand : AvatarIKGoal::LeftHand;
    EXPECT_EQ(animator->GetIKPositionWeight(other), 0);
  }
}

// The interface ahead of the component in the class tree, and a component that handles nothing.
class PassCounter : public engine::IAnimatorIKHandler, public engine::Component {
 public:
  int passes = 0;
  void OnAnimatorIK(int) override { ++passes; }
};
class Bystander : public engine::Component {};

// Every live handler on the animator's object is called once a pass, whatever else the object
// carries and whenever the handler came: handlers joining after frames with only other
// components ran, disabled ones skipped, destroyed ones gone.
TEST_F(AnimatorTest, EveryLiveHandlerOnTheObjectIsCalledOncePerPass) {
  model->AddComponent<Bystander>();
  game.Step(3);
  auto& counter = model->AddComponent<PassCounter>();
  auto& setter = model->AddComponent<GoalSetter>();
  auto& second = model->AddComponent<PassCounter>();
  game.Step(2);
  EXPECT_EQ(counter.passes, 2);
  EXPECT_EQ(setter.passes, 2);
  EXPECT_EQ(second.passes, 2);

  counter.SetEnabled(false);
  game.scene().Destroy(setter);
  game.Step(2);
  model->AddComponent<Bystander>();
  auto& late = model->AddComponent<PassCounter>();
  game.Step();
  EXPECT_EQ(counter.passes, 2);
  EXPECT_EQ(second.passes, 5);
  EXPECT_EQ(late.passes, 1);
}

// A handler that adds handlers to its own object in its pass: they join that same pass after it,
// and the handlers already listed are called once each all the same.
class Recruiter : public engine::IAnimatorIKHandler, public engine::Component {
 public:
  int passes = 0;
  PassCounter* recruit = nullptr;
  void OnAnimatorIK(int) override {
    if (++passes == 2) recruit = &sceneObject().AddComponent<PassCounter>();
  }
};

TEST_F(AnimatorTest, HandlerAddedDuringThePassRunsInThatPass) {
  auto& before = model->AddComponent<PassCounter>();
  auto& recruiter = model->AddComponent<Recruiter>();
  auto& after = model->AddComponent<PassCounter>();
  game.Step(2);
  ASSERT_NE(recruiter.recruit, nullptr);
  EXPECT_EQ(recruiter.recruit->passes, 1) << "the newcomer ran in the pass that added it";
  EXPECT_EQ(before.passes, 2);
  EXPECT_EQ(recruiter.passes, 2);
  EXPECT_EQ(after.passes, 2) << "the handler listed after the recruiter still ran once";
  game.Step();
  EXPECT_EQ(recruiter.recruit->passes, 2);
  EXPECT_EQ(after.passes, 3);
}

TEST_F(AnimatorTest, RotationGoalTurnsTheHandAndLastsOnlyWhileSet) {
  auto& setter = model->AddComponent<GoalSetter>();
  glm::vec3 target = LimbOf(Limb::ArmR).position() + glm::vec3(0, 0, 0.45f);
  setter.position = target;
  setter.rotation = engine::EulerDegrees({0, 90, 30});
  setter.rotationWeight = 1;
  game.Step();
  Transform* hand = LimbOf(Limb::ArmR).Find("ForearmR/HandR");
  ASSERT_NE(hand, nullptr);
  EXPECT_TRUE(SameRotation(hand->rotation(), setter.rotation));
  EXPECT_NEAR(glm::distance(hand->position(), target), 0, 1e-3f);
  setter.SetEnabled(false);
  game.Step();
  EXPECT_FALSE(SameRotation(hand->rotation(), setter.rotation, 1e-2f));
  EXPECT_GT(glm::distance(hand->position(), target), 0.1f) << "without a handler the arm hangs as animated";
}

TEST(AnimatorContentTest, AuthoredAnimatorBindsItsRigAndFields) {
  test::TestGame game;
  game.Load(R"({"objects": [{"name": "Model", "components": [{"type": "Animator", "speed": 2, "walkSwing": 20}],
    "children": [{"name": "Body", "position": [0, 1, 0], "children": [{"name": "ArmR"}, {"name": "Mesh", "scale": [0.5, 1, 0.3]}]},
                 {"name": "LegL"}]}]})");
  auto* animator = game.scene().Find("Model")->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_FLOAT_EQ(animator->speed, 2);
  EXPECT_FLOAT_EQ(animator->walkSwing, 20);
  EXPECT_EQ(animator->LimbTransform(Limb::ArmR), &game.scene().Find("Model/Body/ArmR")->transform);
  EXPECT_NE(animator->LimbTransform(Limb::LegL), nullptr);
  EXPECT_EQ(animator->LimbTransform(Limb::Head), nullptr) << "missing limbs are left out";
  animator->SetFloat("Speed", 1);
  game.Step(10);
  EXPECT_GT(animator->motion().walkPhase(), 0);
}

// A parameter reached by its resolved id is the one reached by its name, whichever way it was
// first set; the rig's own reads go by id, so a trigger fired by name acts once.
TEST(AnimatorParametersTest, IdsAndNamesReachTheSameParameter) {
  using engine::AnimatorParameters;
  const engine::ParameterId lean = AnimatorParameters::IdOf("Lean");
  EXPECT_EQ(AnimatorParameters::IdOf("Lean"), lean) << "a name resolves to one id";
  EXPECT_NE(AnimatorParameters::IdOf("Crouch"), lean);

  AnimatorParameters byName, byId;
  byName.SetFloat("Lean", 0.5f);
  byId.SetFloat(lean, 0.25f);
  EXPECT_FLOAT_EQ(byName.GetFloat(lean), 0.5f);
  EXPECT_FLOAT_EQ(byId.GetFloat("Lean"), 0.25f) << "set by id, the parameter keeps its name";
  byId.SetFloat("Lean", 1);
  EXPECT_FLOAT_EQ(byId.GetFloat(lean), 1);
  EXPECT_FLOAT_EQ(byId.GetFloat(AnimatorParameters::IdOf("Crouch")), 0) << "never set reads 0";

  byName.SetInteger("Stance", 3);
  EXPECT_EQ(byName.GetInteger(AnimatorParameters::IdOf("Stance")), 3);
  const engine::ParameterId duck = AnimatorParameters::IdOf("Duck");
  EXPECT_FALSE(byName.ConsumeTrigger(duck)) << "a trigger never fired";
  byName.SetTrigger("Duck");
  EXPECT_TRUE(byName.ConsumeTrigger(duck));
  EXPECT_FALSE(byName.ConsumeTrigger(duck)) << "consumed once";
  EXPECT_FALSE(byName.IsTriggerSet("Duck"));
  EXPECT_EQ(byName.TriggerCount("Duck"), 1);
}

// An animator keeps a rig's parameters inside itself and any further ones apart: every parameter,
// whichever side it lies on, keeps its own values and its trigger, and stays reachable by name
// and by id once more are added.
TEST(AnimatorParametersTest, ManyParametersEachKeepTheirOwnValues) {
  using engine::AnimatorParameters;
  constexpr int Count = 20;
  AnimatorParameters parameters;
  auto name = [](int i) { return "Many " + std::to_string(i); };
  for (int i = 0; i < Count; ++i) {
    parameters.SetFloat(name(i), static_cast<float>(i) + 0.5f);
    parameters.SetInteger(name(i), -i);
    parameters.SetBool(name(i), i % 3 == 0);
    if (i % 2 == 1) parameters.SetTrigger(name(i));
  }
  for (int i = 0; i < Count; ++i) {
    SCOPED_TRACE(name(i));
    const engine::ParameterId id = AnimatorParameters::IdOf(name(i));
    EXPECT_FLOAT_EQ(parameters.GetFloat(id), static_cast<float>(i) + 0.5f);
    EXPECT_EQ(parameters.GetInteger(name(i)), -i);
    EXPECT_EQ(parameters.GetBool(name(i)), i % 3 == 0);
    EXPECT_EQ(parameters.TriggerCount(name(i)), i % 2);
    EXPECT_EQ(parameters.ConsumeTrigger(id), i % 2 == 1);
    EXPECT_FALSE(parameters.IsTriggerSet(name(i)));
  }
  ASSERT_EQ(parameters.firedTriggers().size(), static_cast<size_t>(Count / 2));
  EXPECT_EQ(parameters.firedTriggers().front().name, name(1));
  EXPECT_EQ(parameters.firedTriggers().back().name, name(Count - 1));
}

}  // namespace
