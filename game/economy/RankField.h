#pragma once
// The property whose upgrades raise the base field's rank: each rank lets one more friend stand
// in the line. It also gates the end of a level: the last stage finishes only once the rank field
// is blocked (fully upgraded for this level, or out of reach of the brains the player can still
// get), and blocking it shows the coin shop.
#include "game/economy/Property.h"

namespace game {

class RankField : public Property {
 public:
  /// The highest field level a rank gives (a line of 12).
  static constexpr int maxFieldLevel = 10;
  static RankField* instance;

  /// The coin shop, inactive until the rank field is blocked.
  engine::SceneObject* coinShopObject = nullptr;

  void Describe(engine::Fields& f) override;
  /// Creation: registers the instance.
  void Awake() override;
  void OnDestroy() override;

  /// The level's last stage is cleared: blocks the rank field when the brains carried and lying
  /// on the ground cannot buy every rank still unlocked on this level.
  void CheckForAvailableFinishing();

 protected:
  /// The field's level becomes the rank, at most maxFieldLevel.
  void Activation(int toLevel, bool isFirstTime) override;
  /// Shows the coin shop.
  void OnBlockUpgrade() override;
};

}  // namespace game
