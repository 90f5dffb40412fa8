#pragma once
// One level's data.
#include "platform/assets/Content.h"

namespace Data::Level {

class LevelData : public engine::DataAsset {
 public:
  /// Stages in the level; stage s (1-based) is the last when s >= LevelStagesAmount.
  int LevelStagesAmount = 0;

  void Describe(engine::Fields& f) override { f("LevelStagesAmount", LevelStagesAmount); }
};

}  // namespace Data::Level
