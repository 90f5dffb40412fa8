#pragma once
// The attribution SDK's component: the game adds it to a scene object of its own and starts the
// SDK with it.
#include "platform/core/Component.h"

namespace engine {

class AttributionComponent : public Component {
 public:
  /// Whether an attribution SDK was started with this component.
  bool isStarted() const { return started; }
  /// The SDK side: called by Start.
  void MarkStarted() { started = true; }

 private:
  bool started = false;
};

}  // namespace engine
