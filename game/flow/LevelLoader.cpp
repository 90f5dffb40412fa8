/*
 * Builds the saved stage at creation and moves the save forward when the chest opens. Awake picks
 * the level data, places the stage layout, seeds the rank and collects dropped currencies, in that
 * order. Finish writes only saved values: the stage field stays as it was, so IsFinalStage keeps
 * answering for the stage just ended until the scene is loaded again.
 */
#include "game/flow/LevelLoader.h"

#include <algorithm>
#include <limits>
#include <string>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/economy/CurrencyAnimator.h"
#include "game/economy/Lab.h"
#include "game/flow/EnemyField.h"
#include "game/flow/GameManager.h"
#include "game/ui/ProgressBar.h"
#include "platform/assets/Content.h"
#include "platform/assets/Fields.h"
#include "platform/core/SceneObject.h"

namespace game {

using Extra::Prefs::PlayerPrefsExtra;

LevelLoader* LevelLoader::instance = nullptr;

void LevelLoader::Describe(engine::Fields& f) {
  f("firstUpgradedLab", firstUpgradedLab)
      .Required("progressBar", progressBar)("MaxLevel", MaxLevel)("SpawnPosition", SpawnPosition)
      .Required("RankData", RankData);
  f("gameData", gameData);
}

void LevelLoader::Awake() {
  instance = this;
  // The inner max keeps the clamp's bounds in order. With MaxLevel 10 and a saved level of 12,
  // content 10 is played while PlayedLevel still gives 12 to the progress bar.
  levelIndex = std::clamp(PlayerPrefsExtra::GetInt("Level", 1), 1, std::max(MaxLevel, 1));
  levelData = engine::Content::Load<Data::Level::LevelData>("LevelData/LevelData " + std::to_string(levelIndex));
  stage = std::clamp(PlayerPrefsExtra::GetInt("Stage", 1), 1, std::max(levelData->LevelStagesAmount, 1));
  progressBar->Setup(stage, levelData->LevelStagesAmount, PlayedLevel());
  LoadStage(stage);
  LoadRank(levelIndex);
  if (CurrencyAnimator::instance) CurrencyAnimator::instance->LoadAndCollectDroppedCurrencies();
}

void LevelLoader::OnDestroy() {
  if (instance == this) instance = nullptr;
}

int LevelLoader::PlayedLevel() {
  // The next level's number is shown on the bar and saved at the level's end: it must exist too.
  return std::clamp(GameManager::Level, 1, std::numeric_limits<int>::max() - 1);
}

void LevelLoader::LoadStage(int stageIndex) {
  // Level 3, stage 2 loads "Levels/Level 3 2".
  const auto* layout = engine::Content::Load<engine::ObjectTemplate>("Levels/Level " + std::to_string(levelIndex) + " " +
                                                                     std::to_string(stageIndex));
  engine::SceneObject& placed = engine::Instantiate(*layout, SpawnPosition, layout->rotation());
  if (auto* field = placed.GetComponent<EnemyField>()) field->StartField();
}

void LevelLoader::LoadRank(int level) {
  if (level == 1 || PlayerPrefsExtra::HasKey("Rank")) return;
  int unlocked = 0;
  for (const auto& upgrade : RankData->Upgrades) {
    // Stops at the first upgrade not yet unlocked, so the table must ascend by unlockLevel. With
    // unlock levels 1, 2, 4, 6 and level 4, two are counted and "Rank" becomes 2000000, a bank of
    // 0.
    if (upgrade.unlockLevel >= level) break;
    ++unlocked;
  }
  PlayerPrefsExtra::SetInt("Rank", std::max(unlocked, 1) * RankMultiplier);
}

void LevelLoader::Finish() {
  const int level = PlayedLevel();
  if (!IsFinalStage()) {
    PlayerPrefsExtra::SetInt("Stage", stage + 1);
    PlayerPrefsExtra::DeleteKey("EnemyField");
    if (CurrencyAnimator::instance) CurrencyAnimator::instance->CollectDroppedCurrencies();
    if (GameManager::instance) GameManager::instance->StageCompleteEvent(level, stage);
  } else {
    PlayerPrefsExtra::SetInt("Stage", 1);
    // Counts on from the unclamped level, so 12 is followed by 13 even when content ends at 10.
    // Stage and level are set before DeleteData so that its Save writes them too.
    PlayerPrefsExtra::SetInt("Level", level + 1);
    DeleteData();
    if (GameManager::instance) GameManager::instance->LevelCompleteEvent(level);
  }
}

void LevelLoader::DeleteData() {
  if (!gameData && GameManager::instance) gameData = GameManager::instance->GameData;
  if (gameData)
    for (const std::string& key : gameData->KeysToDelete) PlayerPrefsExtra::DeleteKey(key);
  PlayerPrefsExtra::Save();
}

}  // namespace game
