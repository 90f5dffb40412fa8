#pragma once
#include <array>
#include <utility>

#include "platform/physics/Collider.h"

namespace engine {

/// A capsule along one of the object's axes: a cylinder with a half-sphere at each end.
class CapsuleCollider : public Collider {
 public:
  enum class Direction { X, Y, Z };

  CapsuleCollider() : Collider(Shape::Capsule) {}

  float radius() const { return capsuleRadius; }
  void SetRadius(float radius);
  /// Full length from end to end, the half-spheres included; never less than twice the radius.
  float height() const { return capsuleHeight; }
  void SetHeight(float height);
  Direction direction() const { return axis; }
  void SetDirection(Direction direction);

  void Describe(Fields& fields) override;

 private:
  Size SizeFor(glm::vec3 scale) const override;
  float capsuleRadius = 0.5f;
  float capsuleHeight = 2.0f;
  Direction axis = Direction::Y;
};

/// Content names of the capsule directions: "X", "Y", "Z".
inline std::array<std::pair<CapsuleCollider::Direction, const char*>, 3> EnumNames(CapsuleCollider::Direction) {
  return {{{CapsuleCollider::Direction::X, "X"}, {CapsuleCollider::Direction::Y, "Y"}, {CapsuleCollider::Direction::Z, "Z"}}};
}

}  // namespace engine
