#pragma once
// An authored curve: keys with in and out tangents, cubic Hermite between keys, clamped to the
// first and last key's value outside them.
#include <vector>

namespace engine {

struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  /// Keys in any order; they are kept sorted by time.
  explicit AnimationCurve(std::vector<CurveKey> keys);

  /// The curve's value at time t. An empty curve gives 0.
  float Evaluate(float t) const;

  const std::vector<CurveKey>& keys() const { return keyList; }
  void SetKeys(std::vector<CurveKey> keys);

  /// A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);

 private:
  std::vector<CurveKey> keyList;
};

}  // namespace engine
