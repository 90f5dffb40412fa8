/*
 * Keeps the enabled listeners in order of enabling, so when the last one goes, the one before it
 * hears again.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// Live listeners, most recently enabled last.
std::vector<AudioListener*>& listeners() {
  static std::vector<AudioListener*> list;
  return list;
}
void Remove(AudioListener* l) {
  auto& list = listeners();
  list.erase(std::remove(list.begin(), list.end(), l), list.end());
}
}  // namespace

void AudioListener::OnEnable() {
  // Removing first keeps the list free of duplicates and moves a re-enabled listener to the end.
  Remove(this);
  listeners().push_back(this);
}

void AudioListener::OnDisable() { Remove(this); }

void AudioListener::OnDestroy() { Remove(this); }

AudioListener* AudioListener::current() { return listeners().empty() ? nullptr : listeners().back(); }

glm::vec3 AudioListener::ToListenerSpace(glm::vec3 world) {
  AudioListener* l = current();
  if (!l) return world;
  const Transform& t = l->transform();
  // With no rotation, a listener at z 5 hears a sound at z 7 as 2 ahead.
  return glm::inverse(t.rotation()) * (world - t.position());
}

}  // namespace engine
