#pragma once
// One authored model of a character, with everything the character core takes from it when a
// kind's set-up shows it. The holder has no behaviour; set-ups only read it.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/characters/Character.h"
#include "game/characters/IKHands.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace game {

class CharacterHolder : public engine::Component {
 public:
  enum class CharacterType : std::int32_t { Friend = 0, Enemy = 1, Player = 2 };

  engine::Animator* Animator = nullptr;
  const engine::Material* RegularMaterial = nullptr;
  const engine::Material* DamageMaterial = nullptr;
  /// The engine has one renderer kind: skinned and rigid renderers are both MeshRenderers.
  std::vector<engine::MeshRenderer*> SkinnedMeshRenderers;
  /// Set-ups copy this list, so what a character adds to its copy never reaches the holder.
  std::vector<engine::MeshRenderer*> MeshRenderers;
  engine::Rigidbody* ForceApplicationRigidbody = nullptr;
  Character::RagDoll RagDoll;
  /// Which kind the model is for; nothing reads it in play. The three fields below are authored
  /// only for friend and player models.
  CharacterType characterType = CharacterType::Friend;
  engine::Transform* GunMirrorTR = nullptr;
  engine::Transform* BatMirrorTR = nullptr;
  game::IKHands* IKHands = nullptr;

  void Describe(engine::Fields& f) override;
};

inline std::array<std::pair<CharacterHolder::CharacterType, const char*>, 3> EnumNames(CharacterHolder::CharacterType) {
  return {{{CharacterHolder::CharacterType::Friend, "Friend"},
           {CharacterHolder::CharacterType::Enemy, "Enemy"},
           {CharacterHolder::CharacterType::Player, "Player"}}};
}

}  // namespace game
