#include "platform/ui/UISystem.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace engine {

namespace {

// The nearest live handler of kind H on object or its ancestors.
template <class H>
H* FindHandler(const SceneObject& object) {
  for (const Transform* t = &object.transform; t; t = t->parent())
    for (auto& c : t->sceneObject().Components())
      if (auto* h = dynamic_cast<H*>(c.get()); h && c->isActiveAndEnabled()) return h;
  return nullptr;
}

template <class H>
bool IsLive(H* handler) {
  auto* c = dynamic_cast<Component*>(handler);
  return c && c->isActiveAndEnabled();
}

int Depth(const Transform* t) {
  int d = 0;
  for (; t->parent(); t = t->parent()) ++d;
  return d;
}

// Whether a comes before b in a depth-first walk of the scene (an ancestor before its descendants).
bool HierarchyBefore(const Transform* a, const Transform* b) {
  int da = Depth(a), db = Depth(b);
  for (; da > db; --da) {
    if (a->parent() == b) return false;
    a = a->parent();
  }
  for (; db > da; --db) {
    if (b->parent() == a) return true;
    b = b->parent();
  }
  if (a == b) return false;
  while (a->parent() != b->parent()) {
    a = a->parent();
    b = b->parent();
  }
  return a->GetSiblingIndex() < b->GetSiblingIndex();
}

}  // namespace

UISystem* UISystem::Current() { return Engine::Exists() ? Engine::Current().GetSystem<UISystem>() : nullptr; }

void UISystem::DeliverInput() {
  for (const PointerInput& input : PointerQueue::Take()) Route(input);
}

void UISystem::SceneUnloading() {
  presses.clear();
  PointerQueue::ForgetPresses();
}

void UISystem::Route(const PointerInput& input) {
  switch (input.kind) {
    case PointerInput::Kind::Down:
      // A press whose release was lost ends quietly before the new one.
      if (FindPress(input.pointerId)) Up(input, false);
      Down(input);
      break;
    case PointerInput::Kind::Move:
      Move(input);
      break;
    case PointerInput::Kind::Up:
      Up(input, true);
      break;
  }
}

UISystem::Press* UISystem::FindPress(int pointerId) {
  for (auto& p : presses)
    if (p.pointerId == pointerId) return &p;
  return nullptr;
}

void UISystem::Down(const PointerInput& input) {
  Graphic* hit = Raycast(input.position);
  if (!hit) return;
  presses.push_back({input.pointerId, hit, input.position, input.position});
  PointerEventData data{input.position, input.position, {0, 0}, input.pointerId, &hit->sceneObject()};
  if (auto* handler = FindHandler<IPointerDownHandler>(hit->sceneObject())) handler->OnPointerDown(data);
}

void UISystem::Move(const PointerInput& input) {
  Press* press = FindPress(input.pointerId);
  if (!press) return;
  if (!press->hit->isActiveAndEnabled()) {
    // The pressed element went away: the rest of its gesture reaches nothing.
    std::erase_if(presses, [&](const Press& p) { return p.pointerId == input.pointerId; });
    return;
  }
  PointerEventData data{input.position, press->pressPosition, input.position - press->lastPosition, input.pointerId,
                        &press->hit->sceneObject()};
  press->lastPosition = input.position;
  if (auto* handler = FindHandler<IDragHandler>(press->hit->sceneObject())) handler->OnDrag(data);
}

void UISystem::Up(const PointerInput& input, bool allowClick) {
  Press* found = FindPress(input.pointerId);
  if (!found) return;
  Press press = *found;
  std::erase_if(presses, [&](const Press& p) { return p.pointerId == input.pointerId; });
  if (!press.hit->isActiveAndEnabled()) return;
  SceneObject& pressed = press.hit->sceneObject();
  // Where the release lands is decided before any handler runs, so an up handler that hides
  // things cannot change whether the release counts as a click.
  auto* click = allowClick ? FindHandler<IPointerClickHandler>(pressed) : nullptr;
  if (click) {
    Graphic* over = Raycast(input.position);
    if (!over || FindHandler<IPointerClickHandler>(over->sceneObject()) != click) click = nullptr;
  }
  PointerEventData data{input.position, press.pressPosition, input.position - press.lastPosition, input.pointerId, &pressed};
  if (auto* handler = FindHandler<IPointerUpHandler>(pressed)) handler->OnPointerUp(data);
  if (click && IsLive(click)) click->OnPointerClick(data);
}

