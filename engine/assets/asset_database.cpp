/*
 * Turns JSON content files into typed objects, kept in a map by normalized path so that a second
 * request finds the first result, good or bad. LoadAs and Resolve both raise _depth and go through
 * LoadEntry, and the outermost call ends with FinishBatch. LoadEntry reads, parses, picks a type,
 * fills the object and hands its references to ResolveUse, which calls LoadEntry again, so linked
 * files load depth first. An entry enters the map before its references are followed, which is
 * what ends cycles. Faults go to _problems, and growth of that list during a step counts as
 * failure.
 */
#include "engine/assets/asset_database.h"

#include <cxxabi.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/assets/content_paths.h"
#include "engine/core/asset_ref.h"
#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

// One file's slot in the map; it owns the object. A null object means loading stopped before a
// type was settled, so there is nothing to view or destroy.
struct AssetDatabase::Entry {
    enum class State { Loading, Ready, Broken };

    std::string path;
    const TypeInfo* type = nullptr;
    void* object = nullptr;
    State state = State::Loading;
    // A special case of Broken: the text could not be read. LoadEntry reports nothing for it and
    // leaves that to its callers.
    bool missing = false;
    // References to assets that were still loading when resolved (cycles); checked once the
    // outermost load is done.
    std::vector<std::pair<Entry*, std::string>> loadingTargets;

    Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry() {
        // Needs the TypeInfo to be alive still. _types is declared before _entries in the class,
        // so it is destroyed after them.
        if (object) type->destroy(object);
    }
};

namespace {

// Parses JSON text, reporting duplicate keys (the parser would silently keep the last one).
bool ParseJson(const std::string& text, const std::string& file, json& out,
               std::vector<ContentProblem>& problems) {
    // One open object or array during the parse. index starts at -1 so that the first array
    // element raises it to 0.
    struct Level {
        bool object;
        std::string key;
        long index = -1;
        std::unordered_set<std::string> keys;
    };
    std::vector<Level> levels;
    bool duplicates = false;
    // Gives the pointer of the innermost open container, so the top level's own key is left out.
    // With key "a" in the root, index 2 in the array below it and an object open on top, the
    // result is "/a/2".
    auto pointerOfTop = [&levels]() {
        std::string p;
        for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
            p += '/';
            p += levels[i].object ? EscapePointerToken(levels[i].key) : std::to_string(levels[i].index);
        }
        return p;
    };
    auto callback = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                // A nested container is itself an element of the array around it, so the parent is
                // counted before the new level goes on top.
                if (!levels.empty() && !levels.back().object) ++levels.back().index;
                levels.push_back(Level{event == json::parse_event_t::object_start, {}, -1, {}});
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                if (!levels.empty()) levels.pop_back();
                break;
            case json::parse_event_t::key:
                if (!levels.empty()) {
                    Level& top = levels.back();
                    top.key = parsed.get<std::string>();
                    // The parse goes on after a duplicate, so one run reports them all.
                    if (!top.keys.insert(top.key).second) {
                        duplicates = true;
                        problems.push_back(ContentProblem{
                            file, pointerOfTop() + "/" + EscapePointerToken(top.key), "duplicate key"});
                    }
                }
                break;
            case json::parse_event_t::value:
                if (!levels.empty() && !levels.back().object) ++levels.back().index;
                break;
        }
        // Returning false would make the parser drop the value.
        return true;
    };
    try {
        out = json::parse(text, callback);
    } catch (const json::parse_error& e) {
        // The parser's own line count is off after a newline; count from the byte offset instead
        // (the last byte of the offending token).
        std::string what = e.what();
        // Cuts the library's prefix up to the first ": ", which holds the position that is worked
        // out again below.
        if (auto colon = what.find(": "); what.find("parse error") != std::string::npos && colon != std::string::npos)
            what = what.substr(colon + 2);
        const std::size_t at = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        std::size_t line = 1, lineStart = 0;
        for (std::size_t i = 0; i < at; ++i) {
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        }
        problems.push_back(ContentProblem{file, "",
                                          "invalid JSON at line " + std::to_string(line) + ", column " +
                                              std::to_string(at - lineStart + 1) + ": " + what});
        return false;
    } catch (const json::exception& e) {
        problems.push_back(ContentProblem{file, "", std::string("invalid JSON: ") + e.what()});
        return false;
    }
    // Duplicate keys count as failure even though out has been filled.
    return !duplicates;
}

