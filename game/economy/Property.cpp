/*
 * Turns time spent in a zone into saved payments and, once a price is met, into a higher level.
 * Enter starts StayAnim, which moves currency into the bank step by step, saves both sides with no
 * wait between them and leaves the label to one GUIDelay routine per step. Check turns the saved
 * value into live state; Start calls it, and so does the GUIDelay of a completing step. Until that
 * call the saved level is one ahead of propertylevel, and isUpgradePending holds further payments
 * back.
 */
#include "game/economy/Property.h"

#include <algorithm>
#include <climits>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/audio/SoundManager.h"
#include "game/economy/CurrencyAnimator.h"
#include "game/economy/Player.h"
#include "game/economy/RepairGUI.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tutorial.h"
#include "game/ui/Joystick.h"
#include "platform/assets/Fields.h"
#include "platform/physics/Collider.h"

namespace game {

using Extra::Prefs::PlayerPrefsExtra;

namespace {

// A price of 0 gives the fraction 0 instead of a division by zero.
float PaidFraction(int bank, int price) { return price > 0 ? static_cast<float>(bank) / static_cast<float>(price) : 0.0f; }

}  // namespace

void Property::Describe(engine::Fields& f) {
  f.Required("PropertyData", PropertyData)("PropertyName", PropertyName)("IsAwlaysRepaired", IsAwlaysRepaired);
  f.Required("TriggerCollider", TriggerCollider)("BrokenGO", BrokenGO)("RepairedGO", RepairedGO);
  f.Required("RepairGUI", RepairGUI);
}

void Property::Start() {
  // Each payment writes the level and bank: the key's entry is made now, not at the first one.
  PlayerPrefsExtra::Reserve(PropertyName, 0);
  gameData = GameManager::instance ? GameManager::instance->GameData : nullptr;
  // No saved level is -1, so the first Check finds a changed level even when 0 is saved.
  propertylevel = -1;
  Check(true);
}

int Property::Encode(int level, int bankAmount) {
  // The sum is made in 64 bits because level * 1000000 leaves the int range from level 2148 on.
  // Level 2 with 350 in the bank gives 2000350.
  const std::int64_t value = static_cast<std::int64_t>(level) * 1000000 + bankAmount;
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, INT_MAX));
}

int Property::UpgradeCount() const { return PropertyData ? static_cast<int>(PropertyData->Upgrades.size()) : 0; }

std::pair<int, int> Property::ReadSaved() const {
  // The reverse of Encode: 2000350 / 1000000 is level 2, and the remainder 350 is the bank. A
  // negative saved value counts as 0.
  const int value = std::max(0, PlayerPrefsExtra::GetInt(PropertyName, 0));
  const int level = std::min(value / varCost, UpgradeCount());
  // The top level has no row in the table, so this return must come before Upgrades[level] is
  // read. It also covers a missing table, whose count is 0.
  if (level == UpgradeCount()) return {level, 0};
  const int price = std::max(0, PropertyData->Upgrades[level].price);
  // The bank ends at least 1 below a positive price: with a price of 500, a saved 700 becomes 499
  // and one more payment completes the upgrade.
  return {level, std::clamp(value % varCost, 0, std::max(0, price - 1))};
}

void Property::Check(bool isFirstTime) {
  const auto [level, savedBank] = ReadSaved();
  bank = savedBank;
  const int oldLevel = propertylevel;
  propertylevel = level;
  isUpgradePending = false;

  // For a building that starts broken the first level is the repair itself, so its kind gets one
  // less: saved level 1 activates 0, and 3 activates 2. One that is never broken passes its level
  // on unchanged.
  if (IsAwlaysRepaired) {
    if (level != oldLevel) Activation(level, isFirstTime);
  } else if (level >= 1) {
    if (!isRepaired) {
      PropertyRepair(true);
      isRepaired = true;
    }
    if (level != oldLevel) Activation(level - 1, isFirstTime);
  }

  if (level >= UpgradeCount()) {
    BlockUpgrade();
    return;
  }
  currentUpgrade = PropertyData->Upgrades[level];
  currencyString = Data::CurrencyName(currentUpgrade.currency);
  upgradePrice = std::max(0, currentUpgrade.price);
  isBlocked = GameManager::Level < currentUpgrade.unlockLevel;

  if (isBlocked) {
    BlockUpgrade();
    // The building does not exist yet on this level.
    if (isFirstTime && GameManager::Level < PropertyData->Upgrades.front().unlockLevel) sceneObject().SetActive(false);
    return;
  }
  const engine::Sprite* icon = nullptr;
  const auto kind = static_cast<size_t>(currentUpgrade.currency);
  if (gameData && kind < gameData->CurrencySprites.size()) icon = gameData->CurrencySprites[kind];
  RepairGUI->Setup(upgradePrice - bank, PaidFraction(bank, upgradePrice), icon);
}

