#pragma once
// The install-attribution SDK: a configuration, and a start with the SDK's component in the scene.
#include <string>

namespace engine {

class AttributionComponent;

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

/// How the attribution SDK runs.
struct AttributionConfig {
  /// The app token (a secret setting).
  std::string appToken;
  AttributionEnvironment environment = AttributionEnvironment::Sandbox;
  /// Whether the Suppress log level may be chosen.
  bool allowSuppressLogLevel = false;
  AttributionLogLevel logLevel = AttributionLogLevel::Info;
  /// Keep sending while the app is in the background.
  bool sendInBackground = false;
};

class AttributionSdk {
 public:
  virtual ~AttributionSdk() = default;
  /// Starts the SDK with config; component is the SDK's presence in the scene, added by the game
  /// to an object of its own.
  virtual void Start(AttributionComponent& component, const AttributionConfig& config) = 0;
};

}  // namespace engine
