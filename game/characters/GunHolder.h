#pragma once
// One gun model: where the hands hold it and where its muzzle is.
#include "platform/core/Component.h"

namespace game {

class GunHolder : public engine::Component {
 public:
  engine::Transform* LeftHandPoint = nullptr;
  engine::Transform* RightHandPoint = nullptr;
  engine::Transform* BulletPoint = nullptr;

  void Describe(engine::Fields& f) override;
};

}  // namespace game
