/*
 * Keeps one 32-bit mask per layer, where a set bit means the two layers touch, and passes ray
 * casts on to the running world. A change is written into both layers' masks, which keeps the
 * matrix symmetric, and then told to the current world, which notes the two layers and acts on
 * them at its next step. The matrix itself needs no world.
 */
#include "platform/physics/Physics.h"

#include <array>
#include <cassert>

#include "platform/physics/PhysicsWorld.h"

namespace engine {

namespace {
std::array<std::uint32_t, Physics::LayerCount>& Masks() {
  static std::array<std::uint32_t, Physics::LayerCount> masks = [] {
    std::array<std::uint32_t, Physics::LayerCount> all{};
    all.fill(Physics::AllLayers);
    return all;
  }();
  return masks;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < Physics::LayerCount; }
}  // namespace

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  assert(ValidLayer(a) && ValidLayer(b) && "physics layers are 0 to 31");
  if (!ValidLayer(a) || !ValidLayer(b)) return;
  // A pair already in the wanted state stops here, so the world does not re-add objects for a
  // change that changes nothing.
  if (GetIgnoreLayerCollision(a, b) == ignore) return;
  auto& masks = Masks();
  if (ignore) {
    masks[a] &= ~(1u << b);
    masks[b] &= ~(1u << a);
  } else {
    masks[a] |= 1u << b;
    masks[b] |= 1u << a;
  }
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->LayerPairChanged(a, b);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) { return !(Masks()[a & 31] & (1u << (b & 31))); }

void Physics::ResetLayerCollisions() {
  for (int a = 0; a < LayerCount; ++a)
    for (int b = a; b < LayerCount; ++b) IgnoreLayerCollision(a, b, false);
}

std::uint32_t Physics::LayerCollisionMask(int layer) { return Masks()[layer & 31]; }

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) return false;
  return world->Raycast(origin, direction, hit, maxDistance, layerMask);
}

}  // namespace engine
