#pragma once
// The heads-up display shown while a stage is played: the fight button, the rank effect, the
// death overlay and the friends-alive counter, plus further objects hidden with it.
#include <vector>

#include "platform/core/Component.h"

namespace game {

class AttackButton;
class DeathUI;
class FriendsAliveUI;
class RankUI;

class GameUI : public engine::Component {
 public:
  game::AttackButton* attackButton = nullptr;
  RankUI* rankUI = nullptr;
  game::DeathUI* deathUI = nullptr;
  game::FriendsAliveUI* friendsAliveUI = nullptr;
  std::vector<engine::SceneObject*> attachedObjects;

  game::AttackButton* AttackButton() const { return attackButton; }
  game::DeathUI* DeathUI() const { return deathUI; }
  game::FriendsAliveUI* FriendsAliveUI() const { return friendsAliveUI; }

  void Describe(engine::Fields& f) override;

  /// Shows the display.
  void Show();
  /// Hides the display and every attached object.
  void Hide();
  /// The player stands on the base field.
  void ShowAttackButton();
  /// The player left the base field, or a fight started.
  void HideAttackButton();
  /// The rank field applied a rank.
  void PlayRank();
};

}  // namespace game
