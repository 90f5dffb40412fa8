/*
 * Moves currency objects frame by frame and keeps the saved counts of what lies on the ground in
 * step with them. A drop takes an object from the pool, counts it and starts its fall; a pick-up
 * uncounts it and flies it to its target, after which it goes back to the pool. Tokens flown by
 * MoveFromTo use the same flight step but do not enter the counts. The counts live in
 * droppedCurrencies and are copied to the store at each change, so LoadAndCollectDroppedCurrencies
 * has to run before the first drop, which would overwrite the counts saved earlier.
 */
#include "game/economy/CurrencyAnimator.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/economy/Currency.h"
#include "game/economy/ObjectPool.h"
#include "platform/assets/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace game {

using Data::GameData;
using Extra::Prefs::PlayerPrefsExtra;

CurrencyAnimator* CurrencyAnimator::instance = nullptr;

namespace {

// The record's saved keys, by currency kind.
constexpr const char* DroppedKeys[2] = {"DroppedBrains", "DroppedCoins"};
constexpr GameData::Currency Kinds[2] = {GameData::Currency::Brains, GameData::Currency::Coins};

// Callers add in 64 bits and narrow here: 2147483647 + 1 stays 2147483647, and a count of 0 with
// -1 added stays 0.
int Saturated(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, 0, INT_MAX)); }

// Adds amount (never negative) to the carried amount under key. A carried amount read back below 0
// counts as 0, and the sum stops at the largest amount the store holds.
void Credit(const char* key, int amount) {
  std::int64_t carried = std::max(0, PlayerPrefsExtra::GetInt(key, 0));
  PlayerPrefsExtra::SetInt(key, Saturated(carried + amount));
}

// Turns the object about its own left axis by degrees.
void Spin(engine::Transform& t, float degrees) {
  // Multiplying on the right turns about the object's own axis, so the heading it started with is
  // kept while it tumbles.
  t.SetRotation(t.rotation() * glm::angleAxis(glm::radians(degrees), glm::vec3(-1, 0, 0)));
}

glm::quat Heading(float degrees) { return engine::EulerDegrees({0, degrees, 0}); }

}  // namespace

void CurrencyAnimator::Describe(engine::Fields& f) {
  f("moveFromToAnimationDuration", moveFromToAnimationDuration)("moveToAnimationDuration", moveToAnimationDuration);
  f("moveRotationCycles", moveRotationCycles)("moveScaleCurve", moveScaleCurve)("moveYCurve", moveYCurve);
  f("dropAnimationDuration", dropAnimationDuration)("dropRadius", dropRadius)("dropRotationCycles", dropRotationCycles);
  f("dropYCurve", dropYCurve);
}

void CurrencyAnimator::Awake() {
  instance = this;
  droppedCurrencies = {0, 0};
}

void CurrencyAnimator::OnDestroy() {
  // An older animator destroyed after a newer one has registered must not clear the newer one's
  // pointer.
  if (instance == this) instance = nullptr;
}

void CurrencyAnimator::DropCurrency(glm::vec3 position, GameData::Currency currencyType) {
  Currency* currency = ObjectPool::instance->GetCurrency();
  DroppedCurenciesAdd(static_cast<int>(currencyType), 1);
  // The volume is live at once: a pick-up can be collected while it still falls.
  currency->Activate(currencyType, true);
  currency->StartRoutine(DropAnimation(currency, position));
}

engine::Routine CurrencyAnimator::DropAnimation(Currency* currency, glm::vec3 position) {
  engine::Transform& t = currency->transform();
  glm::vec3 direction = engine::RotateAboutY({0, 0, 1}, engine::Random::Range(0.0f, 360.0f));
  // SurfaceOffset depends on the kind, so Activate must have run first. The direction has length 1
  // and the distance is drawn separately from it, so landing points crowd towards the middle
  // instead of covering the disc evenly.
  glm::vec3 landing = position + direction * engine::Random::Range(0.0f, dropRadius) + currency->SurfaceOffset();
  glm::quat rest = Heading(engine::Random::Range(0.0f, 360.0f));
  t.SetRotation(rest);
  float duration = dropAnimationDuration;
  float spinSpeed = static_cast<float>(dropRotationCycles) * 360.0f / duration;
  float elapsed = 0;
  while (elapsed < duration) {
    // Time advances before the object is placed, so the last step can reach a progress slightly
    // above 1.
    elapsed += engine::Time::deltaTime();
    float progress = elapsed / duration;
    t.SetPosition(engine::Lerp(position, landing, progress) + glm::vec3(0, dropYCurve.Evaluate(progress), 0));
    Spin(t, spinSpeed * engine::Time::deltaTime());
    co_await engine::NextFrame();
  }
  // The tumbling ends flat on the landing point, whatever the curve's last value.
  t.SetPositionAndRotation(landing, rest);
}

void CurrencyAnimator::PickUp(Currency* currency, engine::Transform* targetTransform) {
  // Uncounted before the flight starts: if the stage completed while the object was in the air,
  // CollectDroppedCurrencies would otherwise credit it as well.
  DroppedCurenciesAdd(currency->CurrencyIndex(), -1);
  MoveTo(currency, targetTransform, PickUpOffset, true, true);
}

void CurrencyAnimator::MoveTo(Currency* currency, engine::Transform* targetTransform, glm::vec3 targetOffset, bool enableRotation,
                              bool enableScaling) {
  // A pick-up may still be falling; its drop routine would go on writing the position and fight
  // the flight.
  currency->StopAllRoutines();
  currency->StartRoutine(MoveToAnimation(currency, targetTransform, targetOffset, enableRotation, enableScaling));
}

