#pragma once
// The UI's place in the frame: it delivers queued pointer input (frame step 2) and builds the
// list of what the UI draws, which the renderer reads and hit tests walk backwards.
//
// Presses are remembered per pointer by the graphic they hit, never by the handler: handlers are
// looked up again from that graphic at each event, so a handler deactivated or destroyed since
// the press simply gets nothing. A destroyed graphic drops its presses.
#include <array>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Canvas;
class Graphic;

/// One graphic to draw, in draw order.
struct UIDrawItem {
  const Graphic* graphic = nullptr;
  const Canvas* canvas = nullptr;
  UIPlacement placement;
  /// Lower-left, upper-left, upper-right, lower-right: screen pixels (z = 0) on a screen-space
  /// canvas, world positions on a world-space canvas.
  std::array<glm::vec3, 4> corners{};
  /// Screen pixels per element unit (screen space); canvas units per element unit (world space).
  glm::vec2 unitScale{1};
  /// color * tint.
  glm::vec4 color{1};
};

class UISystem : public EngineSystem {
 public:
  explicit UISystem(const EngineOptions& options) : options(options) {}

  /// Frame step 2: routes every queued pointer input, in queue order.
  void DeliverInput() override;
  /// Forgets every press: the scene's objects are going. Sources holding a pointer down are told
  /// (PointerQueue::ForgetPresses), so a held steering key presses again in the new scene.
  void SceneUnloading() override;

  /// What the UI draws now, back to front: canvases by sorting order then hierarchy order, and
  /// within a canvas parents before children, earlier siblings first. Rebuilt on each call into
  /// storage that is kept, so steady calls allocate nothing.
  const std::vector<UIDrawItem>& CollectDrawList();
  /// The topmost live raycast graphic of a screen-space canvas under a screen point, or nullptr.
  Graphic* Raycast(glm::vec2 screenPoint);
  /// Drops the presses that hit graphic (called when it is destroyed).
  void Forget(const Graphic& graphic);
  /// Pointers currently pressed.
  size_t pressCount() const { return presses.size(); }

  /// The running engine's UI system, or nullptr.
  static UISystem* Current();

 private:
  struct Press {
    int pointerId;
    Graphic* hit;
    glm::vec2 pressPosition;
    glm::vec2 lastPosition;
  };

  void Route(const PointerInput& input);
  void Down(const PointerInput& input);
  void Move(const PointerInput& input);
  void Up(const PointerInput& input, bool allowClick);
  Press* FindPress(int pointerId);
  /// What the draw list walk needs to know of a component type: whether it is a graphic, whether
  /// it lays its object out (a RectTransform), and whether it is a canvas.
  struct TypeRole {
    const std::type_info* type = nullptr;
    bool graphic = false;
    bool layout = false;
    bool canvas = false;
  };
  /// Places in the table of roles; a type shares its place with few others, if any.
  static constexpr size_t TypeRoleSlots = 64;

  void Collect(const Canvas& canvas, const SceneObject& object, const UIPlacement& placement);
  /// The role of component's type, worked out once per type and kept.
  const TypeRole& RoleOf(const Component& component);
  /// No canvas above canvas (as Canvas::isRootCanvas).
  bool IsRoot(const Canvas& canvas);
  /// The object's first RectTransform, or nullptr (as GetComponent<RectTransform>).
  const RectTransform* LayoutOf(const SceneObject& object);

  EngineOptions options;
  std::vector<Press> presses;
  std::vector<UIDrawItem> drawList;
  /// A canvas to draw and where it stands in the hierarchy: the sibling indices from its root
  /// object down to it, when it lies no deeper than the path holds.
  static constexpr int PathRoom = 8;
  struct CanvasPlace {
    const Canvas* canvas;
    int depth;
    std::array<int, PathRoom> path;
  };
  /// Whether a draws before b: sorting order, then hierarchy order.
  static bool DrawsBefore(const CanvasPlace& a, const CanvasPlace& b);

  std::vector<CanvasPlace> canvasOrder;
  /// The roles met so far, each in the place its type_info address picks; a type meeting its
  /// place taken by another has its role worked out again and takes the place.
  std::array<TypeRole, TypeRoleSlots> typeRoles{};
};

/// Makes this subsystem's component types known to content.
void RegisterUITypes();

}  // namespace engine
