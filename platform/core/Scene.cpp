#include "platform/core/Scene.h"

#include <algorithm>
#include <cassert>

#include "platform/routine/RoutineScheduler.h"

namespace engine {

namespace {
bool PhaseOrder(const Component* a, const Component* b) {
  if (a->executionOrder() != b->executionOrder()) return a->executionOrder() < b->executionOrder();
  return a->creationIndex() < b->creationIndex();
}
/// The heap order of the components waiting to start: the first in phase order on top.
bool LaterInPhase(const Component* a, const Component* b) { return PhaseOrder(b, a); }
}  // namespace

Scene::~Scene() { Clear(); }

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
  objects.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject& object = *objects.back();
  rootTransforms.push_back(&object.transform);
  if (parent) object.transform.SetParent(parent, false);
  return object;
}

void Scene::Register(Component& component) {
  component.sequence = nextSequence++;
  pending.push_back(&component);
}

void Scene::AwaitStart(Component& component) {
  waitingStart.push_back(&component);
  std::push_heap(waitingStart.begin(), waitingStart.end(), LaterInPhase);
}

void Scene::MergePending() {
  std::erase(pending, nullptr);
  if (pending.empty()) return;
  std::sort(pending.begin(), pending.end(), PhaseOrder);
  size_t middle = ordered.size();
  for (Component* c : pending) ordered.push_back({c, EntryBits(*c)});
  pending.clear();
  auto inPhase = [](const Entry& a, const Entry& b) { return PhaseOrder(a.component, b.component); };
  // Only the entries from where the first new one lands move.
  auto from = std::upper_bound(ordered.begin(), ordered.begin() + static_cast<std::ptrdiff_t>(middle), ordered[middle], inPhase);
  std::inplace_merge(from, ordered.begin() + static_cast<std::ptrdiff_t>(middle), ordered.end(), inPhase);
  Reindex(static_cast<size_t>(from - ordered.begin()));
  RelistPhases();
}

void Scene::RelistPhases() {
  for (size_t p = 0; p < PhaseHooks.size(); ++p) {
    phaseEntries[p].clear();
    for (size_t i = 0; i < ordered.size(); ++i)
      if (ordered[i].hooks & PhaseHooks[p]) phaseEntries[p].push_back(static_cast<std::uint32_t>(i));
  }
}

std::uint8_t Scene::EntryBits(const Component& c) {
  return static_cast<std::uint8_t>(c.hooks | (c.live && c.started ? Ticking : 0));
}

void Scene::Retick(const Component& c) {
  if (c.entry >= 0) ordered[static_cast<size_t>(c.entry)].hooks = EntryBits(c);
}

void Scene::Reindex(size_t first) {
  for (size_t i = first; i < ordered.size(); ++i) ordered[i].component->entry = static_cast<std::int32_t>(i);
}

void Scene::CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out) {
  out.push_back(&object);
  for (Transform* child : object.transform.Children()) CollectSubtree(child->sceneObject(), out);
}

void Scene::Enliven(size_t first) {
  // Creation indices are unique, so this order is total and a plain sort keeps to it.
  const size_t end = componentScratch.size();
  std::sort(componentScratch.begin() + static_cast<std::ptrdiff_t>(first), componentScratch.end(), PhaseOrder);
  // Indices, not iterators: a hook may enliven more, which appends to the list and may move it.
  for (size_t k = first; k < end; ++k) {
    Component* c = componentScratch[k];
    if (c->destroyQueued || !c->owner->activeInHierarchy()) continue;
    if (!c->awoken) {
      c->awoken = true;
      c->Awake();
    }
    if (c->isEnabled && !c->live && !c->destroyQueued && c->owner->activeInHierarchy()) {
      c->live = true;
      Retick(*c);
      if (!c->started) AwaitStart(*c);
      c->OnEnable();
    }
  }
  componentScratch.resize(first);
}

void Scene::Enliven(Component& component) {
  const size_t first = componentScratch.size();
  componentScratch.push_back(&component);
  Enliven(first);
}

void Scene::Unliven(Component& c) {
  // A component that is not live yet may own routines too: those its Awake started before its
  // object went inactive in the same activation.
  c.StopAllRoutines();
  if (!c.live) return;
  c.live = false;
  Retick(c);
  c.OnDisable();
}

void Scene::Unliven(SceneObject& object) {
  const size_t first = subtreeScratch.size();
  CollectSubtree(object, subtreeScratch);
  const size_t end = subtreeScratch.size();
  for (size_t k = first; k < end; ++k) {
    SceneObject* o = subtreeScratch[k];
    for (size_t i = 0; i < o->components.size(); ++i) Unliven(*o->components[i]);
  }
  subtreeScratch.resize(first);
}

void Scene::Activate(SceneObject& root) {
  const size_t firstObject = subtreeScratch.size();
  CollectSubtree(root, subtreeScratch);
  const size_t first = componentScratch.size();
  for (size_t k = firstObject; k < subtreeScratch.size(); ++k)
    if (SceneObject* o = subtreeScratch[k]; o->activeInHierarchy())
      for (auto& c : o->components) componentScratch.push_back(c.get());
  subtreeScratch.resize(firstObject);
  Enliven(first);
}

void Scene::ActivateAll() {
  const size_t first = componentScratch.size();
  for (auto& o : objects)
    if (o->activeInHierarchy())
      for (auto& c : o->components) componentScratch.push_back(c.get());
  Enliven(first);
}

void Scene::HierarchyActivityChanged(SceneObject& object, bool wasActive) {
  bool now = object.activeInHierarchy();
  if (now == wasActive) return;
  if (now)
    Activate(object);
  else
    Unliven(object);
}

