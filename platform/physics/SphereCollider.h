#pragma once
#include "platform/physics/Collider.h"

namespace engine {

/// A sphere; the largest axis of the object's scale scales its radius.
class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(Shape::Sphere) {}

  float radius() const { return sphereRadius; }
  void SetRadius(float radius);

  void Describe(Fields& fields) override;

 private:
  Size SizeFor(glm::vec3 scale) const override;
  float sphereRadius = 0.5f;
};

}  // namespace engine
