#pragma once
// AssetDatabase: loads data assets (JSON files under the content folder) once by path and shares
// them read-only.
//
// Types are registered once, by the content folder they live in (or the file name for a top-level
// file):
//     db.RegisterType<GameSetup>("setup.json");
//     db.RegisterType<Move>("moves");                         // every file in moves/ is a Move
//     db.RegisterType<MoveSkill, Skill>("skills", "MoveSkill"); // files in skills/ with "type": "MoveSkill"
// A folder with named types picks the type from the file's "type" key; a reference of a base type
// (AssetRef<Skill>) accepts every registered type that lists it.
//
// Loading a file parses it, reads it into a new T (with T::Fields, or T::ReadContent(JsonReader&)
// for types that read themselves, such as templates), then loads every asset it refers to
// (recursively; references may form cycles) and checks the target's type, then runs the optional
// `void Validate(engine::Binder&)` of T (report with `b.Problem("_field", "...")`). Every fault is
// kept in Problems() with its file and JSON pointer; a file with any problem — its own, or a
// reference to a missing, broken or wrong-typed asset — loads as null, and the loader never throws.
//
// Paths are content-relative ("moves/slash.json"; ".json" may be left out) and are refused when
// they would leave the content folder. Pointers stay valid until Clear() or the database dies.
// Not thread-safe: use it from the main thread.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/content_problem.h"
#include "engine/assets/json_binder.h"
#include "engine/core/asset_ref.h"
#include "engine/core/binder.h"

namespace engine {

class AssetDatabase {
public:
    // `root` is the content folder; empty: found with ContentPaths::FindRoot() on first use.
    explicit AssetDatabase(std::filesystem::path root = {});
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    // The program's database (the game's assets and templates load through it).
    static AssetDatabase& Main();

    // Changes the content folder; forgets every loaded asset.
    void SetRoot(std::filesystem::path root);
    const std::filesystem::path& Root();

    // T is the type of every file under folder `kind` ("moves"), or of the top-level file `kind`
    // ("setup.json"). A type may be registered for several kinds.
    template <typename T>
    void RegisterType(std::string kind) {
        Kind(std::move(kind)).defaultType = &Info<T>();
    }
    // Files under `kind` whose "type" key is `typeName` load as T; references to T or to any of
    // `Bases` accept them.
    template <typename T, typename... Bases>
    void RegisterType(std::string kind, std::string typeName) {
        TypeInfo& info = Info<T>();
        (AddView<T, Bases>(info), ...);
        info.typeName = typeName;
        Kind(std::move(kind)).byName[std::move(typeName)] = &info;
    }
    // True when some kind is registered for the file at `path`.
    bool HasLoaderFor(std::string_view path) const;

    // The asset at `path` as a T, loaded on first use; null when it is missing, broken or not a T
    // (the reason is in Problems()).
    template <typename T>
    const T* Load(std::string_view path) {
        return static_cast<const T*>(LoadAs(path, AssetTypeOf<T>()));
    }
    // Untyped form: `type` is the requested type (null: whatever the file's kind says).
    const void* LoadAs(std::string_view path, AssetTypeKey type);

    // Resolves an AssetRef read elsewhere (for example in a scene file), reporting at `file` and
    // `pointer`. True when the reference is empty or now resolved.
    bool Resolve(AssetRefBase& ref, const std::string& file, const std::string& pointer);
    // Resolves every asset reference a reader collected (see JsonReader::AssetUses).
    bool ResolveAll(const JsonReader& reader);

    // Every problem found since construction or ClearProblems(), in the order found.
    const std::vector<ContentProblem>& Problems() const { return _problems; }
    void ClearProblems() { _problems.clear(); }

    // Forgets every loaded asset (pointers handed out become invalid) and every in-memory file.
    void Clear();
    std::size_t LoadedCount() const;

    // A file that exists only in memory (tests, generated content); it shadows the file on disk.
    // An asset already loaded from that path stays as it is until Clear().
    void AddMemoryFile(std::string path, std::string text);

    // Files or folders ("scenes/", "README.json") that CheckAll does not expect a loader for.
    void Ignore(std::string pathOrFolder) { _ignored.push_back(std::move(pathOrFolder)); }

    // Forgets every loaded asset, then loads every .json file under the content folder (`dir`,
    // when given, becomes the folder) and the in-memory files:
    // files of a registered kind are loaded and checked, every other file is reported as "no
    // loader for this file" unless ignored; then the content rules run. Returns the problems of
    // this check, sorted by file.
    std::vector<ContentProblem> CheckAll(const std::filesystem::path& dir = {});