void Scene::Destroy(SceneObject& object) {
  if (object.destroyQueued) return;
  bool wasActive = object.activeInHierarchy();
  object.destroyQueued = true;
  destroyQueue.push_back(&object);
  if (wasActive) Unliven(object);
}

void Scene::Destroy(Component& component) {
  if (component.destroyQueued) return;
  Unliven(component);
  component.destroyQueued = true;
  componentDestroyQueue.push_back(&component);
}

template <class Hook>
void Scene::RunPhase(Hook hook, int phase) {
  MergePending();
  // By place: a hook that makes the scene merge its newcomers (ForEachLive) relists the phase,
  // and the entries it lists stay where they were.
  const auto& entries = phaseEntries[static_cast<size_t>(phase)];
  const size_t count = entries.size();
  // The components lie scattered over the heap: each is fetched a few calls before its own.
  constexpr size_t FetchAhead = 4;
  for (size_t k = 0; k < count; ++k) {
    if (k + FetchAhead < count) __builtin_prefetch(ordered[entries[k + FetchAhead]].component);
    const Entry& e = ordered[entries[k]];
    if (e.hooks & Ticking) (e.component->*hook)();
  }
}

void Scene::RunStarts() {
  if (waitingStart.empty()) return;
  MergePending();
  // As one walk of the phase list would start them: in phase order, each live component that was
  // on the list when the walk began and that the walk has not passed yet. One that joins the scene
  // during the walk, or comes alive behind it, waits for the next pass.
  const long long joinedDuring = nextSequence;
  const Component* passed = nullptr;
  while (!waitingStart.empty()) {
    std::pop_heap(waitingStart.begin(), waitingStart.end(), LaterInPhase);
    Component* c = waitingStart.back();
    waitingStart.pop_back();
    if (c->started || !c->live) continue;
    if (c->creationIndex() >= joinedDuring || (passed && PhaseOrder(c, passed))) {
      deferredStart.push_back(c);
      continue;
    }
    passed = c;
    c->started = true;
    Retick(*c);
    if (c->hooks & ComponentTraits::Start) c->Start();
  }
  for (Component* c : deferredStart) AwaitStart(*c);
  deferredStart.clear();
}

void Scene::RunUpdates() { RunPhase(&Component::Update, 0); }
void Scene::RunFixedUpdates() { RunPhase(&Component::FixedUpdate, 1); }
void Scene::RunLateUpdates() { RunPhase(&Component::LateUpdate, 2); }

void Scene::FlushDestroyed() {
  if (destroyQueue.empty() && componentDestroyQueue.empty()) return;
  // OnDestroy may destroy more; keep going until nothing is queued.
  std::vector<SceneObject*> doomed;
  std::vector<Component*> doomedComponents;
  while (!destroyQueue.empty() || !componentDestroyQueue.empty()) {
    auto roots = std::move(destroyQueue);
    destroyQueue.clear();
    for (SceneObject* root : roots) {
      std::vector<SceneObject*> subtree;
      CollectSubtree(*root, subtree);
      for (SceneObject* o : subtree) {
        o->destroyQueued = true;
        for (auto& c : o->components) {
          c->destroyQueued = true;
          if (c->awoken) c->OnDestroy();
          doomedComponents.push_back(c.get());
        }
      }
      doomed.push_back(root);
    }
    auto components = std::move(componentDestroyQueue);
    componentDestroyQueue.clear();
    for (Component* c : components) {
      if (c->awoken) c->OnDestroy();
      doomedComponents.push_back(c);
    }
  }
  std::sort(doomedComponents.begin(), doomedComponents.end());
  auto isDoomed = [&](Component* c) { return c && std::binary_search(doomedComponents.begin(), doomedComponents.end(), c); };
  std::erase_if(ordered, [&](const Entry& e) { return isDoomed(e.component); });
  Reindex(0);
  RelistPhases();
  std::erase_if(pending, isDoomed);
  if (std::erase_if(waitingStart, isDoomed)) std::make_heap(waitingStart.begin(), waitingStart.end(), LaterInPhase);
  for (Component* c : doomedComponents) {
    if (c->owner->destroyQueued) continue;  // goes with its object
    SceneObject& owner = *c->owner;
    std::erase_if(owner.components, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
    ++owner.componentsVersion;
  }
  for (SceneObject* root : doomed) {
    auto& siblings = root->transform.Siblings();
    std::erase(siblings, &root->transform);
    if (Transform* parent = root->transform.parentTR) --parent->childTotal;
    root->transform.parentTR = nullptr;
  }
  std::erase_if(objects, [](const std::unique_ptr<SceneObject>& o) { return o->destroyQueued; });
}

void Scene::Clear() {
  for (auto& o : objects)
    for (auto& c : o->components) Unliven(*c);
  for (auto& o : objects)
    for (auto& c : o->components)
      if (c->awoken && !c->destroyQueued) {
        c->destroyQueued = true;
        c->OnDestroy();
      }
  RoutineScheduler::Get().StopEverything();
  ordered.clear();
  RelistPhases();
  pending.clear();
  waitingStart.clear();
  destroyQueue.clear();
  componentDestroyQueue.clear();
  rootTransforms.clear();
  objects.clear();
}

SceneObject* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (Transform* root : rootTransforms) {
    if (root->sceneObject().name != first) continue;
    if (slash == std::string_view::npos) return &root->sceneObject();
    if (Transform* t = root->Find(path.substr(slash + 1))) return &t->sceneObject();
  }
  return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
  for (auto& o : objects)
    if (o->tag == tag && o->activeInHierarchy()) return o.get();
  return nullptr;
}

}  // namespace engine
