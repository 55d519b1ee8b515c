/*
 * Reads, creates and removes regular files through POSIX calls and refuses other kinds of file
 * with a readable reason. Reading and opening for writing follow the same path: look at the path
 * with KindAt, open without blocking, then check the type again with fstat on the descriptor.
 * Writing is split up for callers that replace a file through a temporary one: OpenRegularForWrite
 * hands out a descriptor, WriteAll fills it, the caller syncs, closes and renames, and SyncFolder
 * comes last. No state is kept between calls.
 */
#include "engine/platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace fs = std::filesystem;

namespace {

// The modes passed in come from stat and fstat, which describe the target of a link, so links need
// no case of their own.
FileIo::Kind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileIo::Kind::Regular;
    if (S_ISDIR(mode)) return FileIo::Kind::Directory;
    if (S_ISFIFO(mode)) return FileIo::Kind::Fifo;
    if (S_ISSOCK(mode)) return FileIo::Kind::Socket;
    if (S_ISCHR(mode)) return FileIo::Kind::CharacterDevice;
    if (S_ISBLK(mode)) return FileIo::Kind::BlockDevice;
    return FileIo::Kind::Other;
}

// Serves byte vectors and strings alike, as both have clear, resize and data. A failure leaves
// `bytes` empty and the reason in `problem`; an empty file is a success.
template <typename Buffer>
bool ReadInto(const fs::path& path, std::size_t maxBytes, Buffer& bytes, std::string& problem) {
    bytes.clear();
    int examineError = 0;
    const FileIo::Kind kind = FileIo::KindAt(path, &examineError);
    if (kind == FileIo::Kind::Missing) {
        problem = "no such file";
        return false;
    }
    // Comes before the kind test because KindAt returns Other together with the errno, and the
    // real cause would be lost in the message about the kind.
    if (examineError != 0) {
        problem = std::string("cannot examine it: ") + std::strerror(examineError);
        return false;
    }
    if (kind != FileIo::Kind::Regular) {
        problem = FileIo::NotRegular(kind);
        return false;
    }
    // Non-blocking: should a FIFO have been put there since the check, the open returns at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        problem = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        problem = std::string("cannot read its size: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = FileIo::NotRegular(KindOf(info.st_mode));
        ::close(fd);
        return false;
    }
    // Checked before the resize, so an oversized file costs no memory. A file of exactly
    // `maxBytes` passes.
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        problem = "too large: " + std::to_string(info.st_size) + " bytes (the limit is " + std::to_string(maxBytes) +
                  ")";
        ::close(fd);
        return false;
    }
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A read may deliver less than asked, so each round goes on at `done`. At most the size
        // seen by fstat is read, even if the file grows meanwhile.
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = std::string("read failed: ") + std::strerror(errno);
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (n == 0) break;  // shrank while reading
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    ::close(fd);
    return true;
}

}  // namespace

FileIo::Kind FileIo::KindAt(const fs::path& path, int* error) {
    if (error) *error = 0;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return KindOf(info.st_mode);
    // ENOTDIR means a parent in the path is not a folder, so nothing can exist there. That counts
    // as absence, not as an error.
    if (errno == ENOENT || errno == ENOTDIR) return Kind::Missing;
    if (error) *error = errno;
    return Kind::Other;
}

const char* FileIo::Describe(Kind kind) {
    // Without a default label the compiler can warn when a new Kind is not handled here.
    switch (kind) {
        case Kind::Missing: return "nothing";
        case Kind::Regular: return "a regular file";
        case Kind::Directory: return "a directory";
        case Kind::Fifo: return "a FIFO";
        case Kind::Socket: return "a socket";
        case Kind::CharacterDevice: return "a character device";
        case Kind::BlockDevice: return "a block device";
        case Kind::Other: break;
    }
    return "something other than a file";
}

std::string FileIo::NotRegular(Kind kind) {
    return std::string("is ") + Describe(kind) + ", not a regular file";
}

bool FileIo::ReadRegular(const fs::path& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                         std::string& problem) {
    return ReadInto(path, maxBytes, bytes, problem);
}

bool FileIo::ReadRegular(const fs::path& path, std::size_t maxBytes, std::string& text, std::string& problem) {
    return ReadInto(path, maxBytes, text, problem);
}

int FileIo::OpenRegularForWrite(const fs::path& path, std::string& problem) {
    int examineError = 0;
    const Kind kind = KindAt(path, &examineError);
    // KindAt follows links, so a link to a regular file passes this test; the open below then
    // refuses it through O_NOFOLLOW.
    if (kind != Kind::Missing && kind != Kind::Regular) {
        problem = "\"" + path.string() + "\" " +
                  (examineError ? std::string("cannot be examined: ") + std::strerror(examineError) : NotRegular(kind));
        return -1;
    }
    // Non-blocking and not through a final link: a FIFO without a reader fails at once (ENXIO)
    // instead of blocking, and nothing outside the folder is written through a link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                          0644);
    if (fd < 0) {
        problem = "cannot create \"" + path.string() + "\": " + std::strerror(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = "\"" + path.string() + "\" " + NotRegular(KindOf(info.st_mode));
        ::close(fd);
        return -1;
    }
    // Regular files never block; writes stay plain blocking writes.
    const int flags = ::fcntl(fd, F_GETFL);
    // Only O_NONBLOCK is cleared and the other flags are kept. The caller owns the returned
    // descriptor and has to close it.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool FileIo::WriteAll(int fd, const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, at, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // If 4 of 10 bytes were taken, the next write starts at byte 4 with 6 left.
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool FileIo::RemoveRegular(const fs::path& path) {
    struct stat own {};
    // lstat sees a link itself, where stat would report its target. A path that is already empty
    // counts as success.
    if (::lstat(path.c_str(), &own) != 0) return errno == ENOENT;
    if (S_ISLNK(own.st_mode)) {
        // Unlinking a link removes the link and leaves its target alone. A link to a folder, a
        // device or something that cannot be examined stays.
        const Kind target = KindAt(path);
        if (target != Kind::Missing && target != Kind::Regular) return false;
    } else if (!S_ISREG(own.st_mode)) {
        return false;
    }
    // ENOENT here means the file vanished after the check, which is the wanted result as well.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

void FileIo::SyncFolder(const fs::path& folder) {
    // A bare file name has an empty parent path, which open would reject; it stands for the
    // current folder.
    const fs::path dir = folder.empty() ? fs::path(".") : folder;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace engine
