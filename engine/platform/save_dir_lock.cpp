/*
 * Gives one process exclusive use of a folder by holding flock on a file inside it, and shares
 * that hold within the process. Acquire identifies the folder by device and inode, returns a live
 * lock from the registry when one matches, and otherwise opens, locks and registers the file. The
 * registry keeps weak pointers, so the callers' handles alone decide how long the lock lasts.
 * HeldHere asks the registry, not the lock file.
 */
#include "engine/platform/save_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "engine/platform/file_io.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The pointer is weak because a strong one here would keep the folder locked until the process
// ends.
struct Held {
    unsigned long long device, inode;
    std::weak_ptr<SaveDirLock> lock;
};

std::vector<Held>& Registry() {
    static std::vector<Held> held;
    return held;
}

// Compares folders by identity, not spelling: `saves`, `./saves` and a symlink to it give the same
// pair. On false the outputs are unchanged.
bool FolderId(const fs::path& folder, unsigned long long& device, unsigned long long& inode) {
    struct stat info {};
    if (::stat((folder.empty() ? fs::path(".") : folder).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    device = static_cast<unsigned long long>(info.st_dev);
    inode = static_cast<unsigned long long>(info.st_ino);
    return true;
}

// The process id the holder wrote into the lock file ("" when it cannot be read).
std::string HolderPid(int fd) {
    char buffer[32] = {};
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0) return {};
    std::string pid(buffer, static_cast<std::size_t>(n));
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    // Only digits may reach the message; any other content counts as no pid.
    for (char c : pid)
        if (c < '0' || c > '9') return {};
    return pid;
}

}  // namespace

SaveDirLock::SaveDirLock(fs::path folder, int fd, unsigned long long device, unsigned long long inode)
    : _folder(std::move(folder)), _fd(fd), _device(device), _inode(inode) {}

SaveDirLock::~SaveDirLock() {
    if (_fd >= 0) ::close(_fd);  // closing the only descriptor releases the lock
}

std::shared_ptr<SaveDirLock> SaveDirLock::Acquire(const fs::path& folder, std::string& problem) {
    std::error_code ec;
    if (!folder.empty()) fs::create_directories(folder, ec);
    unsigned long long device = 0, inode = 0;
    if (!FolderId(folder, device, inode)) {
        problem = "the save folder \"" + folder.string() + "\" " +
                  (ec ? "cannot be created: " + ec.message() : std::string("is not a folder"));
        return nullptr;
    }
    // The registry is searched before flock because a second open of the file in this same process
    // would conflict with its own first lock.
    auto& registry = Registry();
    for (auto it = registry.begin(); it != registry.end();) {
        if (auto lock = it->lock.lock()) {
            if (it->device == device && it->inode == inode) return lock;
            ++it;
        } else {
            it = registry.erase(it);
        }
    }

    const fs::path file = folder / std::string(kFileName);
    const FileIo::Kind kind = FileIo::KindAt(file);
    if (kind != FileIo::Kind::Missing && kind != FileIo::Kind::Regular) {
        problem = "the save folder's lock file \"" + file.string() + "\" " + FileIo::NotRegular(kind);
        return nullptr;
    }
    // No O_TRUNC: the file may carry a holder's pid, which must survive until the lock is won.
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and with it the
    // lock.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = "cannot open the save folder's lock file \"" + file.string() + "\": " + std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    // The path may have changed since KindAt, so the opened file itself is checked.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = "the save folder's lock file \"" + file.string() + "\" is not a regular file";
        ::close(fd);
        return nullptr;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // Saved because HolderPid's own calls can change errno.
        const int error = errno;
        if (error == EWOULDBLOCK) {
            const std::string pid = HolderPid(fd);
            problem = "the save folder \"" + folder.string() + "\" is in use by another quillo process" +
                      (pid.empty() ? std::string() : " (pid " + pid + ")") +
                      "; close that game first, or use another --save-dir";
        } else {
            problem = "cannot lock the save folder \"" + folder.string() + "\": " + std::strerror(error);
        }
        ::close(fd);
        return nullptr;
    }
    // Who holds it, for the message a second process prints.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, since `678` written over `12345` would leave `678`, newline, `5`, which
    // HolderPid rejects. A failure costs only the pid in the message.
    if (::ftruncate(fd, 0) == 0) {
        (void)::pwrite(fd, pid.data(), pid.size(), 0);
    }
    std::shared_ptr<SaveDirLock> lock(new SaveDirLock(folder, fd, device, inode));
    registry.push_back(Held{device, inode, lock});
    return lock;
}

bool SaveDirLock::HeldHere(const fs::path& folder) {
    unsigned long long device = 0, inode = 0;
    if (!FolderId(folder, device, inode)) return false;
    for (const Held& held : Registry())
        if (held.device == device && held.inode == inode && !held.lock.expired()) return true;
    return false;
}

}  // namespace engine
