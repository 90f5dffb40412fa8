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
#include <limits>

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
/// What the test of the centres reads of a volume. Two volumes' distance is tested within a band
/// for the rounding, wider the farther out they lie; each volume carries its share of the band.
struct Reach {
  glm::vec3 centre{0};
  /// The Enclosing radius, grown by the volume's share of the band.
  float outer = 0;
  /// A swept volume's radius, less its share of the band; a box has none (minus infinity).
  float inner = 0;
};
/// The reach of a volume of the given Enclosing radius.
inline Reach ReachOf(const Primitive& p, float enclosing) {
  // std::abs has no branch, unlike glm::abs.
  const float share = 0.5e-3f + 1e-6f * (std::abs(p.centre.x) + std::abs(p.centre.y) + std::abs(p.centre.z) + enclosing);
  const bool swept = p.kind == Primitive::Kind::Swept;
  return {p.centre, enclosing + share, swept ? p.radius - share : -std::numeric_limits<float>::infinity()};
}
/// The verdict of TouchingEnclosed from the two volumes' reaches; Unsure leaves it to Touching.
/// Inline and without a branch, for the trigger pass asks it of every pair of a crowd's spotters,
/// and in a crowd the verdicts of the next pairs cannot be guessed.
inline ByCentres Screen(const Reach& a, const Reach& b) {
  const glm::vec3 between = a.centre - b.centre;
  const float apart = glm::dot(between, between);
  const float out = a.outer + b.outer;
  // Both swept (else in is minus infinity): the centres lie on the segments, so the segments are
  // no farther apart than the centres.
  const float in = a.inner + b.inner;
  const bool inside = (in > 0) & (apart < in * in);
  const bool unsure = !(apart > out * out) & !inside;
  return static_cast<ByCentres>(int(inside) | (int(unsure) << 1));
}
/// How far a volume moved from one reach to the next, for Slack: its centre's distance and the
/// change of its radii.
inline float Moved(const Reach& from, const Reach& to) {
  // A box's inner radius stays minus infinity.
  const float inner = from.inner == to.inner ? 0 : std::abs(to.inner - from.inner);
  return glm::length(to.centre - from.centre) + std::abs(to.outer - from.outer) + inner;
}
/// How far two volumes may move (by the sum of their Moved) before Screen could give another
/// verdict than near, which it gave for a and b; 0 when it was Unsure.
inline float Slack(const Reach& a, const Reach& b, ByCentres near) {
  const float apart = glm::length(a.centre - b.centre);
  switch (near) {
    case ByCentres::Apart:
      return apart - (a.outer + b.outer);
    case ByCentres::Inside:
      return a.inner + b.inner - apart;
    case ByCentres::Unsure:
      break;
  }
  return 0;
}
/// Touching(a, b), given the Enclosing radii of a and b. Most pairs of a crowd's spotters are
/// plainly apart or plainly inside each other by the distance of their centres, which Touching is
/// sure to find too: only a pair within a band around that distance, far wider than Touching's
/// rounding anywhere in the world, is tested in full.
inline bool TouchingEnclosed(const Primitive& a, float enclosingA, const Primitive& b, float enclosingB) {
  switch (Screen(ReachOf(a, enclosingA), ReachOf(b, enclosingB))) {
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
