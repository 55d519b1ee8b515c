#pragma once
// JsonReader and JsonWriter: the Binder (engine/core/binder.h) over JSON content.
//
// JsonReader fills fields from a JSON value and records every fault as a ContentProblem with the
// file and the JSON pointer of the faulty value:
//  - a missing field keeps its default;
//  - a value of the wrong type is a problem and the field keeps its default;
//  - a key that no field reads is a problem ("unknown field");
//  - named enums take their value name only (a string; integers are refused so typos are caught),
//    other enums an integer;
//  - layer masks (std::uint32_t fields) are an integer or a list of layer indices [3, 4];
//  - rotations (glm::quat) are Euler degrees [x, y, z], applied z, then x, then y;
//  - colours (glm::vec4) are [r, g, b] or [r, g, b, a];
//  - asset references are content paths (checked for safety here, resolved by the asset database,
//    which reads AssetUses() afterwards); object references are template-relative paths ("#A/B");
//  - authored events are arrays of listeners; a listener's "argument" takes the form of its value
//    (true/false a bool, a string, an integer an int, any other number a float).
//
// JsonWriter does the reverse and builds a JSON value (Euler degrees, enum names, paths).
//
//     nlohmann::json doc = ...;
//     std::vector<engine::ContentProblem> problems;
//     engine::JsonReader reader(doc, "setup.json", problems);
//     reader.Read(setup);                       // setup.Fields(reader) on the root object
//
// Only <nlohmann/json_fwd.hpp> is included here; include <nlohmann/json.hpp> where values are made.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/content_problem.h"
#include "engine/core/binder.h"

namespace engine {

// An asset reference met while reading, with the pointer of its field (for the asset database).
struct AssetUse {
    AssetRefBase* ref;
    std::string pointer;
};

// An object reference met while reading, with the pointer of its field.
struct ObjectRefUse {
    ObjectRefBase* ref;
    std::string pointer;
};

// An authored event met while reading, with the pointer of its listener array.
struct EventUse {
    AuthoredEventBase* event;
    std::string pointer;
};

class JsonReader final : public Binder {
public:
    // Reads from `root` (which must outlive the reader). Problems are appended to `problems` with
    // `file` and pointers below `basePointer` (the position of `root` inside its file).
    JsonReader(const nlohmann::json& root, std::string file, std::vector<ContentProblem>& problems,
               std::string basePointer = "");
    ~JsonReader() override;

    // Binds `v` to the root object: its Fields, then unknown keys of the root are reported.
    // False when the root is not an object (reported) or any problem was found while reading.
    template <typename T>
    bool Read(T& v) {
        const std::size_t before = ProblemCount();
        if (!BeginRoot()) return false;
        v.Fields(*this);
        EndRoot();
        return ProblemCount() == before;
    }
    // The root object as the current object, for Fields() called by hand (or Problem() reports
    // after reading). EndRoot reports the root's unknown keys. BeginRoot is false (and reported)
    // when the root is not an object.
    bool BeginRoot();
    void EndRoot();

    // Marks key `name` of the current object as read, so that it is not reported as unknown
    // (keys a caller handles itself, such as a component's "type").
    void Skip(const char* name);
    // Marks every key of the current object as read.
    void SkipRest();
    // A key of the root object that BeginRoot marks as read (a key the caller handled).
    void SkipRootKey(std::string key) { _skippedRootKeys.push_back(std::move(key)); }

    // True when the current object has key `name` (for fields whose absence means "inherit").
    bool Has(const char* name) const;
    // Records a problem at an explicit JSON pointer of this file.
    void Report(std::string pointer, std::string message);

