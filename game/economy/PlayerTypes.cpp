/*
 * Ties two component classes to the type names content uses; a changed string no longer matches
 * existing content.
 */
#include "game/economy/PlayerTypes.h"

#include "game/economy/Player.h"
#include "game/economy/PlayerHeal.h"
#include "platform/assets/Content.h"

namespace game {

void RegisterPlayerTypes() {
  using engine::ComponentTypes;
  ComponentTypes::Register<Player>("Player");
  ComponentTypes::Register<PlayerHeal>("PlayerHeal");
}

}  // namespace game
