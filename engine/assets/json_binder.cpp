/*
 * Reads fields out of a parsed JSON document and writes them back into one, through two Binder
 * classes whose calls mirror each other. The reader keeps a stack of open objects and arrays;
 * Field finds a value there and marks its key as read, the typed calls check and store it, and
 * EndObject reports the keys left unmarked. A Value call that meets bad input adds a problem and
 * leaves its target unchanged, so one pass can collect many problems. The writer keeps a stack of
 * open nodes, and Slot gives the place to write. Begin and End calls must nest in both.
 */
#include "engine/assets/json_binder.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/assets/content_paths.h"
#include "engine/core/asset_ref.h"
#include "engine/core/authored_event.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"

namespace engine {

using nlohmann::json;

// ---------------------------------------------------------------------------------------------
// JsonReader

struct JsonReader::Frame {
    // Borrowed from the document, like the key views in `read`, so the document must not change
    // while a frame is open.
    const json* node = nullptr;  // the object or array
    std::string pointer;
    bool isArray = false;
    std::vector<std::string_view> read;  // keys of an object that a field read
    // Null before BeginElement, after EndElement and for an index past the end; a nameless Field
    // then finds nothing.
    const json* element = nullptr;       // arrays: the current element
    std::string elementPointer;
};

namespace {

const char* KindName(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        // A value such as 3.0 is stored as a float, so an integer field given one reports
        // "expected an integer, got a number".
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

std::string Expected(const char* what, const json& got) {
    return std::string("expected ") + what + ", got " + KindName(got);
}

// Integer value of `v` when it is an integer in [lo, hi].
bool IntegerIn(const json& v, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    // Unsigned values are compared as unsigned, because 2^63 or more would turn negative as a
    // signed 64-bit number. This branch does not look at `lo`, so `lo` must be zero or less and
    // `hi` must not be negative. `v` must already be known to be an integer.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(hi)) return false;
        out = static_cast<std::int64_t>(u);
        return true;
    }
    const auto i = v.get<std::int64_t>();
    if (i < lo || i > hi) return false;
    out = i;
    return true;
}

}  // namespace

// Problems are appended to the caller's list. `basePointer` goes in front of the pointers built
// here, so a part of a larger document can be read and still be reported at its place in the
// whole.
JsonReader::JsonReader(const json& root, std::string file, std::vector<ContentProblem>& problems,
                       std::string basePointer)
    : Binder(Mode::Read),
      _root(root),
      _file(std::move(file)),
      _problems(problems),
      _problemsAtStart(problems.size()),
      _basePointer(std::move(basePointer)) {}

// Defaulted here, where Frame is a complete type, as destroying the frames requires.
JsonReader::~JsonReader() = default;

void JsonReader::Report(std::string pointer, std::string message) {
    _problems.push_back(ContentProblem{_file, std::move(pointer), std::move(message)});
}

std::string JsonReader::CurrentPointer() const {
    if (_frames.empty()) return _basePointer;
    const Frame& f = _frames.back();
    return f.isArray && f.element ? f.elementPointer : f.pointer;
}

// Finds the value that the next typed call works on: a named member of the open object, or with a
// null name the current array element or the root itself. Null means absent and is not reported
// here, which is how an omitted field keeps its default.
const json* JsonReader::Field(const char* name, std::string& pointer) {
    if (_frames.empty()) {
        // No open object: a nameless value is the root itself.
        pointer = _basePointer;
        return name ? nullptr : &_root;
    }
    Frame& f = _frames.back();
    if (!name) {
        pointer = f.elementPointer;
        return f.isArray ? f.element : nullptr;
    }
    if (f.isArray) return nullptr;
    auto it = f.node->find(name);
    if (it == f.node->end()) return nullptr;
    // Marked before the caller checks the type, so a value of the wrong type gives one problem and
    // not an unknown-field problem as well.
    f.read.push_back(it.key());
    pointer = f.pointer + "/" + EscapePointerToken(name);
    return &*it;
}

bool JsonReader::BeginRoot() {
    if (!_root.is_object()) {
        Report(_basePointer, Expected("an object", _root));
        return false;
    }
    Frame f;
    f.node = &_root;
    f.pointer = _basePointer;
    _frames.push_back(std::move(f));
    // Needs the root frame already pushed, because Skip marks keys on the top frame.
    for (const std::string& key : _skippedRootKeys) Skip(key.c_str());
    return true;
}

void JsonReader::EndRoot() { EndObject(); }

bool JsonReader::Has(const char* name) const {
    if (_frames.empty() || _frames.back().isArray) return false;
    return _frames.back().node->contains(name);
}

void JsonReader::Skip(const char* name) {
    if (_frames.empty() || _frames.back().isArray) return;
    Frame& f = _frames.back();
    auto it = f.node->find(name);
    // Stores the document's own key and not `name`, whose text may be gone by the time EndObject
    // compares.
    if (it != f.node->end()) f.read.push_back(it.key());
}

// Turns off the unknown-field check for the open object only; objects opened inside it get frames
// of their own.
void JsonReader::SkipRest() {
    if (_frames.empty() || _frames.back().isArray) return;
    Frame& f = _frames.back();
    for (auto it = f.node->begin(); it != f.node->end(); ++it) f.read.push_back(it.key());
}

void JsonReader::Value(const char* name, bool& v) {
    std::string p;
    const json* j = Field(name, p);
    if (!j) return;
    if (!j->is_boolean()) return Report(p, Expected("a boolean", *j));
    v = j->get<bool>();
}

void JsonReader::Value(const char* name, int& v) {
    std::string p;
    const json* j = Field(name, p);
    if (!j) return;
    if (!j->is_number_integer()) return Report(p, Expected("an integer", *j));
    std::int64_t i = 0;
    if (!IntegerIn(*j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), i))
        return Report(p, "integer out of the 32-bit range");
    v = static_cast<int>(i);
}

