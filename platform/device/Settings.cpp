/*
 * Loads the settings by reading the defaults and then the overrides into one map, where a later
 * file replaces a value and becomes its recorded source. Load checks the values against Forms only
 * after both are merged, so a good override can stand in for a malformed default, and an error
 * names the file the final value came from. Read rejects unreadable files, unknown names and
 * values that are not texts on the way.
 */
#include "platform/device/Settings.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/assets/Content.h"
#include "platform/device/DeviceError.h"
#include "platform/device/DeviceSystem.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Describes one setting that must be present after loading, and the form its value must have.
// Names in the defaults without an entry in Forms are accepted with any text.
struct Form {
  const char* name;
  const char* what;  // how messages speak of it: a setting's name is never quoted
  std::size_t length;
  bool (*allowed)(char);
  const char* description;
};

bool UrlSafeBase64(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}
bool LowercaseOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

const Form Forms[] = {
    {Settings::AdMediationSdkKeyName, "the ad mediation SDK key", 86, UrlSafeBase64,
     "86 characters of A-Z, a-z, 0-9, '-' and '_'"},
    {Settings::AttributionAppTokenName, "the attribution app token", 12, LowercaseOrDigit, "12 characters of a-z and 0-9"},
};

/// Why value does not have the form, or empty when it does. Says where, never what.
std::string Mismatch(const Form& form, const std::string& value) {
  // The size counts bytes, so a character outside ASCII counts more than once.
  if (value.size() != form.length) return "it has " + std::to_string(value.size()) + " characters";
  for (std::size_t i = 0; i < value.size(); ++i)
    if (!form.allowed(value[i])) return "character " + std::to_string(i + 1) + " is not allowed";
  return {};
}

std::string Ordinal(std::size_t number) {
  std::string suffix = "th";
  // Numbers ending in 11, 12 or 13 keep "th": 21 gives "21st", but 11 and 111 give "11th" and
  // "111th".
  if (number % 100 < 11 || number % 100 > 13) {
    if (number % 10 == 1) suffix = "st";
    if (number % 10 == 2) suffix = "nd";
    if (number % 10 == 3) suffix = "rd";
  }
  return std::to_string(number) + suffix;
}

std::pair<int, int> LineAndColumn(const std::string& text, std::size_t byte) {
  int line = 1, column = 1;
  for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

}  // namespace

fs::path Settings::DefaultsFileIn(const fs::path& assetsDir) {
  fs::path file = assetsDir / FileName;
  std::error_code error;
  // With the error code, a path that cannot be examined counts as absent and falls back to the
  // build's file instead of throwing.
  return fs::exists(file, error) ? file : Content::DefaultAssetsDir() / FileName;
}

Settings Settings::Load(const fs::path& defaultsFile, const fs::path& overridesFile) {
  Settings settings;
  settings.Read(defaultsFile, true);
  std::error_code error;
  if (!overridesFile.empty() && fs::exists(overridesFile, error)) settings.Read(overridesFile, false);
  for (const Form& form : Forms) {
    auto it = settings.values.find(form.name);
    if (it == settings.values.end()) throw DeviceError("the settings file " + defaultsFile.string() + " lacks " + form.what);
    std::string why = Mismatch(form, it->second);
    if (!why.empty())
      throw DeviceError(std::string(form.what) + " in the settings file " + settings.sources[form.name].string() +
                        " is not valid: it must be " + form.description + ", and " + why);
  }
  return settings;
}

void Settings::Read(const fs::path& file, bool defaults) {
  const std::string where = "the settings file " + file.string();
  std::error_code error;
  // On some systems a folder opens as a stream and fails only when read, so it is caught first.
  if (fs::is_directory(file, error)) throw DeviceError(where + " cannot be read (it is a folder)");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw DeviceError(where + " cannot be read");
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  nlohmann::ordered_json root;
  try {
    root = nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // The parser's own message quotes the text it read, which may be a secret: give the place only.
    auto [line, column] = LineAndColumn(text, e.byte);
    throw DeviceError(where + " is not valid JSON (at line " + std::to_string(line) + ", column " + std::to_string(column) + ")");
  } catch (const nlohmann::json::out_of_range&) {
    // Well-formed, but a number beyond a double (1e999); its message quotes it too.
    throw DeviceError(where + " is not valid JSON (it holds a number too large to read)");
  }
  if (!root.is_object()) throw DeviceError(where + " must hold one JSON object of texts");
  // A name is never quoted either: a key pasted in the wrong place becomes a name.
  std::size_t position = 0;
  for (const auto& [name, value] : root.items()) {
    ++position;
    // The defaults must be read first, because the names they put in the map are the only ones an
    // override may use.
    if (!defaults && !values.count(name))
      throw DeviceError(where + " has an unknown name for its " + Ordinal(position) + " setting (in the order of the file)");
    if (!value.is_string())
      throw DeviceError(where + ": its " + Ordinal(position) + " setting (in the order of the file) must be a text");
    values[name] = value.get<std::string>();
    // Updated together with the value, so that Load can name the right file when the form is
    // wrong.
    sources[name] = file;
  }
}

const Settings& Settings::Current() {
  DeviceSystem* device = DeviceSystem::Running();
  if (!device) throw DeviceError("the settings need a running engine");
  return device->settings();
}

const std::string& Settings::Text(const std::string& name) const {
  auto it = values.find(name);
  if (it == values.end()) throw DeviceError("the settings have no such setting");
  return it->second;
}

}  // namespace engine
