#include "platform/physics/PrimitiveOverlap.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/physics/PhysicsRecords.h"

namespace engine {

namespace {
constexpr float Epsilon = 1e-12f;

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

/// The squared distance between the segments p1q1 and p2q2 (either may be a single point).
float SegmentDistance2(glm::vec3 p1, glm::vec3 q1, glm::vec3 p2, glm::vec3 q2) {
  glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s, t;
  if (a <= Epsilon && e <= Epsilon) {
    s = t = 0;
  } else if (a <= Epsilon) {
    s = 0;
    t = Clamp01(f / e);
  } else {
    float c = glm::dot(d1, r);
    if (e <= Epsilon) {
      t = 0;
      s = Clamp01(-c / a);
    } else {
      float b = glm::dot(d1, d2), denom = a * e - b * b;
      // Parallel segments (denom 0) take any s; the clamp of t below settles the distance.
      s = denom > Epsilon * a * e ? Clamp01((b * f - c * e) / denom) : 0;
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
  glm::vec3 between = p1 + d1 * s - (p2 + d2 * t);
  return glm::dot(between, between);
}

/// The squared distance from a point to the box of half extents half around the origin.
float BoxDistance2(glm::vec3 p, glm::vec3 half) {
  glm::vec3 outside = glm::max(glm::abs(p) - half, glm::vec3(0));
  return glm::dot(outside, outside);
}

/// The squared distance from the segment pq to the box of half extents half around the origin.
/// The distance along the segment is convex, so a ternary search finds its least value.
float SegmentBoxDistance2(glm::vec3 p, glm::vec3 q, glm::vec3 half) {
  auto at = [&](float t) { return BoxDistance2(p + (q - p) * t, half); };
  float lo = 0, hi = 1;
  float best = std::min(at(0), at(1));
  if (best == 0 || glm::dot(q - p, q - p) <= Epsilon) return best;
  for (int i = 0; i < 40; ++i) {
    float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (at(m1) < at(m2))
      hi = m2;
    else
      lo = m1;
  }
  return std::min(best, at((lo + hi) / 2));
}

/// Whether two sharp boxes overlap, by the separating axis test: the boxes' face normals and the
/// cross products of their edges. R[i][j] is the cosine between a's axis i and b's axis j.
bool BoxesOverlap(const Primitive& a, const Primitive& b) {
  glm::mat3 axesA = glm::mat3_cast(a.rotation), axesB = glm::mat3_cast(b.rotation);
  glm::vec3 ha = a.extent + a.radius, hb = b.extent + b.radius;
  // The small term keeps near-parallel edges, whose cross product is almost zero, from making a
  // separating axis out of nothing.
  float R[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(axesA[i], axesB[j]);
      absR[i][j] = std::abs(R[i][j]) + 1e-6f;
    }
  glm::vec3 d = b.centre - a.centre;
  float t[3] = {glm::dot(d, axesA[0]), glm::dot(d, axesA[1]), glm::dot(d, axesA[2])};
  for (int i = 0; i < 3; ++i)
    if (std::abs(t[i]) > ha[i] + hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2]) return false;
  for (int j = 0; j < 3; ++j) {
    float reachA = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
    if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > reachA + hb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float reachA = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
      float reachB = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
      if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > reachA + reachB) return false;
    }
  }
  return true;
}

/// Whether a sphere or capsule touches a box rounded by its margin.
bool SweptTouchesBox(const Primitive& swept, const Primitive& box) {
  glm::quat inverse = glm::conjugate(box.rotation);
  glm::vec3 p = inverse * (swept.centre - swept.extent - box.centre);
  glm::vec3 q = inverse * (swept.centre + swept.extent - box.centre);
  float reach = swept.radius + box.radius;
  return SegmentBoxDistance2(p, q, box.extent) <= reach * reach;
}
}  // namespace

Primitive PrimitiveOf(const btCollisionShape& shape, const btTransform& world) {
  Primitive p;
  p.centre = ToGlm(world.getOrigin());
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      p.radius = static_cast<const btSphereShape&>(shape).getRadius();
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto& capsule = static_cast<const btCapsuleShape&>(shape);
      p.extent = ToGlm(world.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight());
      p.radius = capsule.getRadius();
      break;
    }
    case BOX_SHAPE_PROXYTYPE: {
      auto& box = static_cast<const btBoxShape&>(shape);
      p.kind = Primitive::Kind::Box;
      p.extent = ToGlm(box.getHalfExtentsWithoutMargin());
      p.radius = box.getMargin();
      p.rotation = ToGlm(world.getRotation());
      break;
    }
    default:
      assert(false && "colliders are spheres, capsules and boxes");
  }
  return p;
}

void Bounds(const Primitive& p, glm::vec3& min, glm::vec3& max) {
  glm::vec3 reach;
  if (p.kind == Primitive::Kind::Box) {
    glm::mat3 r = glm::mat3_cast(p.rotation);
    glm::vec3 half = p.extent + p.radius;
    reach = glm::abs(r[0]) * half.x + glm::abs(r[1]) * half.y + glm::abs(r[2]) * half.z;
  } else {
    reach = glm::abs(p.extent) + p.radius;
  }
  min = p.centre - reach;
  max = p.centre + reach;
}

bool Touching(const Primitive& a, const Primitive& b) {
  using Kind = Primitive::Kind;
  if (a.kind == Kind::Swept && b.kind == Kind::Swept) {
    float reach = a.radius + b.radius;
    return SegmentDistance2(a.centre - a.extent, a.centre + a.extent, b.centre - b.extent, b.centre + b.extent) <= reach * reach;
  }
  if (a.kind == Kind::Box && b.kind == Kind::Box) return BoxesOverlap(a, b);
  return a.kind == Kind::Box ? SweptTouchesBox(b, a) : SweptTouchesBox(a, b);
}

float Enclosing(const Primitive& p) {
  // A box against another box is sharp and grown by its margin along each axis.
  return p.kind == Primitive::Kind::Box ? glm::length(p.extent + p.radius) : p.radius + glm::length(p.extent);
}

}  // namespace engine
