#pragma once
// Hands a step's islands to the constraint solver in batches, as Bullet's own world does, but
// finds each island's joints where the last island's ended in the joints sorted by island, where
// Bullet's world walks every joint of the world for every island: islands times joints a step,
// which with a few thousand fighters and a few hundred rag-dolls down takes a large share of the
// frame.
// Islands, batches, and the order of bodies, contacts and joints in each batch are Bullet's, so
// the solver's results are the same to the bit.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

class IslandSolver : public btSimulationIslandManager::IslandCallback {
 public:
  /// Solves the contacts and joints of world's step, as btDiscreteDynamicsWorld::solveConstraints
  /// does: joints (the world's, in the order they were added) are sorted by island into sorted,
  /// then each island, or each batch of small islands, goes to the world's solver.
  void Solve(btDiscreteDynamicsWorld& world, const btAlignedObjectArray<btTypedConstraint*>& joints,
             btAlignedObjectArray<btTypedConstraint*>& sorted, btContactSolverInfo& info);
  /// Makes room for the islands of a world of up to objects objects, so that solving them takes
  /// nothing from the heap: every body and joint at once, and twice as many contacts.
  void MakeRoom(size_t objects);
  void processIsland(btCollisionObject** islandBodies, int bodyCount, btPersistentManifold** islandManifolds, int manifoldCount,
                     int islandId) override;

 private:
  /// Solves the islands gathered so far as one group.
  void SolveBatch();

  btConstraintSolver* solver = nullptr;
  btDispatcher* dispatcher = nullptr;
  btIDebugDraw* drawer = nullptr;
  btContactSolverInfo* info = nullptr;
  btTypedConstraint** sortedJoints = nullptr;
  int jointCount = 0;
  /// The joint after the last island's.
  btTypedConstraint** nextJoint = nullptr;
  std::vector<btCollisionObject*> bodies;
  std::vector<btPersistentManifold*> manifolds;
  std::vector<btTypedConstraint*> batchJoints;
};

}  // namespace engine
