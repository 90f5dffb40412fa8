/*
 * Switches one pooled object between currency kinds and between use and rest. Activate sets the
 * index that SurfaceOffset reads, so the offset fits a new kind only after that call.
 */
#include "game/economy/Currency.h"

#include "platform/assets/Fields.h"

namespace game {

void Currency::Describe(engine::Fields& f) {
  f.Required("triggerCollider", triggerCollider)("currencyObjects", currencyObjects)("surfaceOffsets", surfaceOffsets);
}

glm::vec3 Currency::SurfaceOffset() const {
  if (currencyIndex < 0 || currencyIndex >= static_cast<int>(surfaceOffsets.size())) return glm::vec3(0);
  return surfaceOffsets[static_cast<size_t>(currencyIndex)];
}

const char* Currency::CurrencyName() const { return Data::CurrencyName(currencyType); }

void Currency::Activate(Data::GameData::Currency inputCurrencyType, bool isTrigger) {
  currencyType = inputCurrencyType;
  currencyIndex = static_cast<int>(inputCurrencyType);
  // Null slots are skipped; kind 1 shows model 1 and hides model 0.
  for (size_t i = 0; i < currencyObjects.size(); ++i)
    if (currencyObjects[i]) currencyObjects[i]->SetActive(static_cast<int>(i) == currencyIndex);
  if (triggerCollider) triggerCollider->SetEnabled(isTrigger);
  // A scaled flight leaves its last curve value here, which the next use would inherit.
  transform().localScale = {1, 1, 1};
  sceneObject().SetActive(true);
  isActivated = true;
}

void Currency::DeActivate() {
  sceneObject().SetActive(false);
  isActivated = false;
  StopAllRoutines();
}

}  // namespace game
