/*
 * Holds a capsule's radius, height and axis and turns them into the scaled radius and cylinder
 * length of its volume. A setter given a new value passes the change on through ShapeChanged.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

#include "platform/assets/Fields.h"

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
  if (capsuleRadius == radius) return;
  capsuleRadius = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (capsuleHeight == height) return;
  capsuleHeight = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(Direction direction) {
  if (axis == direction) return;
  axis = direction;
  ShapeChanged();
}

void CapsuleCollider::Describe(Fields& f) {
  Collider::Describe(f);
  f("radius", capsuleRadius)("height", capsuleHeight)("direction", axis);
  // Height is not checked here, as SizeFor turns one that is too short into a sphere.
  if (f.reading() && capsuleRadius <= 0) f.Error("expected a radius above 0");
}

Collider::Size CapsuleCollider::SizeFor(glm::vec3 scale) const {
  glm::vec3 s = glm::abs(scale);
  // The length scales with the capsule's own axis, the radius with the larger of the other two.
  float along = axis == Direction::X ? s.x : axis == Direction::Y ? s.y : s.z;
  float across = axis == Direction::X ? std::max(s.y, s.z) : axis == Direction::Y ? std::max(s.x, s.z) : std::max(s.x, s.y);
  float radius = std::max(capsuleRadius * across, 1e-3f);
  // Radius 0.5 and height 2 along Y at scale (1, 2, 3) give radius 1.5 and cylinder 4 - 3 = 1; at
  // scale (3, 1, 1) the cylinder would be -1 and becomes 0.
  float cylinder = std::max(capsuleHeight * along - 2 * radius, 0.0f);
  return {Shape::Capsule, static_cast<int>(axis), radius, cylinder};
}

}  // namespace engine
