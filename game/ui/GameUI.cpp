/*
 * Acts as the single entry to the in-game display, switching the whole of it on or off and passing
 * button and rank requests on to the parts, which do their own animation.
 */
#include "game/ui/GameUI.h"

#include "game/ui/AttackButton.h"
#include "game/ui/DeathUI.h"
#include "game/ui/FriendsAliveUI.h"
#include "game/ui/RankUI.h"
#include "platform/assets/Fields.h"

namespace game {

void GameUI::Describe(engine::Fields& f) {
  f.Required("attackButton", attackButton).Required("rankUI", rankUI).Required("deathUI", deathUI);
  f.Required("friendsAliveUI", friendsAliveUI)("attachedObjects", attachedObjects);
}

void GameUI::Show() { sceneObject().SetActive(true); }

void GameUI::Hide() {
  sceneObject().SetActive(false);
  // Attached objects are switched off one by one, with null entries skipped. Show does not switch
  // them on again.
  for (engine::SceneObject* attached : attachedObjects)
    if (attached) attached->SetActive(false);
}

void GameUI::ShowAttackButton() { attackButton->Show(); }

void GameUI::HideAttackButton() { attackButton->Hide(); }

void GameUI::PlayRank() { rankUI->Play(); }

}  // namespace game
