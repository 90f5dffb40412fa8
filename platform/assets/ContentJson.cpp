#include "platform/assets/ContentJson.h"

#include <utility>
#include <vector>

#include "platform/assets/ContentError.h"

namespace engine {

using nlohmann::json;

namespace {

// Builds the tree like json::parse while keeping the path to where it is, so that a number too
// big for any field (1e999) or nesting past MaxJsonDepth is reported at its member.
class PathParser : public nlohmann::detail::json_sax_dom_parser<json> {
  using Base = nlohmann::detail::json_sax_dom_parser<json>;

 public:
  explicit PathParser(json& root) : Base(root, false) {}

  bool null() { return Value() && Base::null(); }
  bool boolean(bool v) { return Value() && Base::boolean(v); }
  bool number_integer(json::number_integer_t v) { return Value() && Base::number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return Value() && Base::number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& text) { return Value() && Base::number_float(v, text); }
  bool string(json::string_t& v) { return Value() && Base::string(v); }
  bool binary(json::binary_t& v) { return Value() && Base::binary(v); }
  bool start_object(std::size_t n) { return Open(false) && Base::start_object(n); }
  bool key(json::string_t& k) {
    levels.back().key = k;
    return Base::key(k);
  }
  bool end_object() {
    levels.pop_back();
    return Base::end_object();
  }
  bool start_array(std::size_t n) { return Open(true) && Base::start_array(n); }
  bool end_array() {
    levels.pop_back();
    return Base::end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t /*position*/, const std::string& token, const Exception& e) {
    // A number that overflows is well-formed JSON: say which member holds it.
    if (e.id == 406) return Fail(Path(), "expected a number a float can hold, got " + token);
    return Fail(Path(), std::string("not valid JSON: ") + e.what());
  }

  std::string field, message;

 private:
  struct Level {
    bool array;
    std::string key;
    size_t next = 0;
  };
  std::vector<Level> levels;

  bool Value() {
    if (!levels.empty() && levels.back().array) ++levels.back().next;
    return true;
  }
  bool Open(bool array) {
    if (levels.size() >= MaxJsonDepth) return Fail(Path(), "nested deeper than " + std::to_string(MaxJsonDepth) + " levels");
    Value();
    levels.push_back({array, "", 0});
    return true;
  }
  bool Fail(std::string at, std::string what) {
    field = std::move(at);
    message = std::move(what);
    return false;
  }
  // The member being read: keys of objects, indices of lists ("objects[0].components[1].speed").
  std::string Path() const {
    std::string path;
    for (size_t i = 0; i < levels.size(); ++i) {
      const Level& l = levels[i];
      if (l.array) {
        // Inner levels are inside their last started element; the innermost is at the next one.
        size_t index = i + 1 < levels.size() ? l.next - 1 : l.next;
        path += "[" + std::to_string(index) + "]";
      } else if (!l.key.empty()) {
        path += (path.empty() ? "" : ".") + l.key;
      }
    }
    return path;
  }
};

}  // namespace

json ParseContentJson(const std::string& text, const std::string& file) {
  json parsed;
  PathParser parser(parsed);
  if (!json::sax_parse(text, &parser)) throw ContentError(ContentIssue{file, "", parser.field, parser.message});
  return parsed;
}

}  // namespace engine
