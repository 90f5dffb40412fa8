#pragma once
// Makes the stage's components (enemy field and units, base field and its slot frame) known to
// content by name.

namespace game {

/// Registers the enemy field, enemy unit, base field and slot frame component types. Idempotent.
void RegisterFlowTypes();

}  // namespace game