void Property::Enter() {
  if (isBlocked) return;
  // A second entry without an exit replaces the paying routine, so two never pay at once.
  StopRoutine(stayCor);
  stayCor = StartRoutine(StayAnim());
}

void Property::Exit() {
  // Only the paying stops here. GUIDelay routines already started run on and still update the
  // label or raise the level.
  StopRoutine(stayCor);
  if (Tutorial::instance) Tutorial::instance->NeedCurrencyHide();
}

void Property::BlockUpgrade() {
  isBlocked = true;
  RepairGUI->sceneObject().SetActive(false);
  TriggerCollider->SetEnabled(false);
  // The zone goes off with the player in it and no exit follows: the hint of this stay goes too.
  if (stayCor && Tutorial::instance) Tutorial::instance->NeedCurrencyHide();
  StopRoutine(stayCor);
  OnBlockUpgrade();
}

void Property::PropertyRepair(bool repair) {
  if (RepairedGO) RepairedGO->SetActive(repair);
  if (BrokenGO) BrokenGO->SetActive(!repair);
}

void Property::Activation(int /*toLevel*/, bool /*isFirstTime*/) {}

// Adds the prices from the current row up to the first one locked on this level; rows behind that
// one are not looked at. With prices 100, 200 and a locked 300, level 0 and a bank of 40, a
// balance of 260 is enough.
bool Property::IsEnoughtToBlock(std::int64_t inputBalance) const {
  std::int64_t sum = 0;
  for (int row = std::max(0, propertylevel); row < UpgradeCount(); ++row) {
    const UpgradeInfo& upgrade = PropertyData->Upgrades[row];
    if (upgrade.unlockLevel > GameManager::Level) break;
    sum += upgrade.price;
  }
  return inputBalance >= sum - bank;
}

engine::Routine Property::StayAnim() {
  if (!gameData) co_return;
  int step = std::max(1, gameData->BuyNumber);
  const float pause = gameData->BuyDelay;
  const float delay = CurrencyAnimator::instance ? CurrencyAnimator::instance->PropertyUpdateDelay() : 0.0f;
  while (true) {
    // A re-entry while the completing token still flies waits for the new level.
    if (isUpgradePending || Joystick::isPressed) {
      co_await engine::NextFrame();
      continue;
    }
    // The step only shrinks during one stay; a free upgrade takes a payment of nothing.
    const int remaining = upgradePrice - bank;
    // A price of 25 with a step of 10 is paid as 10, 10 and 5, so the bank meets the price
    // exactly.
    if (remaining > 0 && remaining < step) step = remaining;
    const int pay = std::min(step, remaining);
    const int carried = PlayerPrefsExtra::GetInt(currencyString, 0);
    // A carried amount below the step pays nothing: 7 carried against a step of 10 waits a second,
    // shows the hint and tries again. Leaving within that second stops the routine before the hint
    // appears.
    if (carried < pay) {
      co_await engine::WaitSeconds(1);
      if (Tutorial::instance) Tutorial::instance->NeedCurrencyShow(RepairGUI->transform().position(), currencyString);
      continue;
    }
    PlayerPrefsExtra::SetInt(currencyString, carried - pay);
    bank += pay;
    const bool completes = bank >= upgradePrice;
    // The completing step saves the risen level with the payment that makes it.
    isUpgradePending = completes;
    PlayerPrefsExtra::SetInt(PropertyName, completes ? Encode(propertylevel + 1, 0) : Encode(propertylevel, bank));
    StartRoutine(GUIDelay(upgradePrice - bank, PaidFraction(bank, upgradePrice), delay, completes));
    if (CurrencyAnimator::instance && Player::instance)
      CurrencyAnimator::instance->MoveFromTo(currentUpgrade.currency,
                                             Player::instance->transform().position() + CurrencyAnimator::PickUpOffset,
                                             RepairGUI->transform().position(), false, false);
    // After a completing step the wait is a second longer than the token's flight, which gives
    // Check time to load the next price.
    co_await engine::WaitSeconds(completes ? delay + 1.0f : pause);
  }
}

engine::Routine Property::GUIDelay(int amount, float percent, float delay, bool completesUpgrade) {
  // Level and currency are copied before the wait, because an earlier token's Check may change
  // both while this one flies. If the level has moved on, the old amount is not shown.
  const int paidLevel = propertylevel;
  const int currencyKind = static_cast<int>(currentUpgrade.currency);
  co_await engine::WaitSeconds(delay);
  if (completesUpgrade)
    Check(false);
  else if (propertylevel == paidLevel)
    RepairGUI->SetParams(amount, percent);
  GameManager::Haptic(engine::HapticType::LightImpact);
  if (SoundManager::instance) SoundManager::instance->PlayCurrencySound(currencyKind);
}

}  // namespace game
