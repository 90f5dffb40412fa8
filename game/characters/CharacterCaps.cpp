/*
 * Keeps at most one cap visible by switching the caps' objects on and off, and hands the renderer
 * of the chosen one back to the caller.
 */
#include "game/characters/CharacterCaps.h"

#include "platform/assets/Fields.h"

namespace game {

void CharacterCaps::Describe(engine::Fields& f) { f("meshRenderers", meshRenderers); }

engine::MeshRenderer* CharacterCaps::GetCap(int level) {
  int index = tableIndex.Clamp(level, meshRenderers.size(), *this, "meshRenderers");
  if (index < 0) return nullptr;
  if (!sceneObject().activeSelf()) sceneObject().SetActive(true);
  for (int i = 0; i < static_cast<int>(meshRenderers.size()); ++i)
    if (meshRenderers[i]) meshRenderers[i]->sceneObject().SetActive(i == index);
  // An empty slot at this index gives nullptr as well, after all the other caps have been hidden.
  return meshRenderers[index];
}

void CharacterCaps::Hide() { sceneObject().SetActive(false); }

}  // namespace game
