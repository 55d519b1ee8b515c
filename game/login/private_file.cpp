#include "game/login/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace privatefile {

namespace {
constexpr std::size_t kMaxBytes = 4096;
}

bool Write(const std::filesystem::path& file, const std::string& text, std::string& problem) {
    std::error_code ec;
    if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::string temporary = file.string() + ".tmp";
    // A fresh file: a left-over temporary (perhaps opened by someone else) is not written into.
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        problem = file.string() + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    // The umask can only narrow 0600; fchmod makes sure of it anyway.
    ::fchmod(fd, 0600);
    std::size_t done = 0;
    bool written = true;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            written = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    written = written && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        problem = file.string() + ": cannot be written";
        return false;
    }
    const std::string folder = file.parent_path().empty() ? "." : file.parent_path().string();
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

ReadResult Read(const std::filesystem::path& file, std::string& text, std::string& problem) {
    text.clear();
    problem.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        problem = file.string() + ": cannot be read (" + std::strerror(errno) + ")";
        return ReadResult::Refused;
    }
    struct stat info {};
    ReadResult result = ReadResult::Read;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = file.string() + ": not a regular file";
        result = ReadResult::Refused;
    } else if ((info.st_mode & 077) != 0 || info.st_uid != ::geteuid()) {
        problem = file.string() + ": others can read or change it";
        result = ReadResult::Refused;
    } else if (static_cast<std::size_t>(info.st_size) > kMaxBytes) {
        problem = file.string() + ": too large";
        result = ReadResult::Refused;
    } else {
        char buffer[kMaxBytes];
        std::size_t got = 0;
        for (;;) {
            const ssize_t n = ::read(fd, buffer + got, sizeof buffer - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
            if (got == sizeof buffer) break;
        }
        text.assign(buffer, got);
    }
    ::close(fd);
    return result;
}

}  // namespace privatefile
