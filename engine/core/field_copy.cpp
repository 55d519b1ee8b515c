/*
 * Copies a type's bound fields by recording them on a flat tape and playing that tape into the
 * destination. The source's walk through Recorder must end before Player starts, because Player
 * checks each request against the next entry by kind and name. The first mismatch ends the copying
 * for good and is reported once. CopyWith joins the two and lends each nested copy on a thread a
 * tape of its own.
 */
#include "engine/core/field_copy.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/asset_ref.h"
#include "engine/core/authored_event.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/object_ref.h"

namespace engine {

// One flat record serves every kind, and only the members that the kind uses are filled. Begin and
// End marks sit on the tape beside the values, so nesting is checked by the same in-order
// comparison.
struct FieldCopy::Entry {
    enum class Kind : std::uint8_t {
        Bool, Int, Int64, Float, Double, String, Vec2, Vec3, Vec4, Quat, Enum, Asset, Reference,
        BeginObject, EndObject, BeginArray, BeginElement, EndElement, EndArray, ListenerForms,
    };
    Kind kind;
    // The pointer is kept, not the text, so it must stay valid until playback ends. Take also
    // compares it to match fields.
    const char* name = nullptr;  // for messages (field names are string literals)
    // Integers stay apart from d because a double can't hold every 64-bit value exactly, for
    // example 2^53 + 1.
    std::int64_t i = 0;          // bool, int, int64, enum, array count
    double d = 0.0;              // float, double
    glm::vec4 v{0.0f};           // vectors, quaternion (x, y, z, w)
    std::string s;               // string, reference path
    const void* resolved = nullptr;
    Handle<Object> target;
};

namespace {

using Entry = FieldCopy::Entry;
using Kind = Entry::Kind;

const char* KindName(Kind k) {
    // Indexed by the enum's value, so the order must follow Kind exactly: Quat is 9 and names[9]
    // is "quat". A new kind needs its name at the same position.
    static constexpr const char* names[] = {
        "bool", "int", "int64", "float", "double", "string", "vec2", "vec3", "vec4", "quat", "enum",
        "asset", "reference", "object", "end of object", "array", "element", "end of element", "end of array",
        "listener forms"};
    return names[static_cast<int>(k)];
}

// Walks the source (Write mode) and appends what it sees.
class Recorder final : public Binder {
public:
    explicit Recorder(std::vector<Entry>& tape) : Binder(Mode::Write), _tape(tape) {}

    void Value(const char* n, bool& v) override { Put(Kind::Bool, n).i = v; }
    void Value(const char* n, int& v) override { Put(Kind::Int, n).i = v; }
    void Value(const char* n, std::int64_t& v) override { Put(Kind::Int64, n).i = v; }
    // Widening a float to double is exact, so the cast back in Player returns the same value.
    void Value(const char* n, float& v) override { Put(Kind::Float, n).d = v; }
    void Value(const char* n, double& v) override { Put(Kind::Double, n).d = v; }
    void Value(const char* n, std::string& v) override { Put(Kind::String, n).s = v; }
    void Value(const char* n, glm::vec2& v) override { Put(Kind::Vec2, n).v = {v, 0.0f, 0.0f}; }
    void Value(const char* n, glm::vec3& v) override { Put(Kind::Vec3, n).v = {v, 0.0f}; }
    void Value(const char* n, glm::vec4& v) override { Put(Kind::Vec4, n).v = v; }
    void Value(const char* n, glm::quat& v) override { Put(Kind::Quat, n).v = {v.x, v.y, v.z, v.w}; }
    void Enum(const char* n, int& v, std::span<const char* const>) override { Put(Kind::Enum, n).i = v; }
    void Asset(const char* n, AssetRefBase& ref) override {
        Entry& e = Put(Kind::Asset, n);
        e.s = ref.path;
        e.resolved = ref.resolved;
    }
    void Reference(const char* n, ObjectRefBase& ref) override {
        Entry& e = Put(Kind::Reference, n);
        e.s = ref.path;
        e.target = ref.target;
    }
    bool BeginObject(const char* n) override {
        Put(Kind::BeginObject, n);
        return true;
    }
    void EndObject() override { Put(Kind::EndObject, nullptr); }
    bool BeginArray(const char* n, std::size_t& count) override {
        Put(Kind::BeginArray, n).i = static_cast<std::int64_t>(count);
        return true;
    }
    void BeginElement(std::size_t index) override { Put(Kind::BeginElement, nullptr).i = static_cast<std::int64_t>(index); }
    void EndElement() override { Put(Kind::EndElement, nullptr); }
    void EndArray() override { Put(Kind::EndArray, nullptr); }
    // A listener's constant is bound by its form, which a reader learns from the data: the forms
    // go on the tape first, so that the copy's listeners bind the same fields.
    void Listeners(const char* n, AuthoredEventBase& event) override {
        // This reference dies at the next Put, which may reallocate the tape. The forms must
        // therefore be complete before the base call below appends more entries.
        Entry& e = Put(Kind::ListenerForms, n);
        // One byte per listener, so the string's length is also the listener count: kinds Float,
        // None, Bool give the three bytes 1, 0, 3. A zero byte is fine because the length is
        // stored separately.
        for (const EventListener& l : event.listeners) e.s.push_back(static_cast<char>(l.argument.kind));
        Binder::Listeners(n, event);
    }

private:
    // The returned entry may be filled only until the next Put, since emplace_back can move the
    // whole tape.
    Entry& Put(Kind k, const char* name) {
        Entry& e = _tape.emplace_back();
        e.kind = k;
        e.name = name;
        return e;
    }
    std::vector<Entry>& _tape;
};

// Walks the destination (Read mode) and takes the recorded values in order. Once the walks part,
// every later call is ignored (structure calls answer "absent"), so the copy keeps its defaults
// from there on and the problem is reported.
class Player final : public Binder {
public:
    // Both arguments are borrowed: the tape must not change during playback, as Take hands out
    // pointers into it.
    Player(const std::vector<Entry>& tape, std::vector<std::string>& problems)
        : Binder(Mode::Read), _tape(tape), _problems(problems) {}

