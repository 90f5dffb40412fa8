/*
 * Holds a box's edge lengths and turns them into the scaled half extents of its volume, telling
 * the world through ShapeChanged when they change.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/assets/Fields.h"

namespace engine {

void BoxCollider::SetSize(glm::vec3 size) {
  if (boxSize == size) return;
  boxSize = size;
  ShapeChanged();
}

void BoxCollider::Describe(Fields& f) {
  Collider::Describe(f);
  f("size", boxSize);
  if (f.reading() && (boxSize.x <= 0 || boxSize.y <= 0 || boxSize.z <= 0)) f.Error("expected every edge above 0");
}

Collider::Size BoxCollider::SizeFor(glm::vec3 scale) const {
  // Mirrored scales count as positive and flat edges keep some thickness: edges 2, 1, 0 at scale
  // -3 give 3, 1.5, 0.001.
  glm::vec3 half = glm::max(glm::abs(boxSize * scale) * 0.5f, glm::vec3(1e-3f));
  return {Shape::Box, 0, half.x, half.y, half.z};
}

}  // namespace engine
