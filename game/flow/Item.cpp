#include "game/flow/Item.h"

#include "platform/assets/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace game {

void Item::Describe(engine::Fields& f) { f("rotationSpeed", rotationSpeed)("itemName", itemName)("outLineColor", outLineColor); }

void Item::Update() {
  // A turn about the world axes goes before the current rotation.
  const glm::quat turn = engine::EulerDegrees(rotationSpeed * engine::Time::deltaTime());
  transform().SetRotation(glm::normalize(turn * transform().rotation()));
}

}  // namespace game
