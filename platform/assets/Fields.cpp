/*
 * Reads the members of one JSON object into typed values and reports what does not fit as issues
 * on the shared build context, so one pass can find several faults. The constructor indexes the
 * members, Member hands them out and marks them consumed, the ReadInto overloads convert them, and
 * Finish, which has to come last, reports what nobody asked for. References to objects are only
 * queued here and bound later, once the objects exist. The variable field holds the place being
 * read, and code that extends it restores it afterwards, because Error takes its location from
 * there.
 */
#include "platform/assets/Fields.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

namespace engine {

using nlohmann::json;

// A value that is not an object leaves entries empty, so Member finds nothing and Finish reports
// nothing.
Fields::Fields(const json& obj, BuildContext& ctx, std::string path, std::string ownerName,
               std::initializer_list<std::string_view> reserved)
    : object(&obj), context(&ctx), objectPath(std::move(path)), owner(std::move(ownerName)) {
  if (!obj.is_object()) return;
  Entry* out = inlineEntries.data();
  // Small objects are indexed in storage inside this Fields; only those with more than
  // InlineEntries members need the heap. The entries view covers whichever was used.
  if (obj.size() > InlineEntries) {
    spilled.resize(obj.size());
    out = spilled.data();
  }
  entries = {out, obj.size()};
  for (auto it = obj.begin(); it != obj.end(); ++it, ++out) {
    const std::string& key = it.key();
    // Reserved names count as consumed from the start, so Finish does not call them unknown.
    const bool needsNoField = std::find(reserved.begin(), reserved.end(), key) != reserved.end();
    *out = {key, &it.value(), needsNoField};
  }
}

Fields::Fields(std::vector<std::string>& fieldNames, std::vector<std::string>* required)
    : names(&fieldNames), requiredNames(required) {}

// Lists methods instead of reading JSON: BindMethod passes such a Fields to a component's Describe
// to learn what can be bound.
Fields::Fields(std::vector<BindableMethod>& methodList) : methods(&methodList) {}

// An absent member gives nullptr, while an explicit null gives a pointer to a JSON null, so
// callers can tell the two apart.
const json* Fields::Member(const char* name) {
  const std::string_view wanted(name);
  for (Entry& entry : entries)
    if (entry.key == wanted) {
      entry.consumed = true;
      return entry.value;
    }
  return nullptr;
}

// Leaves the entry unconsumed: a member that is only asked about here is still reported by Finish.
bool Fields::Has(const char* name) const {
  const std::string_view wanted(name);
  return std::any_of(entries.begin(), entries.end(), [wanted](const Entry& entry) { return entry.key == wanted; });
}

// Run this after the last Member call, since a member not fetched by then is reported. With owner
// "Joystick", a stray "Radios" is reported at "Joystick.Radios".
void Fields::Finish() {
  for (const Entry& entry : entries) {
    if (entry.consumed) continue;
    const std::string key(entry.key);
    context->Issue(objectPath, owner.empty() ? key : owner + "." + key,
                   "unknown field (" + (owner.empty() ? std::string("this object") : owner) + " has no field of that name)");
  }
}

void Fields::Error(std::string message) { context->Issue(objectPath, QualifiedField(), std::move(message)); }

void Fields::RequireSet(const char* name, const void* value, std::function<bool()> isSet) {
  RequireSound(name, value, [isSet = std::move(isSet)] {
    return isSet() ? std::string() : std::string("required, but not set (it is left out or null)");
  });
}

// The check runs later, when field has moved on, so file, object and field are worked out now and
// copied into it. It also keeps a pointer to the context's issue list, so the context must outlive
// it. An issue already at "Spawner.Points[2]" silences one for "Spawner.Points".
void Fields::RequireSound(const char* name, const void* value, std::function<std::string()> problem) {
  std::string saved = field;
  field = field.empty() ? std::string(name) : field + "." + name;
  std::string at = objectPath, where = QualifiedField();
  field = std::move(saved);
  std::vector<ContentIssue>* issues = &context->issues;
  std::string file = context->file;
  context->Require(value, [issues, file, at, where, problem = std::move(problem)] {
    std::string message = problem();
    if (message.empty()) return;
    // A reference that did not resolve (or an entry of a list) has been reported already; one
    // fault, one message.
    for (const ContentIssue& i : *issues)
      if (i.file == file && i.objectPath == at && (i.field == where || i.field.rfind(where + "[", 0) == 0)) return;
    issues->push_back({file, at, where, std::move(message)});
  });
}

// Keeps messages short: a dump of 40 bytes stays whole, one of 41 becomes its first 37 and three
// dots.
std::string Fields::Describe(const json& j) {
  std::string text = j.dump();
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

void Fields::ReadInto(const json& j, bool& value) {
  if (!j.is_boolean()) return Error("expected true or false, got " + Describe(j));
  value = j.get<bool>();
}

namespace {
// Whole numbers arrive as signed or unsigned 64-bit values; both are range-checked before the
// narrowing, so a huge value never wraps into a valid one.
bool Whole32(const json& j, int& out) {
  // Callers check is_number_integer first; a fraction would otherwise reach the signed branch and
  // be truncated. 2147483647 passes, 2147483648 is refused.
  if (j.is_number_unsigned()) {
    if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX)) return false;
  } else {
    auto v = j.get<long long>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
  }
  out = j.get<int>();
  return true;
}

// A float field holds what a float can: beyond that the value would turn into infinity.
bool FitsFloat(const json& j) {
  // 1e39 is finite as a double but too big for a float, so it is refused; a tiny 1e-60 passes and
  // becomes 0.
  double v = j.get<double>();
  return std::isfinite(v) && std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max());
}

