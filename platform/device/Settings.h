#pragma once
// Keys and tokens the SDKs need. Defaults come with the build (assets/settings.json); a
// settings.json in the data directory overrides them key by key. Values are checked when read,
// and no message ever contains one: they are secrets of our accounts.
#include <filesystem>
#include <map>
#include <string>

namespace engine {

class Settings {
 public:
  static constexpr const char* FileName = "settings.json";
  static constexpr const char* AdMediationSdkKeyName = "adMediationSdkKey";
  static constexpr const char* AttributionAppTokenName = "attributionAppToken";

  /// Reads the defaults, then the overrides when that file exists (an empty path: none). Throws
  /// DeviceError naming the file when one is malformed, names an unknown setting, or holds a
  /// value of the wrong form.
  static Settings Load(const std::filesystem::path& defaultsFile, const std::filesystem::path& overridesFile);
  /// The defaults of an assets folder; an assets overlay without its own uses the build's.
  static std::filesystem::path DefaultsFileIn(const std::filesystem::path& assetsDir);

  /// The running engine's settings, read at first use.
  static const Settings& Current();

  /// The ad mediation SDK key: 86 characters of A-Z a-z 0-9 - _.
  const std::string& AdMediationSdkKey() const { return Text(AdMediationSdkKeyName); }
  /// The attribution app token: 12 characters of a-z 0-9.
  const std::string& AttributionAppToken() const { return Text(AttributionAppTokenName); }
  /// Any setting by name; throws DeviceError for a name the defaults do not have.
  const std::string& Text(const std::string& name) const;

 private:
  void Read(const std::filesystem::path& file, bool defaults);
  std::map<std::string, std::string> values;
  std::map<std::string, std::filesystem::path> sources;
};

}  // namespace engine
