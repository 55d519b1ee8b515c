/*
 * Moves typed values between memory and a save file, keeping a complete copy on disk at each step.
 * Loading reads the bytes, decodes them into _data and falls back to the backup when the file is
 * bad or absent. Committing encodes the whole of _data, writes a synced temporary file, refreshes
 * the backup and then renames the temporary file into place. Because a commit writes only what is
 * in memory, Load has to come first if tags already on disk are to survive. The helpers return
 * false and fill a problem text, which the public methods put into the log.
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

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    // Appending with += adds no separator, so "game.dat" gives "game.dat.tmp" beside the original.
    // Staying in the same folder is what lets a rename replace the file in one step.
    fs::path out = path;
    out += std::string(suffix);
    return out;
}

// The whole file, refusing files above the size limit before reading them.
bool ReadFileBytes(const fs::path& path, std::vector<std::uint8_t>& bytes, std::string& problem) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        problem = "cannot open: " + ErrnoText(errno);
        return false;
    }
    struct stat info {};
    // Asking the open descriptor, not the path, ensures that kind and size belong to the file
    // being read even if the path is renamed meanwhile.
    if (::fstat(fd, &info) != 0) {
        // The text is built before close, which may change errno.
        problem = "cannot read its size: " + ErrnoText(errno);
        ::close(fd);
        return false;
    }
    // A directory can be opened for reading too, so a successful open does not prove that this is
    // a file.
    if (!S_ISREG(info.st_mode)) {
        problem = "not a regular file";
        ::close(fd);
        return false;
    }
    // A file of exactly 67108864 bytes still passes; one byte more is refused before any memory is
    // set aside for it.
    if (static_cast<std::uint64_t>(info.st_size) > SaveLimits::kMaxFileBytes) {
        problem = "too large: " + std::to_string(info.st_size) + " bytes (the limit is " +
                  std::to_string(SaveLimits::kMaxFileBytes) + ")";
        ::close(fd);
        return false;
    }
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One read may return less than asked. If 10000 bytes arrive as 4096 and then 5904, the
        // second call starts at offset 4096.
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        // A signal that arrives before any data was read is no failure, so the same read is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = "read failed: " + ErrnoText(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;  // shrank while reading
        done += static_cast<std::size_t>(n);
    }
    // Drops the zero bytes left by the first resize when the file ended early, so that the decoder
    // sees only what was read.
    bytes.resize(done);
    ::close(fd);
    return true;
}

// Reads and decodes; "" when the file is a good save file.
std::string ReadSave(const fs::path& path, SaveData& data) {
    std::vector<std::uint8_t> bytes;
    std::string problem;
    if (!ReadFileBytes(path, bytes, problem)) {
        // Values from an earlier use of `data` must not remain beside a reported problem.
        data.Clear();
        return problem;
    }
    return SaveFormat::Decode(bytes, data);
}

// Writes `bytes` to `path` (replacing it) and syncs the file to the disk.
bool WriteSynced(const fs::path& path, const std::vector<std::uint8_t>& bytes, std::string& problem) {
    // O_TRUNC lets a leftover temporary file be reused, with none of its old bytes surviving past
    // the end of the new ones.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = "cannot create " + Quote(path) + ": " + ErrnoText(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = "cannot write " + Quote(path) + ": " + ErrnoText(errno);
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Callers rename only after this succeeds. Without the sync, a power loss could leave the new
    // name on disk with the contents missing.
    if (::fsync(fd) != 0) {
        problem = "cannot sync " + Quote(path) + ": " + ErrnoText(errno);
        ::close(fd);
        return false;
    }
    // Some file systems report a delayed write error only at close, so its result counts as part
    // of the write.
    if (::close(fd) != 0) {
        problem = "cannot close " + Quote(path) + ": " + ErrnoText(errno);
        return false;
    }
    return true;
}

// Makes a rename in `folder` durable. Failure is not fatal (some file systems refuse it).
void SyncFolder(const fs::path& folder) {
    // A bare name such as "game.dat" has an empty parent path, which open would reject; "." stands
    // for the current folder.
    const fs::path dir = folder.empty() ? fs::path(".") : folder;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool RenameOver(const fs::path& from, const fs::path& to, std::string& problem) {
    // rename replaces an existing target in one step, so other readers see either the old file or
    // the new one. On failure the target is untouched.
    if (::rename(from.c_str(), to.c_str()) != 0) {
        problem = "cannot rename " + Quote(from) + " to " + Quote(to) + ": " + ErrnoText(errno);
        return false;
    }
    return true;
}

// Writes `bytes` as `path` through "<path>.tmp" and a rename.
bool ReplaceAtomically(const fs::path& path, const std::vector<std::uint8_t>& bytes, std::string& problem) {
    // Load uses this to put a backup back as the file. Commit runs the same steps itself, because
    // it has to refresh the backup between the write and the rename.
    const fs::path temp = WithSuffix(path, ".tmp");
    // The rename is tried only when the synced write succeeded, and a failure of either one
    // removes the temporary file.
    if (!WriteSynced(temp, bytes, problem) || !RenameOver(temp, path, problem)) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return false;
    }
    SyncFolder(path.parent_path());
    return true;
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    // The result has 15 characters: eight digits, a dash and six digits. It goes no finer than a
    // second, so two bad files in the same second get the same stamp, which MoveAside has to allow
    // for.
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// Renames a bad file to "<path>.corrupt-<stamp>" (with "-2", "-3", ... when that name is taken).
bool MoveAside(const fs::path& path, fs::path& aside, std::string& problem) {
    const fs::path base = WithSuffix(path, ".corrupt-" + TimeStamp());
    aside = base;
    std::error_code error;
    // rename would replace an existing file without a word, so the name is checked first. The
    // stamp is taken once, and the names tried are the base, then base-2, base-3 and so on.
    for (int n = 2; fs::exists(aside, error) && n < 1000; ++n)
        aside = WithSuffix(base, "-" + std::to_string(n));
    // On failure `aside` still holds the name that was tried, though nothing was moved there.
    if (!RenameOver(path, aside, problem)) return false;
    SyncFolder(path.parent_path());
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

bool SaveFile::Exists(const fs::path& path) {
    // The error_code form does not throw; a path that cannot be examined counts as absent.
    std::error_code error;
    return fs::exists(path, error);
}

bool SaveFile::CreateEmpty(const fs::path& path) {
    if (Exists(path)) return false;
    // A new SaveFile has no values, so committing it writes a file without tags. Commit also
    // creates the parent folders.
    return SaveFile(path).Commit();
}

SaveFile::LoadStatus SaveFile::Load() {
    // The results of an earlier Load are dropped first, so that values, problem and moved path all
    // describe this one.
    _data.Clear();
    _loadProblem.clear();
    _movedAside.clear();
    std::error_code error;

    // A temporary file is only ever left by a commit that did not reach its rename: the file
    // itself is still the last completed save.
    const fs::path temp = TempPath();
    // Removed even when the contents are complete: without the rename, that commit never took
    // effect.
    if (fs::exists(temp, error)) {
        Log::Warning("Save file " + Quote(temp) + " is left over from an interrupted save; removed (" +
                     Quote(_path) + " holds the last completed save)");
        fs::remove(temp, error);
    }
    // Commit writes the backup through this second temporary name, which a crash can leave behind.
    // Removing a file that does not exist is not an error.
    fs::remove(WithSuffix(BackupPath(), ".tmp"), error);

    const fs::path backup = BackupPath();
    if (!fs::exists(_path, error)) {
        // Only an interrupted recovery leaves a backup without its file: finish it.
        SaveData restored;
        // The backup is decoded into a separate object, so a bad one leaves _data empty.
        if (!fs::exists(backup, error) || !ReadSave(backup, restored).empty()) return LoadStatus::Missing;
        _data = std::move(restored);
        std::string problem;
        // The values are already in _data, so the result is Recovered whether or not this write
        // succeeds. A failure only means that the file is still absent.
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
    // The bad file has to leave its path before the backup is written there, or it would be lost.
    if (MoveAside(_path, _movedAside, problem)) {
        Log::Error("Save file " + Quote(_path) + " is unreadable: " + _loadProblem + ". Moved aside to " +
                   Quote(_movedAside) + ".");
    } else {
        // MoveAside has already set the name although the rename failed. The test before the
        // write-back below relies on an empty path meaning that the bad file is still in place.
        _movedAside.clear();
        Log::Error("Save file " + Quote(_path) + " is unreadable: " + _loadProblem +
                   ". It could not be moved aside (" + problem + "); it will not be overwritten.");
    }

    if (fs::exists(backup, error)) {
        SaveData restored;
        const std::string backupProblem = ReadSave(backup, restored);
        if (backupProblem.empty()) {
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
        // Kept local, so MovedAsidePath reports only what happened to the main file.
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

bool SaveFile::Commit() {
    const std::vector<std::uint8_t> bytes = SaveFormat::Encode(_data);
    // Checked before anything on disk is touched, since reading refuses a file above the same
    // limit.
    if (bytes.size() > SaveLimits::kMaxFileBytes) {
        Log::Error("Save file " + Quote(_path) + " not written: " + std::to_string(bytes.size()) +
                   " bytes is more than the limit of " + std::to_string(SaveLimits::kMaxFileBytes));
        return false;
    }
    std::error_code error;
    // The error is not looked at here: if the folder is still missing, creating the temporary file
    // fails and reports it.
    if (!_path.parent_path().empty()) fs::create_directories(_path.parent_path(), error);

    std::string problem;
    const fs::path temp = TempPath();
    // Writing the new contents first means that a full disk is found while the current file and
    // its backup are both untouched.
    if (!WriteSynced(temp, bytes, problem)) {
        fs::remove(temp, error);
        Log::Error("Save file " + Quote(_path) + " not written: " + problem);
        return false;
    }
    // Returns without removing the temporary file, leaving the disk as a crash would for the next
    // Load to deal with.
    if (_interruptAt == CommitStage::TempWritten) return false;

    // Keep the current file as the backup when it is good; a bad one is moved aside, never
    // replaced unseen.
    if (fs::exists(_path, error)) {
        std::vector<std::uint8_t> current;
        SaveData ignored;
        std::string currentProblem;
        // Decoding runs only if the read worked, so currentProblem ends up with the reason from
        // whichever step failed, or empty for a good file.
        if (ReadFileBytes(_path, current, currentProblem))
            currentProblem = SaveFormat::Decode(current, ignored);
        if (currentProblem.empty()) {
            const fs::path backupTemp = WithSuffix(BackupPath(), ".tmp");
            // The backup is written from the bytes just checked, not by renaming the current file,
            // so the file stays at its path meanwhile. Going through a temporary name keeps the
            // older backup whole until the new one is complete.
            if (!WriteSynced(backupTemp, current, problem) ||
                !RenameOver(backupTemp, BackupPath(), problem)) {
                fs::remove(backupTemp, error);
                // Only a warning: the commit goes on, and the new contents are still written.
                Log::Warning("Save file " + Quote(_path) + ": the backup was not refreshed: " + problem);
            }
        } else {
            fs::path aside;
            // The backup is left alone here, so a bad file never replaces the older copy. If the
            // process stops after this move and before the final rename, the path is empty and the
            // next Load restores from that backup.
            if (!MoveAside(_path, aside, problem)) {
                fs::remove(temp, error);
                Log::Error("Save file " + Quote(_path) + " not written: the file there is unreadable (" +
                           currentProblem + ") and could not be moved aside (" + problem + ")");
                return false;
            }
            Log::Error("Save file " + Quote(_path) + " was unreadable when saving: " + currentProblem +
                       ". Moved aside to " + Quote(aside) + ".");
        }
    }
    if (_interruptAt == CommitStage::BackupMade) return false;

    // This is the step that makes the commit take effect; until here the new values exist only
    // under the temporary name.
    if (!RenameOver(temp, _path, problem)) {
        fs::remove(temp, error);
        Log::Error("Save file " + Quote(_path) + " not written: " + problem);
        return false;
    }
    // The backup is in the same folder, so this one sync covers its rename as well.
    SyncFolder(_path.parent_path());
    return true;
}

SaveFileCheck SaveFile::Check(const fs::path& path) {
    SaveFileCheck result;
    SaveData data;
    std::error_code error;
    if (!fs::exists(path, error)) {
        result.reason = "no such file";
        return result;
    }
    // Decodes into a local object that is then dropped; nothing is moved, removed or restored,
    // unlike in Load.
    result.reason = ReadSave(path, data);
    result.ok = result.reason.empty();
    result.entries = data.Size();
    return result;
}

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
    // The map is sorted, so lines come out in tag order. An int32 of 250 under Gold gives "Gold
    // int32  250", and a Stats record has the type "record:Stats". Line breaks inside string
    // values are escaped by FormatSaveValue.
    for (const auto& [tag, value] : data.Values()) {
        std::string type(SaveTypeName(SaveValueTypeOf(value)));
        if (const auto* record = std::get_if<SaveRecord>(&value)) type += ":" + record->type;
        lines.push_back(tag + "  " + type + "  " + FormatSaveValue(value));
    }
    return result;
}

void SaveFile::ReportMismatch(std::string_view tag, SaveType asked) const {
    Log::Error("Save file " + Quote(_path) + ": tag \"" + std::string(tag) + "\" holds " +
               std::string(SaveTypeName(*_data.TypeOf(tag))) + ", not " + std::string(SaveTypeName(asked)) +
               "; the value is not read");
}

void SaveFile::ReportRefused(std::string_view tag) const {
    // Set returns false for a bad tag and for a bad record type name alike, so the message gives
    // both limits.
    Log::Error("Save file " + Quote(_path) + ": cannot store a value under the tag \"" + std::string(tag) +
               "\" (tags are 1 to " + std::to_string(SaveLimits::kMaxTagBytes) +
               " bytes; record type names 1 to " + std::to_string(SaveLimits::kMaxRecordTypeBytes) + ")");
}

}  // namespace engine