const char* const FloatRange = "a number a float can hold (at most about 3.4e38 either way)";
}  // namespace

void Fields::ReadInto(const json& j, int& value) {
  // 3.0 is parsed as a floating-point number, so it is refused although its value is whole.
  if (!j.is_number_integer()) return Error("expected a whole number, got " + Describe(j));
  if (!Whole32(j, value)) return Error("expected a 32-bit whole number, got " + Describe(j));
}

void Fields::ReadInto(const json& j, float& value) {
  if (!j.is_number()) return Error("expected a number, got " + Describe(j));
  if (!FitsFloat(j)) return Error(std::string("expected ") + FloatRange + ", got " + Describe(j));
  value = static_cast<float>(j.get<double>());
}

void Fields::ReadInto(const json& j, std::string& value) {
  if (!j.is_string()) return Error("expected a text, got " + Describe(j));
  value = j.get<std::string>();
}

namespace {
// Wrong means not a list, a wrong count or an element that is no number; OutOfRange means the form
// was right but a number was too big, which gets its own message.
enum class Shape { Fits, Wrong, OutOfRange };

// On OutOfRange the first elements of out may already be written, so callers use out only after
// Fits.
template <int N>
Shape Numbers(const json& j, float (&out)[N]) {
  if (!j.is_array() || j.size() != N) return Shape::Wrong;
  const json::array_t& numbers = j.get_ref<const json::array_t&>();
  for (const json& n : numbers)
    if (!n.is_number()) return Shape::Wrong;
  for (int i = 0; i < N; ++i) {
    const json& n = numbers[static_cast<size_t>(i)];
    if (!FitsFloat(n)) return Shape::OutOfRange;
    out[i] = static_cast<float>(n.get<double>());
  }
  return Shape::Fits;
}

// Empty when j is N numbers a float can hold; otherwise what was expected.
template <int N>
std::string ReadNumbers(const json& j, float (&out)[N], const char* expected) {
  // The messages end in "got " because the callers append Describe(j).
  switch (Numbers(j, out)) {
    case Shape::Fits:
      return {};
    case Shape::OutOfRange:
      return std::string("expected ") + expected + " of " + FloatRange + ", got ";
    case Shape::Wrong:
      break;
  }
  return std::string("expected ") + expected + ", got ";
}
}  // namespace

void Fields::ReadInto(const json& j, glm::vec2& value) {
  float v[2];
  if (auto why = ReadNumbers(j, v, "[x, y]"); !why.empty()) return Error(why + Describe(j));
  value = {v[0], v[1]};
}

