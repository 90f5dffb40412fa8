#include "platform/assets/ContentJson.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>
#include <type_traits>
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

// A quick reader for the JSON content is written in: plain ASCII text, strings with the short
// escapes, numbers that fit their type, nesting well within MaxJsonDepth. It builds the tree the
// general parser would (a later duplicate key wins there too). Anything else, broken text
// included, makes it give up, and the general parser reads the text from the start.
class QuickReader {
 public:
  explicit QuickReader(const std::string& text) : at(text.data()), end(text.data() + text.size()) {}

  /// Whether the whole text was one value, read in full into out.
  bool Read(json& out) {
    SkipSpace();
    if (!Value(out, 0)) return false;
    SkipSpace();
    return at == end;
  }

 private:
  const char* at;
  const char* end;
  std::string text;

  void SkipSpace() {
    while (at != end && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t')) ++at;
  }
  // Skips whitespace and then c, if c is there.
  bool Skip(char c) {
    SkipSpace();
    if (at == end || *at != c) return false;
    ++at;
    return true;
  }
  bool Literal(std::string_view word) {
    if (static_cast<size_t>(end - at) < word.size() || std::string_view(at, word.size()) != word) return false;
    at += word.size();
    return true;
  }

  bool Value(json& out, size_t depth) {
    if (at == end) return false;
    switch (*at) {
      case '{':
        return depth < MaxJsonDepth && Object(out, depth + 1);
      case '[':
        return depth < MaxJsonDepth && Array(out, depth + 1);
      case '"':
        if (!String()) return false;
        out = std::move(text);
        return true;
      case 't':
        out = true;
        return Literal("true");
      case 'f':
        out = false;
        return Literal("false");
      case 'n':
        out = nullptr;
        return Literal("null");
      default:
        return Number(out);
    }
  }

  bool Object(json& out, size_t depth) {
    ++at;
    out = json(json::value_t::object);
    json::object_t& members = *out.get_ptr<json::object_t*>();
    if (Skip('}')) return true;
    do {
      SkipSpace();
      if (at == end || *at != '"' || !String() || !Skip(':')) return false;
      SkipSpace();
      if (!Value(members[text], depth)) return false;
    } while (Skip(','));
    return Skip('}');
  }

  bool Array(json& out, size_t depth) {
    ++at;
    out = json(json::value_t::array);
    json::array_t& elements = *out.get_ptr<json::array_t*>();
    if (Skip(']')) return true;
    do {
      SkipSpace();
      if (!Value(elements.emplace_back(), depth)) return false;
    } while (Skip(','));
    return Skip(']');
  }

  // A string into text; at is on its opening quote.
  bool String() {
    ++at;
    text.clear();
    for (;;) {
      const char* run = at;
      while (at != end && *at != '"' && *at != '\\' && static_cast<unsigned char>(*at) >= 0x20 &&
             static_cast<unsigned char>(*at) < 0x80)
        ++at;
      text.append(run, at);
      if (at == end) return false;
      if (*at == '"') {
        ++at;
        return true;
      }
      if (*at != '\\' || end - at < 2) return false;
      switch (at[1]) {
        case '"':
        case '\\':
        case '/':
          text += at[1];
          break;
        case 'b':
          text += '\b';
          break;
        case 'f':
          text += '\f';
          break;
        case 'n':
          text += '\n';
          break;
        case 'r':
          text += '\r';
          break;
        case 't':
          text += '\t';
          break;
        default:
          return false;
      }
      at += 2;
    }
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  void Digits() {
    while (at != end && IsDigit(*at)) ++at;
  }

  // A number as the general parser reads it: a whole number without sign is unsigned, with a
  // minus sign signed, and anything with a fraction or exponent a double.
  bool Number(json& out) {
    const char* start = at;
    const bool negative = *at == '-';
    if (negative) ++at;
    if (at == end || !IsDigit(*at)) return false;
    if (*at == '0')
      ++at;
    else
      Digits();
    bool whole = true;
    if (at != end && *at == '.') {
      whole = false;
      ++at;
      if (at == end || !IsDigit(*at)) return false;
      Digits();
    }
    if (at != end && (*at == 'e' || *at == 'E')) {
      whole = false;
      ++at;
      if (at != end && (*at == '+' || *at == '-')) ++at;
      if (at == end || !IsDigit(*at)) return false;
      Digits();
    }
    if (whole && negative) return Store<json::number_integer_t>(start, out);
    if (whole) return Store<json::number_unsigned_t>(start, out);
    return Store<json::number_float_t>(start, out);
  }

  // The number from start to at into out, when T holds it; a double that overflows or
  // underflows is left to the general parser.
  template <class T>
  bool Store(const char* start, json& out) {
    T value{};
    auto [last, error] = std::from_chars(start, at, value);
    if (error != std::errc() || last != at) return false;
    if constexpr (std::is_floating_point_v<T>)
      if (!std::isfinite(value)) return false;
    out = value;
    return true;
  }
};

}  // namespace

json ParseContentJson(const std::string& text, const std::string& file) {
  if (json quick; QuickReader(text).Read(quick)) return quick;
  json parsed;
  PathParser parser(parsed);
  if (!json::sax_parse(text, &parser)) throw ContentError(ContentIssue{file, "", parser.field, parser.message});
  return parsed;
}

}  // namespace engine
