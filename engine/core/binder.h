#pragma once
// Binder: the one description of a type's authored fields.
//
// A type lists its fields once, in `void Fields(engine::Binder& b)`:
//
//     void Fields(engine::Binder& b) {
//         b("_speed", _speed);
//         b("_curve", _curve);        // nested record with its own Fields
//         b("_teams", _teams);        // std::vector of records
//         b("onClick", _onClick);     // an authored event (engine/core/authored_event.h)
//     }
//
// The same list serves reading content (JSON), writing it back, the content checker and the
// remapping of object references when a template or a live object is copied. Concrete binders live
// elsewhere (engine/assets/json_binder.h); this header has no JSON in it, so it is cheap to include.
//
// Reading rules (every reading binder follows them):
//  - a field missing from the data keeps the value the constructor gave it;
//  - a field of the wrong type is a problem reported with the file and the JSON pointer, and the
//    value keeps its default;
//  - a key in the data that no field reads is reported as a problem (it is usually a typo).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Binder;
struct AssetRefBase;   // engine/core/asset_ref.h
struct ObjectRefBase;  // engine/core/object_ref.h
struct AuthoredEventBase;  // engine/core/authored_event.h

// Enumerations bind by name when a function `EnumNames(E*)` returning the names in value order
// (value 0 first) can be found by argument-dependent lookup:
//     inline std::span<const char* const> EnumNames(physicCastType*) {
//         static constexpr const char* n[] = {"Sphere", "Box"}; return n; }
// Otherwise they bind as integers.
template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E* e) {
    { EnumNames(e) } -> std::convertible_to<std::span<const char* const>>;
};

template <typename T>
concept Bindable = requires(T& t, Binder& b) { t.Fields(b); };

template <typename T>
concept AssetRefLike = requires(T& t) {
    typename T::IsAssetRef;
    { t.Base() } -> std::same_as<AssetRefBase&>;
};

template <typename T>
concept ObjectRefLike = requires(T& t) {
    typename T::IsObjectRef;
    { t.Base() } -> std::same_as<ObjectRefBase&>;
};

template <typename T>
concept AuthoredEventLike = requires(T& t) {
    typename T::IsAuthoredEvent;
    { t.Base() } -> std::same_as<AuthoredEventBase&>;
};

class Binder {
public:
    enum class Mode {
        Read,   // values come from data into the fields
        Write,  // values go from the fields into data
        Visit,  // walk the fields without data (reference remapping, inspection)
    };

    explicit Binder(Mode mode) : _mode(mode) {}
    virtual ~Binder() = default;
    Binder(const Binder&) = delete;
    Binder& operator=(const Binder&) = delete;

    Mode GetMode() const { return _mode; }
    bool Reading() const { return _mode == Mode::Read; }

    // Leaf values. A null `name` means "the current element" (inside an array).
    virtual void Value(const char* name, bool& v) = 0;
    virtual void Value(const char* name, int& v) = 0;
    virtual void Value(const char* name, std::int64_t& v) = 0;
    virtual void Value(const char* name, float& v) = 0;
    virtual void Value(const char* name, double& v) = 0;
    virtual void Value(const char* name, std::string& v) = 0;
    virtual void Value(const char* name, glm::vec2& v) = 0;   // [x, y]
    virtual void Value(const char* name, glm::vec3& v) = 0;   // [x, y, z]
    virtual void Value(const char* name, glm::vec4& v) = 0;   // [r, g, b, a] (a may be omitted: 1)
    virtual void Value(const char* name, glm::quat& v) = 0;   // authored as Euler degrees [x, y, z]
    // An enumeration value; `names` lists the value names in order (empty: bound as an integer).
    virtual void Enum(const char* name, int& v, std::span<const char* const> names) = 0;
    // A reference to a data asset by content path ("moves/sword_slash.json").
    virtual void Asset(const char* name, AssetRefBase& ref) = 0;
    // A reference to an object or component inside the same template ("#Model/Hips/Hand_R").
    virtual void Reference(const char* name, ObjectRefBase& ref) = 0;
    // An authored event (engine/core/authored_event.h): an array of listener records, each bound
    // by EventListener::Fields (its target through Reference). The JSON reader gives each
    // listener's constant the form of its value and keeps the event for the content check.
    virtual void Listeners(const char* name, AuthoredEventBase& event);