void JsonReader::Value(const char* name, std::int64_t& v) {
    std::string p;
    const json* j = Field(name, p);
    if (!j) return;
    if (j->is_array()) {
        // A layer mask authored as a list of layer indices.
        std::int64_t mask = 0;
        // Each index sets one bit: [0, 3] gives 1 | 8 = 9, and an empty list gives 0. A bad
        // element returns before `v` is assigned, so the old mask stays. The shift is done in 64
        // bits because layer 31 gives 2147483648, which a signed 32-bit integer cannot hold.
        for (std::size_t i = 0; i < j->size(); ++i) {
            const json& e = (*j)[i];
            std::int64_t layer = 0;
            if (!e.is_number_integer() || !IntegerIn(e, 0, 31, layer))
                return Report(p + "/" + std::to_string(i), "expected a layer index 0..31");
            mask |= std::int64_t(1) << layer;
        }
        v = mask;
        return;
    }
    if (!j->is_number_integer()) return Report(p, Expected("an integer", *j));
    std::int64_t i = 0;
    if (!IntegerIn(*j, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                   i))
        return Report(p, "integer out of the 64-bit range");
    v = i;
}

void JsonReader::Value(const char* name, float& v) {
    std::string p;
    const json* j = Field(name, p);
    if (!j) return;
    if (!j->is_number()) return Report(p, Expected("a number", *j));
    const double d = j->get<double>();
    // Tested as a double before the cast, since converting a value beyond the float range is
    // undefined. 1e39 is refused, and the negated comparison refuses NaN too.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return Report(p, "number out of the float range");
    v = static_cast<float>(d);
}

void JsonReader::Value(const char* name, double& v) {
    std::string p;
    const json* j = Field(name, p);
    if (!j) return;
    if (!j->is_number()) return Report(p, Expected("a number", *j));
    v = j->get<double>();
}

