#pragma once
// The publisher's analytics SDK: the game-start, level-start and level-complete events. Every
// other optional argument of these events is left absent.
#include <optional>
#include <string>

namespace engine {

class PublisherAnalyticsSdk {
 public:
  virtual ~PublisherAnalyticsSdk() = default;
  /// Once at start-up.
  virtual void GameStarted() = 0;
  virtual void LevelStarted(int level, int attempt) = 0;
  /// missionType tags a completed stage ("Stage 2"); absent for a whole level.
  virtual void LevelCompleted(int level, int attempt, std::optional<std::string> missionType = std::nullopt) = 0;
};

}  // namespace engine
