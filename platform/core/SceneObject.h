#pragma once
// A node of the scene: name, tag, physics layer, active flag, a transform and its components.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Transform.h"

namespace engine {

class Component;
class Scene;

/// What the scene needs to know of a component's type: its execution order and which per-frame
/// hooks it overrides (the scene never visits a component for a hook it does not have).
struct ComponentTraits {
  enum Hook : std::uint8_t { Start = 1, Update = 2, FixedUpdate = 4, LateUpdate = 8 };
  int executionOrder = 0;
  std::uint8_t hooks = Start | Update | FixedUpdate | LateUpdate;
};

class SceneObject {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  /// Physics layer, 0 to 31.
  int layer = 0;
  Transform transform{*this};

  Scene& scene() const { return *owningScene; }

  bool activeSelf() const { return selfActive; }
  /// Active in the scene: this object and all its ancestors are active.
  bool activeInHierarchy() const;
  /// Activating runs Awake (the first time) and OnEnable of the components that become live;
  /// deactivating runs OnDisable and stops their routines.
  void SetActive(bool active);
  /// Sets the own active flag of an object still being built (the content loader): no hook runs;
  /// the build's Activate later wakes whatever is then active.
  void SetActiveUnawoken(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }
  bool destroyed() const { return destroyQueued; }

  /// Adds a component; on a live object it gets Awake and OnEnable at once and Start before its
  /// first Update.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component), TraitsOf<T>());
    return ref;
  }
  /// Adds a component built elsewhere (the content loader); no hook runs until Activate.
  Component& AddComponentUnawoken(std::unique_ptr<Component> component, ComponentTraits traits);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// The first T on this object or below it, depth first; inactive objects are searched only when
  /// includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform.Children())
      if (auto* t = child->sceneObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform; t; t = t->parent())
      if (auto* c = t->sceneObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
  /// Changes whenever a component joins or leaves the object, so that a list of some of its
  /// components kept elsewhere knows when to be made again.
  std::uint32_t componentsStamp() const { return componentsVersion; }

  template <class T>
  static ComponentTraits TraitsOf() {
    ComponentTraits traits;
    if constexpr (requires { T::ExecutionOrder; }) traits.executionOrder = T::ExecutionOrder;
    // A hook counts unless the type plainly inherits the empty one; a hook hidden by another
    // member of the same name, or not accessible here, counts (calling an empty hook is harmless).
    using Empty = void (Component::*)();
    if constexpr (requires { requires std::is_same_v<decltype(&T::Start), Empty>; }) traits.hooks &= ~ComponentTraits::Start;
    if constexpr (requires { requires std::is_same_v<decltype(&T::Update), Empty>; }) traits.hooks &= ~ComponentTraits::Update;
    if constexpr (requires { requires std::is_same_v<decltype(&T::FixedUpdate), Empty>; })
      traits.hooks &= ~ComponentTraits::FixedUpdate;
    if constexpr (requires { requires std::is_same_v<decltype(&T::LateUpdate), Empty>; })
      traits.hooks &= ~ComponentTraits::LateUpdate;
    return traits;
  }

 private:
  friend class Scene;
  friend class Transform;
  void Attach(std::unique_ptr<Component> component, ComponentTraits traits);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : transform.Children()) child->sceneObject().CollectInChildren(out, includeInactive);
  }

  Scene* owningScene;
  bool selfActive = true;
  bool destroyQueued = false;
  std::uint32_t componentsVersion = 0;
  std::vector<std::unique_ptr<Component>> components;
};

}  // namespace engine
