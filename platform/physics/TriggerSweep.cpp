#include "platform/physics/TriggerSweep.h"

#include <cmath>

#include "platform/physics/PhysicsRecords.h"

namespace engine {

TriggerSweep::TriggerSweep(const btVector3& low, const btVector3& high, unsigned capacity, btOverlappingPairCache* pairs)
    : inner(std::make_unique<bt32BitAxisSweep3>(low, high, capacity, pairs, true)),
      handles(static_cast<bt32BitAxisSweep3*>(inner.get())),
      kept(capacity + 1) {}

TriggerSweep::~TriggerSweep() = default;

TriggerSweep::Kept TriggerSweep::Taller(const btVector3& low, const btVector3& high) {
  return {std::floor((low.y() - VerticalMargin) / VerticalStep) * VerticalStep,
          std::ceil((high.y() + VerticalMargin) / VerticalStep) * VerticalStep};
}

void TriggerSweep::Widen(btVector3& low, btVector3& high, Kept k) {
  low.setY(k.low);
  high.setY(k.high);
}

btBroadphaseProxy* TriggerSweep::createProxy(const btVector3& low, const btVector3& high, int shapeType, void* object, int group,
                                             int mask, btDispatcher* dispatcher) {
  btVector3 boxLow = low, boxHigh = high;
  const bool trigger = group & TriggerBit;
  const Kept k = trigger ? Taller(low, high) : Kept{};
  if (trigger) Widen(boxLow, boxHigh, k);
  btBroadphaseProxy* proxy = inner->createProxy(boxLow, boxHigh, shapeType, object, group, mask, dispatcher);
  kept[static_cast<size_t>(proxy->m_uniqueId)] = k;
  proxy->m_aabbMin = low;
  proxy->m_aabbMax = high;
  return proxy;
}

void TriggerSweep::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) { inner->destroyProxy(proxy, dispatcher); }

void TriggerSweep::setAabb(btBroadphaseProxy* proxy, const btVector3& low, const btVector3& high, btDispatcher* dispatcher) {
  if (!(proxy->m_collisionFilterGroup & TriggerBit)) {
    inner->setAabb(proxy, low, high, dispatcher);
    return;
  }
  Kept& k = kept[static_cast<size_t>(proxy->m_uniqueId)];
  if (low.y() < k.low || high.y() > k.high) k = Taller(low, high);
  btVector3 boxLow = low, boxHigh = high;
  Widen(boxLow, boxHigh, k);
  // Unchanged ends quantize to the same positions: Bullet's sweep moves nothing on that axis.
  inner->setAabb(proxy, boxLow, boxHigh, dispatcher);
  proxy->m_aabbMin = low;
  proxy->m_aabbMax = high;
}

void TriggerSweep::getAabb(btBroadphaseProxy* proxy, btVector3& low, btVector3& high) const {
  low = proxy->m_aabbMin;
  high = proxy->m_aabbMax;
}

void TriggerSweep::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback, const btVector3& low,
                           const btVector3& high) {
  inner->rayTest(from, to, callback, low, high);
}

void TriggerSweep::aabbTest(const btVector3& low, const btVector3& high, btBroadphaseAabbCallback& callback) {
  inner->aabbTest(low, high, callback);
}

void TriggerSweep::calculateOverlappingPairs(btDispatcher* dispatcher) { inner->calculateOverlappingPairs(dispatcher); }

btOverlappingPairCache* TriggerSweep::getOverlappingPairCache() { return inner->getOverlappingPairCache(); }

const btOverlappingPairCache* TriggerSweep::getOverlappingPairCache() const {
  return static_cast<const btBroadphaseInterface&>(*inner).getOverlappingPairCache();
}

void TriggerSweep::getBroadphaseAabb(btVector3& low, btVector3& high) const { inner->getBroadphaseAabb(low, high); }

void TriggerSweep::resetPool(btDispatcher* dispatcher) { inner->resetPool(dispatcher); }

void TriggerSweep::printStats() { inner->printStats(); }

}  // namespace engine
