#pragma once
// A particle effect simulated on the CPU in every kind of run, so that game code and tests read
// the same isPlaying and particle counts a player would see.
//
// Particles are emitted at the object's position (within `radius`), moving along its forward
// (+z) inside a cone of `spread` degrees, and then live in world space: moving the effect does
// not drag particles already emitted. Speeds, sizes and the radius scale with the object's
// x scale. The particle array has a fixed capacity (maxParticles), filled once; when it is full
// a new particle takes the place of the oldest, so a replayed effect always shows its newest
// burst. Nothing is allocated while playing.
//
// An effect under a screen-space canvas plays on that canvas: its particles are drawn with the
// canvas's UI, over it, at their offset from the effect's object mapped through the object's UI
// placement (canvas units; speeds, sizes and gravity are then canvas units too), and it is left
// out of the world's particle batches. The canvas is looked up when the effect is enabled.
//
// Content: {"type": "ParticleEffect", "material": "Materials/Particle", "startSpeed": 6,
//   "startLifetime": 0.5, "burst": 12, "rate": 0, "spread": 30, "radius": 0, "gravity": 9,
//   "startColor": [0.7, 0, 0, 1], "endColor": [0.4, 0, 0, 0], "startSize": 0.25, "endSize": 0.1,
//   "looping": false, "duration": 0.2, "playOnAwake": false, "maxParticles": 32, "jitter": 0.3}
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/LiveList.h"

namespace engine {

class Canvas;
class Material;

class ParticleEffect : public Component {
 public:
  struct Particle {
    glm::vec3 position, velocity;
    float age, lifetime, size;
  };

  /// Speed of new particles, units per second.
  float startSpeed = 5;
  /// Seconds a new particle lives.
  float startLifetime = 1;
  /// Particles emitted at once by Play.
  int burst = 10;
  /// Particles per second while emitting.
  float rate = 0;
  /// Half-angle in degrees of the cone around forward that particles leave in (0: a line).
  float spread = 25;
  /// Particles start anywhere within this distance of the object.
  float radius = 0;
  /// Downward acceleration, units per second squared.
  float gravity = 0;
  glm::vec4 startColor{1}, endColor{1, 1, 1, 0};
  float startSize = 0.2f, endSize = 0.05f;
  /// A looping effect emits until stopped; otherwise it emits for `duration` seconds.
  bool looping = false;
  float duration = 1;
  bool playOnAwake = false;
  int maxParticles = 64;
  /// 0..1: how much speed, lifetime and size vary from one particle to the next.
  float jitter = 0.2f;
  /// Drawn with this material's colour times each particle's colour (nullptr: plain particles).
  const Material* material = nullptr;

  ParticleEffect();
  ~ParticleEffect() override;
  ParticleEffect(const ParticleEffect&) = delete;
  ParticleEffect& operator=(const ParticleEffect&) = delete;

  /// Starts (or restarts) emitting: the burst now, then `rate` per second.
  void Play();
  /// Stops emitting; particles already out live their lifetime, unless clear removes them too.
  void Stop(bool clear = false);
  /// Removes every particle.
  void Clear();
  /// True from Play until Stop, or for a non-looping effect until it has finished emitting and
  /// its last particle died.
  bool isPlaying() const { return playing; }
  bool isEmitting() const { return emitting; }
  int particleCount() const { return static_cast<int>(alive); }
  std::span<const Particle> particles() const { return {pool.data(), alive}; }
  /// The most particles the effect holds at once.
  size_t capacity() const { return pool.size(); }
  /// Colour of a particle at its age.
  glm::vec4 ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  /// Advances by dt seconds: moves and ages particles and emits. The render system calls this
  /// once per frame with the scaled frame time.
  void Simulate(float dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Describe(Fields& f) override;

  /// The screen-space canvas the effect plays on, or nullptr for an effect in the world.
  const Canvas* screenCanvas() const { return onCanvas; }

  /// Every live effect (the render system's input).
  static const std::vector<ParticleEffect*>& Live();

 private:
  void Emit(int count);
  void SizePool();
  float NextUnit();

  std::vector<Particle> pool;
  size_t alive = 0;
  bool playing = false, emitting = false;
  float elapsed = 0, emitCarry = 0;
  std::uint32_t rng = 0;
  const Canvas* onCanvas = nullptr;
  LiveSlot liveSlot;
};

}  // namespace engine
