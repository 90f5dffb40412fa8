#pragma once
// The general analytics SDK: only initialised at start-up.

namespace engine {

class GeneralAnalyticsSdk {
 public:
  virtual ~GeneralAnalyticsSdk() = default;
  virtual void Initialize() = 0;
};

}  // namespace engine
