#include "platform/physics/IslandSolver.h"

#include <algorithm>

namespace engine {

namespace {

/// The island a joint is solved with: its first body's, or its second's where the first is in
/// none (a static or kinematic body).
int IslandOf(const btTypedConstraint* joint) {
  const int first = joint->getRigidBodyA().getIslandTag();
  return first >= 0 ? first : joint->getRigidBodyB().getIslandTag();
}

struct ByIsland {
  bool operator()(const btTypedConstraint* a, const btTypedConstraint* b) const { return IslandOf(a) < IslandOf(b); }
};

template <class T>
T** DataOrNull(std::vector<T*>& list) {
  return list.empty() ? nullptr : list.data();
}

}  // namespace

void IslandSolver::Solve(btDiscreteDynamicsWorld& world, const btAlignedObjectArray<btTypedConstraint*>& joints,
                         btAlignedObjectArray<btTypedConstraint*>& sorted, btContactSolverInfo& solverInfo) {
  sorted.resize(joints.size());
  for (int i = 0; i < joints.size(); ++i) sorted[i] = joints[i];
  // Bullet's own sort, which is not stable: joints of one island then stand in the order its
  // world would solve them in.
  sorted.quickSort(ByIsland());
  solver = world.getConstraintSolver();
  dispatcher = world.getDispatcher();
  drawer = world.getDebugDrawer();
  info = &solverInfo;
  sortedJoints = sorted.size() ? &sorted[0] : nullptr;
  jointCount = sorted.size();
  nextJoint = sortedJoints;
  bodies.clear();
  manifolds.clear();
  batchJoints.clear();
  solver->prepareSolve(world.getNumCollisionObjects(), dispatcher->getNumManifolds());
  world.getSimulationIslandManager()->buildAndProcessIslands(dispatcher, &world, this);
  SolveBatch();
  solver->allSolved(solverInfo, drawer);
}

void IslandSolver::MakeRoom(size_t objects) {
  bodies.reserve(objects);
  manifolds.reserve(2 * objects);
  batchJoints.reserve(objects);
}

void IslandSolver::processIsland(btCollisionObject** islandBodies, int bodyCount, btPersistentManifold** islandManifolds,
                                 int manifoldCount, int islandId) {
  if (islandId < 0) {
    // The islands are not split: everything is one group.
    solver->solveGroup(islandBodies, bodyCount, islandManifolds, manifoldCount, sortedJoints, jointCount, *info, drawer,
                       dispatcher);
    return;
  }
  btTypedConstraint** end = sortedJoints + jointCount;
  // Bullet hands the islands over in the order of their ids, the order the joints are sorted in:
  // each island's joints start where the last island's ended, past those of islands not handed
  // over (asleep). An island out of that order is searched for.
  btTypedConstraint** first = nextJoint;
  if (first != sortedJoints && IslandOf(first[-1]) >= islandId)
    first = std::lower_bound(sortedJoints, end, islandId, [](const btTypedConstraint* j, int id) { return IslandOf(j) < id; });
  while (first != end && IslandOf(*first) < islandId) ++first;
  btTypedConstraint** last = first;
  while (last != end && IslandOf(*last) == islandId) ++last;
  nextJoint = last;
  const int count = static_cast<int>(last - first);
  if (info->m_minimumSolverBatchSize <= 1) {
    solver->solveGroup(islandBodies, bodyCount, islandManifolds, manifoldCount, count ? first : nullptr, count, *info, drawer,
                       dispatcher);
    return;
  }
  bodies.insert(bodies.end(), islandBodies, islandBodies + bodyCount);
  manifolds.insert(manifolds.end(), islandManifolds, islandManifolds + manifoldCount);
  batchJoints.insert(batchJoints.end(), first, last);
  if (static_cast<int>(batchJoints.size() + manifolds.size()) > info->m_minimumSolverBatchSize) SolveBatch();
}

void IslandSolver::SolveBatch() {
  solver->solveGroup(DataOrNull(bodies), static_cast<int>(bodies.size()), DataOrNull(manifolds),
                     static_cast<int>(manifolds.size()), DataOrNull(batchJoints), static_cast<int>(batchJoints.size()), *info,
                     drawer, dispatcher);
  bodies.clear();
  manifolds.clear();
  batchJoints.clear();
}

}  // namespace engine
