#pragma once
// Which colliders touch a trigger at a physics step, found on our own data rather than in
// Bullet's world: triggers have no Bullet object at all.
//
// Every live collider's volume is gathered in world space before the simulation (where Bullet
// would test its pairs) and sorted into a grid of square cells on the ground plane (x and z);
// each trigger is listed in every cell its bounds cover, and each volume then meets the triggers
// listed in the cells it covers. A pair is taken only in the cell that holds the low corner (least
// x and z) of the two bounds' overlap, so it is found once however many cells both cover, and two
// triggers meet only from the lower serial's side. Before the exact test the pass skips pairs that
// cannot count: two colliders of one body, two colliders that do not move, and layers that do not
// touch.
//
// The cells are about as wide as the triggers and the volumes are kept in cell order, so a
// volume's partners lie next to it in memory however large the field. Each layer that has
// triggers has a grid of listings of its own, and a volume reads only the grids of the layers its
// own layer touches: a crowd's wide spotters are never read by the bodies and volumes that cannot
// see them. The listings are tested without branches: which pass depends on where everything
// stands, which no branch predictor can learn in a large crowd.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/PrimitiveOverlap.h"
#include "platform/physics/TriggerTracker.h"

namespace engine {

class TriggerPass {
 public:
  /// Forgets the volumes of the last step.
  void Begin() { volumes.clear(); }
  /// A collider placed at world; body is the serial of the body it moves with, 0 when static. A
  /// volume that is not finite (a body thrown to infinity) touches nothing. Called after the
  /// tracker's BeginStep.
  void Add(ColliderRecord& record, std::uint32_t body, const btTransform& world, const TriggerTracker& tracker);
  /// Hands every touching pair with a trigger to tracker, once, collider by collider: a solid
  /// collider owns its pairs, and a trigger the pairs with triggers of higher serials.
  void Find(TriggerTracker& tracker);

 private:
  struct Volume {
    glm::vec3 min, max;
    Primitive shape;
    ColliderRecord* record;
    std::uint32_t serial;
    std::uint32_t body;
    int layer;
    bool trigger;
    TriggerTracker::Owner owner;
  };
  /// What the exact test reads of a volume found in a listing: one cache line.
  struct alignas(64) Candidate {
    Primitive shape;
    ColliderRecord* record;
    std::uint32_t serial;
  };
  /// A trigger listed in a cell of its layer's grid: its bounds on the ground plane, serial and
  /// body, and its place in sorted with two flags: the cell is in its first column, in its first row.
  /// Scanning these runs is most of the pass.
  struct Listing {
    float minX, maxX, minZ, maxZ;
    std::uint32_t serial, body;
    std::uint32_t packed;
  };
  static constexpr std::uint32_t FirstColumn = 1u << 31, FirstRow = 1u << 30, IndexBits = (1u << 25) - 1;
  /// Sizes the grid to the volumes' bounds.
  void Layout();
  int Column(float x) const;
  int Row(float z) const;
  /// A cell's place in volumeStart, row after row; Cell(0, rows) is the cell count.
  size_t Cell(int column, int row) const;
  /// Lists the triggers of sorted in the cells they cover, in the grid of their layer.
  void ListTriggers();

  /// The volumes as added, and in cell order (with their candidate parts beside them).
  std::vector<Volume> volumes, sorted;
  std::vector<Candidate> candidates;
  /// Where each cell's volumes start in sorted, and its triggers in listed (one past the end last).
  /// listStart holds one grid per layer with triggers, grid after grid: a cell of the grid in
  /// slot s is at s * Cell(0, rows) + Cell(column, row).
  std::vector<std::uint32_t> volumeStart, listStart, cursor;
  std::vector<Listing> listed;
  /// The layers that have triggers, one bit each, and each such layer's grid slot.
  std::uint32_t triggerLayers = 0;
  std::array<std::uint32_t, LayerBits + 1> layerSlot{};
  /// The listings that pass the bounds and filters for one volume.
  std::vector<std::uint32_t> hits;
  int triggerCount = 0;
  glm::vec2 origin{0};
  float cell = 1;
  int columns = 1, rows = 1;
};

}  // namespace engine