void JsonReader::Value(const char* name, std::string& v) {
    std::string p;
    const json* j = Field(name, p);
    if (!j) return;
    if (!j->is_string()) return Report(p, Expected("a string", *j));
    v = j->get<std::string>();
}

// Accepts an array of `minCount` to N numbers. False covers both an absent field, which is silent,
// and a bad one, which is reported. Entries of `out` beyond the array's length keep what the
// caller put there.
template <int N>
bool JsonReader::ReadFloats(const char* name, float (&out)[N], int minCount, const char* expected) {
    std::string p;
    const json* j = Field(name, p);
    if (!j) return false;
    const bool sized = j->is_array() && j->size() >= std::size_t(minCount) && j->size() <= std::size_t(N);
    if (!sized) {
        Report(p, std::string("expected ") + expected);
        return false;
    }
    // Collected here first, so a bad third number does not leave `out` with two new values and one
    // old.
    float values[N];
    for (std::size_t i = 0; i < j->size(); ++i) {
        const json& e = (*j)[i];
        if (!e.is_number()) {
            Report(p + "/" + std::to_string(i), Expected("a number", e));
            return false;
        }
        const double d = e.get<double>();
        if (!(std::fabs(d) <= std::numeric_limits<float>::max())) {
            Report(p + "/" + std::to_string(i), "number out of the float range");
            return false;
        }
        values[i] = static_cast<float>(d);
    }
    for (std::size_t i = 0; i < j->size(); ++i) out[i] = values[i];
    return true;
}

void JsonReader::Value(const char* name, glm::vec2& v) {
    float f[2] = {v.x, v.y};
    if (ReadFloats(name, f, 2, "[x, y]")) v = glm::vec2(f[0], f[1]);
}

void JsonReader::Value(const char* name, glm::vec3& v) {
    float f[3] = {v.x, v.y, v.z};
    if (ReadFloats(name, f, 3, "[x, y, z]")) v = glm::vec3(f[0], f[1], f[2]);
}

void JsonReader::Value(const char* name, glm::vec4& v) {
    // Alpha starts at 1 and not at v.w, so [1, 0, 0] reads as (1, 0, 0, 1) whatever the old value
    // was.
    float f[4] = {v.x, v.y, v.z, 1.0f};
    if (ReadFloats(name, f, 3, "[r, g, b] or [r, g, b, a]")) v = glm::vec4(f[0], f[1], f[2], f[3]);
}

void JsonReader::Value(const char* name, glm::quat& v) {
    float f[3] = {0.0f, 0.0f, 0.0f};
    if (ReadFloats(name, f, 3, "Euler degrees [x, y, z]")) v = math::FromEuler(glm::vec3(f[0], f[1], f[2]));
}

// The stored value is the position in `names`: with "Idle", "Run" the string "Run" gives 1. The
// match is exact, including case, so reordering a table changes the numbers behind the same
// content.
void JsonReader::Enum(const char* name, int& v, std::span<const char* const> names) {
    std::string p;
    const json* j = Field(name, p);
    if (!j) return;
    // Without a name table the field is a plain 32-bit integer.
    if (names.empty()) {
        if (!j->is_number_integer()) return Report(p, Expected("an integer", *j));
        std::int64_t i = 0;
        if (!IntegerIn(*j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), i))
            return Report(p, "integer out of the 32-bit range");
        v = static_cast<int>(i);
        return;
    }
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) list += ", ";
        list += names[i];
    }
    if (!j->is_string()) return Report(p, Expected(("one of the names " + list).c_str(), *j));
    const std::string& s = j->get_ref<const std::string&>();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (s == names[i]) {
            v = static_cast<int>(i);
            return;
        }
    }
    Report(p, "unknown value \"" + s + "\" (expected one of: " + list + ")");
}

