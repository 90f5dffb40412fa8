/*
 * Plays the game's sounds in two ways. Gun, melee and zombie sounds come from pools of sources
 * used in turn, and after each start the pool is closed for its delay, so crowds cannot flood the
 * mix. Other sounds each have one source and play as one-shots. Awake must run first, as it
 * publishes the instance and builds the pools. GameManager::Sound silences both ways at the moment
 * of the call.
 */
#include "game/audio/SoundManager.h"

#include <algorithm>

#include "game/flow/GameManager.h"
#include "platform/assets/Fields.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"

namespace game {

SoundManager* SoundManager::instance = nullptr;

namespace {

constexpr float MinRandomPitch = 0.9f;
constexpr float MaxRandomPitch = 1.1f;

float RandomPitch() { return engine::Random::Range(MinRandomPitch, MaxRandomPitch); }

}  // namespace

// Awake builds the pools from these limits and templates, so they must be filled in before it
// runs.
void SoundManager::Describe(engine::Fields& f) {
  f("gunLimit", gunLimit)("gunDelay", gunDelay)("gunLevelPitches", gunLevelPitches)("gunSourceTemplate", gunSourceTemplate);
  f("meleeLimit", meleeLimit)("meleeDelay", meleeDelay)("meleeSourceTemplate", meleeSourceTemplate);
  f("zombieLimit", zombieLimit)("zombieDelay", zombieDelay)("zombieSourceTemplate", zombieSourceTemplate);
  f("coinSource", coinSource)("brainSource", brainSource)("levelSource", levelSource)("labSource", labSource);
  f("fightStartSource", fightStartSource)("fightEndSource", fightEndSource)("itemAppearSource", itemAppearSource);
  f("emptyAppearSource", emptyAppearSource)("victorySource", victorySource)("playerDeathSource", playerDeathSource);
  f("friendDeathSource", friendDeathSource)("friendSpawnSource", friendSpawnSource)("attackButtonSource", attackButtonSource);
}

void SoundManager::Awake() {
  instance = this;
  for (const Channels& pool : Pools()) BuildPool(pool);
}

void SoundManager::OnDestroy() {
  // A newer manager may already have taken the place in its Awake, and must not be cleared by the
  // older one going away.
  if (instance == this) instance = nullptr;
}

// Each row bundles pointers to one pool's members, so the same code serves all three and changes
// the manager itself. The rows must stay in the order of the Gun, Melee and Zombie indices.
std::array<SoundManager::Channels, 3> SoundManager::Pools() {
  return {{{&gunLimit, &gunDelay, &gunSourceTemplate, &gunSources, &currentGunSourceIndex, &isGunAllowed},
           {&meleeLimit, &meleeDelay, &meleeSourceTemplate, &meleeSources, &currentMeleeSourceIndex, &isMeleeAllowed},
           {&zombieLimit, &zombieDelay, &zombieSourceTemplate, &zombieSources, &currentZombieSourceIndex, &isZombieAllowed}}};
}

void SoundManager::BuildPool(const Channels& pool) {
  // A limit below 1 is read as 1: the template alone is the pool.
  int limit = std::max(1, *pool.limit);
  std::vector<engine::AudioSource*>& sources = *pool.sources;
  sources.clear();
  *pool.currentIndex = 0;
  const engine::AudioSource* source = *pool.sourceTemplate;
  // Without a template the list stays empty, and FreeChannel then refuses every sound of this
  // pool.
  if (!source) return;
  sources.reserve(static_cast<size_t>(limit));
  sources.push_back(*pool.sourceTemplate);
  // Starts at 1 because the template is channel 0: a limit of 4 adds three clones. A new setting
  // on the source must be copied here too, or the clones would sound different from the template.
  for (int i = 1; i < limit; ++i) {
    engine::SceneObject& object =
        sceneObject().scene().CreateObject(source->sceneObject().name + " " + std::to_string(i), &transform());
    engine::AudioSource& clone = object.AddComponent<engine::AudioSource>();
    clone.clip = source->clip;
    clone.volume = source->volume;
    clone.pitch = source->pitch;
    clone.spatialBlend = source->spatialBlend;
    clone.loop = source->loop;
    clone.mute = source->mute;
    clone.minDistance = source->minDistance;
    clone.maxDistance = source->maxDistance;
    sources.push_back(&clone);
  }
}

engine::AudioSource* SoundManager::FreeChannel(const Channels& pool) const {
  // The empty test guards the lookup below it.
  if (!GameManager::Sound || !*pool.isAllowed || pool.sources->empty()) return nullptr;
  engine::AudioSource* source = (*pool.sources)[static_cast<size_t>(*pool.currentIndex)];
  // A channel still sounding drops the sound; the turn stays with it and no other is tried.
  return source->isPlaying() ? nullptr : source;
}

// Moves the turn on only when a sound really starts: three channels go 0, 1, 2, 0. The pool must
// not be empty, or the remainder would divide by zero.
void SoundManager::StartChannel(const Channels& pool, engine::AudioSource& source, float pitch, glm::vec3 position) {
  source.pitch = pitch;
  source.transform().SetPosition(position);
  source.Play();
  *pool.currentIndex = (*pool.currentIndex + 1) % static_cast<int>(pool.sources->size());
  StartRoutine(AllowAfter(pool.isAllowed, *pool.delay));
}

// Takes the flag's address, not the Channels, which is a local of the Play method and gone before
// the wait ends. The flag itself belongs to the manager.
engine::Routine SoundManager::AllowAfter(bool* isAllowed, float delay) {
  *isAllowed = false;
  co_await engine::WaitSeconds(delay);
  *isAllowed = true;
}

// A negative entry means there is no pitch to read, and the gun then sounds at normal pitch.
float SoundManager::GunPitch(int gunIndex) {
  int entry = gunPitchIndex.Clamp(gunIndex, gunLevelPitches.size(), *this, "gunLevelPitches");
  return entry < 0 ? 1.0f : gunLevelPitches[static_cast<size_t>(entry)];
}

void SoundManager::PlayGunSound(int gunIndex, glm::vec3 position) {
  const Channels pool = Pools()[Gun];
  if (engine::AudioSource* source = FreeChannel(pool)) StartChannel(pool, *source, GunPitch(gunIndex), position);
}

void SoundManager::PlayMeleeSound(glm::vec3 position) {
  const Channels pool = Pools()[Melee];
  if (engine::AudioSource* source = FreeChannel(pool)) StartChannel(pool, *source, RandomPitch(), position);
}

void SoundManager::PlayZombieSound(glm::vec3 position) {
  const Channels pool = Pools()[Zombie];
  if (engine::AudioSource* source = FreeChannel(pool)) StartChannel(pool, *source, RandomPitch(), position);
}

// Without randomPitch the source keeps the pitch it has; with it, the new pitch stays on the
// source afterwards.
void SoundManager::PlaySingle(engine::AudioSource* source, bool randomPitch) {
  if (!GameManager::Sound || !source) return;
  if (randomPitch) source->pitch = RandomPitch();
  source->PlayOneShot(source->clip);
}

// Any index other than 0 plays the coin sound.
void SoundManager::PlayCurrencySound(int index) { PlaySingle(index == 0 ? brainSource : coinSource, false); }
void SoundManager::PlayLevelSound() { PlaySingle(levelSource, false); }
void SoundManager::PlayLabSound() { PlaySingle(labSource, false); }
void SoundManager::PlayFightStartSound() { PlaySingle(fightStartSource, false); }
void SoundManager::PlayFightEndSound() { PlaySingle(fightEndSource, false); }
void SoundManager::PlayVictorySound() { PlaySingle(victorySource, false); }
void SoundManager::PlayItemAppearSound() { PlaySingle(itemAppearSource, false); }
void SoundManager::PlayEmptyAppearSound() { PlaySingle(emptyAppearSource, false); }
void SoundManager::PlayPlayerDeathSound() { PlaySingle(playerDeathSource, false); }
void SoundManager::PlayFriendDeathSound() { PlaySingle(friendDeathSource, true); }
void SoundManager::PlayFriendSpawnSound() { PlaySingle(friendSpawnSource, true); }
void SoundManager::PlayAttackButtonSound() { PlaySingle(attackButtonSource, true); }

}  // namespace game
