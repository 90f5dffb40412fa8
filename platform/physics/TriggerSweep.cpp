#include "platform/physics/TriggerSweep.h"

#include <algorithm>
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
  static const btVector3& WorldLow(const SweepBase& s) { return s.*(&SweepParts::m_worldAabbMin); }
  static const btVector3& Scale(const SweepBase& s) { return s.*(&SweepParts::m_quantize); }
  static unsigned Mask(const SweepBase& s) { return s.*(&SweepParts::m_bpHandleMask); }
  static unsigned Sentinel(const SweepBase& s) { return s.*(&SweepParts::m_handleSentinel); }
  static btOverlappingPairCache* PairCache(const SweepBase& s) { return s.*(&SweepParts::m_pairCache); }
};

/// An end marked for taking out of its list: no handle has this number.
constexpr unsigned Marked = ~0u;

/// Where the lowest marked end lies on an axis with none marked.
constexpr unsigned NoneMarked = ~0u;

}  // namespace

TriggerSweep::TriggerSweep(const btVector3& low, const btVector3& high, unsigned capacity, btOverlappingPairCache* pairs)
    : inner(std::make_unique<bt32BitAxisSweep3>(low, high, capacity, pairs, true)),
      handles(static_cast<bt32BitAxisSweep3*>(inner.get())),
      kept(capacity + 1),
      held(capacity + 1),
      spans(capacity + 1, FreeSpan),
      lowestMarked{NoneMarked, NoneMarked, NoneMarked} {
  created.reserve(capacity);
  adding.reserve(capacity);
  dropping.reserve(capacity);
  waiting.reserve(2 * static_cast<size_t>(capacity));
  scratch.reserve(2 * static_cast<size_t>(capacity) + 2);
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

void TriggerSweep::Hold(unsigned id, const Ends& e) {
  static_cast<Ends&>(held[id]) = e;
  spans[id] = {e.low[0], e.high[0]};
}

TriggerSweep::Ends TriggerSweep::Quantize(const btVector3& low, const btVector3& high) const {
  const SweepBase& sweep = *handles;
  const unsigned mask = SweepParts::Mask(sweep), sentinel = SweepParts::Sentinel(sweep);
  // Bullet's own rounding, clamped to the sweep's bounds.
  auto quantize = [&](const btVector3& point, unsigned isMax, unsigned* out) {
    const btVector3 v = (point - SweepParts::WorldLow(sweep)) * SweepParts::Scale(sweep);
    for (int axis = 0; axis < 3; ++axis)
      out[axis] = v[axis] <= 0          ? isMax
                  : v[axis] >= sentinel ? ((sentinel & mask) | isMax)
                                        : ((static_cast<unsigned>(v[axis]) & mask) | isMax);
  };
  Ends e;
  quantize(low, 0, e.low);
  quantize(high, 1, e.high);
  return e;
}

btBroadphaseProxy* TriggerSweep::createProxy(const btVector3& low, const btVector3& high, int, void* object, int group, int mask,
                                             btDispatcher* dispatcher) {
  btVector3 boxLow = low, boxHigh = high;
  const bool trigger = group & TriggerBit;
  const Kept k = trigger ? Taller(low, high) : Kept{};
  if (trigger) Widen(boxLow, boxHigh, k);
  SweepBase& sweep = *handles;
  // Bullet's taking of a handle: the first free one.
  const unsigned id = SweepParts::FirstFree(sweep);
  SweepBase::Handle& handle = *handles->getHandle(id);
  SweepParts::FirstFree(sweep) = handle.GetNextFree();
  ++SweepParts::HandleCount(sweep);
  handle.m_uniqueId = static_cast<int>(id);
  handle.m_clientObject = object;
  handle.m_collisionFilterGroup = group;
  handle.m_collisionFilterMask = mask;
  handle.m_aabbMin = low;
  handle.m_aabbMax = high;
  highest = std::max(highest, id);
  kept[id] = k;
  Hold(id, Quantize(boxLow, boxHigh));
  Pair(id, dispatcher);
  held[id].waitingAs = ++creations;
  created.push_back(id);
  return &handle;
}

void TriggerSweep::Pair(unsigned id, btDispatcher* dispatcher) {
  constexpr int Last = 2;
  SweepBase& sweep = *handles;
  btOverlappingPairCache* pairs = SweepParts::PairCache(sweep);
  btBroadphaseProxy* self = handles->getHandle(id);
  const Held& own = held[id];
  const Span span = spans[id];
  // Bullet moves the new low end down the last axis past every end beyond it, adding a pair for
  // each high end passed whose box overlaps on the other two axes, then the new high end, dropping
  // the pair for each low end passed. The handles it would pass are found by one pass over what is
  // held for each, which reads memory in order, and then put in the order the ends lie in the
  // list: by place, and among ends of one place the laid ones in their order, then the waiting
  // ones in the order they were created.
  adding.clear();
  dropping.clear();
  for (unsigned other = 1; other <= highest; ++other) {
    if (Apart(span, spans[other])) continue;
    const Held& h = held[other];
    if (!h.InUse() || h.high[Last] <= own.low[Last] || !Overlap(own, h, Last)) continue;
    // A pair the cache's filter keeps out is neither added nor there to drop.
    SweepBase::Handle& handle = *handles->getHandle(other);
    if (!pairs->needsBroadphaseCollision(self, &handle)) continue;
    adding.push_back({h.high[Last], h.laid ? handle.m_maxEdges[Last] : h.waitingAs, h.laid ? 0u : 1u, other});
    if (h.low[Last] > own.high[Last])
      dropping.push_back({h.low[Last], h.laid ? handle.m_minEdges[Last] : h.waitingAs, h.laid ? 0u : 1u, other});
  }
  auto beyond = [](const Passed& a, const Passed& b) {
    if (a.pos != b.pos) return a.pos > b.pos;
    if (a.waiting != b.waiting) return a.waiting > b.waiting;
    return a.rank > b.rank;
  };
  std::sort(adding.begin(), adding.end(), beyond);
  std::sort(dropping.begin(), dropping.end(), beyond);
  for (const Passed& p : adding) pairs->addOverlappingPair(self, handles->getHandle(p.handle));
  for (const Passed& p : dropping) pairs->removeOverlappingPair(self, handles->getHandle(p.handle), dispatcher);
}

void TriggerSweep::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  SweepBase& sweep = *handles;
  btOverlappingPairCache* pairs = SweepParts::PairCache(sweep);
  if (!pairs->hasDeferredRemoval()) pairs->removeOverlappingPairsContainingProxy(proxy, dispatcher);
  const auto id = static_cast<unsigned>(proxy->m_uniqueId);
  auto& handle = static_cast<SweepBase::Handle&>(*proxy);
  Held& h = held[id];
  if (h.laid) {
    for (int axis = 0; axis < 3; ++axis) {
      SweepBase::Edge* edges = SweepParts::Edges(sweep)[axis];
      edges[handle.m_minEdges[axis]].m_handle = Marked;
      edges[handle.m_maxEdges[axis]].m_handle = Marked;
      lowestMarked[axis] = std::min(lowestMarked[axis], handle.m_minEdges[axis]);
    }
    h.laid = false;
  } else {
    std::erase(created, id);
    h.waitingAs = 0;
  }
  spans[id] = FreeSpan;
  // Bullet's freeing of a handle: it becomes the first free one.
  handle.SetNextFree(SweepParts::FirstFree(sweep));
  SweepParts::FirstFree(sweep) = id;
  --SweepParts::HandleCount(sweep);
}

