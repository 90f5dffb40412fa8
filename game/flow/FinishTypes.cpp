/*
 * Ties three component classes to the strings content refers to them by, so each string must match
 * the content's spelling.
 */
#include "game/flow/FinishTypes.h"

#include "game/flow/Finish.h"
#include "game/flow/Floor.h"
#include "game/flow/Item.h"
#include "platform/assets/Content.h"

namespace game {

void RegisterFinishTypes() {
  using engine::ComponentTypes;
  ComponentTypes::Register<Finish>("Finish");
  ComponentTypes::Register<Item>("Item");
  ComponentTypes::Register<Floor>("Floor");
}

}  // namespace game
