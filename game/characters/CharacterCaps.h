#pragma once
// The caps a shooter friend wears, one per gun index. Every cap's object sits under the caps' own
// object, so hiding that hides them all.
#include <vector>

#include "game/characters/TableIndex.h"
#include "platform/core/Component.h"
#include "platform/render/MeshRenderer.h"

namespace game {

class CharacterCaps : public engine::Component {
 public:
  std::vector<engine::MeshRenderer*> meshRenderers;

  void Describe(engine::Fields& f) override;

  /// Shows only the cap of gun index level and returns its renderer (nullptr without caps).
  engine::MeshRenderer* GetCap(int level);
  /// Hides every cap.
  void Hide();

 private:
  TableIndex tableIndex;
};

}  // namespace game
