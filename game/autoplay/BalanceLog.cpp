/*
 * Turns frame-by-frame readings of the player, the field and the saved values into counts per
 * stage. Observe compares the present state with the one kept from the call before, so a death or
 * a fight counts once, on the frame it begins or ends. After SceneLoaded, the next Observe that
 * finds a player and a field only refills that memory. A changed level or stage closes the record,
 * and the following call opens another.
 */
#include "game/autoplay/BalanceLog.h"

#include <algorithm>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/economy/Player.h"
#include "game/flow/Field.h"
#include "game/flow/GameManager.h"

namespace game {

namespace {

using Extra::Prefs::PlayerPrefsExtra;

constexpr const char* CarriedKeys[2] = {"Brains", "Coins"};

}  // namespace

void BalanceLog::SceneLoaded() { baseline = false; }

StageRecord& BalanceLog::Current() {
  if (stages.empty() || stages.back().finished) {
    StageRecord record;
    record.level = savedLevel;
    record.stage = savedStage;
    stages.push_back(record);
  }
  return stages.back();
}

void BalanceLog::CountCarried(int index, int now, bool dying) {
  const int change = now - carried[index];
  carried[index] = now;
  StageRecord& record = Current();
  int& earned = index == 0 ? record.earnedBrains : record.earnedCoins;
  int& spent = index == 0 ? record.spentBrains : record.spentCoins;
  if (change < 0) {
    (dying ? dropped[index] : spent) += -change;
  } else if (change > 0) {
    // With 30 dropped and a gain of 50, 30 is the drop coming back, 20 is earned, and nothing
    // stays dropped.
    const int back = std::min(change, dropped[index]);
    dropped[index] -= back;
    earned += change - back;
  }
}

void BalanceLog::Observe(double seconds) {
  const Player* player = Player::instance;
  const Field* field = Field::instance;
  if (!player || !field) return;
  const bool dead = player->CurrentStatus() == Character::Status::Dead;
  const bool fighting = field->IsFightActive();
  const int level = PlayerPrefsExtra::GetInt("Level", 1);
  const int stage = PlayerPrefsExtra::GetInt("Stage", 1);
  if (!baseline) {
    // A fresh scene: its state is the start, whatever the loader credited while placing it.
    baseline = true;
    savedLevel = level;
    savedStage = stage;
    for (int i = 0; i < 2; ++i) carried[i] = PlayerPrefsExtra::GetInt(CarriedKeys[i], 0);
    wasDead = dead;
    wasFighting = fighting;
    Current();
    return;
  }
  StageRecord& record = Current();
  record.seconds += seconds;
  if (dead && !wasDead) ++record.deaths;
  if (fighting && !wasFighting) record.friends += static_cast<int>(field->fightFriends.size());
  if (!fighting && wasFighting) ++(GameManager::Finished ? record.fightsWon : record.fightsLost);
  // The first frame alive again still counts as dying, so a loss first seen there goes to dropped,
  // not to spent.
  for (int i = 0; i < 2; ++i) CountCarried(i, PlayerPrefsExtra::GetInt(CarriedKeys[i], 0), dead || wasDead);
  wasDead = dead;
  wasFighting = fighting;
  if (level != savedLevel || stage != savedStage) {
    // The chest opened: the loader saved the next stage.
    record.finished = true;
    savedLevel = level;
    savedStage = stage;
  }
}

}  // namespace game
