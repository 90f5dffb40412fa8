#include "platform/anim/Animator.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "platform/assets/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace engine {

namespace {
constexpr glm::vec3 Axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

Transform* FindBelow(Transform& root, std::string_view name) {
  for (Transform* child : root.Children()) {
    if (child->sceneObject().name == name) return child;
    if (Transform* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}

Transform* FindBelow(Transform* root, std::string_view name) { return root ? FindBelow(*root, name) : nullptr; }
}  // namespace

void Animator::Awake() {
  Rebind();
  // Listed now rather than at the first pass, so that a model first worn in play takes nothing
  // from the heap then.
  ListIKHandlers();
}

void Animator::Describe(Fields& f) {
  f("speed", speed)("strideLength", strideLength)("walkSwing", walkSwing)("armReach", armReach);
}

void Animator::Rebind() {
  auto bind = [](Transform* t) {
    BoundLimb b;
    b.transform = t;
    if (t) {
      b.restPosition = t->localPosition;
      b.restRotation = t->localRotation;
    }
    return b;
  };
  for (int i = 0; i < LimbCount; ++i) limbs[i] = bind(FindBelow(transform(), LimbName(static_cast<Limb>(i))));
  const char* forearmNames[2] = {"ForearmL", "ForearmR"};
  const char* handNames[2] = {"HandL", "HandR"};
  for (int side = 0; side < 2; ++side) {
    Transform* upper = limbs[static_cast<int>(side == 0 ? Limb::ArmL : Limb::ArmR)].transform;
    Transform* lower = FindBelow(upper, forearmNames[side]);
    Transform* hand = FindBelow(lower ? lower : upper, handNames[side]);
    armJoints[side] = bind(lower);
    armJoints[2 + side] = bind(hand);
    arms[side] = HandIK(upper, lower, hand);
  }
  bound = true;
}

bool Animator::hasRig() const {
  for (const BoundLimb& b : limbs)
    if (b.transform) return true;
  return false;
}

glm::vec3 Animator::HandPosition(AvatarIKGoal goal) const {
  const HandIK& arm = arms[Index(goal)];
  return arm.valid() ? arm.HandPosition(armReach) : transform().position();
}

void Animator::LateUpdate() { Evaluate(Time::deltaTime()); }

void Animator::Evaluate(float dt) {
  if (!bound) Rebind();
  // The limbs lie apart from the animator: they are fetched while the motion is worked out.
  for (const BoundLimb& limb : limbs)
    if (limb.transform) limb.transform->Prefetch();
  for (const BoundLimb& joint : armJoints)
    if (joint.transform) joint.transform->Prefetch();
  rigMotion.strideLength = strideLength > 1e-3f ? strideLength : 1e-3f;
  rigMotion.walkSwing = walkSwing;
  ApplyPose(rigMotion.Advance(parameterSet, dt * speed));
  RunIKPass();
}

void Animator::ApplyPose(const RigPose& pose) {
  for (BoundLimb& joint : armJoints)
    if (joint.transform) {
      joint.transform->localPosition = joint.restPosition;
      joint.transform->localRotation = joint.restRotation;
    }
  for (int i = 0; i < LimbCount; ++i) {
    BoundLimb& limb = limbs[i];
    if (!limb.transform) continue;
    if (pose.angles[i] != limb.posedAngles) {
      limb.posedAngles = pose.angles[i];
      // EulerDegrees of the angles, from the turns about each axis; a turn is made again only when
      // its angle changed in any bit (a negative zero turns differently from a zero).
      for (int axis = 0; axis < 3; ++axis) {
        const float angle = pose.angles[i][axis];
        if (limb.turnsMade && std::bit_cast<std::uint32_t>(angle) == std::bit_cast<std::uint32_t>(limb.turnAngles[axis]))
          continue;
        limb.turnAngles[axis] = angle;
        limb.turns[static_cast<size_t>(axis)] = AxisTurn(angle, Axes[axis]);
      }
      limb.turnsMade = true;
      limb.posedRotation = glm::normalize(Product(limb.restRotation, FromAxisTurns(limb.turns[0], limb.turns[1], limb.turns[2])));
    }
    limb.transform->localRotation = limb.posedRotation;
    limb.transform->localPosition = limb.restPosition + (i == static_cast<int>(Limb::Body) ? pose.bodyOffset : glm::vec3(0));
  }
}

void Animator::ListIKHandlers() {
  ikHandlers.clear();
  const auto& components = sceneObject().Components();
  for (size_t i = 0; i < components.size(); ++i)
    if (auto* h = dynamic_cast<IAnimatorIKHandler*>(components[i].get()))
      ikHandlers.push_back({static_cast<std::uint32_t>(i), components[i].get(), h});
  ikHandlersStamp = sceneObject().componentsStamp();
  ikHandlersListed = true;
}

void Animator::RunIKPass() {
  goals = {};
  const SceneObject& object = sceneObject();
  if (!ikHandlersListed || ikHandlersStamp != object.componentsStamp()) ListIKHandlers();
  // By index, in component order: a handler may add a component to this object (components only
  // leave at the end of the frame). The list is then made again and the walk goes on after the
  // handler that ran, so a handler added this way runs in the same pass.
  for (size_t k = 0; k < ikHandlers.size(); ++k) {
    const IKHandlerEntry entry = ikHandlers[k];
    if (!entry.component->isActiveAndEnabled()) continue;
    entry.handler->OnAnimatorIK(0);
    if (ikHandlersStamp == object.componentsStamp()) continue;
    ListIKHandlers();
    k = static_cast<size_t>(
        std::find_if(ikHandlers.begin(), ikHandlers.end(), [&](const IKHandlerEntry& e) { return e.place == entry.place; }) -
        ikHandlers.begin());
  }
  for (int side = 0; side < 2; ++side) {
    const IKGoal& g = goals[side];
    if (g.positionWeight <= 0 && g.rotationWeight <= 0) continue;
    arms[side].Solve(g.position, g.positionWeight, g.rotation, g.rotationWeight, armReach);
  }
}

}  // namespace engine
