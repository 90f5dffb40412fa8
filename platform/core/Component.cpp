/*
 * Turns enable changes into scene calls and ties routines to their component through the shared
 * scheduler.
 */
#include "platform/core/Component.h"

#include "platform/core/Scene.h"
#include "platform/routine/RoutineScheduler.h"

namespace engine {

void Component::SetEnabled(bool enable) {
  if (isEnabled == enable) return;
  isEnabled = enable;
  // On an inactive object the flag is just stored; the scene is not told.
  if (!owner->activeInHierarchy()) return;
  if (enable) {
    owner->scene().Enliven(*this);
  } else {
    owner->scene().Unliven(*this);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!isActiveAndEnabled()) return {};
  return RoutineScheduler::Get().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle& handle) {
  RoutineScheduler::Get().Stop(handle);
  // Emptied so the caller keeps no handle to the stopped routine.
  handle = {};
}

void Component::StopAllRoutines() { RoutineScheduler::Get().StopAll(*this); }

}  // namespace engine
