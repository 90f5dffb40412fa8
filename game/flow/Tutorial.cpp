#include "game/flow/Tutorial.h"

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/economy/CurrencyAnimator.h"
#include "platform/assets/Fields.h"

namespace game {

using Extra::Prefs::PlayerPrefsExtra;

Tutorial* Tutorial::instance = nullptr;

void Tutorial::Describe(engine::Fields& f) { f.Required("coinsDropPoint", coinsDropPoint); }

void Tutorial::Awake() { instance = this; }

void Tutorial::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Tutorial::Start() {
  isLevelFirstStart = PlayerPrefsExtra::GetInt("LevelFirstStart", 1) == 1;
  if (!isLevelFirstStart) return;
  PlayerPrefsExtra::SetInt("LevelFirstStart", 0);
  if (!CurrencyAnimator::instance) return;
  for (int i = 0; i < firstStartCoins; ++i)
    CurrencyAnimator::instance->DropCurrency(coinsDropPoint->position(), Data::GameData::Currency::Coins);
}

}  // namespace game
