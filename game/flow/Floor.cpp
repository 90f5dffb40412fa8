/*
 * Reveals the ground up to a boundary that slides forward along z. Awake sorts the tufts and has
 * Setup show the starting stretch at once; Set later replaces any running slide with a
 * SetAnimation routine, which moves the material's origin and starts a GrassAnimation for each
 * tuft passed. The shared state is currentZ and grassIndex, both updated every frame, so an
 * interrupted slide can be continued by the next one.
 */
#include "game/flow/Floor.h"

#include <algorithm>

#include "platform/assets/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"

namespace game {

Floor* Floor::instance = nullptr;

void Floor::Describe(engine::Fields& f) {
  f("basicZ", basicZ)("animationSpeed", animationSpeed).Required("floorMaterial", floorMaterial);
  f.Required("grassParent", grassParent)("grassAC", grassAC);
}

void Floor::Awake() {
  instance = this;
  SortGrass();
  Setup();
}

void Floor::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Floor::SortGrass() {
  std::vector<engine::Transform*> grass = grassParent->Children();
  // An exchange of neighbours only when the earlier lies further: tufts at the same z keep their
  // order.
  for (size_t end = grass.size(); end > 1; --end)
    for (size_t i = 0; i + 1 < end; ++i)
      if (grass[i]->position().z > grass[i + 1]->position().z) std::swap(grass[i], grass[i + 1]);
  // The sort worked on a copy of the child list; writing the sibling order back is what makes
  // later calls to Children return the tufts by z.
  for (size_t i = 0; i < grass.size(); ++i) grass[i]->SetSiblingIndex(static_cast<int>(i));
}

void Floor::SetOrigin(float z) { floorMaterial->SetFloat("_Origin", z); }

int Floor::GetLimitGrassIndex(const std::vector<engine::Transform*>& array, float z) const {
  const int count = static_cast<int>(array.size());
  // The clamp keeps the start inside the list and gives 0 for an empty one. With tufts at z 1, 3,
  // 5, 7, grassIndex 0 and z 5, the scan ends at index 2.
  int i = std::clamp(grassIndex, 0, std::max(count - 1, 0));
  while (i + 1 < count && array[i + 1]->position().z <= z) ++i;
  return i;
}

void Floor::Setup() {
  currentZ = basicZ;
  SetOrigin(basicZ);
  const std::vector<engine::Transform*>& grass = grassParent->Children();
  const int count = static_cast<int>(grass.size());
  const int limit = GetLimitGrassIndex(grass, basicZ);
  for (int i = grassIndex + 1; i <= limit; ++i) {
    grass[i]->sceneObject().SetActive(true);
    grass[i]->localScale *= engine::Random::Range(MinGrassScale, 1.0f);
  }
  for (int i = limit + 1; i < count; ++i) grass[i]->sceneObject().SetActive(false);
  grassIndex = limit;
  StopRoutine(SetCor);
}

void Floor::Set(float z) {
  StopRoutine(SetCor);
  SetCor = StartRoutine(SetAnimation(z));
}

engine::Routine Floor::SetAnimation(float z) {
  const std::vector<engine::Transform*>& grass = grassParent->Children();
  z = std::max(z, basicZ);
  const float startZ = currentZ;
  // Sliding from 4 to 10 at speed 1.5 takes 4 s, and after 1 s the boundary is at 5.5.
  const float duration = (z - startZ) / animationSpeed;
  // Not (duration > 0) is true for a NaN too: the boundary never moves back.
  if (!(duration > 0)) co_return;
  for (float elapsed = 0; elapsed < duration;) {
    elapsed += engine::Time::deltaTime();
    currentZ = startZ + (z - startZ) * engine::Clamp01(elapsed / duration);
    SetOrigin(currentZ);
    const int limit = GetLimitGrassIndex(grass, currentZ);
    // Each tuft grows in its own routine, so stopping SetCor for a new slide does not leave tufts
    // half grown.
    for (int i = grassIndex + 1; i <= limit; ++i) StartRoutine(GrassAnimation(grass[i]));
    grassIndex = limit;
    co_await engine::NextFrame();
  }
}

engine::Routine Floor::GrassAnimation(engine::Transform* grassTR) {
  grassTR->sceneObject().SetActive(true);
  const float size = grassTR->localScale.x * engine::Random::Range(MinGrassScale, 1.0f);
  const glm::quat yaw = engine::EulerDegrees({0, engine::Random::Range(0.0f, 360.0f), 0});
  grassTR->SetRotation(yaw);
  float elapsed = 0;
  while (true) {
    elapsed += engine::Time::deltaTime();
    if (elapsed >= GrowTime) break;
    grassTR->localScale = glm::vec3(size * grassAC.Evaluate(elapsed / GrowTime));
    co_await engine::NextFrame();
  }
  // Ends at the exact size whatever the curve gives near its end.
  grassTR->localScale = glm::vec3(size);
  grassTR->SetRotation(yaw);
}

}  // namespace game