void Fields::ReadInto(const json& j, glm::vec3& value) {
  float v[3];
  if (auto why = ReadNumbers(j, v, "[x, y, z]"); !why.empty()) return Error(why + Describe(j));
  value = {v[0], v[1], v[2]};
}

void Fields::ReadInto(const json& j, glm::vec4& value) {
  float v[4];
  if (auto why = ReadNumbers(j, v, "[r, g, b, a] (or [x, y, z, w])"); !why.empty()) return Error(why + Describe(j));
  value = {v[0], v[1], v[2], v[3]};
}

// Rotations are written as three angles, so a list of four quaternion components is refused.
void Fields::ReadInto(const json& j, glm::quat& value) {
  float v[3];
  if (auto why = ReadNumbers(j, v, "Euler angles in degrees [x, y, z]"); !why.empty()) return Error(why + Describe(j));
  value = EulerDegrees({v[0], v[1], v[2]});
}

// Keys are gathered in a local list and set only when every one was read, so one bad key leaves
// the curve as it was.
void Fields::ReadInto(const json& j, AnimationCurve& value) {
  if (!j.is_array())
    return Error("expected a list of keys [time, value] or [time, value, inTangent, outTangent], got " + Describe(j));
  std::vector<CurveKey> keys;
  for (size_t i = 0; i < j.size(); ++i) {
    float four[4];
    float two[2];
    Shape shape = Numbers(j[i], four);
    if (shape == Shape::Fits) {
      keys.push_back({four[0], four[1], four[2], four[3]});
      continue;
    }
    // The short form is tried only when the long one has the wrong form: [0, 1] fails as four
    // numbers, fits as two and gets zero tangents. Four numbers with one too big stay OutOfRange,
    // so the message names the range.
    if (shape == Shape::Wrong) shape = Numbers(j[i], two);
    if (shape == Shape::Fits) {
      keys.push_back({two[0], two[1], 0, 0});
      continue;
    }
    return Error("key " + std::to_string(i) + ": expected [time, value] or [time, value, inTangent, outTangent]" +
                 (shape == Shape::OutOfRange ? std::string(" of ") + FloatRange : std::string()) + ", got " + Describe(j[i]));
  }
  value.SetKeys(std::move(keys));
}

// The named object may not be built yet, so its path is queued with the current place and bind. A
// null needs no lookup and calls bind at once with nullptr.
void Fields::ReadObjectRef(const json& j, std::function<std::string(SceneObject*)> bind) {
  if (j.is_null()) {
    bind(nullptr);
    return;
  }
  if (!j.is_string()) return Error("expected the path of an object in this file, or null, got " + Describe(j));
  context->deferred.push_back({objectPath, QualifiedField(), j.get<std::string>(), std::move(bind)});
}

namespace {
// A binding's target method, or what is wrong with it.
std::string BindMethod(BoundEvent& event, Component& c, const std::string& component, const std::string& method, bool hasArgument,
                       const std::shared_ptr<SceneObject*>& argument) {
  // The list dies with this call, so the chosen callable is moved into the event's subscriber.
  std::vector<BindableMethod> found;
  Fields collect(found);
  c.Describe(collect);
  for (BindableMethod& m : found) {
    if (m.name != method) continue;
    if (m.callWith) {
      if (!hasArgument) return "method \"" + method + "\" of " + component + " takes an object: give it an \"argument\"";
      event.Subscribe([fn = std::move(m.callWith), argument] { fn(*argument); });
    } else {
      if (hasArgument) return "method \"" + method + "\" of " + component + " takes no \"argument\"";
      event.Subscribe(std::move(m.call));
    }
    return {};
  }
  return "component " + component + " has no method \"" + method + "\" to bind";
}

bool IsCall(const json& call) {
  if (!call.is_object() || !call.contains("object") || !call.contains("component") || !call.contains("method")) return false;
  // "object" may not be null: ReadObjectRef would then call the binder with nullptr, and the
  // binder dereferences it.
  if (!call["object"].is_string() || !call["component"].is_string() || !call["method"].is_string()) return false;
  // The exact size refuses extra or misspelt members. An "argument" of null counts as given, and
  // the method then receives nullptr.
  if (call.contains("argument")) return call.size() == 4 && (call["argument"].is_string() || call["argument"].is_null());
  return call.size() == 3;
}
}  // namespace

