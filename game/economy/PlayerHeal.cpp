/*
 * Runs the sequence between the player's death and its return as one coroutine, started by Play.
 * The handle Cor also serves as the guard against a second start, so the routine clears it as its
 * last act; without that, no later death could be played. The player and the overlay are looked up
 * again after the waits instead of being kept across them.
 */
#include "game/economy/PlayerHeal.h"

#include "game/economy/Player.h"
#include "game/flow/Cover.h"
#include "game/flow/Field.h"
#include "game/ui/DeathUI.h"
#include "game/ui/GameUI.h"
#include "game/ui/UIManager.h"
#include "platform/assets/Fields.h"

namespace game {

PlayerHeal* PlayerHeal::instance = nullptr;

namespace {

DeathUI* Overlay() {
  GameUI* hud = UIManager::instance ? UIManager::instance->GameUI : nullptr;
  return hud ? hud->DeathUI() : nullptr;
}

}  // namespace

void PlayerHeal::Awake() { instance = this; }

void PlayerHeal::OnDestroy() {
  // A newer instance that has already registered itself stays registered when an older one is
  // destroyed.
  if (instance == this) instance = nullptr;
}

void PlayerHeal::Describe(engine::Fields& f) { f("healParticleSystem", healParticleSystem); }

void PlayerHeal::Play() {
  if (Cor) return;
  if (Field::instance) Field::instance->KillAllFighters();
  Cor = StartRoutine(CoverAnimation());
}

engine::Routine PlayerHeal::CoverAnimation() {
  co_await engine::WaitSeconds(deathPause);
  // The death overlay stays up from here until the player stands again.
  if (DeathUI* overlay = Overlay()) overlay->Show();
  co_await engine::WaitSeconds(overlayTime);
  Player* player = Player::instance;
  if (player) {
    engine::Rigidbody* hip = player->HipRigidBody();
    if (hip) hip->SetKinematic(true);
    if (player->thisRigidbody) player->thisRigidbody->SetKinematic(true);
    if (healParticleSystem) {
      // The effect goes to the hip when there is one, otherwise to the player's own position, and
      // in both cases to height 0.
      glm::vec3 bodyPosition = hip ? hip->transform().position() : player->transform().position();
      bodyPosition.y = 0;
      healParticleSystem->transform().SetPosition(bodyPosition);
      healParticleSystem->Play();
    }
  }
  co_await engine::WaitSeconds(bodyEffectTime);
  // The fade is given 1.5 s but the routine goes on after 0.6 s, so the overlay is hidden and the
  // player moved before that time is up.
  if (Cover::instance) Cover::instance->StartTemperalFade(blackoutLength);
  co_await engine::WaitSeconds(blackoutWait);
  if (healParticleSystem) {
    healParticleSystem->transform().SetPosition(transform().position());
    healParticleSystem->Play();
  }
  if (DeathUI* overlay = Overlay()) overlay->Hide();
  // Read again: the player may have gone while the sequence ran.
  player = Player::instance;
  if (player) {
    player->SetCharacterLevel(player->characterLevel);
    player->SetGunLevel(player->gunLevel);
    player->transform().SetPosition(transform().position());
    if (player->thisRigidbody) player->thisRigidbody->SetKinematic(false);
  }
  Cor = {};
}

}  // namespace game
