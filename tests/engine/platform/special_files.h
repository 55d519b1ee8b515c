#pragma once
// Things that are not regular files, made at a path for tests of the file readers and writers:
// a FIFO (opening it to read or write blocks until the other end opens), a listening Unix socket,
// a device (a symbolic link to /dev/null, so no special rights are needed) and a folder.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace special_files {

struct Kind {
    const char* name;
    const char* says;  // what the refusal calls it
    bool (*make)(const std::filesystem::path& at);
};

inline bool MakeFifo(const std::filesystem::path& at) { return ::mkfifo(at.c_str(), 0644) == 0; }

inline bool MakeSocket(const std::filesystem::path& at) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (at.native().size() >= sizeof address.sun_path) return false;
    std::strcpy(address.sun_path, at.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    const bool ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);  // the socket file stays
    return ok;
}

inline bool MakeDevice(const std::filesystem::path& at) { return ::symlink("/dev/null", at.c_str()) == 0; }

inline bool MakeFolder(const std::filesystem::path& at) {
    std::error_code error;
    return std::filesystem::create_directory(at, error);
}

inline const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"fifo", "is a FIFO", &MakeFifo},
        {"socket", "is a socket", &MakeSocket},
        {"device", "is a character device", &MakeDevice},
        {"folder", "is a directory", &MakeFolder},
    };
    return kinds;
}

// The file type at `at` without following a final symbolic link (0 when there is nothing).
inline mode_t TypeAt(const std::filesystem::path& at) {
    struct stat info {};
    return ::lstat(at.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

}  // namespace special_files