void TriggerSweep::Settle() {
  if (created.empty() && lowestMarked[0] == NoneMarked) return;
  for (int axis = 0; axis < 3; ++axis) {
    // Sorted with their handles' places among those created, as ends of one place lie in the order
    // they were created; then named by handle.
    waiting.clear();
    for (unsigned i = 0; i < created.size(); ++i) {
      waiting.push_back({held[created[i]].low[axis], i});
      waiting.push_back({held[created[i]].high[axis], i});
    }
    std::sort(waiting.begin(), waiting.end(),
              [](const Waiting& a, const Waiting& b) { return a.pos < b.pos || (a.pos == b.pos && a.handle < b.handle); });
    for (Waiting& w : waiting) w.handle = created[w.handle];
    Settle(axis, waiting);
  }
  for (unsigned id : created) {
    held[id].laid = true;
    held[id].waitingAs = 0;
  }
  created.clear();
  creations = 0;
}

void TriggerSweep::Settle(int axis, std::vector<Waiting>& sorted) {
  SweepBase& sweep = *handles;
  SweepBase::Edge* edges = SweepParts::Edges(sweep)[axis];
  SweepBase::Handle* all = SweepParts::Handles(sweep);
  // The last sentinel (handle 0) stays after every end, whatever its place.
  const unsigned last = all[0].m_maxEdges[axis];
  // Ends before the first marked one and the first place a waiting end goes stay where they are.
  unsigned from = std::min(lowestMarked[axis], last);
  if (!sorted.empty()) {
    const unsigned pos = sorted.front().pos;
    const auto* at =
        std::upper_bound(edges + 1, edges + last, pos, [](unsigned p, const SweepBase::Edge& e) { return p < e.m_pos; });
    from = std::min(from, static_cast<unsigned>(at - edges));
  }
  scratch.assign(edges + from, edges + last);
  unsigned to = from;
  auto place = [&](unsigned pos, unsigned id) {
    edges[to].m_pos = pos;
    edges[to].m_handle = id;
    ((pos & 1) ? all[id].m_maxEdges : all[id].m_minEdges)[axis] = to;
    ++to;
  };
  auto w = sorted.begin();
  for (const SweepBase::Edge& edge : scratch) {
    // A waiting end lies beyond the laid ends of its place.
    for (; w != sorted.end() && w->pos < edge.m_pos; ++w) place(w->pos, w->handle);
    if (edge.m_handle != Marked) place(edge.m_pos, edge.m_handle);
  }
  for (; w != sorted.end(); ++w) place(w->pos, w->handle);
  place(SweepParts::Sentinel(sweep), 0);
  lowestMarked[axis] = NoneMarked;
}

