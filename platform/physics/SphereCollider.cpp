#include "platform/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

#include "platform/assets/Fields.h"

namespace engine {

void SphereCollider::SetRadius(float radius) {
  if (sphereRadius == radius) return;
  sphereRadius = radius;
  ShapeChanged();
}

void SphereCollider::Describe(Fields& f) {
  Collider::Describe(f);
  f("radius", sphereRadius);
  if (f.reading() && sphereRadius <= 0) f.Error("expected a radius above 0");
}

btCollisionShape* SphereCollider::BuildShape(glm::vec3 scale) const {
  glm::vec3 s = glm::abs(scale);
  return new btSphereShape(std::max(sphereRadius * std::max({s.x, s.y, s.z}), 1e-3f));
}

}  // namespace engine
