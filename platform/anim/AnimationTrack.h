#pragma once
// One animated property of one object in a clip: keyed curves over the clip's time for the x, y
// and z of the object's local position, rotation (Euler degrees) or scale. An axis whose curve has
// no keys keeps whatever value it has; `all` (when keyed) drives the three axes together, which
// suits a uniform scale pulse.
//
// Content: {"path": "Ring", "property": "scale", "all": [[0, 1], [0.5, 1.2], [1, 1]]}
//          {"property": "position", "y": [[0, 0], [1, 2]]}
#include <string>
#include <utility>
#include <vector>

#include "platform/core/AnimationCurve.h"

namespace engine {

class Fields;
class Transform;

enum class AnimatedProperty { Position, Rotation, Scale };

inline auto EnumNames(AnimatedProperty) {
  return std::vector<std::pair<AnimatedProperty, std::string>>{
      {AnimatedProperty::Position, "position"}, {AnimatedProperty::Rotation, "rotation"}, {AnimatedProperty::Scale, "scale"}};
}

struct AnimationTrack {
  /// The animated object: a path of names below the animation's object ("" is the object itself).
  std::string path;
  AnimatedProperty property = AnimatedProperty::Scale;
  AnimationCurve x, y, z, all;

  /// The last key time of any of the curves.
  float LastKeyTime() const;
  /// Writes the curves' values at time into target.
  void Apply(Transform& target, float time) const;
  void Describe(Fields& f);
};

}  // namespace engine