// Matches a path that equals an ignored name or lies below it. Both "scenes" and "scenes/" cover
// "scenes/a.json", but neither covers "scenes2/a.json".
bool Ignored(const std::string& path, const std::vector<std::string>& ignored) {
    for (const std::string& ig : ignored) {
        // Calling back() on an empty string is undefined, so this test must come first.
        if (ig.empty()) continue;
        if (path == ig) return true;
        const std::string folder = ig.back() == '/' ? ig : ig + "/";
        if (path.compare(0, folder.size(), folder) == 0) return true;
    }
    return false;
}

}  // namespace

AssetDatabase::AssetDatabase(fs::path root) : _root(std::move(root)), _rootKnown(!_root.empty()) {}

// Defined here because destroying the map of unique_ptr<Entry> needs the complete Entry type.
AssetDatabase::~AssetDatabase() = default;

AssetDatabase& AssetDatabase::Main() {
    // Never destroyed: its assets hold objects (template prototypes) whose destructors need the
    // object table, which may be gone by the time static objects are destroyed.
    static AssetDatabase* db = new AssetDatabase();
    return *db;
}

void AssetDatabase::SetRoot(fs::path root) {
    // The entries came from the old folder. Registered types, in-memory files and recorded
    // problems are kept.
    ClearEntries();
    _root = std::move(root);
    _rootKnown = !_root.empty();
}

const fs::path& AssetDatabase::Root() {
    if (!_rootKnown) {
        // Set before the search, so a failed search is logged once and the root stays empty until
        // SetRoot is called.
        _rootKnown = true;
        ContentPaths::Root found = ContentPaths::FindRoot();
        if (found.path.empty()) Log::Error(found.problem);
        _root = found.path;
    }
    return _root;
}

std::string AssetDatabase::DisplayName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates with malloc, and free accepts the null it returns on failure.
    std::free(demangled);
    // Template names stay whole, since the last "::" may be inside the brackets: "engine::Skill"
    // becomes "Skill", but "engine::Box<engine::Skill>" would be cut to "Skill>".
    if (name.find('<') == std::string::npos) {
        if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    }
    return name;
}

// Only the first path part counts: "moves/slash.json" and "moves/air/kick.json" both give "moves",
// while "setup.json" gives itself.
std::string AssetDatabase::KindOf(std::string_view normalizedPath) {
    const auto slash = normalizedPath.find('/');
    return std::string(slash == std::string_view::npos ? normalizedPath : normalizedPath.substr(0, slash));
}

bool AssetDatabase::HasLoaderFor(std::string_view path) const {
    std::string normalized, problem;
    if (!ContentPaths::Normalize(path, normalized, problem)) return false;
    return _kinds.count(KindOf(normalized)) > 0;
}

void AssetDatabase::Report(std::string file, std::string pointer, std::string message) {
    _problems.push_back(ContentProblem{std::move(file), std::move(pointer), std::move(message)});
}

// Invalidates all object pointers handed out. _batch holds raw pointers into _entries, so it is
// emptied first.
void AssetDatabase::ClearEntries() {
    _batch.clear();
    _entries.clear();
}

void AssetDatabase::Clear() {
    ClearEntries();
    _memoryFiles.clear();
}

std::size_t AssetDatabase::LoadedCount() const {
    std::size_t n = 0;
    for (const auto& [path, entry] : _entries)
        if (entry->state == Entry::State::Ready) ++n;
    return n;
}

void AssetDatabase::AddMemoryFile(std::string path, std::string text) {
    std::string normalized, problem;
    if (!ContentPaths::Normalize(path, normalized, problem)) {
        Log::Error("AddMemoryFile: " + problem);
        return;
    }
    _memoryFiles[std::move(normalized)] = std::move(text);
}

