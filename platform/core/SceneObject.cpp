/*
 * Keeps a scene object's active flag and component list, and reports changes to the owning scene.
 * Both ways of adding a component meet in AddComponentUnawoken; Attach then has the scene wake it
 * if the object is active in the hierarchy.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string objectName) : name(std::move(objectName)), owningScene(&scene) {}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
  // One inactive or destroy-queued ancestor is enough to make the object inactive, whatever its
  // own flag says.
  for (const Transform* t = &transform; t; t = t->parent())
    if (!t->sceneObject().selfActive || t->sceneObject().destroyQueued) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (selfActive == active) return;
  // Must be read before the flag changes, since activeInHierarchy looks at selfActive.
  bool wasActive = activeInHierarchy();
  selfActive = active;
  owningScene->HierarchyActivityChanged(*this, wasActive);
}

void SceneObject::SetActiveUnawoken(bool active) {
  assert(std::none_of(components.begin(), components.end(), [](const auto& c) { return c->awoken; }) &&
         "only an object whose components have not woken may change its flag without hooks");
  selfActive = active;
}

void SceneObject::Attach(std::unique_ptr<Component> component, ComponentTraits traits) {
  Component& c = AddComponentUnawoken(std::move(component), traits);
  if (activeInHierarchy()) {
    owningScene->Enliven(c);
  }
}

Component& SceneObject::AddComponentUnawoken(std::unique_ptr<Component> component, ComponentTraits traits) {
  Component& c = *component;
  // Owner, order and hooks are set before Register hands the component to the scene.
  c.owner = this;
  c.order = traits.executionOrder;
  c.hooks = traits.hooks;
  components.push_back(std::move(component));
  ++componentsVersion;
  owningScene->Register(c);
  return c;
}

}  // namespace engine
