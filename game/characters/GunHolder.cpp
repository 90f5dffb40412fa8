/*
 * Binds the model's two hand points and its muzzle to content names.
 */
#include "game/characters/GunHolder.h"

#include "platform/assets/Fields.h"

namespace game {

void GunHolder::Describe(engine::Fields& f) {
  f("LeftHandPoint", LeftHandPoint)("RightHandPoint", RightHandPoint)("BulletPoint", BulletPoint);
}

}  // namespace game
