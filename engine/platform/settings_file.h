#pragma once
// SettingsFile: a hand-editable JSON settings file that is never lost to a damaged read.
//
//  - Load() reads the file into one JSON object. A missing file is an empty object. A file that
//    cannot be read, is not JSON (a truncated file is not), is not an object, or carries a
//    "version" newer than the program's is damaged: the values that can still be read are used
//    (none for the first three) and the rest come from the defaults.
//  - The typed getters (Bool, Number, Integer, Choice, Text, Strings) read one value by JSON
//    pointer ("/video/vsync"). A missing value takes its default and is written into the
//    document, so that the first save lists every setting. A value of the wrong type or out of
//    range is replaced by its default, and a line naming the file, the pointer and the default is
//    added to Replaced() (never the value itself: a value may be a secret). Keys no getter asks
//    for stay in the document as they were.
//  - Save() writes the document (2-space indent) beside the file and renames it over the file,
//    keeping the file's permissions (a new file gets 0644 narrowed by the umask). Before it first
//    overwrites a damaged file, or one whose values were replaced, it copies the file aside to
//    "<file>.bak-<n>" (the first free n from 1), readable and writable by its owner only and never
//    wider than the file (the file may hold a secret); when that copy cannot be made it does not
//    write. Anything but a regular file at the path is
//    never read or written (engine/platform/file_io.h).
//
//     engine::SettingsFile file(path, /*version=*/1);
//     file.Load();
//     const bool vsync = file.Bool("/video/vsync", true);
//     for (const auto& line : file.Replaced()) engine::Log::Warning(line);
//     if (file.Changed()) file.Save(problem);
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class SettingsFile {
public:
    using Json = nlohmann::ordered_json;
    enum class Damage { None, Unreadable, NotJson, NotObject, NewerVersion };

    // Files above this size are refused unread. [Units: bytes]
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    // $XDG_CONFIG_HOME/<app>/settings.json (when that variable is an absolute path), else
    // ~/.config/<app>/settings.json, else "<app>-settings.json" in the working folder.
    static std::filesystem::path DefaultPath(std::string_view app);

    // `version`: the format version this program writes; a file with a larger "version" is newer.
    SettingsFile(std::filesystem::path file, int version);

    // Reads the file (see above). False when it is damaged; Problem() tells why.
    bool Load();
    // Parses `text` as if it had been read from the file (Load's rules; no disk access).
    bool LoadText(std::string_view text);

    const std::filesystem::path& File() const { return _file; }
    Damage FileDamage() const { return _damage; }
    // Why the file is damaged ("<file>: not JSON (...)"); empty when it is not.
    const std::string& Problem() const { return _problem; }
    // The file was found on disk (a regular file that could be read).
    bool Existed() const { return _existed; }

    // ---- values by JSON pointer ----
    bool Bool(std::string_view pointer, bool fallback);
    double Number(std::string_view pointer, double fallback, double min, double max);
    int Integer(std::string_view pointer, int fallback, int min, int max);
    // One of `choices`.
    std::string Choice(std::string_view pointer, std::string_view fallback, std::span<const char* const> choices);
    std::string Text(std::string_view pointer, std::string_view fallback);
    // A list of texts, each passing `accept` (null: any text); a bad element replaces the whole
    // list by its default.
    std::vector<std::string> Strings(std::string_view pointer, const std::vector<std::string>& fallback,
                                     bool (*accept)(const std::string&) = nullptr);
    // Sets a value (creating the objects on its way). Marks the document changed when it differs.
    void Set(std::string_view pointer, const Json& value);
    // Removes a value (nothing when it is absent).
    void Erase(std::string_view pointer);
    // The raw value, or null when absent.
    const Json* Find(std::string_view pointer) const;

    const Json& Document() const { return _doc; }
    // Lines telling what was replaced by a default, in the order found.
    const std::vector<std::string>& Replaced() const { return _replaced; }
    // Adds a line to Replaced() (for checks the typed getters cannot make) and marks the file
    // for a copy before it is overwritten.
    // `shown`: how the default is named in the line (empty: the value itself).
    void Replace(std::string_view pointer, const Json& fallback, std::string_view why, std::string_view shown = {});

    // The document differs from the file (defaults filled in, values replaced or set).
    bool Changed() const { return _changed; }
    // Writes the document (see above). False with `problem` when nothing was written.
    bool Save(std::string& problem);
    // Where the damaged file was copied (empty until a copy was made).
    const std::filesystem::path& Backup() const { return _backup; }

private:
    bool Parse(const std::string& text);
    Json* Slot(std::string_view pointer, bool create);
    void Fill(std::string_view pointer, const Json& fallback);

    std::filesystem::path _file;
    int _version;
    Json _doc = Json::object();
    Damage _damage = Damage::None;
    std::string _problem;
    std::vector<std::string> _replaced;
    std::filesystem::path _backup;
    std::string _original;  // the bytes read, for the copy kept aside
    bool _existed = false;
    bool _changed = false;
    bool _needsBackup = false;  // the file on disk holds something that must be kept aside
    bool _blocked = false;      // the path must never be written (not a regular file)
};

}  // namespace engine