// Null and "" both clear the reference and record no use. Other paths are normalized first, so
// "a/./b.json" and "a/b.json" end up as the same path. `resolved` is dropped each time the path is
// set, because it belonged to the old one.
void JsonReader::Asset(const char* name, AssetRefBase& ref) {
    std::string p;
    const json* j = Field(name, p);
    if (!j) return;
    if (j->is_null()) {
        ref.path.clear();
        ref.resolved = nullptr;
        return;
    }
    if (!j->is_string()) return Report(p, Expected("a content path (a string)", *j));
    const std::string& s = j->get_ref<const std::string&>();
    if (s.empty()) {
        ref.path.clear();
        ref.resolved = nullptr;
        return;
    }
    std::string normalized, problem;
    if (!ContentPaths::Normalize(s, normalized, problem)) return Report(p, problem);
    ref.path = std::move(normalized);
    ref.resolved = nullptr;
    // The use holds the address of `ref`, so the object containing it must not move while the
    // recorded uses are needed.
    _assetUses.push_back(AssetUse{&ref, p});
}

void JsonReader::Reference(const char* name, ObjectRefBase& ref) {
    std::string p;
    const json* j = Field(name, p);
    if (!j) return;
    if (j->is_null()) {
        ref.path.clear();
        return;
    }
    if (!j->is_string()) return Report(p, Expected("an object path (a string such as \"#Child\")", *j));
    const std::string& s = j->get_ref<const std::string&>();
    if (!s.empty() && s[0] != '#')
        return Report(p, "object paths start with '#' (the template's root): \"" + s + "\"");
    ref.path = s;
    _objectRefs.push_back(ObjectRefUse{&ref, p});
}

// An absent key leaves the event as it was and records nothing, while an empty array clears its
// listeners.
void JsonReader::Listeners(const char* name, AuthoredEventBase& event) {
    std::size_t count = 0;
    if (!BeginArray(name, count)) return;
    // Copied because opening the elements can move the frame stack, and EndArray removes this
    // frame before the pointer is used.
    const std::string pointer = _frames.back().pointer;
    event.listeners.clear();
    event.listeners.resize(count);  // no resize after this: ObjectRefs() point into it
    for (std::size_t i = 0; i < count; ++i) {
        BeginElement(i);
        EventListener& listener = event.listeners[i];
        if (BeginObject(nullptr)) {
            const json& node = *_frames.back().node;
            listener.argument.kind = EventArgument::None;
            // The constant's JSON type decides the kind, so it is looked up before Fields runs and
            // the kind is already set when the listener binds its members.
            if (auto it = node.find("argument"); it != node.end()) {
                switch (it->type()) {
                    case json::value_t::boolean: listener.argument.kind = EventArgument::Bool; break;
                    case json::value_t::string: listener.argument.kind = EventArgument::String; break;
                    case json::value_t::number_integer:
                    case json::value_t::number_unsigned: listener.argument.kind = EventArgument::Int; break;
                    case json::value_t::number_float: listener.argument.kind = EventArgument::Float; break;
                    default:
                        Report(_frames.back().pointer + "/argument",
                               Expected("a constant (true or false, a number or a string)", *it));
                        // Marks the key as read, so EndObject does not also call it an unknown
                        // field.
                        Skip("argument");
                        break;
                }
            }
            listener.Fields(*this);
            if (listener.target.Path().find(':') != std::string::npos) {
                Report(_frames.back().pointer + "/target",
                       "a listener's target names an object; its component goes in \"type\"");
                listener.target.Base().path.clear();  // checked no further as a reference
            }
            EndObject();
        }
        EndElement();
    }
    EndArray();
    _eventUses.push_back(EventUse{&event, pointer});
}

// False means that no frame was pushed, so the caller must then leave out EndObject; calling it
// would close the enclosing object early. BeginArray follows the same rule.
bool JsonReader::BeginObject(const char* name) {
    std::string p;
    const json* j = Field(name, p);
    if (!j) return false;
    if (!j->is_object()) {
        Report(p, Expected("an object", *j));
        return false;
    }
    Frame f;
    f.node = j;
    f.pointer = std::move(p);
    _frames.push_back(std::move(f));
    return true;
}

