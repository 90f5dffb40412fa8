#include "platform/anim/HandIK.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace engine {

namespace {
// The rotation that turns direction from onto direction to (both need not be unit length).
glm::quat Between(glm::vec3 from, glm::vec3 to) {
  glm::vec3 a = Normalized(from), b = Normalized(to);
  if (a == glm::vec3(0) || b == glm::vec3(0)) return glm::quat(1, 0, 0, 0);
  float d = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
  if (d > 0.999999f) return glm::quat(1, 0, 0, 0);
  glm::vec3 axis = glm::cross(a, b);
  if (glm::length(axis) < 1e-6f) {
    // Opposite directions: any axis at right angles will do.
    axis = glm::cross(a, std::abs(a.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
  }
  return glm::angleAxis(std::acos(d), Normalized(axis));
}

void Rotate(Transform& t, glm::quat delta) { t.SetRotation(glm::normalize(Product(delta, t.rotation()))); }

float AngleBetween(glm::vec3 a, glm::vec3 b) {
  float d = glm::dot(Normalized(a), Normalized(b));
  return std::acos(std::clamp(d, -1.0f, 1.0f));
}
}  // namespace

glm::vec3 HandIK::HandPosition(float reach) const {
  if (hand) return hand->position();
  Transform* last = Last();
  return last->position() + last->rotation() * glm::vec3(0, -reach, 0);
}

void HandIK::Solve(glm::vec3 position, float positionWeight, glm::quat rotation, float rotationWeight, float reach) const {
  if (!valid()) return;
  positionWeight = Clamp01(positionWeight);
  rotationWeight = Clamp01(rotationWeight);
  if (positionWeight > 0) Reach(Lerp(HandPosition(reach), position, positionWeight), reach);
  if (rotationWeight > 0) Turn(rotation, rotationWeight, reach);
}

void HandIK::Reach(glm::vec3 target, float reach) const {
  glm::vec3 shoulder = upper->position();
  if (lower) {
    // Bend the elbow until the shoulder-to-hand distance is the distance to the target.
    glm::vec3 elbow = lower->position();
    glm::vec3 handNow = HandPosition(reach);
    float a = glm::length(elbow - shoulder), b = glm::length(handNow - elbow);
    float lo = std::abs(a - b) + 1e-4f, hi = a + b - 1e-4f;
    float c = std::clamp(glm::length(target - shoulder), lo, std::max(lo, hi));
    if (a > 1e-5f && b > 1e-5f) {
      float wanted = std::acos(std::clamp((a * a + b * b - c * c) / (2 * a * b), -1.0f, 1.0f));
      float now = AngleBetween(shoulder - elbow, handNow - elbow);
      glm::vec3 axis = glm::cross(shoulder - elbow, handNow - elbow);
      // A straight arm has no bending plane of its own: bend about the upper arm's x axis, so the
      // elbow folds the way a knee or an elbow does.
      if (glm::length(axis) < 1e-6f) axis = upper->rotation() * glm::vec3(1, 0, 0);
      Rotate(*lower, glm::angleAxis(wanted - now, Normalized(axis)));
    }
  }
  Rotate(*upper, Between(HandPosition(reach) - shoulder, target - shoulder));
}

void HandIK::Turn(glm::quat rotation, float weight, float reach) const {
  if (hand) {
    hand->SetRotation(glm::normalize(glm::slerp(hand->rotation(), rotation, weight)));
    return;
  }
  // Twist the last segment about its length so its forward turns towards the goal's forward.
  Transform* last = Last();
  glm::vec3 axis = Normalized(HandPosition(reach) - last->position());
  if (axis == glm::vec3(0)) return;
  auto flat = [&](glm::vec3 v) { return Normalized(v - axis * glm::dot(v, axis)); };
  glm::vec3 from = flat(last->rotation() * glm::vec3(0, 0, 1)), to = flat(rotation * glm::vec3(0, 0, 1));
  if (from == glm::vec3(0) || to == glm::vec3(0)) return;
  float angle = std::atan2(glm::dot(glm::cross(from, to), axis), glm::dot(from, to));
  Rotate(*last, glm::angleAxis(angle * weight, axis));
}

}  // namespace engine