// A malformed call is reported at its index, such as "Clicked[1]", and skipped; the others are
// still bound.
void Fields::ReadInto(const json& j, BoundEvent& value) {
  const char* expected = "expected {\"object\": path, \"component\": type, \"method\": name} (and \"argument\": path), got ";
  if (!j.is_array()) return Error(std::string(expected) + Describe(j));
  for (size_t i = 0; i < j.size(); ++i) {
    const json& call = j[i];
    std::string base = field;
    field = base + "[" + std::to_string(i) + "]";
    if (!IsCall(call)) {
      Error(expected + Describe(call));
      field = base;
      continue;
    }
    std::string component = call["component"], method = call["method"];
    // The queued binder keeps this pointer, so the event must stay where it is until references
    // are bound.
    BoundEvent* event = &value;
    // The argument is bound once the file is built, like every reference; the subscriber reads
    // it through the shared cell when the event is raised.
    bool hasArgument = call.contains("argument");
    auto argument = std::make_shared<SceneObject*>(nullptr);
    if (hasArgument) {
      std::string saved = field;
      field += ".argument";
      ReadObjectRef(call["argument"], [argument](SceneObject* o) -> std::string {
        *argument = o;
        return {};
      });
      field = saved;
    }
    // The first component whose registered name matches takes the binding; a second one of that
    // type is not reached.
    ReadObjectRef(call["object"], [event, component, method, hasArgument, argument](SceneObject* o) -> std::string {
      for (auto& c : o->Components())
        if (ComponentTypes::NameOf(typeid(*c)) == component)
          return BindMethod(*event, *c, component, method, hasArgument, argument);
      return "expected an object with a " + component + " component";
    });
    field = base;
  }
}

// Takes a number or a name from the table. A number missing from the table is refused like an
// unknown name, and value stays unchanged.
void Fields::ReadEnumName(const json& j, int& value, const std::vector<std::pair<int, std::string>>& table) {
  if (int v = 0; j.is_number_integer() && Whole32(j, v)) {
    for (auto& [num, name] : table)
      if (num == v) {
        value = v;
        return;
      }
  } else if (j.is_string()) {
    for (auto& [num, name] : table)
      if (name == j.get<std::string>()) {
        value = num;
        return;
      }
  }
  std::string allowed;
  for (auto& [num, name] : table) allowed += (allowed.empty() ? "" : ", ") + name;
  Error("expected one of " + allowed + ", got " + Describe(j));
}

// On failure count is left untouched, so callers must look at the result first.
bool Fields::ReadArray(const json& j, size_t& count) {
  if (!j.is_array()) {
    Error("expected a list, got " + Describe(j));
    return false;
  }
  count = j.size();
  return true;
}

// Const indexing checks no bounds: i must be below the count from ReadArray.
const json& Fields::Element(const json& j, size_t i) { return j[i]; }

bool Fields::IsObject(const json& j) {
  if (j.is_object()) return true;
  Error("expected an object {...}, got " + Describe(j));
  return false;
}

bool Fields::IsNull(const json& j) { return j.is_null(); }

// The pointer leads into the JSON itself and is valid only while that value lives unchanged.
const std::string* Fields::AssetPath(const json& j) {
  if (j.is_string()) return &j.get_ref<const std::string&>();
  Error("expected a resource path, got " + Describe(j));
  return nullptr;
}

void Fields::AssetError(const std::exception& e) {
  if (auto* content = dynamic_cast<const ContentError*>(&e)) {
    // The asset's own problems name its own file; say which field led there.
    for (auto& issue : content->issues()) context->issues.push_back(issue);
    // Added after the asset's own issues, so that "see above" holds in list order.
    Error("the asset it names could not be loaded (see above)");
    return;
  }
  Error(e.what());
}

}  // namespace engine
