#include "platform/physics/PrimitiveOverlap.h"

#include <btBulletCollisionCommon.h>

namespace engine {

namespace {
/// A sphere (p == q) or a capsule: the points within radius of the segment pq.
struct Swept {
  btVector3 p, q;
  btScalar radius;
};

bool AsSwept(const btCollisionObject& o, Swept& s) {
  const btCollisionShape* shape = o.getCollisionShape();
  const btTransform& t = o.getWorldTransform();
  switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      s.p = s.q = t.getOrigin();
      s.radius = static_cast<const btSphereShape*>(shape)->getRadius();
      return true;
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* capsule = static_cast<const btCapsuleShape*>(shape);
      btVector3 half = t.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
      s.p = t.getOrigin() - half;
      s.q = t.getOrigin() + half;
      s.radius = capsule->getRadius();
      return true;
    }
    default:
      return false;
  }
}

btScalar Clamp01(btScalar x) { return x < 0 ? 0 : x > 1 ? 1 : x; }

/// The squared distance between the segments p1q1 and p2q2 (either may be a single point).
btScalar SegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2) {
  const btScalar eps = SIMD_EPSILON;
  btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
  btScalar s, t;
  if (a <= eps && e <= eps) {
    s = t = 0;
  } else if (a <= eps) {
    s = 0;
    t = Clamp01(f / e);
  } else {
    btScalar c = d1.dot(r);
    if (e <= eps) {
      t = 0;
      s = Clamp01(-c / a);
    } else {
      btScalar b = d1.dot(d2), denom = a * e - b * b;
      // Parallel segments (denom 0) take any s; the clamp of t below settles the distance.
      s = denom > eps * a * e ? Clamp01((b * f - c * e) / denom) : 0;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = Clamp01(-c / a);
      } else if (t > 1) {
        t = 1;
        s = Clamp01((b - c) / a);
      }
    }
  }
  return (p1 + d1 * s - (p2 + d2 * t)).length2();
}

/// Whether a sphere touches a box object (inner half extents rounded by the margin).
bool SphereTouchesBox(const btVector3& centre, btScalar radius, const btCollisionObject& box) {
  auto* shape = static_cast<const btBoxShape*>(box.getCollisionShape());
  const btVector3& half = shape->getHalfExtentsWithoutMargin();
  btVector3 local = box.getWorldTransform().invXform(centre);
  btVector3 closest(btMax(-half.x(), btMin(half.x(), local.x())), btMax(-half.y(), btMin(half.y(), local.y())),
                    btMax(-half.z(), btMin(half.z(), local.z())));
  btScalar reach = radius + shape->getMargin();
  return (local - closest).length2() <= reach * reach;
}
}  // namespace

Overlap PrimitiveOverlap(const btCollisionObject& a, const btCollisionObject& b) {
  Swept sa, sb;
  bool sweptA = AsSwept(a, sa), sweptB = AsSwept(b, sb);
  if (sweptA && sweptB) {
    btScalar reach = sa.radius + sb.radius;
    return SegmentDistance2(sa.p, sa.q, sb.p, sb.q) <= reach * reach ? Overlap::Touching : Overlap::Apart;
  }
  // A sphere with a box.
  if (sweptA && a.getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE &&
      b.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE)
    return SphereTouchesBox(sa.p, sa.radius, b) ? Overlap::Touching : Overlap::Apart;
  if (sweptB && b.getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE &&
      a.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE)
    return SphereTouchesBox(sb.p, sb.radius, a) ? Overlap::Touching : Overlap::Apart;
  return Overlap::Unknown;
}

}  // namespace engine