    // Structure. When reading, Begin* return false if the field is absent (or of the wrong kind,
    // which is reported); the caller then skips the body and the value keeps its defaults.
    virtual bool BeginObject(const char* name) = 0;
    virtual void EndObject() = 0;
    // Reading: `count` receives the element count. Writing/visiting: `count` is the element count.
    virtual bool BeginArray(const char* name, std::size_t& count) = 0;
    virtual void BeginElement(std::size_t index) = 0;
    virtual void EndElement() = 0;
    virtual void EndArray() = 0;

    // Reports a content problem at field `name` of the current object (no-op unless reading).
    virtual void Problem(const char* name, std::string_view message) {
        (void)name;
        (void)message;
    }

    // Validation helpers for Fields(): report values out of their authored limits.
    void RequireRange(const char* name, float v, float min, float max);
    void RequireRange(const char* name, int v, int min, int max);
    void RequireNotEmpty(const char* name, const std::string& v);

    // The one entry point of Fields(): dispatches on the field's type.
    template <typename T>
    void operator()(const char* name, T& v) {
        using U = std::remove_cv_t<T>;
        if constexpr (std::is_same_v<U, bool> || std::is_same_v<U, int> ||
                      std::is_same_v<U, std::int64_t> || std::is_same_v<U, float> ||
                      std::is_same_v<U, double> || std::is_same_v<U, std::string> ||
                      std::is_same_v<U, glm::vec2> || std::is_same_v<U, glm::vec3> ||
                      std::is_same_v<U, glm::vec4> || std::is_same_v<U, glm::quat>) {
            Value(name, v);
        } else if constexpr (std::is_same_v<U, std::uint32_t>) {
            // Layer masks: 32-bit sets, authored as integers (or lists of layer indices).
            std::int64_t wide = v;
            Value(name, wide);
            v = static_cast<std::uint32_t>(wide);
        } else if constexpr (std::is_enum_v<U>) {
            int i = static_cast<int>(v);
            if constexpr (NamedEnum<U>) {
                Enum(name, i, EnumNames(static_cast<U*>(nullptr)));
            } else {
                Enum(name, i, {});
            }
            v = static_cast<U>(i);
        } else if constexpr (AssetRefLike<U>) {
            Asset(name, v.Base());
        } else if constexpr (ObjectRefLike<U>) {
            Reference(name, v.Base());
        } else if constexpr (AuthoredEventLike<U>) {
            Listeners(name, v.Base());
        } else if constexpr (Bindable<U>) {
            if (BeginObject(name)) {
                v.Fields(*this);
                EndObject();
            }
        } else if constexpr (IsVector<U>::value) {
            std::size_t count = v.size();
            if (BeginArray(name, count)) {
                if (Reading()) v.resize(count);
                for (std::size_t i = 0; i < v.size(); ++i) {
                    BeginElement(i);
                    BindElement(v, i);
                    EndElement();
                }
                EndArray();
            }
        } else if constexpr (IsStdArray<U>::value) {
            std::size_t count = v.size();
            if (BeginArray(name, count)) {
                if (Reading() && count != v.size())
                    Problem(name, "expected an array of " + std::to_string(v.size()) + " elements");
                for (std::size_t i = 0; i < v.size() && i < count; ++i) {
                    BeginElement(i);
                    (*this)(nullptr, v[i]);
                    EndElement();
                }
                EndArray();
            }
        } else {
            static_assert(sizeof(U) == 0, "this type cannot be bound: give it Fields(Binder&)");
        }
    }

private:
    template <typename X>
    struct IsVector : std::false_type {};
    template <typename X, typename A>
    struct IsVector<std::vector<X, A>> : std::true_type {};
    template <typename X>
    struct IsStdArray : std::false_type {};
    template <typename X, std::size_t N>
    struct IsStdArray<std::array<X, N>> : std::true_type {};

    template <typename V>
    void BindElement(V& v, std::size_t i) {
        if constexpr (std::is_same_v<typename V::value_type, bool>) {
            bool b = v[i];  // std::vector<bool> hands out proxies
            (*this)(nullptr, b);
            v[i] = b;
        } else {
            (*this)(nullptr, v[i]);
        }
    }

    Mode _mode;
};

}  // namespace engine