bool AssetDatabase::ReadText(const std::string& path, const fs::path& full, std::string& text,
                             std::string& problem) {
    // In-memory files win over the disk; full is not used for them and may be empty.
    if (auto it = _memoryFiles.find(path); it != _memoryFiles.end()) {
        text = it->second;
        return true;
    }
    // Binary mode keeps the bytes as stored, so the offsets in parse errors match the file.
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        // Saved at once, because the exists() call below may change errno.
        const int err = errno;
        std::error_code ec;
        problem = fs::exists(full, ec) ? "cannot read '" + full.string() + "': " + std::strerror(err)
                                       : "missing asset '" + path + "'";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

std::string AssetDatabase::NameOf(AssetTypeKey type) const {
    auto it = _typeNames.find(type);
    return it != _typeNames.end() ? it->second : "type that is not registered";
}

// Finds the registered cast from the stored object to the wanted type. A base part can lie at
// another address than the whole object, so the void pointer must go through that cast. A null
// type returns the object as it is.
const void* AssetDatabase::View(const Entry& entry, AssetTypeKey type) const {
    if (!entry.type || !entry.object) return nullptr;
    if (!type) return entry.object;
    for (const auto& [t, cast] : entry.type->views)
        if (t == type) return cast(entry.object);
    return nullptr;
}

// Returns null only when the path is unusable. A returned entry may still be Broken or Loading, so
// callers must check its state. For an entry that already exists, want has no effect: its type was
// settled by the first load.
AssetDatabase::Entry* AssetDatabase::LoadEntry(std::string_view path, AssetTypeKey want, std::string& problem,
                                               bool& created) {
    created = false;
    std::string normalized;
    fs::path full;
    if (!ContentPaths::Normalize(path, normalized, problem)) return nullptr;
    // The search for a dot starts at the last slash, so dots in folder names don't count:
    // "v1.2/slash" becomes "v1.2/slash.json".
    if (const auto slash = normalized.rfind('/');
        normalized.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos)
        normalized += ".json";  // "moves/slash" names "moves/slash.json"
    if (auto it = _entries.find(normalized); it != _entries.end()) return it->second.get();
    // An in-memory file needs no content folder, so the root is not looked up for it.
    if (!_memoryFiles.count(normalized)) {
        std::string checked;
        if (!ContentPaths::Resolve(Root(), normalized, checked, full, problem)) return nullptr;
    }

    created = true;
    auto owned = std::make_unique<Entry>();
    Entry* entry = owned.get();
    entry->path = normalized;
    // Stored before anything is read, so a reference back to this file finds this entry instead of
    // loading it again. The map holds pointers, so entry stays valid when nested loads make the
    // map grow.
    _entries[normalized] = std::move(owned);
    entry->state = Entry::State::Broken;  // until it is read

    std::string text;
    if (!ReadText(normalized, full, text, problem)) {
        entry->missing = true;
        return entry;
    }
    json doc;
    if (!ParseJson(text, normalized, doc, _problems)) return entry;

    // Which type: the kind of the file (by folder), else the type asked for.
    const TypeInfo* type = nullptr;
    bool typeKey = false;
    if (auto kind = _kinds.find(KindOf(normalized)); kind != _kinds.end()) {
        const KindInfo& k = kind->second;
        // "type" selects a type only in kinds with named types; elsewhere it reaches the reader
        // like any other key.
        if (!k.byName.empty() && doc.is_object() && doc.contains("type")) {
            typeKey = true;
            const json& t = doc["type"];
            std::string names;
            for (const auto& [name, info] : k.byName) names += (names.empty() ? "" : ", ") + name;
            // get<std::string>() throws on a value that is not a string, so such a value is
            // treated as an unknown name.
            if (auto it = t.is_string() ? k.byName.find(t.get<std::string>()) : k.byName.end();
                it != k.byName.end()) {
                type = it->second;
            } else {
                Report(normalized, "/type", "unknown type " + t.dump() + " (expected one of: " + names + ")");
                return entry;
            }
        } else if (k.defaultType) {
            // The default serves files without a "type" key; an unknown name is an error and does
            // not fall back to it.
            type = k.defaultType;
        } else {
            std::string names;
            for (const auto& [name, info] : k.byName) names += (names.empty() ? "" : ", ") + name;
            Report(normalized, "", "missing \"type\" (one of: " + names + ")");
            return entry;
        }
    } else if (auto it = _types.find(want); it != _types.end()) {
        // No kind claims this path, so the type the caller asked for is used, provided it is
        // registered.
        type = it->second.get();
    } else {
        Report(normalized, "", "no loader for this file");
        return entry;
    }

    entry->type = type;
    entry->object = type->create();
    entry->state = Entry::State::Loading;
    const std::size_t before = _problems.size();
    JsonReader reader(doc, normalized, _problems);
    // The key was used above to pick the type, so the reader is told to pass over it.
    if (typeKey) reader.SkipRootKey("type");
    type->read(entry->object, reader);
    bool ok = _problems.size() == before;
    // ResolveUse stands left of && so that every reference is tried and reported, even after one
    // has failed.
    for (const AssetUse& use : reader.AssetUses()) ok = ResolveUse(*use.ref, entry, use.pointer) && ok;
    // Runs after the references are followed, so Validate can look through them. It also runs
    // after failures, so it must cope with null references, and in a cycle a target may have its
    // fields but not yet all its references.
    if (type->validate) type->validate(entry->object, reader);
    ok = ok && _problems.size() == before;
    // Ready is provisional until FinishBatch, which can still turn it into Broken.
    entry->state = ok ? Entry::State::Ready : Entry::State::Broken;
    _batch.push_back(entry);
    return entry;
}

bool AssetDatabase::ResolveUse(AssetRefBase& ref, Entry* owner, const std::string& pointer) {
    const std::string& file = owner ? owner->path : _resolveFile;
    // Cleared first, so each failing return below leaves the reference null.
    ref.resolved = nullptr;
    if (ref.path.empty()) return true;
    std::string problem;
    bool created = false;
    Entry* target = LoadEntry(ref.path, ref.type, problem, created);
    if (!target) {
        Report(file, pointer, problem);
        return false;
    }
    // A missing entry is also Broken, so this test comes first to give the more exact message.
    if (target->missing) {
        Report(file, pointer, "missing asset '" + target->path + "'");
        return false;
    }
    // The target's own faults are already listed under its file; this adds the place that refers
    // to it.
    if (target->state == Entry::State::Broken) {
        Report(file, pointer, "asset '" + target->path + "' has problems");
        return false;
    }
    const void* view = View(*target, ref.type);
    if (!view) {
        Report(file, pointer,
               "'" + target->path + "' is a " + target->type->displayName + ", expected a " + NameOf(ref.type));
        return false;
    }
    ref.resolved = view;
    // A target still loading is accepted for now, since its object and type exist. The owner
    // remembers it for the check in FinishBatch.
    if (target->state == Entry::State::Loading && owner) owner->loadingTargets.emplace_back(target, pointer);
    return true;
}

// Suppose A loads B, B refers back to A, and A then fails its own validation. B was marked Ready
// while A was Loading, and is turned Broken here. The loop repeats because breaking one entry can
// affect another that was already passed.
void AssetDatabase::FinishBatch() {
    // A file that refers to one that was still loading (a cycle) fails when that one failed.
    for (bool changed = true; changed;) {
        changed = false;
        for (Entry* e : _batch) {
            if (e->state != Entry::State::Ready) continue;
            for (const auto& [target, pointer] : e->loadingTargets) {
                if (target->state != Entry::State::Broken) continue;
                Report(e->path, pointer, "asset '" + target->path + "' has problems");
                e->state = Entry::State::Broken;
                changed = true;
                break;
            }
        }
    }
    for (Entry* e : _batch) e->loadingTargets.clear();
    _batch.clear();
}

const void* AssetDatabase::LoadAs(std::string_view path, AssetTypeKey type) {
    ++_depth;
    std::string problem;
    bool created = false;
    Entry* entry = LoadEntry(path, type, problem, created);
    // Must come before the state is tested below, because it can turn a Ready entry into Broken.
    if (--_depth == 0) FinishBatch();
    if (!entry) {
        Report(std::string(path), "", problem);
        return nullptr;
    }
    if (entry->missing) {
        // problem is filled only by the call that made the entry, so repeated requests for a
        // missing file add no further reports.
        if (created) Report(entry->path, "", problem);
        return nullptr;
    }
    if (entry->state == Entry::State::Broken) return nullptr;
    const void* view = View(*entry, type);
    // A wrong type fails this request only; the entry stays Ready for callers that ask for a type
    // it has.
    if (!view)
        Report(entry->path, "",
               "is a " + entry->type->displayName + ", not a " + NameOf(type));
    return view;
}

bool AssetDatabase::Resolve(AssetRefBase& ref, const std::string& file, const std::string& pointer) {
    ++_depth;
    // Put back afterwards, so a nested Resolve does not change the file named in the outer call's
    // reports.
    const std::string saved = std::move(_resolveFile);
    _resolveFile = file;
    const bool ok = ResolveUse(ref, nullptr, pointer);
    _resolveFile = saved;
    if (--_depth == 0) FinishBatch();
    return ok;
}

bool AssetDatabase::ResolveAll(const JsonReader& reader) {
    bool ok = true;
    for (const AssetUse& use : reader.AssetUses()) ok = Resolve(*use.ref, reader.File(), use.pointer) && ok;
    return ok;
}

void AssetDatabase::AddContentRule(const std::string& name, ContentRule rule) {
    // Replacing in place keeps the rule's position in the running order.
    for (auto& [known, existing] : _rules)
        if (known == name) {
            existing = std::move(rule);
            return;
        }
    _rules.emplace_back(name, std::move(rule));
}

void AssetDatabase::ForEachLoadedAs(AssetTypeKey type,
                                    const std::function<void(const std::string&, const void*)>& visit) const {
    // Collected before visiting, because a visitor that loads more assets would change _entries
    // during the loop. Sorting makes the order independent of the hash map.
    std::vector<const Entry*> ready;
    for (const auto& [path, entry] : _entries)
        if (entry->state == Entry::State::Ready && View(*entry, type)) ready.push_back(entry.get());
    std::sort(ready.begin(), ready.end(), [](const Entry* a, const Entry* b) { return a->path < b->path; });
    for (const Entry* entry : ready) visit(entry->path, View(*entry, type));
}

std::vector<ContentProblem> AssetDatabase::CheckAll(const fs::path& dir) {
    if (!dir.empty()) SetRoot(dir);
    ClearEntries();
    // Marks where this check's problems begin; earlier ones stay in the list but out of the
    // result. Rules must therefore not clear the list.
    const std::size_t start = _problems.size();
    const fs::path& root = Root();

    std::vector<std::string> files;
    std::error_code ec;
    if (root.empty() || !fs::is_directory(root, ec)) {
        Report(root.string(), "", "content folder not found");
    } else {
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
            // Relative with forward slashes, the form in which in-memory files and kinds are
            // named.
            files.push_back(it->path().lexically_relative(root).generic_string());
        }
        // An error ends the walk, but files listed before it are still checked.
        if (ec) Report(root.string(), "", "cannot list the content folder: " + ec.message());
    }
    for (const auto& [path, text] : _memoryFiles)
        if (path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0) files.push_back(path);
    std::sort(files.begin(), files.end());
    // A file that exists both on disk and in memory is listed twice; unique() needs the sort above
    // to bring the two together.
    files.erase(std::unique(files.begin(), files.end()), files.end());

    for (const std::string& file : files) {
        if (Ignored(file, _ignored)) continue;
        if (!HasLoaderFor(file)) {
            Report(file, "", "no loader for this file");
            continue;
        }
        // With a null type the file's kind alone decides, so no type mismatch can be reported
        // here.
        LoadAs(file, nullptr);
    }
    for (const auto& [name, rule] : _rules) rule(*this);
    std::vector<ContentProblem> found(_problems.begin() + static_cast<std::ptrdiff_t>(start), _problems.end());
    // A stable sort keeps the order of discovery within each file.
    std::stable_sort(found.begin(), found.end(),
                     [](const ContentProblem& a, const ContentProblem& b) { return a.file < b.file; });
    return found;
}

}  // namespace engine
