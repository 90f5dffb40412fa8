#pragma once
// A physics test that reads the trigger calls of each step on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/physics/PhysicsScene.h"
#include "tests/support/TestGame.h"

namespace test {

class TriggerStepTest : public ::testing::Test {
 protected:
  void SetUp() override { TriggerCalls().clear(); }
  /// One step; the trigger calls made during it.
  std::vector<std::string> StepCalls() {
    TriggerCalls().clear();
    game.Step();
    return TriggerCalls();
  }
  TestGame game{{.frameTime = 0.02f}};
};

}  // namespace test