void TriggerSweep::setAabb(btBroadphaseProxy* proxy, const btVector3& low, const btVector3& high, btDispatcher* dispatcher) {
  Settle();
  btVector3 boxLow = low, boxHigh = high;
  if (proxy->m_collisionFilterGroup & TriggerBit) {
    Kept& k = kept[static_cast<size_t>(proxy->m_uniqueId)];
    if (low.y() < k.low || high.y() > k.high) k = Taller(low, high);
    Widen(boxLow, boxHigh, k);
  }
  // Unchanged ends quantize to the same positions: Bullet's sweep moves nothing on that axis.
  inner->setAabb(proxy, boxLow, boxHigh, dispatcher);
  // The ends as Bullet's sweep quantized them, read back from its lists.
  const auto& handle = static_cast<const SweepBase::Handle&>(*proxy);
  Ends e;
  for (int axis = 0; axis < 3; ++axis) {
    const SweepBase::Edge* edges = SweepParts::Edges(*handles)[axis];
    e.low[axis] = edges[handle.m_minEdges[axis]].m_pos;
    e.high[axis] = edges[handle.m_maxEdges[axis]].m_pos;
  }
  Hold(static_cast<unsigned>(proxy->m_uniqueId), e);
  proxy->m_aabbMin = low;
  proxy->m_aabbMax = high;
}

void TriggerSweep::getAabb(btBroadphaseProxy* proxy, btVector3& low, btVector3& high) const {
  low = proxy->m_aabbMin;
  high = proxy->m_aabbMax;
}

void TriggerSweep::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback, const btVector3& low,
                           const btVector3& high) {
  Settle();
  inner->rayTest(from, to, callback, low, high);
}

void TriggerSweep::aabbTest(const btVector3& low, const btVector3& high, btBroadphaseAabbCallback& callback) {
  Settle();
  inner->aabbTest(low, high, callback);
}

void TriggerSweep::calculateOverlappingPairs(btDispatcher* dispatcher) {
  Settle();
  inner->calculateOverlappingPairs(dispatcher);
}

btOverlappingPairCache* TriggerSweep::getOverlappingPairCache() { return inner->getOverlappingPairCache(); }

const btOverlappingPairCache* TriggerSweep::getOverlappingPairCache() const {
  return static_cast<const btBroadphaseInterface&>(*inner).getOverlappingPairCache();
}

void TriggerSweep::getBroadphaseAabb(btVector3& low, btVector3& high) const { inner->getBroadphaseAabb(low, high); }

void TriggerSweep::resetPool(btDispatcher* dispatcher) {
  Settle();
  inner->resetPool(dispatcher);
}

void TriggerSweep::printStats() {
  Settle();
  inner->printStats();
}

}  // namespace engine