engine::Routine CurrencyAnimator::MoveToAnimation(Currency* currency, engine::Transform* targetTransform, glm::vec3 targetOffset,
                                                  bool enableRotation, bool enableScaling) {
  float duration = moveToAnimationDuration;
  // Captured once, because the object's own position changes with each step and cannot serve as
  // the fixed end of the line.
  glm::vec3 start = currency->transform().position();
  // The default values give 1 * 360 / 0.3 = 1200 degrees per second.
  float spinSpeed = static_cast<float>(moveRotationCycles) * 360.0f / duration;
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += engine::Time::deltaTime();
    // The end point follows the target as it walks.
    FlightStep(currency, start, targetTransform->position() + targetOffset, elapsed / duration, spinSpeed, enableRotation,
               enableScaling);
    co_await engine::NextFrame();
  }
  ObjectPool::instance->SaveCurrency(currency);
}

void CurrencyAnimator::MoveFromTo(GameData::Currency currencyType, glm::vec3 startPos, glm::vec3 endPos, bool enableRotation,
                                  bool enableScaling) {
  Currency* currency = ObjectPool::instance->GetCurrency();
  // The volume is off and the record is left alone: this token only shows a transfer, so
  // CollectDroppedCurrencies has nothing to credit for it.
  currency->Activate(currencyType, false);
  MoveFromTo(currency, startPos, endPos, enableRotation, enableScaling);
}

void CurrencyAnimator::MoveFromTo(Currency* currency, glm::vec3 startPos, glm::vec3 endPos, bool enableRotation,
                                  bool enableScaling) {
  currency->StopAllRoutines();
  currency->StartRoutine(MoveFromToAnimation(currency, startPos, endPos, enableRotation, enableScaling));
}

engine::Routine CurrencyAnimator::MoveFromToAnimation(Currency* currency, glm::vec3 startPos, glm::vec3 endPos,
                                                      bool enableRotation, bool enableScaling) {
  float duration = moveFromToAnimationDuration;
  // Set even when enableRotation is false, so a token that does not spin still gets a fresh
  // heading instead of the one from its last use.
  currency->transform().SetRotation(Heading(engine::Random::Range(0.0f, 360.0f)));
  float spinSpeed = static_cast<float>(moveRotationCycles) * 360.0f / duration;
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += engine::Time::deltaTime();
    FlightStep(currency, startPos, endPos, elapsed / duration, spinSpeed, enableRotation, enableScaling);
    co_await engine::NextFrame();
  }
  ObjectPool::instance->SaveCurrency(currency);
}

void CurrencyAnimator::FlightStep(Currency* currency, glm::vec3 start, glm::vec3 end, float t, float spinSpeed,
                                  bool enableRotation, bool enableScaling) {
  engine::Transform& tr = currency->transform();
  tr.SetPosition(engine::Lerp(start, end, t) + glm::vec3(0, moveYCurve.Evaluate(t), 0));
  if (enableRotation) Spin(tr, spinSpeed * engine::Time::deltaTime());
  // The last value written stays on the object until Activate sets the scale back to 1.
  if (enableScaling) tr.localScale = glm::vec3(moveScaleCurve.Evaluate(t));
}

int CurrencyAnimator::GetDroppedCurrencyAmount(int index) const {
  if (index < 0 || index >= static_cast<int>(droppedCurrencies.size())) return 0;
  return droppedCurrencies[static_cast<size_t>(index)];
}

void CurrencyAnimator::DroppedCurenciesAdd(int index, int amount) {
  if (index < 0 || index >= static_cast<int>(droppedCurrencies.size())) return;
  int& count = droppedCurrencies[static_cast<size_t>(index)];
  count = Saturated(static_cast<std::int64_t>(count) + amount);
  SaveDroppedCurrencies();
}

void CurrencyAnimator::SaveDroppedCurrencies() {
  for (size_t i = 0; i < droppedCurrencies.size(); ++i) PlayerPrefsExtra::SetInt(DroppedKeys[i], droppedCurrencies[i]);
}

void CurrencyAnimator::CollectDroppedCurrencies() {
  // The counts are zeroed only after Credit has read them: 5 carried and 3 on the ground give 8
  // carried and 0 in the record.
  for (size_t i = 0; i < droppedCurrencies.size(); ++i) Credit(Data::CurrencyName(Kinds[i]), droppedCurrencies[i]);
  droppedCurrencies = {0, 0};
  SaveDroppedCurrencies();
  // What still lies on the ground has just been credited: it stays in sight but can no longer be
  // collected, or the player would be paid for it twice.
  if (!ObjectPool::instance) return;
  // Activate sets the volume afresh when an object is reused, so this lasts only for the present
  // use.
  for (Currency* currency : ObjectPool::instance->spawnedCurrencies)
    if (currency->isActivated && currency->triggerCollider) currency->triggerCollider->SetEnabled(false);
}

void CurrencyAnimator::LoadAndCollectDroppedCurrencies() {
  for (size_t i = 0; i < droppedCurrencies.size(); ++i) {
    // Play writes these keys at every pick-up and drop: their entries are made now.
    PlayerPrefsExtra::Reserve(Data::CurrencyName(Kinds[i]), 0);
    PlayerPrefsExtra::Reserve(DroppedKeys[i], 0);
    // A count edited by hand below 0 credits nothing.
    Credit(Data::CurrencyName(Kinds[i]), std::max(0, PlayerPrefsExtra::GetInt(DroppedKeys[i], 0)));
    // Zeroing the key right after crediting keeps the next scene start from paying the same count
    // again.
    PlayerPrefsExtra::SetInt(DroppedKeys[i], 0);
  }
}

}  // namespace game
