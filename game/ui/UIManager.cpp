#include "game/ui/UIManager.h"

#include <string>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/flow/GameManager.h"
#include "game/ui/GameUI.h"
#include "game/ui/ItemUI.h"
#include "game/ui/StartUI.h"
#include "platform/assets/Fields.h"

namespace game {

using Extra::Prefs::PlayerPrefsExtra;

UIManager* UIManager::instance = nullptr;

void UIManager::Describe(engine::Fields& f) {
  f.Required("CoinsText", CoinsText)
      .Required("BrainsText", BrainsText)
      .Required("StartUI", StartUI)
      .Required("GameUI", GameUI)
      .Required("ItemUI", ItemUI);
}

void UIManager::Awake() { instance = this; }

void UIManager::Start() {
  if (GameManager* manager = GameManager::instance) {
    manager->onGameStart.Subscribe(this, &UIManager::StartGameUI);
    subscribed = true;
    GameData = manager->GameData;
  }
  // The first touch can reach the joystick before this first frame runs; the event it raised
  // then had nobody to tell, so the display catches up here.
  if (GameManager::Started) StartGameUI();
}

void UIManager::Update() {
  BrainsText->text = std::to_string(PlayerPrefsExtra::GetInt(Data::CurrencyName(Data::GameData::Currency::Brains), 0));
  CoinsText->text = std::to_string(PlayerPrefsExtra::GetInt(Data::CurrencyName(Data::GameData::Currency::Coins), 0));
}

void UIManager::OnDestroy() {
  if (subscribed && GameManager::instance) GameManager::instance->onGameStart.Unsubscribe(this, &UIManager::StartGameUI);
  if (instance == this) instance = nullptr;
}

void UIManager::StartGameUI() {
  GameUI->Show();
  StartUI->Hide();
}

}  // namespace game
