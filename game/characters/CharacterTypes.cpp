/*
 * Ties the fighters' component classes to the names that content uses for them, through one call
 * that fills the engine's type table.
 */
#include "game/characters/CharacterTypes.h"

#include "game/characters/Bullet.h"
#include "game/characters/CharacterCaps.h"
#include "game/characters/CharacterHolder.h"
#include "game/characters/CharacterSpotter.h"
#include "game/characters/Enemy.h"
#include "game/characters/Friend.h"
#include "game/characters/Gun.h"
#include "game/characters/GunHolder.h"
#include "game/characters/IKHands.h"
#include "game/characters/MoveScript.h"
#include "platform/assets/Content.h"

namespace game {

// The strings are the content's side of the bargain: a class can be renamed freely as long as its
// string stays. Character has no entry of its own; Enemy and Friend, which derive from it, do.
void RegisterCharacterTypes() {
  using engine::ComponentTypes;
  ComponentTypes::Register<MoveScript>("MoveScript");
  ComponentTypes::Register<CharacterSpotter>("CharacterSpotter");
  ComponentTypes::Register<CharacterHolder>("CharacterHolder");
  ComponentTypes::Register<Gun>("Gun");
  ComponentTypes::Register<GunHolder>("GunHolder");
  ComponentTypes::Register<IKHands>("IKHands");
  ComponentTypes::Register<Bullet>("Bullet");
  ComponentTypes::Register<Enemy>("Enemy");
  ComponentTypes::Register<Friend>("Friend");
  ComponentTypes::Register<CharacterCaps>("CharacterCaps");
}

}  // namespace game
