#pragma once
// An exact overlap test for pairs of single primitives, used by the trigger pass instead of
// Bullet's narrowphase so that such pairs own no collision algorithm and no manifold.
class btCollisionObject;

namespace engine {

enum class Overlap { Apart, Touching, Unknown };

/// Whether two collision objects touch (their distance is 0 or less), read from their world
/// transforms and shapes: sphere and capsule with each other, and sphere with box. Any other pair
/// (a compound, a mesh, capsule with box, box with box) is Unknown and goes to Bullet.
///
/// The shapes are taken as Bullet sees them: a sphere's and a capsule's radius and half height
/// include the local scaling, and a box is its inner box (the half extents without the margin)
/// rounded by the margin, which is also what Bullet's own sphere-box test uses.
Overlap PrimitiveOverlap(const btCollisionObject& a, const btCollisionObject& b);

}  // namespace engine
