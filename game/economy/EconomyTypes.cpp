/*
 * Registers five component classes, each under a string equal to its class name.
 */
#include "game/economy/EconomyTypes.h"

#include "game/economy/Currency.h"
#include "game/economy/CurrencyAnimator.h"
#include "game/economy/HealthBar.h"
#include "game/economy/HealthBarManager.h"
#include "game/economy/ObjectPool.h"
#include "platform/assets/Content.h"

namespace game {

void RegisterEconomyTypes() {
  using engine::ComponentTypes;
  // Content finds a class by this string, so changing it here breaks content that still uses the
  // old name.
  ComponentTypes::Register<ObjectPool>("ObjectPool");
  ComponentTypes::Register<HealthBar>("HealthBar");
  ComponentTypes::Register<HealthBarManager>("HealthBarManager");
  ComponentTypes::Register<Currency>("Currency");
  ComponentTypes::Register<CurrencyAnimator>("CurrencyAnimator");
}

}  // namespace game
