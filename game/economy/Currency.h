#pragma once
// A currency object from the pool: a pick-up lying on the ground (trigger volume on) or a flying
// token that only shows a transfer (volume off). It carries one model per currency kind and shows
// the one of its kind. Its flights and drops run as routines on this component, so deactivating
// it ends whatever animation it was in.
#include <glm/glm.hpp>
#include <vector>

#include "game/flow/data/GameData.h"
#include "platform/core/Component.h"
#include "platform/physics/Collider.h"

namespace game {

class Currency : public engine::Component {
 public:
  /// The pick-up trigger volume.
  engine::Collider* triggerCollider = nullptr;
  /// One model per currency kind, indexed by kind.
  std::vector<engine::SceneObject*> currencyObjects;
  /// Per kind, the offset added to a landing point so that the model rests on the ground.
  std::vector<glm::vec3> surfaceOffsets;
  Data::GameData::Currency currencyType = Data::GameData::Currency::Brains;
  int currencyIndex = 0;
  /// True while the object is in use (lying, falling or flying).
  bool isActivated = false;

  void Describe(engine::Fields& f) override;

  /// The landing offset of the kind shown (zero when the kind has no authored offset).
  glm::vec3 SurfaceOffset() const;
  /// The kind shown, as an index.
  int CurrencyIndex() const { return currencyIndex; }
  /// "Brains" or "Coins": also the preference key of the carried amount of this kind.
  const char* CurrencyName() const;

  /// Shows the model of inputCurrencyType only, switches the pick-up volume to isTrigger, resets
  /// the local scale and makes the object active.
  void Activate(Data::GameData::Currency inputCurrencyType, bool isTrigger);
  /// Makes the object inactive and stops every routine running on it.
  void DeActivate();
};

}  // namespace game
