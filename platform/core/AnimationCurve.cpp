/*
 * Evaluates a keyed curve by finding the two keys around a time and blending their values and
 * tangents; the search relies on SetKeys having sorted them.
 */
#include "platform/core/AnimationCurve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) { SetKeys(std::move(keys)); }

void AnimationCurve::SetKeys(std::vector<CurveKey> keys) {
  keyList = std::move(keys);
  // Stable, so keys sharing a time keep their given order.
  std::stable_sort(keyList.begin(), keyList.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float t) const {
  if (keyList.empty()) return 0;
  if (t <= keyList.front().time) return keyList.front().value;
  if (t >= keyList.back().time) return keyList.back().value;
  // The early returns leave t strictly between the end keys, so next has a key before it.
  auto next = std::upper_bound(keyList.begin(), keyList.end(), t, [](float x, const CurveKey& k) { return x < k.time; });
  const CurveKey& b = *next;
  const CurveKey& a = *(next - 1);
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  float s = (t - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are per unit of time, hence dt: Linear(0, 0, 2, 4) at 1 gives 0.5 + 2 - 0.5 = 2.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

}  // namespace engine
