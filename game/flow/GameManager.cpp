/*
 * Starts the app's services at each scene load and holds the state other code reads through
 * statics. Awake loads the level and settings and then brings up the SDKs; Start adds attribution
 * on the first frame. StartGame marks play as begun and counts the attempt, and the two completion
 * reports depend on that count having already moved on.
 */
#include "game/flow/GameManager.h"

#include <cstdint>
#include <string>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "platform/assets/Fields.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/device/AttributionComponent.h"
#include "platform/device/Device.h"
#include "platform/device/Sdks.h"
#include "platform/device/Settings.h"

namespace game {

using Extra::Prefs::PlayerPrefsExtra;

GameManager* GameManager::instance = nullptr;
int GameManager::Level = 0;
bool GameManager::Started = false;
bool GameManager::Finished = false;
bool GameManager::Vibro = false;
bool GameManager::Sound = false;
bool GameManager::Music = false;
bool GameManager::isFirstTimeCheck = true;

void GameManager::Describe(engine::Fields& f) { f.Required("GameData", GameData)("mainCamera", mainCamera); }

void GameManager::Awake() {
  instance = this;
  engine::Time::SetTargetFrameRate(120);
  PlayerPrefsExtra::SetString("LastVersion", engine::Device::ApplicationVersion());
  Level = PlayerPrefsExtra::GetInt("Level", 1);
  Started = false;
  Finished = false;
  CheckSettings();

  const engine::Sdks& sdks = engine::Sdks::Current();
  engine::SocialNetworkSdk& social = *sdks.socialNetwork;
  // After a scene reload in the same process the SDK may already be initialized, and then it is
  // only activated again.
  if (social.IsInitialized()) {
    social.ActivateApp();
  } else {
    // The callbacks hold the SDK and a static function, not this component, so they stay usable if
    // the scene is reloaded before they fire.
    social.Init(
        [&social] {
          if (social.IsInitialized())
            social.ActivateApp();
          else
            engine::Log::Debug("Failed to initialize the social network SDK");
        },
        &GameManager::OnHideGame);
  }

  sdks.generalAnalytics->Initialize();

  engine::AdMediationSdk& ads = *sdks.adMediation;
  // The key, user id and logging are set before Initialize so that it starts with them in place.
  ads.SetSdkKey(engine::Settings::Current().AdMediationSdkKey());
  ads.SetUserId(engine::Device::UniqueIdentifier());
  ads.SetVerboseLogging(true);
  ads.Initialize();

  sdks.publisherAnalytics->GameStarted();
}

void GameManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GameManager::Start() {
  engine::AttributionConfig config;
  config.appToken = engine::Settings::Current().AttributionAppToken();
  config.environment = engine::AttributionEnvironment::Production;
  config.allowSuppressLogLevel = true;
  config.logLevel = engine::AttributionLogLevel::Info;
  config.sendInBackground = true;
  engine::SceneObject& holder = engine::Engine::Current().scene().CreateObject("Attribution");
  auto& component = holder.AddComponent<engine::AttributionComponent>();
  engine::Sdks::Current().attribution->Start(component, config);
}

void GameManager::StartGame() {
  Started = true;
  // Started is already true when listeners run.
  onGameStart.Raise();
  // Reported before the counter is raised: with 3 stored, the start reports 3, the store moves to
  // 4, and StartedAttempt gives 3 again on completion.
  engine::Sdks::Current().publisherAnalytics->LevelStarted(Level, PlayerPrefsExtra::GetInt("Attempt", 1));
  PlayerPrefsExtra::AddInt("Attempt", 1, 1);
}

namespace {
// The attempt the level was started with: one before the counter, which wraps like AddInt.
int StartedAttempt() { return static_cast<int>(static_cast<std::uint32_t>(PlayerPrefsExtra::GetInt("Attempt", 1)) - 1u); }
}  // namespace

void GameManager::LevelCompleteEvent(int level) {
  engine::Sdks::Current().publisherAnalytics->LevelCompleted(level, StartedAttempt());
}

void GameManager::StageCompleteEvent(int level, int stage) {
  engine::Sdks::Current().publisherAnalytics->LevelCompleted(level, StartedAttempt(), "Stage " + std::to_string(stage));
}

void GameManager::CheckSettings() {
  // Only a saved 1 means on, and a missing key reads as 1. Vibro begins false, so the first call
  // in a process usually flips it; isFirstTimeCheck keeps that flip from vibrating.
  if ((PlayerPrefsExtra::GetInt("Vibro", 1) == 1) != Vibro) {
    Vibro = !Vibro;
    // Only switching on vibrates: Haptic is silent while Vibro is off.
    if (!isFirstTimeCheck) Haptic(engine::HapticType::SoftImpact);
  }
  if ((PlayerPrefsExtra::GetInt("Sound", 1) == 1) != Sound) Sound = !Sound;
  if ((PlayerPrefsExtra::GetInt("Music", 1) == 1) != Music) Music = !Music;
  isFirstTimeCheck = false;
}

void GameManager::Haptic(engine::HapticType type) {
  if (!Vibro) return;
  engine::Haptics::Play(type);
}

// Sets the scale outright, so showing the game gives 1 whatever the scale was before hiding.
void GameManager::OnHideGame(bool isGameShown) { engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); }

void GameManager::ResetStatics() {
  instance = nullptr;
  Level = 0;
  Started = Finished = Vibro = Sound = Music = false;
  isFirstTimeCheck = true;
}

}  // namespace game
