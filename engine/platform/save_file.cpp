/*
 * Keeps a set of tagged values on disk, with "<path>.tmp" for the write in progress and
 * "<path>.bak" for the previous good save. Commit writes and syncs the temporary file, refreshes
 * the backup from the current file, then renames the temporary file into place. Load clears
 * leftovers, reads the file and falls back to the backup, moving unreadable files aside so their
 * bytes are kept. Both work on _data, so Load has to come before Commit on an existing file, or
 * Commit replaces it with only what was set since construction. Check and Dump just read.
 */
#include "engine/platform/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/file_io.h"
#include "engine/platform/save_dir_lock.h"
#include "engine/platform/save_format.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string Quote(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// Appends to the file name itself (`a.dat` gives `a.dat.tmp`), so the result stays in the same
// folder and a rename between the two does not cross file systems.
fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += std::string(suffix);
    return out;
}

// The whole file, refusing files above the size limit before reading them, and anything that is
// not a regular file before opening it.
bool ReadFileBytes(const fs::path& path, std::vector<std::uint8_t>& bytes, std::string& problem) {
    return FileIo::ReadRegular(path, SaveLimits::kMaxFileBytes, bytes, problem);
}

// Reads and decodes; "" when the file is a good save file.
std::string ReadSave(const fs::path& path, SaveData& data) {
    std::vector<std::uint8_t> bytes;
    std::string problem;
    if (!ReadFileBytes(path, bytes, problem)) {
        // The caller's old values must not pass for the contents of a file that could not be read.
        data.Clear();
        return problem;
    }
    return SaveFormat::Decode(bytes, data);
}

// Writes `bytes` to `path` (replacing a regular file) and syncs the file to the disk.
bool WriteSynced(const fs::path& path, const std::vector<std::uint8_t>& bytes, std::string& problem) {
    const int fd = FileIo::OpenRegularForWrite(path, problem);
    if (fd < 0) return false;
    if (!FileIo::WriteAll(fd, bytes.data(), bytes.size())) {
        // The message is built before close, which may change errno.
        problem = "cannot write " + Quote(path) + ": " + ErrnoText(errno);
        ::close(fd);
        return false;
    }
    // The data has to be on the disk before the caller renames the file; otherwise a crash could
    // leave the final name on a file with missing contents.
    if (::fsync(fd) != 0) {
        problem = "cannot sync " + Quote(path) + ": " + ErrnoText(errno);
        ::close(fd);
        return false;
    }
    // close can still report a write error, so its result counts as part of the write.
    if (::close(fd) != 0) {
        problem = "cannot close " + Quote(path) + ": " + ErrnoText(errno);
        return false;
    }
    return true;
}

// Whether something other than a regular file is at `path` (then `what` says what it is).
bool SpecialAt(const fs::path& path, std::string& what) {
    // A missing path is not special, so callers that need a file there still test for existence.
    // `what` is set only when the result is true.
    const FileIo::Kind kind = FileIo::KindAt(path);
    if (kind == FileIo::Kind::Missing || kind == FileIo::Kind::Regular) return false;
    what = FileIo::NotRegular(kind);
    return true;
}

bool RenameOver(const fs::path& from, const fs::path& to, std::string& problem) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        problem = "cannot rename " + Quote(from) + " to " + Quote(to) + ": " + ErrnoText(errno);
        return false;
    }
    return true;
}

// Writes `bytes` as `path` through "<path>.tmp" and a rename.
bool ReplaceAtomically(const fs::path& path, const std::vector<std::uint8_t>& bytes, std::string& problem) {
    const fs::path temp = WithSuffix(path, ".tmp");
    // If either step fails, `path` keeps its previous contents and only the temporary file is
    // removed.
    if (!WriteSynced(temp, bytes, problem) || !RenameOver(temp, path, problem)) {
        FileIo::RemoveRegular(temp);
        return false;
    }
    // The rename is an entry in the folder, so the folder is synced too for it to survive a power
    // loss.
    FileIo::SyncFolder(path.parent_path());
    return true;
}

