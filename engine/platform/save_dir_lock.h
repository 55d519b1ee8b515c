#pragma once
// SaveDirLock: one game process per save folder.
//
// Two processes writing the same save folder would lose data: each reloads the file before it
// writes, and each would take the other's temporary file for the leftover of a crash. So a
// process that plays holds an advisory lock (flock, exclusive) on "quillo.lock" in the folder for
// as long as it runs; a second one is refused with a message naming the folder and the holder's
// process id. The kernel drops the lock when the holder exits, however it exits (a crash, a kill),
// so a stale lock never blocks the next start; the lock file itself is left in place.
//
// Within one process the lock is shared: Acquire on a folder this process already holds hands out
// the same lock, which is released when the last handle goes. HeldHere tells the save file and the
// settings store whether they may clean up leftovers of an interrupted write (only the holder can
// know that nobody else is writing).
//
// Reading a save (`quillo save show`) needs no lock.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class SaveDirLock {
public:
    static constexpr std::string_view kFileName = "quillo.lock";

    // Takes the lock of `folder` (created when missing). Null, with `problem` saying why, when
    // another process holds it or it cannot be taken.
    static std::shared_ptr<SaveDirLock> Acquire(const std::filesystem::path& folder, std::string& problem);
    // Whether this process holds the lock of `folder` (an empty path is the current folder).
    static bool HeldHere(const std::filesystem::path& folder);

    ~SaveDirLock();
    SaveDirLock(const SaveDirLock&) = delete;
    SaveDirLock& operator=(const SaveDirLock&) = delete;

    const std::filesystem::path& Folder() const { return _folder; }

private:
    SaveDirLock(std::filesystem::path folder, int fd, unsigned long long device, unsigned long long inode);

    std::filesystem::path _folder;
    int _fd = -1;
    unsigned long long _device = 0;
    unsigned long long _inode = 0;
};

}  // namespace engine
