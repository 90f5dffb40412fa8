#pragma once
// A named clip of an Animation component: tracks of keyed curves, a length and whether it loops.
//
// Content: {"name": "Pulse", "loop": true, "length": 1, "tracks": [ ...AnimationTrack... ]}
// A length of 0 (the default) means the last key of any track.
#include <string>
#include <vector>

#include "platform/anim/AnimationTrack.h"

namespace engine {

class Transform;

struct AnimationClip {
  std::string name;
  bool loop = false;
  float length = 0;
  std::vector<AnimationTrack> tracks;

  /// Seconds one pass of the clip takes.
  float Duration() const;
  /// Poses the objects below root at time seconds into the clip; tracks whose object is missing
  /// are skipped.
  void Sample(Transform& root, float time) const;
  void Describe(Fields& f);
};

}  // namespace engine