// Local time to the second. Two calls within one second give the same text, which is why MoveAside
// adds numbers.
std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// Renames a bad file to "<path>.corrupt-<stamp>" (with "-2", "-3", ... when that name is taken).
bool MoveAside(const fs::path& path, fs::path& aside, std::string& problem) {
    if (SpecialAt(path, problem)) return false;  // only files are ever moved
    const fs::path base = WithSuffix(path, ".corrupt-" + TimeStamp());
    aside = base;
    std::error_code error;
    // Looks for a free name: with the base and "-2" taken, n = 2 tries "-2", n = 3 tries "-3", and
    // the loop ends there. `aside` is set before the rename, so it also holds a name when the
    // rename fails.
    for (int n = 2; fs::exists(aside, error) && n < 1000; ++n)
        aside = WithSuffix(base, "-" + std::to_string(n));
    if (!RenameOver(path, aside, problem)) return false;
    FileIo::SyncFolder(path.parent_path());
    return true;
}

}  // namespace

SaveFile::SaveFile(fs::path path) : _path(std::move(path)) {}

fs::path SaveFile::TempPath() const {
    return WithSuffix(_path, ".tmp");
}
fs::path SaveFile::BackupPath() const {
    return WithSuffix(_path, ".bak");
}

// An error while looking, such as a folder without access, gives false instead of an exception.
// Any kind of file counts, a folder included.
bool SaveFile::Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// Commits a new object with no values set. False means either that something is already at the
// path or that the commit failed; only the latter logs an error.
bool SaveFile::CreateEmpty(const fs::path& path) {
    if (Exists(path)) return false;
    return SaveFile(path).Commit();
}

// Discards the values in memory, unsaved ones included, then tries the file and after it the
// backup. Missing means no file and no usable backup, Refused that the path holds something other
// than a regular file, Recovered that the values came from the backup, and Reset that the file was
// unreadable and no good backup was found.
SaveFile::LoadStatus SaveFile::Load() {
    _data.Clear();
    _loadProblem.clear();
    _movedAside.clear();
    std::error_code error;

    // A temporary file is left by a commit that did not reach its rename, or is a commit that
    // another process is writing right now. Only the holder of the save folder knows that nobody
    // else writes there, so only the holder removes it; the file itself is the last completed save
    // either way.
    const fs::path temp = TempPath();
    const fs::path backup = BackupPath();
    if (SaveDirLock::HeldHere(_path.parent_path())) {
        std::string special;
        if (SpecialAt(temp, special)) {
            Log::Error("Save file " + Quote(temp) + " " + special + "; it is left as it is");
        } else if (fs::exists(temp, error)) {
            Log::Warning("Save file " + Quote(temp) + " is left over from an interrupted save; removed (" +
                         Quote(_path) + " holds the last completed save)");
            FileIo::RemoveRegular(temp);
        }
        // Commit refreshes the backup through this second temporary file, which an interruption
        // can leave behind as well.
        FileIo::RemoveRegular(WithSuffix(backup, ".tmp"));
    }

    // Anything but a regular file is never read (a FIFO would block), moved or saved over.
    if (std::string special; SpecialAt(_path, special)) {
        _loadProblem = special;
        Log::Error("Save file " + Quote(_path) + " " + special +
                   ": it is not read, moved or saved over; starting with no saved values");
        return LoadStatus::Refused;
    }
    // A special file in the backup's place does not stop the load, since the main file may be
    // good; it only rules out recovery.
    std::string backupSpecial;
    const bool backupUsable = !SpecialAt(backup, backupSpecial);
    if (!backupUsable) Log::Error("Save file backup " + Quote(backup) + " " + backupSpecial + "; it is not used");

    if (!fs::exists(_path, error)) {
        // Only an interrupted recovery leaves a backup without its file: finish it.
        SaveData restored;
        // A backup that does not decode also ends as Missing here, and it stays where it is.
        if (!backupUsable || !fs::exists(backup, error) || !ReadSave(backup, restored).empty())
            return LoadStatus::Missing;
        _data = std::move(restored);
        std::string problem;
        // Writing the file back is a bonus: if it fails, the values are still in memory for a
        // later Commit, so the result is Recovered either way.
        if (ReplaceAtomically(_path, SaveFormat::Encode(_data), problem)) {
            Log::Warning("Save file " + Quote(_path) + " was missing; restored from the backup " +
                         Quote(backup));
        } else {
            Log::Error("Save file " + Quote(_path) + " was missing; restored the values of the backup " +
                       Quote(backup) + " in memory only (" + problem + ")");
        }
        return LoadStatus::Recovered;
    }

    _loadProblem = ReadSave(_path, _data);
    if (_loadProblem.empty()) return LoadStatus::Loaded;

    std::string problem;
    if (MoveAside(_path, _movedAside, problem)) {
        Log::Error("Save file " + Quote(_path) + " is unreadable: " + _loadProblem + ". Moved aside to " +
                   Quote(_movedAside) + ".");
    } else {
        // MoveAside fills in a name even when it fails. Emptying it matters because the recovery
        // below takes an empty _movedAside to mean that the bad file is still at _path.
        _movedAside.clear();
        Log::Error("Save file " + Quote(_path) + " is unreadable: " + _loadProblem +
                   ". It could not be moved aside (" + problem + "); it will not be overwritten.");
    }

    if (backupUsable && fs::exists(backup, error)) {
        SaveData restored;
        const std::string backupProblem = ReadSave(backup, restored);
        if (backupProblem.empty()) {
            // With _movedAside empty, the test below stops before ReplaceAtomically, so the bad
            // file is not overwritten and the restored values live in memory only. The reason is
            // left out of that message because it was logged above.
            _data = std::move(restored);
            // Put the good copy back in place at once, so a crash before the next commit cannot
            // leave the game without its file.
            if (_movedAside.empty() || !ReplaceAtomically(_path, SaveFormat::Encode(_data), problem)) {
                Log::Error("Save file " + Quote(_path) + ": restored the values of the backup " +
                           Quote(backup) + " in memory only" +
                           (_movedAside.empty() ? "" : " (" + problem + ")"));
            } else {
                Log::Warning("Save file " + Quote(_path) + " restored from the backup " + Quote(backup));
            }
            return LoadStatus::Recovered;
        }
        // Moving the bad backup away keeps its bytes from being replaced when a later Commit
        // refreshes the backup.
        fs::path backupAside;
        if (MoveAside(backup, backupAside, problem)) {
            Log::Error("Save file backup " + Quote(backup) + " is unreadable too: " + backupProblem +
                       ". Moved aside to " + Quote(backupAside) + ".");
        } else {
            Log::Error("Save file backup " + Quote(backup) + " is unreadable too: " + backupProblem + ".");
        }
    }
    Log::Warning("Save file " + Quote(_path) + ": no good backup; starting with no saved values");
    return LoadStatus::Reset;
}