void UISystem::Forget(const Graphic& graphic) {
  std::erase_if(presses, [&](const Press& p) { return p.hit == &graphic; });
}

const std::vector<UIDrawItem>& UISystem::CollectDrawList() {
  drawList.clear();
  // Every graphic is drawn at most once, so a window shown for the first time mid-game finds
  // its room already there.
  drawList.reserve(Graphic::Count());
  canvasOrder.clear();
  // Room for every canvas there is, so more of them showing at once takes nothing from the heap.
  canvasOrder.reserve(Canvas::All().capacity());
  for (const Canvas* c : Canvas::All()) {
    if (!c->isActiveAndEnabled() || !IsRoot(*c)) continue;
    CanvasPlace place{c, Depth(&c->transform()), {}};
    if (place.depth < PathRoom) {
      int level = place.depth;
      for (const Transform* t = &c->transform(); t; t = t->parent())
        place.path[static_cast<size_t>(level--)] = t->GetSiblingIndex();
    }
    canvasOrder.push_back(place);
  }
  // Sorting order, then hierarchy order, is a strict order of distinct canvases, so std::sort
  // gives the stable result without stable_sort's temporary buffer (an allocation every frame).
  std::sort(canvasOrder.begin(), canvasOrder.end(), DrawsBefore);
  for (const CanvasPlace& place : canvasOrder) Collect(*place.canvas, place.canvas->sceneObject(), place.canvas->RootPlacement());
  return drawList;
}

bool UISystem::DrawsBefore(const CanvasPlace& a, const CanvasPlace& b) {
  if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
  if (a.depth >= PathRoom || b.depth >= PathRoom) return HierarchyBefore(&a.canvas->transform(), &b.canvas->transform());
  // Depth-first order: an ancestor's path is a prefix of its descendants', and comes first.
  return std::lexicographical_compare(a.path.begin(), a.path.begin() + a.depth + 1, b.path.begin(), b.path.begin() + b.depth + 1);
}

void UISystem::Collect(const Canvas& canvas, const SceneObject& object, const UIPlacement& placement) {
  for (auto& component : object.Components()) {
    if (!RoleOf(*component).graphic) continue;
    const auto& graphic = static_cast<const Graphic&>(*component);
    if (!graphic.enabled()) continue;
    UIDrawItem item;
    item.graphic = &graphic;
    item.canvas = &canvas;
    item.placement = placement;
    item.corners = RectTransform::CornersOf(placement);
    item.unitScale = placement.scale * canvas.scaleFactor();
    item.color = graphic.displayColor();
    drawList.push_back(item);
  }
  for (const Transform* child : object.transform.Children()) {
    const SceneObject& below = child->sceneObject();
    if (below.activeSelf()) Collect(canvas, below, placement.Child(below, LayoutOf(below)));
  }
}

const UISystem::TypeRole& UISystem::RoleOf(const Component& component) {
  const std::type_info* type = &typeid(component);
  // type_info objects lie at least a pointer apart: the bits above the alignment pick the place.
  TypeRole& role = typeRoles[(reinterpret_cast<std::uintptr_t>(type) / alignof(std::type_info)) % TypeRoleSlots];
  if (role.type != type)
    role = {type, dynamic_cast<const Graphic*>(&component) != nullptr, dynamic_cast<const RectTransform*>(&component) != nullptr,
            dynamic_cast<const Canvas*>(&component) != nullptr};
  return role;
}

bool UISystem::IsRoot(const Canvas& canvas) {
  for (const Transform* t = canvas.transform().parent(); t; t = t->parent())
    for (auto& component : t->sceneObject().Components())
      if (RoleOf(*component).canvas) return false;
  return true;
}

const RectTransform* UISystem::LayoutOf(const SceneObject& object) {
  for (auto& component : object.Components())
    if (RoleOf(*component).layout) return static_cast<const RectTransform*>(component.get());
  return nullptr;
}

Graphic* UISystem::Raycast(glm::vec2 screenPoint) {
  const auto& items = CollectDrawList();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (it->canvas->renderMode != Canvas::RenderMode::ScreenSpace || !it->graphic->raycastTarget) continue;
    UIRect r = it->placement.CanvasRect();
    float s = it->canvas->scaleFactor();
    if (UIRect{r.min * s, r.size * s}.Contains(screenPoint)) return const_cast<Graphic*>(it->graphic);
  }
  return nullptr;
}

}  // namespace engine
