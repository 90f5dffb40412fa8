/*
 * Feeds an Animator fixed parameters and timed triggers, so that it plays without game code.
 */
#include "platform/render/ShowcaseActor.h"

#include "platform/anim/Animator.h"
#include "platform/assets/Fields.h"
#include "platform/core/Time.h"

namespace engine {

void ShowcaseActor::Describe(Fields& f) {
  f("walkSpeed", walkSpeed)("attackEvery", attackEvery)("attackType", attackType)("damageEvery", damageEvery);
  f("idleType", idleType)("aimType", aimType);
}

// The lookup happens once; without an Animator, Update does nothing.
void ShowcaseActor::Start() { animator = GetComponent<Animator>(); }

void ShowcaseActor::Update() {
  if (!animator) return;
  animator->SetFloat("Speed", walkSpeed);
  animator->SetInteger("IdleType", idleType);
  animator->SetInteger("AimType", aimType);
  // Set before the triggers below, so an attack fires with its type already in place.
  animator->SetInteger("AttackType", attackType);
  const float dt = Time::deltaTime();
  // A timer keeps its remainder, so a period shorter than a frame still fires once per frame.
  auto due = [dt](float& since, float every) {
    if (every <= 0) return false;
    since += dt;
    if (since < every) return false;
    // Subtracting keeps the overshoot: with a period of 1.2 and frames of 0.5, the third frame
    // reaches 1.5, fires and leaves 0.3.
    since -= every;
    return true;
  };
  if (due(sinceAttack, attackEvery)) animator->SetTrigger("Attack");
  if (due(sinceDamage, damageEvery)) animator->SetTrigger("Damage");
}

}  // namespace engine
