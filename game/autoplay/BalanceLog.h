#pragma once
// What one stage of the bot's play cost and brought, counted from what the game shows: the
// player's status, the fight on the field, the carried amounts and the saved progress.
//
// Carried amounts only say how much is carried, so their changes are sorted by when they happen:
// what a death puts on the ground is dropped, not spent, and what is picked up again after a death
// is that drop coming back, not new earnings, until as much came back as was dropped.
#include <string>
#include <vector>

namespace game {

struct StageRecord {
  int level = 0;
  int stage = 0;
  /// Simulated seconds of play from the stage's start to its chest opening (or so far).
  double seconds = 0;
  int deaths = 0;
  int fightsWon = 0;
  int fightsLost = 0;
  /// Friends sent into fights.
  int friends = 0;
  int earnedBrains = 0;
  int earnedCoins = 0;
  int spentBrains = 0;
  int spentCoins = 0;
  /// The chest opened and the saved progress moved on.
  bool finished = false;
};

class BalanceLog {
 public:
  /// A scene was loaded: the next observation starts from what it shows, counting nothing.
  void SceneLoaded();
  /// One frame of seconds of play, observed at the start of the frame.
  void Observe(double seconds);

  /// Every stage played so far, the one under way last.
  const std::vector<StageRecord>& Stages() const { return stages; }
  /// The saved level, as last observed.
  int SavedLevel() const { return savedLevel; }

 private:
  StageRecord& Current();
  void CountCarried(int index, int carried, bool dying);

  std::vector<StageRecord> stages;
  bool baseline = false;
  int savedLevel = 0;
  int savedStage = 0;
  int carried[2] = {0, 0};
  int dropped[2] = {0, 0};
  bool wasDead = false;
  bool wasFighting = false;
};

}  // namespace game
