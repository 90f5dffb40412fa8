#pragma once
// The revealed ground of a stage. The floor owns a boundary along world z: the ground material
// shows the floor up to it (its "_Origin" property), and the grass tufts beyond it stay hidden.
// The boundary only moves forward, sliding at animationSpeed; each tuft it passes pops up with a
// short grow.
//
// The tufts are the direct children of grassParent, kept in ascending world z (sorted at
// creation), and grassIndex is the last one shown: everything up to it is shown, so a slide only
// ever looks forward from there. The first tuft of the list is left as the scene has it.
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"

namespace engine {
class Material;
}

namespace game {

class Floor : public engine::Component {
 public:
  static Floor* instance;

  /// The starting boundary, and the lowest one ever used.
  float basicZ = 4;
  /// Units per second the boundary slides.
  float animationSpeed = 1;
  /// The ground material; its "_Origin" receives the boundary.
  const engine::Material* floorMaterial = nullptr;
  /// Parent of every grass tuft.
  engine::Transform* grassParent = nullptr;
  /// A tuft's scale factor over the fraction of its grow time.
  engine::AnimationCurve grassAC;
  /// The last tuft already shown, in the z-sorted list.
  int grassIndex = 0;
  /// The boundary now.
  float currentZ = 0;
  engine::RoutineHandle SetCor;

  static constexpr float GrowTime = 0.3f;
  static constexpr float MinGrassScale = 0.8f;

  /// Creation: registers the instance, sorts the grass and shows the floor up to basicZ.
  void Awake() override;
  void OnDestroy() override;
  void Describe(engine::Fields& f) override;

  /// Replaces the running slide with one from the current boundary to z (never below basicZ).
  /// A target at or behind the boundary leaves it where it is.
  void Set(float z);
  /// The last index of tufts from grassIndex on whose world z is at most z (0 without tufts).
  int GetLimitGrassIndex(const std::vector<engine::Transform*>& array, float z) const;

 private:
  void SortGrass();
  void Setup();
  void SetOrigin(float z);
  engine::Routine SetAnimation(float z);
  engine::Routine GrassAnimation(engine::Transform* grassTR);
};

}  // namespace game
