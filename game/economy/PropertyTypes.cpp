/*
 * Ties five component classes to the type names content uses. Property itself has no entry: it is
 * abstract, so content can only create the kinds derived from it.
 */
#include "game/economy/PropertyTypes.h"

#include "game/economy/CoinShop.h"
#include "game/economy/Lab.h"
#include "game/economy/PercentBar.h"
#include "game/economy/RankField.h"
#include "game/economy/RepairGUI.h"
#include "platform/assets/Content.h"

namespace game {

void RegisterPropertyTypes() {
  using engine::ComponentTypes;
  ComponentTypes::Register<RepairGUI>("RepairGUI");
  ComponentTypes::Register<PercentBar>("PercentBar");
  ComponentTypes::Register<Lab>("Lab");
  ComponentTypes::Register<RankField>("RankField");
  ComponentTypes::Register<CoinShop>("CoinShop");
}

}  // namespace game