    void Value(const char* n, bool& v) override {
        if (const Entry* e = Take(Kind::Bool, n)) v = e->i != 0;
    }
    void Value(const char* n, int& v) override {
        if (const Entry* e = Take(Kind::Int, n)) v = static_cast<int>(e->i);
    }
    void Value(const char* n, std::int64_t& v) override {
        if (const Entry* e = Take(Kind::Int64, n)) v = e->i;
    }
    void Value(const char* n, float& v) override {
        if (const Entry* e = Take(Kind::Float, n)) v = static_cast<float>(e->d);
    }
    void Value(const char* n, double& v) override {
        if (const Entry* e = Take(Kind::Double, n)) v = e->d;
    }
    void Value(const char* n, std::string& v) override {
        if (const Entry* e = Take(Kind::String, n)) v = e->s;
    }
    void Value(const char* n, glm::vec2& v) override {
        if (const Entry* e = Take(Kind::Vec2, n)) v = {e->v.x, e->v.y};
    }
    void Value(const char* n, glm::vec3& v) override {
        if (const Entry* e = Take(Kind::Vec3, n)) v = {e->v.x, e->v.y, e->v.z};
    }
    void Value(const char* n, glm::vec4& v) override {
        if (const Entry* e = Take(Kind::Vec4, n)) v = e->v;
    }
    void Value(const char* n, glm::quat& v) override {
        // The glm::quat constructor takes w first, while the tape holds x, y, z, w.
        if (const Entry* e = Take(Kind::Quat, n)) v = glm::quat(e->v.w, e->v.x, e->v.y, e->v.z);
    }
    void Enum(const char* n, int& v, std::span<const char* const>) override {
        if (const Entry* e = Take(Kind::Enum, n)) v = static_cast<int>(e->i);
    }
    void Asset(const char* n, AssetRefBase& ref) override {
        if (const Entry* e = Take(Kind::Asset, n)) {
            ref.path = e->s;
            ref.resolved = e->resolved;
        }
    }
    void Reference(const char* n, ObjectRefBase& ref) override {
        if (const Entry* e = Take(Kind::Reference, n)) {
            ref.path = e->s;
            ref.target = e->target;
        }
    }
    bool BeginObject(const char* n) override { return Take(Kind::BeginObject, n) != nullptr; }
    void EndObject() override { Take(Kind::EndObject, nullptr); }
    bool BeginArray(const char* n, std::size_t& count) override {
        const Entry* e = Take(Kind::BeginArray, n);
        // On a mismatch count keeps the caller's value, and false tells the caller that no array
        // is there.
        if (!e) return false;
        count = static_cast<std::size_t>(e->i);
        return true;
    }
    // The recorded index isn't compared; an element is matched by its place on the tape alone.
    void BeginElement(std::size_t) override { Take(Kind::BeginElement, nullptr); }
    void EndElement() override { Take(Kind::EndElement, nullptr); }
    void EndArray() override { Take(Kind::EndArray, nullptr); }
    void Listeners(const char* n, AuthoredEventBase& event) override {
        const Entry* e = Take(Kind::ListenerForms, n);
        if (!e) return;
        // Sized from the form string, so existing listeners beyond the source's count are dropped
        // and missing ones are added before their kinds are set.
        event.listeners.resize(e->s.size());
        for (std::size_t i = 0; i < e->s.size(); ++i)
            event.listeners[i].argument.kind = static_cast<EventArgument>(e->s[i]);
        Binder::Listeners(n, event);
    }

