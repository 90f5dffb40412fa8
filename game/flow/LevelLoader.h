#pragma once
// Turns the saved level and stage into a playable scene and moves the saved progress on when a
// stage ends. Its creation work reads what every other component set up in its own creation
// (the game manager's level, the progress bar, the pools, the currency animator), so the loader
// runs after every other type in each phase.
//
// Saved values are read back clamped to the content: a level outside 1..MaxLevel plays the
// nearest level that exists, and a stage outside 1..LevelStagesAmount the nearest stage, so a
// hand-edited save never asks for a table or template that is not there.
#include <glm/vec3.hpp>
#include <limits>

#include "game/flow/data/GameData.h"
#include "game/flow/data/LevelData.h"
#include "game/flow/data/PropertyData.h"
#include "platform/core/Component.h"

namespace game {

class Lab;
class ProgressBar;

class LevelLoader : public engine::Component {
 public:
  static constexpr int ExecutionOrder = std::numeric_limits<int>::max();
  /// The rank field's value multiplier: a rank level is saved as level * RankMultiplier + bank.
  static constexpr int RankMultiplier = 1000000;

  static LevelLoader* instance;

  /// The lab the first-level tutorial watches.
  Lab* firstUpgradedLab = nullptr;
  game::ProgressBar* progressBar = nullptr;
  /// Highest level for which content exists.
  int MaxLevel = 1;
  /// World position at which the stage layout is placed.
  glm::vec3 SpawnPosition{0};
  /// The rank field's upgrade table.
  const Data::Property::PropertyData* RankData = nullptr;
  /// When unset, the game manager's is taken at first use.
  const Data::GameData* gameData = nullptr;
  /// The current level's data, loaded at creation.
  const Data::Level::LevelData* levelData = nullptr;
  /// The content level played: the saved level clamped to 1..MaxLevel.
  int levelIndex = 1;
  /// Current stage, 1-based.
  int stage = 1;

  Lab* FirstUpgradedLab() const { return firstUpgradedLab; }
  /// The current stage is the level's last.
  bool IsFinalStage() const { return stage >= levelData->LevelStagesAmount; }

  /// Creation, after every other component's: loads the level and places the saved stage.
  void Awake() override;
  void OnDestroy() override;
  void Describe(engine::Fields& f) override;

  /// The stage-end chest opened: saves the next stage, or the next level on the last stage.
  void Finish();
  /// Deletes the per-level saved keys and writes the store to storage.
  void DeleteData();
  /// Seeds "Rank" when a level after the first is entered without one: the number of leading
  /// upgrades unlocked below level, at least 1, with nothing paid.
  void LoadRank(int level);

 private:
  void LoadStage(int stageIndex);
  /// The game manager's level, never below 1 and never the largest integer (so it has a next).
  static int PlayedLevel();
};

}  // namespace game
