#pragma once
// The root of the in-game display: the two currency counters, refreshed from the saved amounts on
// every frame, and the switch from the start screen to the HUD when the game starts.
#include "game/flow/data/GameData.h"
#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace game {

class GameUI;
class ItemUI;
class StartUI;

class UIManager : public engine::Component {
 public:
  static UIManager* instance;

  engine::Text* CoinsText = nullptr;
  engine::Text* BrainsText = nullptr;
  game::StartUI* StartUI = nullptr;
  game::GameUI* GameUI = nullptr;
  /// The item panel the stage-end chest shows its reward on.
  game::ItemUI* ItemUI = nullptr;
  /// Taken from the game manager on the first frame.
  const Data::GameData* GameData = nullptr;

  void Awake() override;
  /// First frame: follows the game start (catching up with one that came first) and takes the
  /// game data.
  void Start() override;
  /// Shows the saved currency amounts.
  void Update() override;
  void OnDestroy() override;
  void Describe(engine::Fields& f) override;

  /// Shows the HUD and slides the start screen away.
  void StartGameUI();

 private:
  bool subscribed = false;
};

}  // namespace game
