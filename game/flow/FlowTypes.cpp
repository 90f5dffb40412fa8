#include "game/flow/FlowTypes.h"

#include "game/flow/FieldLine.h"
#include "platform/assets/Content.h"

namespace game {

void RegisterFlowTypes() {
  using engine::ComponentTypes;
  ComponentTypes::Register<FieldLine>("FieldLine");
}

}  // namespace game
