/*
 * Binds the holder's authored references and its character type to their content names; it is a
 * plain field list, and no set-up logic runs here.
 */
#include "game/characters/CharacterHolder.h"

#include "platform/assets/Fields.h"

namespace game {

void CharacterHolder::Describe(engine::Fields& f) {
  f("Animator", Animator)("RegularMaterial", RegularMaterial)("DamageMaterial", DamageMaterial)(
      "SkinnedMeshRenderers", SkinnedMeshRenderers)("MeshRenderers", MeshRenderers)(
      "ForceApplicationRigidbody", ForceApplicationRigidbody)("RagDoll", RagDoll)("characterType", characterType)(
      "GunMirrorTR", GunMirrorTR)("BatMirrorTR", BatMirrorTR)("IKHands", IKHands);
}

}  // namespace game
