/*
 * Works out how long a clip lasts and poses objects by handing each track the transform its path
 * leads to from the root.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>

#include "platform/assets/Fields.h"
#include "platform/core/Transform.h"

namespace engine {

void AnimationClip::Describe(Fields& f) { f("name", name)("loop", loop)("length", length)("tracks", tracks); }

float AnimationClip::Duration() const {
  // A positive length wins over later keys: 1 with a last key at 2 gives 1.
  if (length > 0) return length;
  float last = 0;
  for (const AnimationTrack& t : tracks) last = std::max(last, t.LastKeyTime());
  return last;
}

void AnimationClip::Sample(Transform& root, float time) const {
  for (const AnimationTrack& track : tracks) {
    Transform* target = track.path.empty() ? &root : root.Find(track.path);
    if (target) track.Apply(*target, time);
  }
}

}  // namespace engine
