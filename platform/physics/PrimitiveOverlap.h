#pragma once
// The exact overlap test of the trigger pass: two collider volumes in world space, and whether
// they touch (their distance is 0 or less).
//
// The volumes are taken as Bullet sees them: a sphere's and a capsule's radius and half height
// include the local scaling, and a box is its inner box (the half extents without the margin)
// rounded by the margin against spheres and capsules, as Bullet's own sphere-box and convex tests
// have it, and the sharp box with the margin against another box, as Bullet's box-box test has it.
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class btCollisionShape;
class btTransform;

namespace engine {

struct Primitive {
  /// Swept: the points within radius of a segment (a sphere when the segment is a point).
  enum class Kind : unsigned char { Swept, Box };
  Kind kind = Kind::Swept;
  /// Swept: the radius; box: the rounding margin.
  float radius = 0;
  glm::vec3 centre{0};
  /// Swept: from the centre to one end of the segment; box: the inner half extents.
  glm::vec3 extent{0};
  /// Box: its rotation in the world.
  glm::quat rotation{1, 0, 0, 0};
};

/// The volume of a sphere, capsule or box shape placed at world.
Primitive PrimitiveOf(const btCollisionShape& shape, const btTransform& world);
/// The world-aligned bounds of a volume.
void Bounds(const Primitive& p, glm::vec3& min, glm::vec3& max);
bool Touching(const Primitive& a, const Primitive& b);
/// The radius of a ball around the volume's centre that holds it (as every test here sees it).
float Enclosing(const Primitive& p);
/// What the distance of two volumes' centres tells of them (see TouchingEnclosed).
enum class ByCentres : unsigned char { Apart, Inside, Unsure };
/// The verdict of TouchingEnclosed from what it reads of each volume: its centre, its Enclosing
/// radius and, for a swept volume, its radius (swept is false for a box). Unsure leaves it to
/// Touching. Inline, for the trigger pass asks it of every pair of a crowd's spotters.
inline ByCentres Screen(const glm::vec3& centreA, float enclosingA, bool sweptA, float radiusA, const glm::vec3& centreB,
                        float enclosingB, bool sweptB, float radiusB) {
  // How far out the two lie, for the rounding there (std::abs has no branch, unlike glm::abs).
  const float far = std::abs(centreA.x) + std::abs(centreA.y) + std::abs(centreA.z) + std::abs(centreB.x) + std::abs(centreB.y) +
                    std::abs(centreB.z);
  const float band = 1e-3f + 1e-6f * (far + enclosingA + enclosingB);
  const glm::vec3 between = centreA - centreB;
  const float apart = glm::dot(between, between);
  if (const float out = enclosingA + enclosingB + band; apart > out * out) return ByCentres::Apart;
  if (sweptA && sweptB) {
    // The centres lie on the segments, so the segments are no farther apart than the centres.
    const float in = radiusA + radiusB - band;
    if (in > 0 && apart < in * in) return ByCentres::Inside;
  }
  return ByCentres::Unsure;
}
/// Touching(a, b), given the Enclosing radii of a and b. Most pairs of a crowd's spotters are
/// plainly apart or plainly inside each other by the distance of their centres, which Touching is
/// sure to find too: only a pair within a band around that distance, far wider than Touching's
/// rounding anywhere in the world, is tested in full.
inline bool TouchingEnclosed(const Primitive& a, float enclosingA, const Primitive& b, float enclosingB) {
  switch (Screen(a.centre, enclosingA, a.kind == Primitive::Kind::Swept, a.radius, b.centre, enclosingB,
                 b.kind == Primitive::Kind::Swept, b.radius)) {
    case ByCentres::Apart:
      return false;
    case ByCentres::Inside:
      return true;
    case ByCentres::Unsure:
      break;
  }
  return Touching(a, b);
}

}  // namespace engine
