#pragma once
// A press button: tints its target graphics while the finger is down and raises a click event
// that content binds to operations. It knows nothing of the game.
#include <array>
#include <glm/vec4.hpp>
#include <utility>
#include <vector>

#include "platform/assets/Fields.h"
#include "platform/core/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace Extra::UI::Button {

class ButtonExtra : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler,
                    public engine::IPointerClickHandler {
 public:
  enum class TransitionTypes { None = 0, ColorTint = 1 };
  /// A parameterless event; listeners are bound in content or added at run time.
  class ButtonExtraEvent : public engine::BoundEvent {};

  std::vector<engine::Graphic*> TargetGraphics;
  TransitionTypes Transition = TransitionTypes::ColorTint;
  glm::vec4 NormalColor{1, 1, 1, 1};
  glm::vec4 PressedColor{0.9f, 0.9f, 0.9f, 1};
  float FadeDuration = 0.06f;

  ButtonExtraEvent& OnClickEvent() { return onClickEvent; }
  void SetOnClickEvent(ButtonExtraEvent event) { onClickEvent = std::move(event); }

  /// Creation: a button whose content lists no targets (or one added in code with none) targets
  /// every graphic on its object and below, as a freshly added button does; an empty list that
  /// content wrote stays empty. Then every target shows the normal tint at once.
  void Awake() override;
  void Describe(engine::Fields& f) override;
  /// Targets every graphic on this object and below it, as a freshly added button does.
  void Reset();

  /// Raises the click event, as a tap does.
  void OnClick();

  void OnPointerDown(const engine::PointerEventData& data) override;
  void OnPointerUp(const engine::PointerEventData& data) override;
  void OnPointerClick(const engine::PointerEventData& data) override;

 private:
  void Tint(glm::vec4 color, float duration);
  ButtonExtraEvent onClickEvent;
  /// Content wrote TargetGraphics, even as an empty list.
  bool targetsAuthored = false;
};

inline std::array<std::pair<ButtonExtra::TransitionTypes, const char*>, 2> EnumNames(ButtonExtra::TransitionTypes) {
  return {{{ButtonExtra::TransitionTypes::None, "None"}, {ButtonExtra::TransitionTypes::ColorTint, "ColorTint"}}};
}

}  // namespace Extra::UI::Button
