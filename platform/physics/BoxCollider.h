#pragma once
#include "platform/physics/Collider.h"

namespace engine {

/// A box aligned with its object's axes.
class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(Shape::Box) {}

  /// Full edge lengths along the object's x, y and z axes.
  glm::vec3 size() const { return boxSize; }
  void SetSize(glm::vec3 size);

  void Describe(Fields& fields) override;

 private:
  Size SizeFor(glm::vec3 scale) const override;
  glm::vec3 boxSize{1};
};

}  // namespace engine
