#pragma once
// The nine haptic presets, numbered as the game's settings and calls number them.

namespace engine {

enum class HapticType {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8,
};

}  // namespace engine
