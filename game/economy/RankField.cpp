/*
 * Passes the rank on to the base field and closes the rank field when no further purchase can
 * follow. The inherited Check calls Activation on a changed level, and the inherited BlockUpgrade
 * ends in OnBlockUpgrade, whether Check or CheckForAvailableFinishing asked for it.
 */
#include "game/economy/RankField.h"

#include <algorithm>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/audio/SoundManager.h"
#include "game/economy/CurrencyAnimator.h"
#include "game/flow/Field.h"
#include "game/ui/GameUI.h"
#include "game/ui/UIManager.h"
#include "platform/assets/Fields.h"

namespace game {

RankField* RankField::instance = nullptr;

void RankField::Describe(engine::Fields& f) {
  Property::Describe(f);
  f.Required("coinShopObject", coinShopObject);
}

void RankField::Awake() { instance = this; }

void RankField::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void RankField::Activation(int toLevel, bool isFirstTime) {
  // Ranks above the cap change nothing more on the field: level 12 still sets 10.
  if (Field::instance) Field::instance->SetLevel(std::min(toLevel, maxFieldLevel));
  if (UIManager::instance && UIManager::instance->GameUI) UIManager::instance->GameUI->PlayRank();
  if (!isFirstTime && SoundManager::instance) SoundManager::instance->PlayLevelSound();
}

void RankField::OnBlockUpgrade() { coinShopObject->SetActive(true); }

void RankField::CheckForAvailableFinishing() {
  if (isBlocked) return;
  const int brains = static_cast<int>(Data::GameData::Currency::Brains);
  const std::int64_t onGround = CurrencyAnimator::instance ? CurrencyAnimator::instance->GetDroppedCurrencyAmount(brains) : 0;
  const std::int64_t carried = std::max(0, Extra::Prefs::PlayerPrefsExtra::GetInt("Brains", 0));
  // With 300 left to pay, 120 on the ground and 150 carried make 270, so the field is blocked.
  if (!IsEnoughtToBlock(onGround + carried)) BlockUpgrade();
}

}  // namespace game