void JsonReader::EndObject() {
    if (_frames.empty()) return;
    const Frame& f = _frames.back();
    if (!f.isArray) {
        // Compares every key of the object with those that Field, Skip or SkipRest marked. This
        // catches misspelled names, which would otherwise silently leave a default in place.
        for (auto it = f.node->begin(); it != f.node->end(); ++it) {
            bool known = false;
            for (std::string_view k : f.read) {
                if (k == it.key()) {
                    known = true;
                    break;
                }
            }
            if (!known) Report(f.pointer + "/" + EscapePointerToken(it.key()), "unknown field");
        }
    }
    _frames.pop_back();
}

bool JsonReader::BeginArray(const char* name, std::size_t& count) {
    std::string p;
    const json* j = Field(name, p);
    if (!j) return false;
    if (!j->is_array()) {
        Report(p, Expected("an array", *j));
        return false;
    }
    count = j->size();
    Frame f;
    f.node = j;
    f.pointer = std::move(p);
    f.isArray = true;
    _frames.push_back(std::move(f));
    return true;
}

void JsonReader::BeginElement(std::size_t index) {
    if (_frames.empty() || !_frames.back().isArray) return;
    Frame& f = _frames.back();
    // An index past the end gives a null element instead of an access outside the array.
    f.element = index < f.node->size() ? &(*f.node)[index] : nullptr;
    f.elementPointer = f.pointer + "/" + std::to_string(index);
}

void JsonReader::EndElement() {
    if (_frames.empty() || !_frames.back().isArray) return;
    _frames.back().element = nullptr;
}

void JsonReader::EndArray() {
    if (!_frames.empty() && _frames.back().isArray) _frames.pop_back();
}

// With a null `name` the problem lands on the open object or current element itself, otherwise on
// that member, which need not exist.
void JsonReader::Problem(const char* name, std::string_view message) {
    std::string p = CurrentPointer();
    if (name) p += "/" + EscapePointerToken(name);
    Report(std::move(p), std::string(message));
}

// ---------------------------------------------------------------------------------------------
// JsonWriter

namespace {

// A float as the double with the shortest decimal form that reads back as the same float, so that
// 0.1f is written "0.1" and not "0.10000000149011612".
double ShortestDouble(float f) {
    // JSON has no infinity or NaN, and the library would write null, which the reader refuses for
    // a number.
    if (!std::isfinite(f)) return 0.0;
    char buf[32];
    // Without a precision argument to_chars gives the shortest text that reads back as the same
    // float. It writes no terminator, so one is added before strtod.
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    *r.ptr = '\0';
    return std::strtod(buf, nullptr);
}

json Floats(std::initializer_list<float> values) {
    json a = json::array();
    for (float f : values) a.push_back(ShortestDouble(f));
    return a;
}

// Euler angles as written: in (-180, 180] and snapped to whole degrees when within 1e-3 of them.
float TidyAngle(float degrees) {
    // 270 becomes -90, and 89.9996 is then close enough to 90 to be written as 90. The snapping
    // hides the small errors of converting from a quaternion.
    if (degrees > 180.0f) degrees -= 360.0f;
    const float r = std::round(degrees);
    if (std::fabs(degrees - r) < 1e-3f) degrees = r;
    return degrees == 0.0f ? 0.0f : degrees;  // no "-0"
}

}  // namespace

JsonWriter::JsonWriter() : Binder(Mode::Write), _result(std::make_unique<json>(json::object())) {}

JsonWriter::~JsonWriter() = default;

// Discards what was written before. The root becomes the bottom entry of the stack, which the End
// calls for objects, arrays and elements leave in place.
void JsonWriter::BeginRoot() {
    *_result = json::object();
    _stack.assign(1, _result.get());
}

