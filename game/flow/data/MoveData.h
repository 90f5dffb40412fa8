#pragma once
// Movement tuning shared by the movers that reference it.
#include <glm/vec3.hpp>

#include "platform/assets/Content.h"

namespace Data::Move {

class MoveData : public engine::DataAsset {
 public:
  /// Base speed; each mover scales it once by a random factor from 0.95 to 1.05.
  float Speed = 0;
  /// Blend factor towards the target rotation, applied once per frame.
  float RotationLerp = 0.2f;
  /// A move has arrived once the remaining distance is no longer above this.
  float StopDistance = 0.1f;
  /// An idle mover this far or farther from its idle point walks back to it.
  float IdleDistance = 0.2f;
  /// Direction an idle mover faces.
  glm::vec3 IdleDirection{0, 0, 1};

  void Describe(engine::Fields& f) override {
    f("Speed", Speed)("RotationLerp", RotationLerp)("StopDistance", StopDistance)("IdleDistance", IdleDistance)("IdleDirection",
                                                                                                                IdleDirection);
  }
};

}  // namespace Data::Move
