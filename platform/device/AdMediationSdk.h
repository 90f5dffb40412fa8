#pragma once
// The ad mediation SDK as the game sees it at start-up.
#include <string>

namespace engine {

class AdMediationSdk {
 public:
  virtual ~AdMediationSdk() = default;
  /// Gives the SDK its key (a secret setting).
  virtual void SetSdkKey(const std::string& key) = 0;
  /// Tells the SDK who the player is (the device's identifier).
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void SetVerboseLogging(bool enabled) = 0;
  /// Starts the SDK, with no ad unit list.
  virtual void Initialize() = 0;
};

}  // namespace engine
