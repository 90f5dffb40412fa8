#include "platform/physics/TriggerPass.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>

#include "platform/physics/Physics.h"

namespace engine {

namespace {
/// The grid has at most this many cells per volume (and at least a few), so that a sparse field
/// with far-apart colliders does not make a huge grid.
constexpr double CellsPerVolume = 4;
constexpr double FewestCells = 64;

/// Counts to starts: each entry becomes the sum of those before it.
void Starts(std::vector<std::uint32_t>& counts) {
  std::uint32_t sum = 0;
  for (std::uint32_t& c : counts) {
    std::uint32_t n = c;
    c = sum;
    sum += n;
  }
}
}  // namespace

void TriggerPass::Add(ColliderRecord& r, std::uint32_t body, const btTransform& world, const TriggerTracker& tracker) {
  Volume v{.shape = PrimitiveOf(*r.shape, world),
           .record = &r,
           .serial = r.serial,
           .body = body,
           .layer = r.layer,
           .trigger = r.trigger,
           .owner = tracker.AsOwner(r)};
  Bounds(v.shape, v.min, v.max);
  if (!std::isfinite(v.min.x + v.min.y + v.min.z + v.max.x + v.max.y + v.max.z)) return;
  volumes.push_back(v);
}

int TriggerPass::Column(float x) const { return std::clamp(static_cast<int>((x - origin.x) / cell), 0, columns - 1); }

int TriggerPass::Row(float z) const { return std::clamp(static_cast<int>((z - origin.y) / cell), 0, rows - 1); }

size_t TriggerPass::Cell(int column, int row) const {
  return static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column);
}

void TriggerPass::Layout() {
  glm::vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
  double width = 0;
  triggerCount = 0;
  for (const Volume& v : volumes) {
    low = glm::min(low, glm::vec2(v.min.x, v.min.z));
    high = glm::max(high, glm::vec2(v.max.x, v.max.z));
    if (!v.trigger) continue;
    ++triggerCount;
    width += std::max(v.max.x - v.min.x, v.max.z - v.min.z);
  }
  if (triggerCount == 0) return;
  origin = low;
  // Cells as wide as the average trigger, coarser where the grid would have too many.
  double size = std::max(width / triggerCount, 1e-3);
  double most = std::max(FewestCells, CellsPerVolume * static_cast<double>(volumes.size()));
  double across = 1, down = 1;
  for (;; size *= 2) {
    across = std::floor((high.x - low.x) / size) + 1;
    down = std::floor((high.y - low.y) / size) + 1;
    if (across * down <= most) break;
  }
  cell = static_cast<float>(size);
  columns = static_cast<int>(across);
  rows = static_cast<int>(down);
}

void TriggerPass::ListTriggers() {
  triggerLayers = 0;
  for (const Volume& v : sorted)
    if (v.trigger) triggerLayers |= 1u << (v.layer & LayerBits);
  std::uint32_t slots = 0;
  for (std::uint32_t layer = 0; layer <= LayerBits; ++layer)
    if (triggerLayers >> layer & 1u) layerSlot[layer] = slots++;
  const size_t cells = Cell(0, rows);
  listStart.assign(slots * cells + 1, 0);
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      Starts(listStart);
      listed.resize(listStart.back());
      cursor.assign(listStart.begin(), listStart.end());
    }
    for (std::uint32_t i = 0; i < sorted.size(); ++i) {
      const Volume& v = sorted[i];
      if (!v.trigger) continue;
      int c0 = Column(v.min.x), c1 = Column(v.max.x), r0 = Row(v.min.z), r1 = Row(v.max.z);
      const size_t grid = layerSlot[v.layer & LayerBits] * cells;
      for (int row = r0; row <= r1; ++row)
        for (int c = c0; c <= c1; ++c) {
          size_t at = grid + Cell(c, row);
          if (pass == 0) {
            ++listStart[at];
            continue;
          }
          std::uint32_t flags = (c == c0 ? FirstColumn : 0) | (row == r0 ? FirstRow : 0);
          listed[cursor[at]++] = {v.min.x, v.max.x, v.min.z, v.max.z, v.serial, v.body, i | flags};
        }
    }
  }
}

void TriggerPass::Find(TriggerTracker& tracker) {
  Layout();
  if (triggerCount == 0) return;
  // The volumes in the order of the cells that hold their centres.
  auto home = [&](const Volume& v) { return Cell(Column((v.min.x + v.max.x) / 2), Row((v.min.z + v.max.z) / 2)); };
  volumeStart.assign(Cell(0, rows) + 1, 0);
  for (const Volume& v : volumes) ++volumeStart[home(v)];
  Starts(volumeStart);
  cursor.assign(volumeStart.begin(), volumeStart.end());
  assert(volumes.size() <= IndexBits && "a listing holds a volume's place in 25 bits");
  sorted.resize(volumes.size());
  candidates.resize(volumes.size());
  for (const Volume& v : volumes) {
    std::uint32_t at = cursor[home(v)]++;
    sorted[at] = v;
    candidates[at] = {v.shape, v.record, v.serial};
  }
  ListTriggers();

  const size_t cells = Cell(0, rows);
  for (const Volume& v : sorted) {
    // Only the grids of the layers this volume touches.
    std::uint32_t layers = Physics::LayerCollisionMask(v.layer) & triggerLayers;
    // A trigger meets only triggers of higher serials (and so not itself); a solid one meets all.
    std::uint32_t above = v.trigger ? v.serial : 0;
    int c0 = Column(v.min.x), c1 = Column(v.max.x), r0 = Row(v.min.z), r1 = Row(v.max.z);
    size_t found = 0;
    for (; layers; layers &= layers - 1) {
      const size_t grid = layerSlot[static_cast<size_t>(std::countr_zero(layers))] * cells;
      for (int row = r0; row <= r1; ++row)
        for (int c = c0; c <= c1; ++c) {
          // The pair belongs to this cell when it is the first column and row of one of the two.
          std::uint32_t need = (c == c0 ? 0 : FirstColumn) | (row == r0 ? 0 : FirstRow);
          size_t at = grid + Cell(c, row);
          std::uint32_t begin = listStart[at], end = listStart[at + 1];
          if (hits.size() < found + (end - begin)) hits.resize(2 * (found + (end - begin)));
          for (std::uint32_t k = begin; k < end; ++k) {
            const Listing& l = listed[k];
            bool meets = (l.minX <= v.max.x) & (v.min.x <= l.maxX) & (l.minZ <= v.max.z) & (v.min.z <= l.maxZ) &
                         (l.serial > above) & ((l.packed & need) == need) & (l.body != v.body);
            hits[found] = l.packed & IndexBits;
            found += meets;
          }
        }
    }
    for (size_t h = 0; h < found; ++h) {
      const Candidate& t = candidates[hits[h]];
      if (Touching(v.shape, t.shape)) tracker.Touch(t.record, t.serial);
    }
    tracker.EndOwner(v.record, v.serial, v.owner);
  }
}

}  // namespace engine
