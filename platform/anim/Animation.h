#pragma once
// Plays named clips on an object and the objects below it, one at a time, with a queue.
//
// Play starts a clip from its beginning and drops the queue; PlayQueued starts it at once when
// nothing plays, otherwise when everything before it has finished. A looping clip never finishes
// by itself, so a clip queued behind it waits for Play or Stop. Time is the scaled game time;
// clips are sampled once per frame, late, the first time at their start.
//
// Content: {"type": "Animation", "clip": "Pulse", "playAutomatically": true, "clips": [ ... ]}
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"

namespace engine {

class Animation : public Component {
 public:
  std::vector<AnimationClip> clips;
  /// The clip played when the component becomes live, if playAutomatically.
  std::string clip;
  bool playAutomatically = false;

  /// Plays the named clip from its start, dropping whatever plays or waits; false (and nothing
  /// changes) when there is no clip of that name.
  bool Play(std::string_view name);
  /// Plays the named clip after the current and earlier queued ones; false when unknown.
  bool PlayQueued(std::string_view name);
  /// Stops playing and empties the queue; the objects keep their current pose.
  void Stop();
  bool IsPlaying() const { return playing >= 0; }
  bool IsPlaying(std::string_view name) const;
  /// The playing clip's time, seconds from its start (or 0).
  float time() const { return playing >= 0 ? clipTime : 0; }
  /// Clips waiting behind the current one.
  size_t queuedCount() const { return queue.size(); }
  /// The clip of that name, or nullptr.
  const AnimationClip* GetClip(std::string_view name) const;
  void AddClip(AnimationClip clip);

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void Describe(Fields& f) override;

 private:
  int IndexOf(std::string_view name) const;
  void Start(int index);

  int playing = -1;
  float clipTime = 0;
  bool fresh = false;
  std::vector<int> queue;
};

}  // namespace engine
