#pragma once
// Every sound effect of the game. The three positional fight sounds (gun shots, melee blows,
// zombie sounds) each go through a channel pool: a fixed ring of sources placed at the event,
// with a refusal window after each sound that starts, so a burst of hits in one frame plays once.
// Every other sound has one source and plays as a one-shot. Nothing plays while sound is off.
#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "game/characters/TableIndex.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

namespace game {

class SoundManager : public engine::Component {
 public:
  static SoundManager* instance;

  int gunLimit = 1;
  float gunDelay = 0;
  /// Pitch of the gun sound per gun index.
  std::vector<float> gunLevelPitches;
  engine::AudioSource* gunSourceTemplate = nullptr;
  std::vector<engine::AudioSource*> gunSources;
  int currentGunSourceIndex = 0;
  bool isGunAllowed = true;

  int meleeLimit = 1;
  float meleeDelay = 0;
  engine::AudioSource* meleeSourceTemplate = nullptr;
  std::vector<engine::AudioSource*> meleeSources;
  int currentMeleeSourceIndex = 0;
  bool isMeleeAllowed = true;

  int zombieLimit = 1;
  float zombieDelay = 0;
  engine::AudioSource* zombieSourceTemplate = nullptr;
  std::vector<engine::AudioSource*> zombieSources;
  int currentZombieSourceIndex = 0;
  bool isZombieAllowed = true;

  engine::AudioSource* coinSource = nullptr;
  engine::AudioSource* brainSource = nullptr;
  engine::AudioSource* levelSource = nullptr;
  engine::AudioSource* labSource = nullptr;
  engine::AudioSource* fightStartSource = nullptr;
  engine::AudioSource* fightEndSource = nullptr;
  engine::AudioSource* itemAppearSource = nullptr;
  engine::AudioSource* emptyAppearSource = nullptr;
  engine::AudioSource* victorySource = nullptr;
  engine::AudioSource* playerDeathSource = nullptr;
  engine::AudioSource* friendDeathSource = nullptr;
  engine::AudioSource* friendSpawnSource = nullptr;
  engine::AudioSource* attackButtonSource = nullptr;

  /// Creation: registers the instance and builds the gun, melee and zombie channel pools.
  void Awake() override;
  void OnDestroy() override;
  void Describe(engine::Fields& f) override;

  /// A gun shot at position, pitched by gunLevelPitches[gunIndex], through the gun channels.
  void PlayGunSound(int gunIndex, glm::vec3 position);
  /// A melee blow at position at a random pitch, through the melee channels.
  void PlayMeleeSound(glm::vec3 position);
  /// A zombie blow or death at position at a random pitch, through the zombie channels.
  void PlayZombieSound(glm::vec3 position);
  /// Brains (0) or coins (any other index).
  void PlayCurrencySound(int index);
  /// The rank field took a new rank.
  void PlayLevelSound();
  /// A lab was activated.
  void PlayLabSound();
  /// A fight starts.
  void PlayFightStartSound();
  /// A fight is lost: its last friend died.
  void PlayFightEndSound();
  /// The enemy field is cleared.
  void PlayVictorySound();
  /// An item rises out of the stage-end chest.
  void PlayItemAppearSound();
  /// The stage-end chest turns out empty.
  void PlayEmptyAppearSound();
  /// The player died.
  void PlayPlayerDeathSound();
  /// A friend died (random pitch).
  void PlayFriendDeathSound();
  /// A lab produced a friend (random pitch).
  void PlayFriendSpawnSound();
  /// The fight button was shown or hidden (random pitch).
  void PlayAttackButtonSound();

 private:
  /// One channel pool's fields, so the three pools share one piece of code.
  struct Channels {
    int* limit;
    float* delay;
    engine::AudioSource** sourceTemplate;
    std::vector<engine::AudioSource*>* sources;
    int* currentIndex;
    bool* isAllowed;
  };
  enum Pool { Gun = 0, Melee = 1, Zombie = 2 };
  std::array<Channels, 3> Pools();
  /// Channel 0 is the template itself; the others are clones made as children of this object.
  void BuildPool(const Channels& pool);
  /// The channel whose turn it is, or nullptr when the sound is dropped.
  engine::AudioSource* FreeChannel(const Channels& pool) const;
  void StartChannel(const Channels& pool, engine::AudioSource& source, float pitch, glm::vec3 position);
  /// The refusal window after a sound of a pool started.
  engine::Routine AllowAfter(bool* isAllowed, float delay);
  /// gunLevelPitches at gunIndex, clamped to the table (reported once); 1 for an empty table.
  float GunPitch(int gunIndex);
  void PlaySingle(engine::AudioSource* source, bool randomPitch);

  TableIndex gunPitchIndex;
};

}  // namespace game