    // Problems this reader added so far.
    std::size_t ProblemCount() const { return _problems.size() - _problemsAtStart; }
    const std::string& File() const { return _file; }
    // JSON pointer of the current position (the current object, array or element).
    std::string CurrentPointer() const;
    // The asset references read, in reading order. Their addresses stay valid as long as the
    // object that was read is not resized or moved.
    const std::vector<AssetUse>& AssetUses() const { return _assetUses; }
    // Object references read (their authored paths are stored in the reference).
    const std::vector<ObjectRefUse>& ObjectRefs() const { return _objectRefs; }
    // Authored events read (checked once their template has loaded: engine/assets/event_check.h).
    const std::vector<EventUse>& EventUses() const { return _eventUses; }

    void Value(const char* name, bool& v) override;
    void Value(const char* name, int& v) override;
    void Value(const char* name, std::int64_t& v) override;
    void Value(const char* name, float& v) override;
    void Value(const char* name, double& v) override;
    void Value(const char* name, std::string& v) override;
    void Value(const char* name, glm::vec2& v) override;
    void Value(const char* name, glm::vec3& v) override;
    void Value(const char* name, glm::vec4& v) override;
    void Value(const char* name, glm::quat& v) override;
    void Enum(const char* name, int& v, std::span<const char* const> names) override;
    void Asset(const char* name, AssetRefBase& ref) override;
    void Reference(const char* name, ObjectRefBase& ref) override;
    void Listeners(const char* name, AuthoredEventBase& event) override;

    bool BeginObject(const char* name) override;
    void EndObject() override;
    bool BeginArray(const char* name, std::size_t& count) override;
    void BeginElement(std::size_t index) override;
    void EndElement() override;
    void EndArray() override;

    void Problem(const char* name, std::string_view message) override;

private:
    struct Frame;

    // The value of field `name` (or of the current element when null), marking it read; null when
    // absent. `pointer` receives its JSON pointer.
    const nlohmann::json* Field(const char* name, std::string& pointer);
    template <int N>
    bool ReadFloats(const char* name, float (&out)[N], int minCount, const char* expected);

    const nlohmann::json& _root;
    std::string _file;
    std::vector<ContentProblem>& _problems;
    std::size_t _problemsAtStart;
    std::string _basePointer;
    std::vector<Frame> _frames;
    std::vector<AssetUse> _assetUses;
    std::vector<ObjectRefUse> _objectRefs;
    std::vector<EventUse> _eventUses;
    std::vector<std::string> _skippedRootKeys;
};

class JsonWriter final : public Binder {
public:
    JsonWriter();
    ~JsonWriter() override;

    // Writes `v` as the root object.
    template <typename T>
    void Write(T& v) {
        BeginRoot();
        v.Fields(*this);
        EndRoot();
    }
    void BeginRoot();
    void EndRoot();

    // The value built so far (include <nlohmann/json.hpp> to use it).
    const nlohmann::json& Result() const { return *_result; }
    // The value as text; `indent` < 0 gives one line.
    std::string Dump(int indent = 2) const;

    void Value(const char* name, bool& v) override;
    void Value(const char* name, int& v) override;
    void Value(const char* name, std::int64_t& v) override;
    void Value(const char* name, float& v) override;
    void Value(const char* name, double& v) override;
    void Value(const char* name, std::string& v) override;
    void Value(const char* name, glm::vec2& v) override;
    void Value(const char* name, glm::vec3& v) override;
    void Value(const char* name, glm::vec4& v) override;
    void Value(const char* name, glm::quat& v) override;
    void Enum(const char* name, int& v, std::span<const char* const> names) override;
    void Asset(const char* name, AssetRefBase& ref) override;
    void Reference(const char* name, ObjectRefBase& ref) override;

    bool BeginObject(const char* name) override;
    void EndObject() override;
    bool BeginArray(const char* name, std::size_t& count) override;
    void BeginElement(std::size_t index) override;
    void EndElement() override;
    void EndArray() override;

private:
    // The slot that field `name` (or the current element when null) is written to.
    nlohmann::json& Slot(const char* name);

    std::unique_ptr<nlohmann::json> _result;
    std::vector<nlohmann::json*> _stack;  // open objects and arrays; elements are pushed too
};

}  // namespace engine
