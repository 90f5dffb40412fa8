#include "platform/physics/TriggerSweep.h"

#include <cmath>

#include "platform/physics/PhysicsRecords.h"

namespace engine {

namespace {

using SweepBase = btAxisSweep3Internal<unsigned>;

/// Bullet's sweep keeps its lists and handles to itself: they are reached through pointers to its
/// members, taken in this class, which is never made, so that none of the sweep's own code is
/// built here and only Bullet's runs.
struct SweepParts : bt32BitAxisSweep3 {
  static SweepBase::Edge* (&Edges(SweepBase& s))[3] { return s.*(&SweepParts::m_pEdges); }
  static SweepBase::Handle*& Handles(SweepBase& s) { return s.*(&SweepParts::m_pHandles); }
  static unsigned& HandleCount(SweepBase& s) { return s.*(&SweepParts::m_numHandles); }
  static unsigned& FirstFree(SweepBase& s) { return s.*(&SweepParts::m_firstFreeHandle); }
};

}  // namespace

TriggerSweep::TriggerSweep(const btVector3& low, const btVector3& high, unsigned capacity, btOverlappingPairCache* pairs)
    : inner(std::make_unique<bt32BitAxisSweep3>(low, high, capacity, pairs, true)),
      handles(static_cast<bt32BitAxisSweep3*>(inner.get())),
      kept(capacity + 1),
      isDying(capacity + 1, 0) {
  dying.reserve(capacity);
}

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
  Bury();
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

void TriggerSweep::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  // What Bullet's removal does first; its ends are left for Bury.
  btOverlappingPairCache* pairs = inner->getOverlappingPairCache();
  if (!pairs->hasDeferredRemoval()) pairs->removeOverlappingPairsContainingProxy(proxy, dispatcher);
  const auto id = static_cast<unsigned>(proxy->m_uniqueId);
  dying.push_back(id);
  isDying[id] = 1;
}

void TriggerSweep::Bury() {
  if (dying.empty()) return;
  SweepBase& sweep = *handles;
  SweepBase::Handle* all = SweepParts::Handles(sweep);
  // Both sentinels (handle 0) stay: the first at the start, the last after every kept end.
  const unsigned ends = 2 * SweepParts::HandleCount(sweep) + 2;
  for (int axis = 0; axis < 3; ++axis) {
    SweepBase::Edge* edges = SweepParts::Edges(sweep)[axis];
    unsigned stays = 0;
    for (unsigned i = 0; i < ends; ++i) {
      const SweepBase::Edge edge = edges[i];
      if (isDying[edge.m_handle]) continue;
      SweepBase::Handle& owner = all[edge.m_handle];
      (edge.IsMax() ? owner.m_maxEdges : owner.m_minEdges)[axis] = stays;
      edges[stays++] = edge;
    }
  }
  for (unsigned id : dying) {
    all[id].SetNextFree(SweepParts::FirstFree(sweep));
    SweepParts::FirstFree(sweep) = id;
    --SweepParts::HandleCount(sweep);
    isDying[id] = 0;
  }
  dying.clear();
}

void TriggerSweep::setAabb(btBroadphaseProxy* proxy, const btVector3& low, const btVector3& high, btDispatcher* dispatcher) {
  Bury();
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
  Bury();
  inner->rayTest(from, to, callback, low, high);
}

void TriggerSweep::aabbTest(const btVector3& low, const btVector3& high, btBroadphaseAabbCallback& callback) {
  Bury();
  inner->aabbTest(low, high, callback);
}

void TriggerSweep::calculateOverlappingPairs(btDispatcher* dispatcher) {
  Bury();
  inner->calculateOverlappingPairs(dispatcher);
}

btOverlappingPairCache* TriggerSweep::getOverlappingPairCache() { return inner->getOverlappingPairCache(); }

const btOverlappingPairCache* TriggerSweep::getOverlappingPairCache() const {
  return static_cast<const btBroadphaseInterface&>(*inner).getOverlappingPairCache();
}

void TriggerSweep::getBroadphaseAabb(btVector3& low, btVector3& high) const { inner->getBroadphaseAabb(low, high); }

void TriggerSweep::resetPool(btDispatcher* dispatcher) {
  Bury();
  inner->resetPool(dispatcher);
}

void TriggerSweep::printStats() {
  Bury();
  inner->printStats();
}

}  // namespace engine