    // Complaints from the destination's Fields join the same list as walk mismatches, but they
    // don't set _parted, so the copy goes on with the next field.
    void Problem(const char* name, std::string_view message) override {
        _problems.push_back(std::string(name ? name : "(element)") + ": " + std::string(message));
    }

    // Catches a destination that stopped early, which Take can't notice. With five entries
    // recorded and three taken, it reports "read 3 of 5"; marks count too, so an object holding
    // one int makes three entries. After a parting it stays silent, as that problem is already
    // listed.
    void Finish() {
        if (!_parted && _next != _tape.size())
            _problems.push_back("the copy read " + std::to_string(_next) + " of " + std::to_string(_tape.size()) +
                                " recorded values: its fields depend on the mode");
    }

private:
    // Returns the next entry and steps past it, or null once the walks differ. If the source wrote
    // int "hp" and the copy asks for float "hp", the problem reads: hp: the copy expected a float
    // here, where the original wrote int "hp".
    const Entry* Take(Kind k, const char* name) {
        if (_parted) return nullptr;
        if (_next >= _tape.size() || _tape[_next].kind != k || !SameName(_tape[_next].name, name)) {
            // Set for good: trying to match again further on could put a value into the wrong
            // field.
            _parted = true;
            std::string at = name ? name : "(element)";
            std::string saw = _next < _tape.size() ? std::string(KindName(_tape[_next].kind)) +
                                                         (_tape[_next].name ? std::string(" \"") + _tape[_next].name + "\"" : "")
                                                   : std::string("nothing");
            _problems.push_back(at + ": the copy expected a " + KindName(k) + " here, where the original wrote " + saw);
            return nullptr;
        }
        return &_tape[_next++];
    }

    static bool SameName(const char* a, const char* b) {
        // Marks without a name carry null, which matches only null; strcmp must not be given one.
        if (!a || !b) return a == b;
        return a == b || std::strcmp(a, b) == 0;
    }

    const std::vector<Entry>& _tape;
    std::vector<std::string>& _problems;
    std::size_t _next = 0;
    bool _parted = false;
};

}  // namespace

std::vector<std::string> FieldCopy::CopyWith(const Callback& from, const Callback& to) {
    // One tape per nesting depth (a Fields that copies something while reading gets its own).
    thread_local std::vector<std::unique_ptr<std::vector<Entry>>> tapes;
    // Rises by one per running copy, and each copy first makes sure its own tape exists, so depth
    // never exceeds tapes.size() and one push_back is enough.
    thread_local std::size_t depth = 0;
    if (tapes.size() <= depth) tapes.push_back(std::make_unique<std::vector<Entry>>());
    // Stays valid if a nested copy grows tapes, because only the unique_ptrs move, not the vectors
    // they own.
    std::vector<Entry>& tape = *tapes[depth];
    // Drops the last copy's entries but keeps the capacity for reuse.
    tape.clear();
    // Restores depth on every way out, including an exception thrown from a Fields; otherwise
    // later copies on this thread would keep using deeper tapes.
    struct Nest {
        std::size_t& d;
        explicit Nest(std::size_t& depth) : d(depth) { ++d; }
        ~Nest() { --d; }
    } nest(depth);

    Recorder recorder(tape);
    from(recorder);
    std::vector<std::string> problems;
    Player player(tape, problems);
    to(player);
    player.Finish();
    return problems;
}

}  // namespace engine
