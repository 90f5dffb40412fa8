#pragma once
// Drops pick-ups, flies currency tokens and keeps the dropped-currency record: how many of each
// currency lie on the ground, saved under "DroppedBrains" and "DroppedCoins" so that nothing on
// the ground is lost when the stage ends or the game is closed.
//
// Every animation runs as a routine on the currency's own component, and starting one first stops
// the currency's routines, so a currency never runs two animations at once. The record never goes
// below 0, and values read back from the store are clamped to what a carried amount or a count can
// hold, so a hand-edited save never overflows or subtracts.
#include <array>
#include <glm/glm.hpp>

#include "game/flow/data/GameData.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"

namespace game {

class Currency;

class CurrencyAnimator : public engine::Component {
 public:
  static CurrencyAnimator* instance;
  /// Offset from the player's origin where tokens arrive and leave.
  static constexpr glm::vec3 PickUpOffset{0, 0.2f, 0};

  /// Seconds of a flight between two points.
  float moveFromToAnimationDuration = 0.3f;
  /// Seconds of a flight to a moving target.
  float moveToAnimationDuration = 0.3f;
  /// Whole turns a flying token makes during a flight.
  int moveRotationCycles = 1;
  /// Uniform scale of a flying token over normalised time.
  engine::AnimationCurve moveScaleCurve;
  /// Height added to a flying token over normalised time.
  engine::AnimationCurve moveYCurve;
  float dropAnimationDuration = 1;
  /// Largest horizontal distance of a landing point from the drop point.
  float dropRadius = 2;
  int dropRotationCycles = 1;
  /// Height added during a drop over normalised time.
  engine::AnimationCurve dropYCurve;
  /// Pick-ups lying on the ground, by currency kind.
  std::array<int, 2> droppedCurrencies{0, 0};

  /// How long a payment token flies.
  float PropertyUpdateDelay() const { return moveFromToAnimationDuration; }

  /// Creation: registers the instance.
  void Awake() override;
  void OnDestroy() override;
  void Describe(engine::Fields& f) override;

  /// One pick-up of currencyType falls from position to a random point within dropRadius; it is
  /// counted in the record and can be collected from its first frame.
  void DropCurrency(glm::vec3 position, Data::GameData::Currency currencyType);
  /// The touched pick-up leaves the record and flies into targetTransform (the player), then
  /// returns to the pool. The carried amount is the caller's to raise.
  void PickUp(Currency* currency, engine::Transform* targetTransform);
  /// A token of currencyType (not collectable) flies from startPos to endPos and returns to the
  /// pool.
  void MoveFromTo(Data::GameData::Currency currencyType, glm::vec3 startPos, glm::vec3 endPos, bool enableRotation,
                  bool enableScaling);
  /// Flies the given currency from startPos to endPos, then returns it to the pool.
  void MoveFromTo(Currency* currency, glm::vec3 startPos, glm::vec3 endPos, bool enableRotation, bool enableScaling);
  /// Flies the currency to targetTransform + targetOffset, following the target as it moves, then
  /// returns it to the pool.
  void MoveTo(Currency* currency, engine::Transform* targetTransform, glm::vec3 targetOffset, bool enableRotation,
              bool enableScaling);
  /// The record's count for a currency kind (0 for an index that names no kind).
  int GetDroppedCurrencyAmount(int index) const;
  /// Stage completion: credits the record to the carried amounts and zeroes it. The pick-ups
  /// still lying there stay visible but can no longer be collected, so nothing counts twice.
  void CollectDroppedCurrencies();
  /// Scene start: credits the saved record to the carried amounts and zeroes the saved keys.
  void LoadAndCollectDroppedCurrencies();

 private:
  engine::Routine DropAnimation(Currency* currency, glm::vec3 position);
  engine::Routine MoveToAnimation(Currency* currency, engine::Transform* targetTransform, glm::vec3 targetOffset,
                                  bool enableRotation, bool enableScaling);
  engine::Routine MoveFromToAnimation(Currency* currency, glm::vec3 startPos, glm::vec3 endPos, bool enableRotation,
                                      bool enableScaling);
  /// One frame of a flight at normalised time t: place on the line raised by moveYCurve, spin,
  /// scale.
  void FlightStep(Currency* currency, glm::vec3 start, glm::vec3 end, float t, float spinSpeed, bool enableRotation,
                  bool enableScaling);
  void DroppedCurenciesAdd(int index, int amount);
  void SaveDroppedCurrencies();
};

}  // namespace game
