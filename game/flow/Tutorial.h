#pragma once
// The guide of a new player. So far it makes the coin gift of a level's first start: on the
// first scene load after "LevelFirstStart" was last absent it clears the key and drops ten coins
// at its drop point, where the player collects them to repair the first lab. The coins go through
// the dropped-currency record, so a run killed before they are collected credits them at the next
// load instead of dropping them again.
#include "platform/core/Component.h"

namespace game {

class Tutorial : public engine::Component {
 public:
  /// Coins dropped at a level's first start.
  static constexpr int firstStartCoins = 10;

  static Tutorial* instance;

  /// Where the first-start coins drop.
  engine::Transform* coinsDropPoint = nullptr;
  /// "LevelFirstStart" read 1 at this scene's start.
  bool isLevelFirstStart = false;

  /// Creation: registers the instance.
  void Awake() override;
  void OnDestroy() override;
  /// First frame: reads and clears "LevelFirstStart" and, on a first start, drops the coins.
  void Start() override;
  void Describe(engine::Fields& f) override;
};

}  // namespace game
