#pragma once
// The social network SDK: initialisation with its two callbacks, and the app-activated report.
#include <functional>

namespace engine {

class SocialNetworkSdk {
 public:
  virtual ~SocialNetworkSdk() = default;
  virtual bool IsInitialized() const = 0;
  /// Starts initialising; onInitComplete runs when that ended (IsInitialized tells how), and
  /// onHideGame(isGameShown) whenever the SDK covers or uncovers the game.
  virtual void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHideGame) = 0;
  /// Reports that the app was activated.
  virtual void ActivateApp() = 0;
};

}  // namespace engine
