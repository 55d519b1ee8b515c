#pragma once
// KeyValueStore: the player's small settings (volumes, switches, custom values) in one file.
//
// Values are typed: int, float or string. A key is data, never part of a file name: any text
// (spaces, slashes, newlines, the empty string) is a valid key, and all keys live in the one file.
// Reading a key with the wrong type's getter gives the default, like a missing key.
//
// Changes stay in memory until Save(), and the destructor saves pending changes (a quit flushes).
// Save() replaces the file atomically: it writes "<file>.tmp", syncs it, renames it over the file
// and syncs the folder, so a crash at any moment leaves either the old or the new file complete.
//
// A file that cannot be parsed (or fails its checksum) is reported with an error line, moved aside
// to "<file>.corrupt" (or ".corrupt.2", ... so an earlier copy is kept) and the store starts empty.
// If it cannot be moved aside, or cannot be read at all, the store refuses to save over it.
// Anything but a regular file at the path (a folder, a FIFO, a socket, a device) is reported for
// what it is, never read, parsed or moved; the store starts empty and never saves over it.
// A leftover "<file>.tmp" of a save cut short is removed when the store opens, but only in the
// process that holds the folder (engine/platform/save_dir_lock.h).
//
// File format (text, UTF-8 as given):
//     quillo-keyvalue 1
//     i<TAB>key<TAB>42
//     f<TAB>key<TAB>0.5
//     s<TAB>key<TAB>text
//     end<TAB><entry count><TAB><FNV-1a 64 of every line above, hex>
// Keys and strings escape backslash, tab, CR and LF as \\ \t \r \n. Entries are sorted by key.
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class KeyValueStore {
public:
    // Files above this size are refused unread. [Units: bytes]
    static constexpr std::size_t kMaxFileBytes = 16u << 20;

    // Opens the store kept in `file` (a missing file is an empty store).
    explicit KeyValueStore(std::filesystem::path file);
    // Saves pending changes.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Every key, sorted.
    std::vector<std::string> Keys() const;

    // Writes the store to its file (atomic replace). False, with an error line, when it failed;
    // the previous file is then untouched and the changes stay pending.
    bool Save();
    bool HasUnsavedChanges() const { return _dirty; }
    const std::filesystem::path& File() const { return _file; }
    // Where a corrupt file was moved at open (empty when it was not).
    const std::filesystem::path& CorruptCopy() const { return _corruptCopy; }

    // Failure injection for tests: the next saves stop at this point as if the process had died
    // or the disk had failed there.
    enum class Fault {
        None,
        OpenTemp,      // the temporary file cannot be created
        MidWrite,      // half of the bytes reach the temporary file, then the write fails
        BeforeRename,  // the temporary file is complete but is never renamed
    };
    void InjectFault(Fault fault) { _fault = fault; }

private:
    using Value = std::variant<int, float, std::string>;

    void Load();
    bool Parse(const std::string& text, std::map<std::string, Value, std::less<>>& out, std::string& error) const;
    std::string Serialize() const;

    std::filesystem::path _file;
    std::map<std::string, Value, std::less<>> _values;
    std::filesystem::path _corruptCopy;
    bool _dirty = false;
    bool _blocked = false;  // the file on disk must not be overwritten (unreadable or not set aside)
    Fault _fault = Fault::None;
};

}  // namespace engine
