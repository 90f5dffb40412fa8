#pragma once
// The scene owns every object and runs the component lifecycle.
//
// Components are kept in one list ordered by (execution order, creation index); each phase walks
// it front to back, visiting only the components whose type has that phase's hook: beside the list
// each phase keeps the places of the entries with its hook, so a crowd of components without one
// costs that phase nothing. Components added during a phase join the list at the start of the next phase,
// and objects destroyed during a frame are removed at its end, so no phase walks a list that
// changes under it.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace engine {

class Scene {
 public:
  Scene() = default;
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// A new object at the root (or under parent), active, with no components.
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  /// Queues the object and its descendants for destruction at the end of the frame; it is
  /// deactivated at once.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);

  /// Runs Awake and OnEnable for every component below root that is live but not yet awoken,
  /// in execution order. Used after building objects whose components were added unawoken.
  void Activate(SceneObject& root);
  /// Activate for every root object together, so execution order holds across the whole scene.
  void ActivateAll();

  /// The first root object with that name, or a path of names below it.
  SceneObject* Find(std::string_view path) const;
  /// The first active object with that tag.
  SceneObject* FindWithTag(std::string_view tag) const;
  const std::vector<Transform*>& Roots() const { return rootTransforms; }
  size_t ObjectCount() const { return objects.size(); }

  /// Start for every live component that has not started (a no-op when none became live since the
  /// last call).
  void RunStarts();
  void RunUpdates();
  void RunFixedUpdates();
  void RunLateUpdates();
  /// Removes what was destroyed during the frame.
  void FlushDestroyed();
  /// Destroys everything (scene unload): OnDisable and OnDestroy for every awoken component.
  void Clear();

  /// Every live component in phase order (for systems that dispatch to components).
  template <class F>
  void ForEachLive(F&& fn) {
    MergePending();
    for (size_t i = 0; i < ordered.size(); ++i)
      if (Component* c = ordered[i].component; c->live) fn(*c);
  }

 private:
  friend class SceneObject;
  friend class Transform;
  friend class Component;

  void Register(Component& component);
  void MergePending();
  void HierarchyActivityChanged(SceneObject& object, bool wasActive);
  void CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out);
  /// Awake and OnEnable, in phase order, for componentScratch from first on, which it then drops.
  void Enliven(size_t first);
  void Enliven(Component& component);
  void Unliven(SceneObject& object);
  void Unliven(Component& component);
  template <class Hook>
  void RunPhase(Hook hook, int phase);
  /// Lists again, for each ticking phase, the entries whose type has its hook.
  void RelistPhases();

  struct Entry {
    Component* component;
    /// The type's hooks (ComponentTraits::Hook), and Ticking while the component is live and
    /// started, so that a phase skips the rest without visiting them.
    std::uint8_t hooks;
  };
  static constexpr std::uint8_t Ticking = 1u << 7;
  static std::uint8_t EntryBits(const Component& component);
  /// Writes the component's Ticking bit into its entry (once it has one).
  void Retick(const Component& component);
  /// Gives the entries from first on their places.
  void Reindex(size_t first);
  /// The hooks of Update, FixedUpdate and LateUpdate, in the order of phaseEntries.
  static constexpr std::array<std::uint8_t, 3> PhaseHooks = {ComponentTraits::Update, ComponentTraits::FixedUpdate,
                                                             ComponentTraits::LateUpdate};
  /// Puts a component that became live before its Start on the waiting heap.
  void AwaitStart(Component& component);

  std::vector<std::unique_ptr<SceneObject>> objects;
  std::vector<Transform*> rootTransforms;
  std::vector<Entry> ordered;
  /// For each of PhaseHooks, the places in ordered of the entries that have that hook, in order.
  std::array<std::vector<std::uint32_t>, PhaseHooks.size()> phaseEntries;
  std::vector<Component*> pending;
  /// Components that became live before their Start, as a heap with the first in phase order on
  /// top (an entry may since have started, gone unlive or come twice): a Start pass visits these,
  /// not the whole list, and costs nothing when nothing became live since the last one.
  std::vector<Component*> waitingStart;
  /// Entries a Start pass leaves for the next one.
  std::vector<Component*> deferredStart;
  std::vector<SceneObject*> destroyQueue;
  std::vector<Component*> componentDestroyQueue;
  long long nextSequence = 0;
  // Working lists of Activate, Unliven and Enliven, kept so that steady play allocates nothing.
  // Each is a stack of runs: a call appends its run after those of the calls it is nested in (an
  // OnEnable may activate another object) and cuts the list back to where its run began.
  std::vector<SceneObject*> subtreeScratch;
  std::vector<Component*> componentScratch;
};

}  // namespace engine
