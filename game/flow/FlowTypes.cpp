/*
 * Ties the enemy field, its units, the base field, its line and the level loader to strings equal
 * to their class names, which content must spell the same way.
 */
#include "game/flow/FlowTypes.h"

#include "game/flow/EnemyField.h"
#include "game/flow/EnemyUnit.h"
#include "game/flow/Field.h"
#include "game/flow/FieldLine.h"
#include "game/flow/LevelLoader.h"
#include "platform/assets/Content.h"

namespace game {

void RegisterFlowTypes() {
  using engine::ComponentTypes;
  ComponentTypes::Register<EnemyField>("EnemyField");
  ComponentTypes::Register<EnemyUnit>("EnemyUnit");
  ComponentTypes::Register<Field>("Field");
  ComponentTypes::Register<FieldLine>("FieldLine");
  ComponentTypes::Register<LevelLoader>("LevelLoader");
}

}  // namespace game
