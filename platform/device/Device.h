#pragma once
// Facts about the device and the build the game reports to its SDKs.
#include <filesystem>
#include <string>

namespace engine {

class Device {
 public:
  /// The name of the identifier file inside the data directory.
  static constexpr const char* IdentifierFileName = "device-id";

  /// The version text of this build ("0.1.0").
  static std::string ApplicationVersion();
  /// The identifier of this installation, kept in the running engine's data directory.
  static std::string UniqueIdentifier();
  /// The identifier kept in dataDir: generated once (random, in the form of a UUID) when the file
  /// is absent, the same text on every later call. When the file cannot be read, is damaged or
  /// cannot be written, one warning names it and the run uses an identifier of its own; the file
  /// is never replaced behind the player's back. Throws DeviceError only for an empty dataDir.
  static std::string UniqueIdentifierIn(const std::filesystem::path& dataDir);
  /// Width of the presented frame in pixels.
  static int ScreenWidth();
};

}  // namespace engine