    // ---- rules across files ----
    // A content rule checks what no single file can (an item's level against the levels the setup
    // lists): CheckAll runs every rule, in the order added, once all files are loaded. A rule reads
    // the loaded assets (ForEachLoaded, Load) and reports with AddProblem. A rule added again under
    // the same name replaces the first (registration functions may run more than once).
    using ContentRule = std::function<void(AssetDatabase& db)>;
    void AddContentRule(const std::string& name, ContentRule rule);
    // Records a problem found by a rule.
    void AddProblem(std::string file, std::string pointer, std::string message) {
        Report(std::move(file), std::move(pointer), std::move(message));
    }
    // Calls `visit(path, asset)` for every asset loaded without problems that is a T (or lists T as
    // a registered base), in path order.
    template <typename T>
    void ForEachLoaded(const std::function<void(const std::string& path, const T& asset)>& visit) const {
        ForEachLoadedAs(AssetTypeOf<T>(), [&](const std::string& path, const void* asset) {
            visit(path, *static_cast<const T*>(asset));
        });
    }
    void ForEachLoadedAs(AssetTypeKey type, const std::function<void(const std::string&, const void*)>& visit) const;

private:
    struct TypeInfo {
        AssetTypeKey type = nullptr;
        std::string displayName;  // for messages
        std::string typeName;     // the "type" key, for named types
        void* (*create)() = nullptr;
        void (*destroy)(void*) = nullptr;
        void (*read)(void* object, JsonReader& reader) = nullptr;
        void (*validate)(void* object, Binder& binder) = nullptr;
        // Views of the object as other types (itself and its registered bases).
        std::vector<std::pair<AssetTypeKey, const void* (*)(const void*)>> views;
    };
    struct KindInfo {
        TypeInfo* defaultType = nullptr;
        std::map<std::string, TypeInfo*> byName;
    };
    struct Entry;

    template <typename T>
    TypeInfo& Info() {
        auto& slot = _types[AssetTypeOf<T>()];
        if (!slot) {
            slot = std::make_unique<TypeInfo>();
            TypeInfo& info = *slot;
            info.type = AssetTypeOf<T>();
            info.displayName = DisplayName(typeid(T));
            _typeNames[info.type] = info.displayName;
            info.create = []() -> void* { return new T(); };
            info.destroy = [](void* p) { delete static_cast<T*>(p); };
            info.read = [](void* p, JsonReader& reader) {
                T& t = *static_cast<T*>(p);
                if constexpr (requires { t.ReadContent(reader); }) {
                    t.ReadContent(reader);
                } else {
                    reader.Read(t);
                }
            };
            if constexpr (requires(T& t, Binder& b) { t.Validate(b); }) {
                info.validate = [](void* p, Binder& b) { static_cast<T*>(p)->Validate(b); };
            }
            AddView<T, T>(info);
        }
        return *slot;
    }
    template <typename T, typename Base>
    void AddView(TypeInfo& info) {
        static_assert(std::is_base_of_v<Base, T>, "a registered base must be a base of the type");
        _typeNames[AssetTypeOf<Base>()] = DisplayName(typeid(Base));
        for (const auto& view : info.views)
            if (view.first == AssetTypeOf<Base>()) return;
        info.views.emplace_back(AssetTypeOf<Base>(), [](const void* p) -> const void* {
            return static_cast<const Base*>(static_cast<const T*>(p));
        });
    }
    KindInfo& Kind(std::string kind) { return _kinds[std::move(kind)]; }
    static std::string DisplayName(const std::type_info& type);
    std::string NameOf(AssetTypeKey type) const;
    static std::string KindOf(std::string_view normalizedPath);

    // Loads (or finds) the entry for `path`; `want` is the type asked for. Null (and `problem`)
    // for an unusable path; `created` tells whether this call made the entry.
    Entry* LoadEntry(std::string_view path, AssetTypeKey want, std::string& problem, bool& created);
    // Loads the target of `ref` and points it there; problems go to `owner`'s file (or the file
    // of the current Resolve call) at `pointer`.
    bool ResolveUse(AssetRefBase& ref, Entry* owner, const std::string& pointer);
    void ClearEntries();
    const void* View(const Entry& entry, AssetTypeKey type) const;
    bool ReadText(const std::string& path, const std::filesystem::path& full, std::string& text,
                  std::string& problem);
    void FinishBatch();
    void Report(std::string file, std::string pointer, std::string message);

    std::filesystem::path _root;
    bool _rootKnown = false;
    std::unordered_map<AssetTypeKey, std::unique_ptr<TypeInfo>> _types;
    std::unordered_map<AssetTypeKey, std::string> _typeNames;
    std::map<std::string, KindInfo> _kinds;
    std::unordered_map<std::string, std::unique_ptr<Entry>> _entries;
    std::unordered_map<std::string, std::string> _memoryFiles;
    std::vector<std::string> _ignored;
    std::vector<std::pair<std::string, ContentRule>> _rules;
    std::vector<ContentProblem> _problems;
    std::vector<Entry*> _batch;  // entries loaded by the current outermost Load
    int _depth = 0;
    std::string _resolveFile;   // file of the current Resolve call
};

}  // namespace engine
