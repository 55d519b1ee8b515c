#pragma once
// SaveFile: typed values under text tags, kept in one file (layout: engine/platform/save_format.h).
//
// Use it as load, modify, commit:
//
//     engine::SaveFile file(folder / "game.dat");
//     file.Load();                          // the values on disk (or none)
//     file.Write("Gold", std::int32_t(250));
//     file.Commit();                        // every tag not written keeps its value
//
// Commit is atomic: the new contents go to "<name>.tmp", which is synced and then renamed over the
// file, and the folder is synced. Before the rename the current file, if it is good, becomes
// "<name>.bak". A crash at any point leaves either the old or the new file complete.
//
// Load never gives up on a bad file and never overwrites one silently. A file that is empty,
// truncated, of another program, of a newer format or fails its checksum is reported with
// Log::Error (file and reason), moved aside to "<name>.corrupt-<YYYYMMDD-HHMMSS>" and replaced by
// the ".bak" copy when that one is good (written back as the file at once), otherwise the values
// start empty. A ".bak" without its file (a recovery cut short) is restored the same way. A
// leftover "<name>.tmp" of an interrupted commit is removed, but only by the process that holds the
// save folder (engine/platform/save_dir_lock.h): for any other process it may be a commit in
// progress. The file itself still holds the last completed commit.
//
// Only regular files are read, moved, replaced or removed. A FIFO, socket, device or folder in
// place of the file, its ".tmp" or its ".bak" is reported for what it is and left where it is;
// with one in place of the file, Load gives Refused and Commit fails.
//
// Reading a tag of another type than asked is a clean failure: Read returns false, reports the
// mismatch with Log::Error and leaves the output unchanged.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/save_data.h"

namespace engine {

// Outcome of checking a file without loading it.
struct SaveFileCheck {
    bool ok = false;
    std::string reason;       // why the file is not good ("" when ok)
    std::size_t entries = 0;  // number of tags when ok
};

class SaveFile {
public:
    enum class LoadStatus {
        Loaded,     // the file was read
        Missing,    // there is no file (nor a backup); the values start empty
        Recovered,  // the file was bad (moved aside) or missing; the backup was used
        Reset,      // the file was bad and moved aside; no good backup, the values start empty
        Refused,    // not a regular file (a FIFO, a folder, ...): left alone, the values start empty
    };

    // Points at which a commit can be stopped as if the process died there (tests).
    enum class CommitStage {
        None,         // run to the end
        TempWritten,  // "<name>.tmp" complete and synced, nothing else done
        BackupMade,   // "<name>.bak" refreshed, the rename not done
    };

    explicit SaveFile(std::filesystem::path path);

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path TempPath() const;
    std::filesystem::path BackupPath() const;

    // Whether a file exists at `path` (good or not).
    static bool Exists(const std::filesystem::path& path);
    // Writes a file with no tags at `path` if no file is there. False when a file already exists
    // (it is left alone) or writing failed (reported).
    static bool CreateEmpty(const std::filesystem::path& path);

    // Replaces the values in memory by those on disk, recovering from a bad file (see above).
    LoadStatus Load();
    // Why the file was rejected by the last Load ("" when it was not).
    const std::string& LoadProblem() const { return _loadProblem; }
    // Where the last Load moved a bad file ("" when it did not).
    const std::filesystem::path& MovedAsidePath() const { return _movedAside; }

    // ---- values in memory ----
    bool Has(std::string_view tag) const { return _data.Has(tag); }
    std::optional<SaveType> TypeOf(std::string_view tag) const { return _data.TypeOf(tag); }

    // The value under `tag` into `out`. False when the tag is absent (silently) or holds another
    // type (reported); `out` is then unchanged.
    template <SaveStorable T>
    bool Read(std::string_view tag, T& out) const {
        if (const T* v = _data.Find<T>(tag)) {
            out = *v;
            return true;
        }
        if (_data.Has(tag)) ReportMismatch(tag, SaveValueTypeOf(SaveValue(std::in_place_type<T>)));
        return false;
    }

    // Queues `value` under `tag` for the next commit. False (reported) for an empty or too long
    // tag or a bad record type name.
    template <SaveStorable T>
    bool Write(std::string_view tag, T value) {
        if (_data.Set(tag, std::move(value))) return true;
        ReportRefused(tag);
        return false;
    }
    bool Remove(std::string_view tag) { return _data.Remove(tag); }

    const SaveData& Data() const { return _data; }
    SaveData& Data() { return _data; }

    // Writes the values in memory to the file atomically (see above). A current file that turns
    // out bad is moved aside first, never replaced unseen. False (reported) when writing failed;
    // the file on disk is then unchanged.
    bool Commit();
    // Tests: stop the next commits at `stage` as a crash would (the files stay as they are then).
    void SetCommitInterruption(CommitStage stage) { _interruptAt = stage; }

    // Whether the file at `path` is a good save file, and if not why. Changes nothing on disk.
    static SaveFileCheck Check(const std::filesystem::path& path);
    // One line per tag for people, "tag  type  value" (two spaces apart; the type of a record is
    // "record:<type name>"). On a bad file `lines` stays empty and the check says why.
    static SaveFileCheck Dump(const std::filesystem::path& path, std::vector<std::string>& lines);

private:
    void ReportMismatch(std::string_view tag, SaveType asked) const;
    void ReportRefused(std::string_view tag) const;

    std::filesystem::path _path;
    SaveData _data;
    std::string _loadProblem;
    std::filesystem::path _movedAside;
    CommitStage _interruptAt = CommitStage::None;
};

}  // namespace engine
