/*
 * Ties the display's component classes to the strings by which content refers to them.
 */
#include "game/ui/UITypes.h"

#include "game/ui/AttackButton.h"
#include "game/ui/DeathUI.h"
#include "game/ui/FriendsAliveUI.h"
#include "game/ui/GameUI.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/RankUI.h"
#include "game/ui/StartUI.h"
#include "game/ui/UIManager.h"
#include "platform/assets/Content.h"

namespace game {

// The strings are keys that content uses, so renaming a class must leave its string alone unless
// the content changes with it.
void RegisterUITypes() {
  using engine::ComponentTypes;
  ComponentTypes::Register<UIManager>("UIManager");
  ComponentTypes::Register<StartUI>("StartUI");
  ComponentTypes::Register<GameUI>("GameUI");
  ComponentTypes::Register<AttackButton>("AttackButton");
  ComponentTypes::Register<ProgressBar>("ProgressBar");
  ComponentTypes::Register<RankUI>("RankUI");
  ComponentTypes::Register<DeathUI>("DeathUI");
  ComponentTypes::Register<FriendsAliveUI>("FriendsAliveUI");
}

}  // namespace game
