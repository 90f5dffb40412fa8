#pragma once
// Base of every behaviour on a scene object. Every hook is optional; the scene calls them in the
// documented frame order (see Engine.h) and only while the component is live: enabled and on an
// object that is active in the scene.
#include <string_view>

#include "platform/core/SceneObject.h"
#include "platform/routine/Routine.h"

namespace engine {

class Fields;
class Collider;

class Component : public RoutineOwner {
 public:
  virtual ~Component() = default;

  /// Once, when the object is first active in the scene (creation, or first activation).
  virtual void Awake() {}
  /// Each time the component becomes live.
  virtual void OnEnable() {}
  /// Once, before the first Update, after every Awake of the same scene load.
  virtual void Start() {}
  /// Every frame.
  virtual void Update() {}
  /// Every physics tick, before the physics step.
  virtual void FixedUpdate() {}
  /// Every frame, after every Update and the frame's routine steps.
  virtual void LateUpdate() {}
  /// A trigger overlap with other began (after the physics step).
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  /// A trigger overlap with other ended.
  virtual void OnTriggerExit(Collider& /*other*/) {}
  /// Each time the component stops being live; its routines are stopped just before.
  virtual void OnDisable() {}
  /// When the component or its object is destroyed (explicitly or by a scene unload).
  virtual void OnDestroy() {}

  /// The authored fields, for loading, checking and error messages.
  virtual void Describe(Fields& /*fields*/) {}

  SceneObject& sceneObject() const { return *owner; }
  Transform& transform() const { return owner->transform; }

  bool enabled() const { return isEnabled; }
  void SetEnabled(bool enabled);
  /// Enabled and on an object active in the scene.
  bool isActiveAndEnabled() const { return isEnabled && owner->activeInHierarchy(); }

  /// Runs routine's first step now and keeps it running until it ends or is stopped. The routine
  /// belongs to this component. Starting on a component that is not live returns an empty handle.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  template <class T>
  T* GetComponent() const {
    return owner->GetComponent<T>();
  }

  int executionOrder() const { return order; }
  long long creationIndex() const { return sequence; }

 private:
  friend class SceneObject;
  friend class Scene;
  SceneObject* owner = nullptr;
  bool isEnabled = true;
  bool awoken = false;
  bool live = false;
  bool started = false;
  bool destroyQueued = false;
  int order = 0;
  std::uint8_t hooks = 0;
  long long sequence = 0;
  /// Its place in the scene's phase list; -1 until it joins the list.
  std::int32_t entry = -1;
};

}  // namespace engine
