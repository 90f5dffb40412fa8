#pragma once
// The engine clock. Read once per frame by everything, so all components and routines see one time.

namespace engine {

class Time {
 public:
  /// Scaled seconds of the current frame.
  static float deltaTime();
  /// Real seconds of the current frame, ignoring the time scale.
  static float unscaledDeltaTime();
  /// Length of one physics tick (0.02 s).
  static float fixedDeltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  /// Scaled seconds since the engine started.
  static double time();
  /// Real seconds since the engine started.
  static double unscaledTime();
  static long long frameCount();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);

  /// Engine side: advances the clock by one frame of realSeconds.
  static void BeginFrame(float realSeconds);
  /// Engine side: back to the state of a fresh engine.
  static void Reset();

 private:
  struct State {
    float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
    double time = 0, unscaledTime = 0;
    long long frameCount = 0;
    int targetFrameRate = 60;
  };
  static State state;
};

}  // namespace engine
