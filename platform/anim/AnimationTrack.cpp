/*
 * Applies one track's curves to a transform. The present value is read first, keyed curves replace
 * parts of it, and the result is written back to the same property.
 */
#include "platform/anim/AnimationTrack.h"

#include <algorithm>

#include "platform/assets/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace engine {

void AnimationTrack::Describe(Fields& f) { f("path", path)("property", property)("x", x)("y", y)("z", z)("all", all); }

float AnimationTrack::LastKeyTime() const {
  float last = 0;
  // The last key of a curve counts as its latest, so keys must be in time order; a track with no
  // keys gives 0.
  for (const AnimationCurve* c : {&x, &y, &z, &all})
    if (!c->keys().empty()) last = std::max(last, c->keys().back().time);
  return last;
}

void AnimationTrack::Apply(Transform& target, float time) const {
  glm::vec3 value = property == AnimatedProperty::Position   ? target.localPosition
                    : property == AnimatedProperty::Rotation ? ToEulerDegrees(target.localRotation)
                                                             : target.localScale;
  if (!all.keys().empty()) value = glm::vec3(all.Evaluate(time));
  // Runs after the shared curve, so an axis with its own keys overrides it: 2 from all and 5 from
  // y give (2, 5, 2).
  const AnimationCurve* axes[3] = {&x, &y, &z};
  for (int i = 0; i < 3; ++i)
    if (!axes[i]->keys().empty()) value[i] = axes[i]->Evaluate(time);
  switch (property) {
    case AnimatedProperty::Position:
      target.localPosition = value;
      break;
    case AnimatedProperty::Rotation:
      target.localRotation = EulerDegrees(value);
      break;
    case AnimatedProperty::Scale:
      target.localScale = value;
      break;
  }
}

}  // namespace engine
