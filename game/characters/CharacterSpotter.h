#pragma once
// The trigger sensor that tells a character which opponents have come within its reach. An
// opponent's detectable collider bears opponentTag and sits on a direct child of the opponent's
// object, so the opponent is the Character on that collider's parent.
#include <string>

#include "platform/core/Component.h"
#include "platform/physics/Collider.h"

namespace game {

class Character;

class CharacterSpotter : public engine::Component {
 public:
  std::string opponentTag;
  Character* attachedCharacter = nullptr;
  engine::Collider* thisCollider = nullptr;

  /// An opponent's collider came in: attachedCharacter spots the opponent.
  void OnTriggerEnter(engine::Collider& other) override;
  /// An opponent's collider left: attachedCharacter loses the opponent.
  void OnTriggerExit(engine::Collider& other) override;
  void Describe(engine::Fields& f) override;

  /// Enables the sensor's volume.
  void TurnOn();
  /// Disables the sensor's volume (its pairs are dropped without exits).
  void TurnOff();

 private:
  Character* OpponentOf(engine::Collider& other) const;
};

}  // namespace game
