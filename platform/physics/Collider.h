#pragma once
// Base of the collider components: a solid or trigger volume on a scene object.
//
// A collider belongs to the nearest live Rigidbody on its object or above it and moves with that
// body; without one it is static and follows its object's transform (moving the object moves it
// at the next physics step). The object's lossy scale when the collider is enabled scales the
// volume. The collider's own object's layer decides what it touches (see Physics), on a body's
// object or below it, solid or trigger. A collider on an object below its body's that moves
// relative to the body is followed at the next physics step. Enabling and changes of shape take
// effect at the next physics step; disabling takes effect at once.
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
struct ColliderRecord;

class Collider : public Component {
 public:
  enum class Shape { Sphere, Capsule, Box };
  /// What a collider's Bullet volume is made from: its kind, a capsule's axis (0 to 2 for x to z),
  /// and its sizes with the scale applied (a sphere's radius; a capsule's radius and cylinder
  /// length; a box's half extents). Colliders with equal sizes share one volume.
  struct Size {
    Shape kind = Shape::Sphere;
    int axis = 0;
    float x = 0, y = 0, z = 0;
    auto operator<=>(const Size&) const = default;
  };
  ~Collider() override;

  Shape shape() const { return kind; }

  /// A trigger pushes nothing; it reports overlaps through OnTriggerEnter and OnTriggerExit.
  bool isTrigger() const { return trigger; }
  void SetTrigger(bool isTrigger);
  /// The volume's centre in the object's local space.
  glm::vec3 center() const { return centre; }
  void SetCenter(glm::vec3 center);
  /// Friction of solid contacts; the two colliders' frictions multiply. A body uses the friction
  /// of its first solid collider.
  float friction() const { return frictionValue; }
  void SetFriction(float friction);

  /// The body this collider moved with at the last physics step; nullptr when static.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  void Describe(Fields& fields) override;

 protected:
  explicit Collider(Shape kind) : kind(kind) {}
  /// Subclasses call this when a dimension changed, so that the world rebuilds the volume.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  /// The sizes of the volume for the object's lossy scale.
  virtual Size SizeFor(glm::vec3 scale) const = 0;
  Shape kind;
  bool trigger = false;
  glm::vec3 centre{0};
  float frictionValue = 0.6f;
  ColliderRecord* record = nullptr;
  PhysicsWorld* world = nullptr;
};

}  // namespace engine
