/*
 * Turns the trigger events of a sensor volume into spot and lose calls on the attached character.
 * Entries and exits pass through the same filter, so both find the opponent by the same rule. No
 * list of opponents in reach is kept here.
 */
#include "game/characters/CharacterSpotter.h"

#include "game/characters/Character.h"
#include "platform/assets/Fields.h"

namespace game {

void CharacterSpotter::Describe(engine::Fields& f) {
  f("opponentTag", opponentTag).Required("attachedCharacter", attachedCharacter).Required("thisCollider", thisCollider);
}

Character* CharacterSpotter::OpponentOf(engine::Collider& other) const {
  // The tag test comes before the parent and component lookups, so colliders with another tag are
  // dropped early.
  if (!attachedCharacter || !other.sceneObject().CompareTag(opponentTag)) return nullptr;
  engine::Transform* parent = other.transform().parent();
  return parent ? parent->sceneObject().GetComponent<Character>() : nullptr;
}

void CharacterSpotter::OnTriggerEnter(engine::Collider& other) {
  if (Character* opponent = OpponentOf(other)) attachedCharacter->SpotCharacter(opponent);
}

void CharacterSpotter::OnTriggerExit(engine::Collider& other) {
  if (Character* opponent = OpponentOf(other)) attachedCharacter->LoseCharacter(opponent);
}

void CharacterSpotter::TurnOn() {
  if (thisCollider) thisCollider->SetEnabled(true);
}

void CharacterSpotter::TurnOff() {
  if (thisCollider) thisCollider->SetEnabled(false);
}

}  // namespace game
