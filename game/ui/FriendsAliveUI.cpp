/*
 * Writes the friends counter, with the total fixed by Show and the first number replaced by each
 * Set.
 */
#include "game/ui/FriendsAliveUI.h"

#include <cmath>
#include <string>

#include "platform/assets/Fields.h"

namespace game {

void FriendsAliveUI::Describe(engine::Fields& f) { f.Required("amountText", amountText); }

void FriendsAliveUI::Show(int inputStartAmount) {
  sceneObject().SetActive(true);
  startAmount = inputStartAmount;
  Set(static_cast<float>(inputStartAmount));
}

// Rounds to the nearest whole number, halves away from zero: after Show(5), Set(2.5) reads "3/5"
// and Set(2.4) reads "2/5".
void FriendsAliveUI::Set(float amount) {
  amountText->text = std::to_string(std::lround(amount)) + "/" + std::to_string(startAmount);
}

void FriendsAliveUI::Hide() { sceneObject().SetActive(false); }

}  // namespace game
