/*
 * Shows one of several gun models, blends it between poses and fires visual bullets from its
 * muzzle. SetGun is the call to make first: it sets gunTR, which the blends move, and bulletPoint,
 * where shots start. Idle, Aim and Fire each stop the routine held in AnimCor before starting
 * their own, so two blends don't pull at the model together.
 */
#include "game/characters/Gun.h"

#include "game/audio/SoundManager.h"
#include "game/economy/ObjectPool.h"
#include "platform/assets/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace game {

void Gun::Describe(engine::Fields& f) {
  f("IdlePoint", IdlePoint)("AimPoint", AimPoint)("FirePoint", FirePoint)("shotParticleSystem", shotParticleSystem)("GunHolders",
                                                                                                                    GunHolders);
}

GunHolder* Gun::Selected() const {
  // gunIndex starts at 0, so before the first SetGun this is model 0, or nullptr when there are no
  // models.
  return gunIndex >= 0 && gunIndex < static_cast<int>(GunHolders.size()) ? GunHolders[gunIndex] : nullptr;
}

void Gun::SetGun(int toGunIndex) {
  int index = tableIndex.Clamp(toGunIndex, GunHolders.size(), *this, "GunHolders");
  // With no model to show, the earlier one stays selected and visible.
  if (index < 0 || !GunHolders[index]) return;
  sceneObject().SetActive(true);
  // Must run before gunIndex changes, because Selected reads it. Choosing the same model again is
  // fine: it is switched back on below.
  if (GunHolder* current = Selected()) current->sceneObject().SetActive(false);
  gunIndex = index;
  GunHolder* holder = GunHolders[index];
  gunTR = &holder->transform();
  holder->sceneObject().SetActive(true);
  bulletPoint = holder->BulletPoint;
  if (shotParticleSystem && bulletPoint) {
    // Under the model, the muzzle flash follows its poses and recoil.
    shotParticleSystem->transform().SetParent(gunTR);
    shotParticleSystem->transform().SetPositionAndRotation(bulletPoint->position(), bulletPoint->rotation());
  }
  Idle();
}

// The selection stays, so Selected still returns the hidden model.
void Gun::HideGun() {
  for (GunHolder* holder : GunHolders)
    if (holder) holder->sceneObject().SetActive(false);
}

void Gun::Idle() {
  idle = true;
  StartAnim(IdlePoint);
}

void Gun::Aim() {
  idle = false;
  StartAnim(AimPoint);
}

void Gun::StartAnim(engine::Transform* targetTR) {
  StopRoutine(AnimCor);
  AnimCor = StartRoutine(Anim(targetTR));
}

engine::Routine Gun::Anim(engine::Transform* targetTR) { co_await Blend(targetTR, poseTime); }

engine::Routine Gun::Blend(engine::Transform* targetTR, float time) {
  // Without a model or a pose point the blend ends at once and nothing moves.
  if (!gunTR || !targetTR) co_return;
  float elapsed = 0;
  glm::vec3 startPosition = gunTR->localPosition;
  glm::quat startRotation = gunTR->rotation();
  while (elapsed < time) {
    // With frames of 0.1 s and a time of 0.25, t runs 0.4, 0.8, 1.2; the clamp keeps the last
    // position from overshooting the target.
    elapsed += engine::Time::deltaTime();
    float t = elapsed / time;
    // The target is read every frame, so a moving pose point is followed.
    gunTR->localPosition = startPosition + (targetTR->localPosition - startPosition) * engine::Clamp01(t);
    gunTR->SetRotation(engine::Lerp(startRotation, targetTR->rotation(), t));
    co_await engine::NextFrame();
  }
  // The target may have moved during the last wait, so the pose is set once more, exactly.
  gunTR->localPosition = targetTR->localPosition;
  gunTR->SetRotation(targetTR->rotation());
}

engine::Routine Gun::FireAnim() {
  co_await Blend(FirePoint, recoilTime);
  co_await Blend(AimPoint, recoilReturnTime);
  // Fire leaves idle alone, so after 0.05 s of recoil and 0.2 s of return the gun goes back to the
  // pose chosen before the shot.
  if (idle)
    Idle();
  else
    Aim();
}

float Gun::Fire(glm::vec3 enemyPosition) {
  // A shot during a blend or an earlier recoil cuts it short and starts from the pose reached so
  // far.
  StopRoutine(AnimCor);
  AnimCor = StartRoutine(FireAnim());
  glm::vec3 muzzle = bulletPoint ? bulletPoint->position() : transform().position();
  // Bullets fly level, at the muzzle's height.
  glm::vec3 end{enemyPosition.x, muzzle.y, enemyPosition.z};
  if (shotParticleSystem) shotParticleSystem->Play();
  if (SoundManager::instance) SoundManager::instance->PlayGunSound(gunIndex, muzzle);
  return ObjectPool::instance ? ObjectPool::instance->PlayBullet(muzzle, end) : 0;
}

engine::Transform* Gun::LeftHandTR() const {
  GunHolder* holder = Selected();
  return holder ? holder->LeftHandPoint : nullptr;
}

engine::Transform* Gun::RightHandTR() const {
  GunHolder* holder = Selected();
  return holder ? holder->RightHandPoint : nullptr;
}

}  // namespace game
