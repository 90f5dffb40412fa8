/*
 * Two kinds of routine share the work: a polling loop, held in CoinsAnimCor, starts a separate
 * routine for each brain. Stopping the loop therefore leaves payouts already started untouched.
 */
#include "game/economy/CoinShop.h"

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/economy/CurrencyAnimator.h"
#include "game/economy/Player.h"
#include "game/flow/GameManager.h"

namespace game {

using Data::GameData;
using Extra::Prefs::PlayerPrefsExtra;

void CoinShop::Enter() {
  // Without this stop, a second Enter before an Exit would leave two loops running, with only the
  // later one reachable through the handle.
  StopRoutine(CoinsAnimCor);
  CoinsAnimCor = StartRoutine(CoinsAnim());
}

void CoinShop::Exit() { StopRoutine(CoinsAnimCor); }

engine::Routine CoinShop::CoinsAnim() {
  const float pause = GameManager::instance && GameManager::instance->GameData ? GameManager::instance->GameData->BuyDelay : 0;
  while (true) {
    if (PlayerPrefsExtra::GetInt("Brains", 0) > 0) StartRoutine(Animation());
    // The loop also waits when no brain is carried, so brains gained inside the zone are noticed.
    co_await engine::WaitSeconds(pause);
  }
}

engine::Routine CoinShop::Animation() {
  PlayerPrefsExtra::AddInt("Brains", -1, 0);
  if (CurrencyAnimator::instance && Player::instance)
    CurrencyAnimator::instance->MoveFromTo(GameData::Currency::Brains,
                                           Player::instance->transform().position() + CurrencyAnimator::PickUpOffset,
                                           transform().position(), false, false);
  co_await engine::WaitSeconds(coinDelay);
  if (CurrencyAnimator::instance) CurrencyAnimator::instance->DropCurrency(transform().position(), GameData::Currency::Coins);
}

}  // namespace game
