#pragma once
// A property that produces friends: while no fight runs and the base field has room, it takes a
// friend from the pool, sets it up by the lab's kind and level and hands it to the field's line;
// its bar shows the time to the next friend. Each level makes stronger friends, more slowly.
// Production pauses when a fight starts and starts again, 0.1 s later, when a fight is lost.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/economy/Property.h"
#include "platform/render/ParticleEffect.h"

namespace game {

class Field;
class PercentBar;

class Lab : public Property {
 public:
  enum class FriendType : std::int32_t { FirstLine = 0, SecondLine = 1, Power = 2 };
  /// Seconds from the start of production to the first friend.
  static constexpr float firstFriendDelay = 0.1f;

  /// The kind of friend produced.
  FriendType SpawnFriendType = FriendType::FirstLine;
  /// Seconds between friends at level 0.
  float startProductionDelay = 2;
  /// Seconds added per level.
  float productionDelayStep = 0.2f;
  /// Where new friends appear, facing its way.
  engine::Transform* SpawnPoint = nullptr;
  /// Played when an upgrade is bought.
  engine::ParticleEffect* activationParticleSystem = nullptr;
  /// Played when a friend is produced.
  engine::ParticleEffect* spawnParticleSystem = nullptr;
  /// The production progress bar.
  PercentBar* percentBar = nullptr;
  /// One look per lab level.
  std::vector<engine::SceneObject*> levelObjects;
  /// One icon per lab level.
  std::vector<engine::SceneObject*> iconsObjects;
  engine::RoutineHandle ProductionCor;

  void Describe(engine::Fields& f) override;
  /// Leaves the field's fight events.
  void OnDestroy() override;

  /// The lab's level, given by the property (0 after the repair).
  int Level() const { return level; }
  /// Seconds between friends at the current level.
  float ProductionDelay() const { return productionDelay; }
  /// The friend level and gun level a lab of this kind and level makes.
  static std::pair<int, int> FriendLevels(FriendType type, int labLevel);

 protected:
  void OnBlockUpgrade() override;
  /// Takes the level, restarts production and shows the level's look and icon.
  void Activation(int toLevel, bool isFirstTime) override;

 private:
  void StartProduction();
  void StopProduction();
  engine::Routine ProductionAnim();
  void ProduceFriend();
  static void ShowOnly(const std::vector<engine::SceneObject*>& objects, int index);

  Field* field = nullptr;
  int level = 0;
  bool isNotFirstActivation = false;
  float productionDelay = 0;
};

inline std::array<std::pair<Lab::FriendType, const char*>, 3> EnumNames(Lab::FriendType) {
  return {{{Lab::FriendType::FirstLine, "FirstLine"},
           {Lab::FriendType::SecondLine, "SecondLine"},
           {Lab::FriendType::Power, "Power"}}};
}

}  // namespace game
