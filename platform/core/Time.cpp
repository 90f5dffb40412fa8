/*
 * Keeps one shared clock state that the getters read and BeginFrame advances.
 */
#include "platform/core/Time.h"

namespace engine {

Time::State Time::state;

float Time::deltaTime() { return state.deltaTime; }
float Time::unscaledDeltaTime() { return state.unscaledDeltaTime; }
float Time::fixedDeltaTime() { return 0.02f; }
float Time::timeScale() { return state.timeScale; }
void Time::SetTimeScale(float scale) { state.timeScale = scale < 0 ? 0 : scale; }
double Time::time() { return state.time; }
double Time::unscaledTime() { return state.unscaledTime; }
long long Time::frameCount() { return state.frameCount; }
int Time::targetFrameRate() { return state.targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { state.targetFrameRate = fps; }

void Time::BeginFrame(float realSeconds) {
  state.unscaledDeltaTime = realSeconds;
  // A new time scale reaches deltaTime only here: at 0.5, a real 0.02 s adds 0.01 to time and 0.02
  // to unscaledTime.
  state.deltaTime = realSeconds * state.timeScale;
  state.unscaledTime += realSeconds;
  state.time += state.deltaTime;
  ++state.frameCount;
}

// Also puts the time scale back to 1 and the target frame rate to 60.
void Time::Reset() { state = State{}; }

}  // namespace engine