// Every failure returns false and leaves _data as it was, so the caller can try again. The new
// bytes are complete and synced in the temporary file before the current file or the backup is
// touched.
bool SaveFile::Commit() {
    const std::vector<std::uint8_t> bytes = SaveFormat::Encode(_data);
    // The reader refuses files beyond this limit, so a larger one could be saved but not loaded.
    // Exactly 67108864 bytes still passes.
    if (bytes.size() > SaveLimits::kMaxFileBytes) {
        Log::Error("Save file " + Quote(_path) + " not written: " + std::to_string(bytes.size()) +
                   " bytes is more than the limit of " + std::to_string(SaveLimits::kMaxFileBytes));
        return false;
    }
    std::string special;
    // Tested before anything is written, because the final rename would replace a FIFO or a device
    // node without complaint.
    if (SpecialAt(_path, special)) {
        Log::Error("Save file " + Quote(_path) + " not written: the path " + special + " (left as it is)");
        return false;
    }
    std::error_code error;
    // The error is not looked at: if the folder is still missing, WriteSynced fails and reports
    // it. A bare file name has an empty parent and needs no folder.
    if (!_path.parent_path().empty()) fs::create_directories(_path.parent_path(), error);

    std::string problem;
    const fs::path temp = TempPath();
    if (!WriteSynced(temp, bytes, problem)) {
        FileIo::RemoveRegular(temp);
        Log::Error("Save file " + Quote(_path) + " not written: " + problem);
        return false;
    }
    // Stops without cleaning up, leaving the disk as a process that ended here would. A later Load
    // by the folder's holder removes the temporary file.
    if (_interruptAt == CommitStage::TempWritten) return false;

    // Keep the current file as the backup when it is good; a bad one is moved aside, never
    // replaced unseen. A backup path that holds something other than a file stays as it is.
    if (fs::exists(_path, error)) {
        // The current file is read afresh because it may have changed since Load. Only one that
        // decodes becomes the backup, so a damaged file cannot push out a good backup. When
        // reading fails, currentProblem already holds the reason and Decode is skipped.
        std::vector<std::uint8_t> current;
        SaveData ignored;
        std::string currentProblem;
        if (ReadFileBytes(_path, current, currentProblem))
            currentProblem = SaveFormat::Decode(current, ignored);
        if (currentProblem.empty()) {
            // The backup is a copy with its own temporary file and rename. Renaming _path to the
            // backup name instead would leave a moment without a main file.
            const fs::path backupTemp = WithSuffix(BackupPath(), ".tmp");
            std::string backupSpecial;
            if (SpecialAt(BackupPath(), backupSpecial)) {
                Log::Warning("Save file " + Quote(_path) + ": the backup was not refreshed: " + Quote(BackupPath()) +
                             " " + backupSpecial);
            } else if (!WriteSynced(backupTemp, current, problem) ||
                       !RenameOver(backupTemp, BackupPath(), problem)) {
                // A failed refresh is only a warning: the older backup remains and the save itself
                // goes on.
                FileIo::RemoveRegular(backupTemp);
                Log::Warning("Save file " + Quote(_path) + ": the backup was not refreshed: " + problem);
            }
        } else if (SpecialAt(_path, special)) {
            // The path passed the same test at the start, so it has changed kind since then; the
            // final rename must not replace it.
            FileIo::RemoveRegular(temp);
            Log::Error("Save file " + Quote(_path) + " not written: the path " + special + " (left as it is)");
            return false;
        } else {
            fs::path aside;
            // If the bad file cannot be moved, the save is given up rather than its bytes lost.
            // The backup is left alone in this branch; should the process end before the final
            // rename, Load finds no main file and restores from that backup.
            if (!MoveAside(_path, aside, problem)) {
                FileIo::RemoveRegular(temp);
                Log::Error("Save file " + Quote(_path) + " not written: the file there is unreadable (" +
                           currentProblem + ") and could not be moved aside (" + problem + ")");
                return false;
            }
            Log::Error("Save file " + Quote(_path) + " was unreadable when saving: " + currentProblem +
                       ". Moved aside to " + Quote(aside) + ".");
        }
    }
    if (_interruptAt == CommitStage::BackupMade) return false;

    // The new save takes effect here. Until this call the path holds the previous save, or nothing
    // if that one was moved aside; afterwards it holds the complete new one.
    if (!RenameOver(temp, _path, problem)) {
        FileIo::RemoveRegular(temp);
        Log::Error("Save file " + Quote(_path) + " not written: " + problem);
        return false;
    }
    // One sync covers the backup's rename as well, since both files are in this folder.
    FileIo::SyncFolder(_path.parent_path());
    return true;
}