void JsonWriter::EndRoot() { _stack.clear(); }

std::string JsonWriter::Dump(int indent) const { return _result->dump(indent); }

// Gives the node to assign to, creating the member when `name` is new. With a null name it is the
// node on top of the stack, such as the current array element.
json& JsonWriter::Slot(const char* name) {
    if (_stack.empty()) {
        if (!name) return *_result;
        // A named write with nothing open starts a new root, so a write after EndRoot erases the
        // finished result; call Dump first.
        BeginRoot();
    }
    json& top = *_stack.back();
    if (!name) return top;  // the current element
    // An element starts as null, and its first named write turns it into an object here.
    if (!top.is_object()) top = json::object();
    return top[name];
}

void JsonWriter::Value(const char* name, bool& v) { Slot(name) = v; }
void JsonWriter::Value(const char* name, int& v) { Slot(name) = v; }
void JsonWriter::Value(const char* name, std::int64_t& v) { Slot(name) = v; }
void JsonWriter::Value(const char* name, float& v) { Slot(name) = ShortestDouble(v); }
void JsonWriter::Value(const char* name, double& v) { Slot(name) = std::isfinite(v) ? v : 0.0; }
void JsonWriter::Value(const char* name, std::string& v) { Slot(name) = v; }
void JsonWriter::Value(const char* name, glm::vec2& v) { Slot(name) = Floats({v.x, v.y}); }
void JsonWriter::Value(const char* name, glm::vec3& v) { Slot(name) = Floats({v.x, v.y, v.z}); }
void JsonWriter::Value(const char* name, glm::vec4& v) { Slot(name) = Floats({v.x, v.y, v.z, v.w}); }

void JsonWriter::Value(const char* name, glm::quat& v) {
    // Written as Euler angles in degrees, the form in which the reader takes a rotation.
    const glm::vec3 e = math::ToEuler(v);
    Slot(name) = Floats({TidyAngle(e.x), TidyAngle(e.y), TidyAngle(e.z)});
}

void JsonWriter::Enum(const char* name, int& v, std::span<const char* const> names) {
    // A value outside the table is written as its number. With an empty table that is every value,
    // which matches the plain integer the reader expects there.
    if (v >= 0 && static_cast<std::size_t>(v) < names.size()) {
        Slot(name) = names[static_cast<std::size_t>(v)];
    } else {
        Slot(name) = v;
    }
}

void JsonWriter::Asset(const char* name, AssetRefBase& ref) { Slot(name) = ref.path; }

void JsonWriter::Reference(const char* name, ObjectRefBase& ref) { Slot(name) = ref.path; }

bool JsonWriter::BeginObject(const char* name) {
    json& s = Slot(name);
    s = json::object();
    // The pointer stays valid while siblings are added, because the library's default object type
    // is a std::map, whose nodes do not move.
    _stack.push_back(&s);
    return true;
}

void JsonWriter::EndObject() {
    if (_stack.size() > 1) _stack.pop_back();
}

// `count` is not needed for writing, since each BeginElement appends its own element.
bool JsonWriter::BeginArray(const char* name, std::size_t& count) {
    (void)count;
    json& s = Slot(name);
    s = json::array();
    _stack.push_back(&s);
    return true;
}

void JsonWriter::BeginElement(std::size_t index) {
    (void)index;
    json& array = *_stack.back();
    // Elements are appended in call order whatever `index` says, and one that nothing is written
    // to stays null.
    array.push_back(nullptr);
    // Valid only until the next append, which may move the array's storage, so EndElement must
    // come before the next BeginElement.
    _stack.push_back(&array.back());
}

void JsonWriter::EndElement() {
    if (_stack.size() > 1) _stack.pop_back();
}

void JsonWriter::EndArray() {
    if (_stack.size() > 1) _stack.pop_back();
}

}  // namespace engine
