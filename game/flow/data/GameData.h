#pragma once
// The game-wide tuning asset.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/ui/Sprite.h"

namespace Data {

class GameData : public engine::DataAsset {
 public:
  /// The two currencies. The value's name is the preference key of the carried amount, and the
  /// number indexes CurrencySprites and the dropped-currency counters.
  enum class Currency : std::int32_t { Brains = 0, Coins = 1 };

  /// Amount paid per step while the player stands in a property's zone.
  int BuyNumber = 0;
  /// Seconds between two payment steps, and between two brain-to-coin conversions.
  float BuyDelay = 0;
  int StartBrainsAmount = 0;
  int StartCoinsAmount = 0;
  /// Price label icons, indexed by Currency.
  std::vector<const engine::Sprite*> CurrencySprites;
  const engine::ObjectTemplate* HumanTemplate = nullptr;
  /// Preference keys deleted when a level is completed.
  std::vector<std::string> KeysToDelete;

  void Describe(engine::Fields& f) override {
    f("BuyNumber", BuyNumber)("BuyDelay", BuyDelay)("StartBrainsAmount", StartBrainsAmount)("StartCoinsAmount", StartCoinsAmount)(
        "CurrencySprites", CurrencySprites)("HumanTemplate", HumanTemplate)("KeysToDelete", KeysToDelete);
  }
};

/// The preference key of a currency's carried amount: "Brains" or "Coins".
const char* CurrencyName(GameData::Currency currency);

inline std::array<std::pair<GameData::Currency, const char*>, 2> EnumNames(GameData::Currency) {
  return {{{GameData::Currency::Brains, "Brains"}, {GameData::Currency::Coins, "Coins"}}};
}

}  // namespace Data
