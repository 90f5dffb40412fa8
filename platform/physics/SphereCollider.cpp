/*
 * Holds a sphere's radius and turns it, with the object's scale, into the collider's size.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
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

Collider::Size SphereCollider::SizeFor(glm::vec3 scale) const {
  glm::vec3 s = glm::abs(scale);
  // Mirrored axes count by magnitude: radius 0.5 at scale (1, -3, 2) gives 1.5. The floor keeps a
  // zero scale from giving a zero radius.
  return {Shape::Sphere, 0, std::max(sphereRadius * std::max({s.x, s.y, s.z}), 1e-3f)};
}

}  // namespace engine