// Unlike Load, this moves, restores and removes nothing, so it needs no folder lock. A file that
// cannot be read gives 0 entries, because ReadSave clears the data.
SaveFileCheck SaveFile::Check(const fs::path& path) {
    SaveFileCheck result;
    SaveData data;
    std::error_code error;
    if (!fs::exists(path, error)) {
        result.reason = "no such file";
        return result;
    }
    result.reason = ReadSave(path, data);
    result.ok = result.reason.empty();
    result.entries = data.Size();
    return result;
}

// Gives one line per tag, in tag order, and no lines when the file is missing or bad. A Stats
// record under `player` becomes `player  record:Stats  Stats(100, 50)`.
SaveFileCheck SaveFile::Dump(const fs::path& path, std::vector<std::string>& lines) {
    lines.clear();
    SaveFileCheck result;
    SaveData data;
    std::error_code error;
    if (!fs::exists(path, error)) {
        result.reason = "no such file";
        return result;
    }
    result.reason = ReadSave(path, data);
    result.ok = result.reason.empty();
    if (!result.ok) return result;
    result.entries = data.Size();
    for (const auto& [tag, value] : data.Values()) {
        std::string type(SaveTypeName(SaveValueTypeOf(value)));
        if (const auto* record = std::get_if<SaveRecord>(&value)) type += ":" + record->type;
        lines.push_back(tag + "  " + type + "  " + FormatSaveValue(value));
    }
    return result;
}

// The tag must be present: the result of TypeOf is used without a test. Call it only for a tag
// that exists with another type.
void SaveFile::ReportMismatch(std::string_view tag, SaveType asked) const {
    Log::Error("Save file " + Quote(_path) + ": tag \"" + std::string(tag) + "\" holds " +
               std::string(SaveTypeName(*_data.TypeOf(tag))) + ", not " + std::string(SaveTypeName(asked)) +
               "; the value is not read");
}

// One message names both limits because a refused Set returns just false, without saying whether
// the tag or the record type name was the cause.
void SaveFile::ReportRefused(std::string_view tag) const {
    Log::Error("Save file " + Quote(_path) + ": cannot store a value under the tag \"" + std::string(tag) +
               "\" (tags are 1 to " + std::to_string(SaveLimits::kMaxTagBytes) +
               " bytes; record type names 1 to " + std::to_string(SaveLimits::kMaxRecordTypeBytes) + ")");
}

}  // namespace engine
