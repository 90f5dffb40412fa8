// The island solver against Bullet's own solving of the islands: two raw worlds built alike, one
// of them solving through IslandSolver, must move every body to the same bits, step by step. The
// scene has what makes islands and batches differ: rag-dolls falling onto each other and merging
// islands, a joint between two rag-dolls, a joint held by a kinematic body (in no island), lone
// bodies that fall asleep, and more joints than one batch holds.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/IslandSolver.h"

namespace {

struct IslandSolvedWorld : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void solveConstraints(btContactSolverInfo& info) override { islands.Solve(*this, m_constraints, m_sortedConstraints, info); }
  engine::IslandSolver islands;
};

struct Setup {
  const char* name;
  int minimumBatch;
  bool splitIslands;
};
void PrintTo(const Setup& setup, std::ostream* out) { *out << setup.name; }

/// One world with its parts, built the same way whichever world class solves it.
class Scene {
 public:
  template <class World>
  static std::unique_ptr<Scene> Make(const Setup& setup) {
    auto scene = std::unique_ptr<Scene>(new Scene);
    scene->world = std::make_unique<World>(&scene->dispatcher, &scene->broadphase, &scene->solver, &scene->config);
    scene->world->getSolverInfo().m_minimumSolverBatchSize = setup.minimumBatch;
    scene->world->getSimulationIslandManager()->setSplitIslands(setup.splitIslands);
    scene->Build();
    return scene;
  }
  ~Scene() {
    for (auto& joint : joints) world->removeConstraint(joint.get());
    for (auto& body : bodies) world->removeRigidBody(body.get());
  }

  void Step() { world->stepSimulation(1.0f / 50, 0, 1.0f / 50); }
  const std::vector<std::unique_ptr<btRigidBody>>& Bodies() const { return bodies; }

 private:
  Scene() = default;

  btRigidBody& Body(btCollisionShape& shape, float mass, const btVector3& at, const btQuaternion& turn) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform = btTransform(turn, at);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world->addRigidBody(bodies.back().get());
    return *bodies.back();
  }

  void Join(btRigidBody& a, btRigidBody& b, const btVector3& onA, const btVector3& onB) {
    joints.push_back(std::make_unique<btConeTwistConstraint>(a, b, btTransform(btQuaternion::getIdentity(), onA),
                                                             btTransform(btQuaternion::getIdentity(), onB)));
    static_cast<btConeTwistConstraint&>(*joints.back()).setLimit(0.6f, 0.6f, 0.4f);
    world->addConstraint(joints.back().get(), true);
  }

  /// A body with a head and four limbs, dropped turned so that it tumbles.
  btRigidBody& Ragdoll(const btVector3& at, float turn) {
    const btQuaternion tilt(btVector3(0.3f, 1, 0.2f).normalized(), turn);
    btRigidBody& torso = Body(torsoShape, 3, at, tilt);
    Join(torso, Body(headShape, 1, at + quatRotate(tilt, btVector3(0, 0.6f, 0)), tilt), btVector3(0, 0.4f, 0),
         btVector3(0, -0.2f, 0));
    for (int side = -1; side <= 1; side += 2)
      for (float height : {0.3f, -0.5f}) {
        const btVector3 hang(0.35f * static_cast<float>(side), height, 0);
        Join(torso, Body(limbShape, 1, at + quatRotate(tilt, hang + btVector3(0, -0.3f, 0)), tilt), hang, btVector3(0, 0.3f, 0));
      }
    return torso;
  }

  void Build() {
    Body(groundShape, 0, btVector3(0, -1, 0), btQuaternion::getIdentity());
    // Columns of rag-dolls, each falling onto the one below it, so islands merge as they land.
    std::vector<btRigidBody*> torsos;
    for (int column = 0; column < 6; ++column)
      for (int level = 0; level < 4; ++level)
        torsos.push_back(&Ragdoll(btVector3(static_cast<float>(column) * 2.5f, 1.5f + static_cast<float>(level) * 1.6f,
                                            static_cast<float>(column % 2) * 0.4f),
                                  0.4f * static_cast<float>(column * 4 + level)));
    // Two rag-dolls of different columns held together.
    Join(*torsos[0], *torsos[4], btVector3(1.2f, 0, 0), btVector3(-1.2f, 0, 0));
    // A kinematic post holding a limb: the joint's first body is in no island.
    btRigidBody& post = Body(headShape, 0, btVector3(-4, 3, 0), btQuaternion::getIdentity());
    post.setCollisionFlags(post.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    post.setActivationState(DISABLE_DEACTIVATION);
    Join(post, Body(limbShape, 1, btVector3(-4, 2.4f, 0), btQuaternion::getIdentity()), btVector3(0, -0.2f, 0),
         btVector3(0, 0.3f, 0));
    // Lone bodies standing apart: each its own island, soon asleep.
    for (int i = 0; i < 30; ++i)
      Body(limbShape, 1, btVector3(static_cast<float>(i) * 1.1f - 10, 0.5f, 12), btQuaternion::getIdentity());
  }

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  btBoxShape groundShape{btVector3(40, 1, 40)};
  btBoxShape torsoShape{btVector3(0.3f, 0.4f, 0.2f)};
  btSphereShape headShape{0.2f};
  btCapsuleShape limbShape{0.1f, 0.4f};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
};

bool SameBits(const btRigidBody& a, const btRigidBody& b) {
  return std::memcmp(&a.getWorldTransform(), &b.getWorldTransform(), sizeof(btTransform)) == 0 &&
         std::memcmp(&a.getLinearVelocity(), &b.getLinearVelocity(), sizeof(btVector3)) == 0 &&
         std::memcmp(&a.getAngularVelocity(), &b.getAngularVelocity(), sizeof(btVector3)) == 0 &&
         a.getActivationState() == b.getActivationState();
}

class IslandSolverTest : public testing::TestWithParam<Setup> {};

TEST_P(IslandSolverTest, MovesEveryBodyAsBulletsOwnSolvingDoes) {
  auto theirs = Scene::Make<btDiscreteDynamicsWorld>(GetParam());
  auto ours = Scene::Make<IslandSolvedWorld>(GetParam());
  int asleep = 0;
  for (int step = 0; step < 400; ++step) {
    theirs->Step();
    ours->Step();
    for (size_t i = 0; i < ours->Bodies().size(); ++i)
      ASSERT_TRUE(SameBits(*theirs->Bodies()[i], *ours->Bodies()[i])) << "body " << i << " after step " << step;
  }
  for (const auto& body : ours->Bodies()) asleep += body->getActivationState() == ISLAND_SLEEPING;
  // The scene did what it is for: bodies came to rest in islands of their own.
  EXPECT_GT(asleep, 20);
  // And the rag-dolls fell: the top of a column is no longer where it started.
  EXPECT_LT(ours->Bodies()[1 + 3 * 6]->getWorldTransform().getOrigin().y(), 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Batches, IslandSolverTest,
                         testing::Values(Setup{"BatchesOf128", 128, true}, Setup{"BatchesOf16", 16, true},
                                         Setup{"EachIslandAlone", 1, true}, Setup{"OneGroup", 128, false}),
                         [](const testing::TestParamInfo<Setup>& info) { return std::string(info.param.name); });

}  // namespace
