#pragma once
// The process-wide game state and the app's start-up: frame rate, saved level, the settings
// switches, the SDKs, the game-start event, progress reports and haptic feedback.
//
// The static fields survive scene reloads; a reload runs Awake again, which re-reads the level
// and clears Started and Finished.
#include "game/flow/data/GameData.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/device/Haptics.h"
#include "platform/render/Camera.h"

namespace game {

class GameManager : public engine::Component {
 public:
  static GameManager* instance;
  /// Current level number, 1-based and unbounded; read from "Level" at every scene load.
  static int Level;
  /// The player has started the game since the scene loaded.
  static bool Started;
  /// Every enemy unit of the current stage is cleared.
  static bool Finished;
  static bool Vibro;
  static bool Sound;
  static bool Music;
  /// CheckSettings has not run yet in this process.
  static bool isFirstTimeCheck;

  const Data::GameData* GameData = nullptr;
  engine::Camera* mainCamera = nullptr;
  /// Raised once per scene load by StartGame.
  engine::Event onGameStart;

  engine::Camera* MainCamera() const { return mainCamera; }

  /// Start-up at creation: frame rate, version, level, settings, SDKs, game-start event.
  void Awake() override;
  void OnDestroy() override;
  /// First frame: starts the attribution SDK.
  void Start() override;
  void Describe(engine::Fields& f) override;

  /// The first joystick touch: sets Started, raises onGameStart, reports the level start and
  /// counts the attempt.
  void StartGame();
  /// Publisher analytics: the level is complete.
  void LevelCompleteEvent(int level);
  /// Publisher analytics: a stage that is not the level's last is complete.
  void StageCompleteEvent(int level, int stage);

  /// Re-reads the three settings switches; switching vibration on plays the soft impact.
  static void CheckSettings();
  /// Plays a haptic preset, only while vibration is on.
  static void Haptic(engine::HapticType type);
  /// The social network's visibility callback: hidden pauses the game's time.
  static void OnHideGame(bool isGameShown);

  /// Back to the state of a fresh process (tests).
  static void ResetStatics();
};

}  // namespace game
