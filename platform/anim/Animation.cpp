/*
 * Plays one clip at a time and keeps the clips that wait behind it. The playing clip and the queue
 * are held as indices into clips, with -1 for nothing playing, so clips must not shrink or be
 * reordered while either is in use. Play and PlayQueued only set this state; LateUpdate moves the
 * time on, poses the objects and takes the next clip from the queue.
 */
#include "platform/anim/Animation.h"

#include "platform/assets/Fields.h"
#include "platform/core/Time.h"

namespace engine {

void Animation::Describe(Fields& f) { f("clips", clips)("clip", clip)("playAutomatically", playAutomatically); }

int Animation::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) return static_cast<int>(i);
  return -1;
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
  int i = IndexOf(name);
  return i >= 0 ? &clips[static_cast<size_t>(i)] : nullptr;
}

// A clip of the same name is replaced in its place, so indices already playing or queued stay
// right and now mean the new clip.
void Animation::AddClip(AnimationClip newClip) {
  if (int i = IndexOf(newClip.name); i >= 0)
    clips[static_cast<size_t>(i)] = std::move(newClip);
  else
    clips.push_back(std::move(newClip));
}

bool Animation::IsPlaying(std::string_view name) const {
  return playing >= 0 && clips[static_cast<size_t>(playing)].name == name;
}

void Animation::Start(int index) {
  playing = index;
  clipTime = 0;
  fresh = true;
}

bool Animation::Play(std::string_view name) {
  int i = IndexOf(name);
  if (i < 0) return false;
  queue.clear();
  Start(i);
  return true;
}

bool Animation::PlayQueued(std::string_view name) {
  int i = IndexOf(name);
  if (i < 0) return false;
  if (playing < 0)
    Start(i);
  else
    queue.push_back(i);
  return true;
}

void Animation::Stop() {
  playing = -1;
  queue.clear();
}

void Animation::OnEnable() {
  if (playAutomatically && !clip.empty()) Play(clip);
}

void Animation::OnDisable() { Stop(); }

void Animation::LateUpdate() {
  if (playing < 0) return;
  if (fresh) {
    fresh = false;
  } else {
    // Skipped in a clip's first frame, so that its pose at time 0 is shown.
    clipTime += Time::deltaTime();
  }
  const AnimationClip& current = clips[static_cast<size_t>(playing)];
  float duration = current.Duration();
  if (current.loop) {
    // Takes off whole passes at once: at 2.5 seconds into a 1 second clip, 2 are removed and 0.5
    // remains.
    if (duration > 0 && clipTime >= duration) clipTime -= duration * static_cast<float>(static_cast<int>(clipTime / duration));
    current.Sample(transform(), clipTime);
    return;
  }
  if (clipTime < duration) {
    current.Sample(transform(), clipTime);
    return;
  }
  // The clip ends on its last pose; the next queued one starts from its beginning next frame.
  current.Sample(transform(), duration);
  playing = -1;
  if (!queue.empty()) {
    Start(queue.front());
    queue.erase(queue.begin());
  }
}

}  // namespace engine
