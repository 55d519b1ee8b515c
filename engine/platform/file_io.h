#pragma once
// FileIo: the few file operations that the player's files (save file, settings) are read and
// written through, made safe against whatever may be found at their paths.
//
// Only regular files are ever read, written, renamed or removed. A FIFO (whose open would block
// until another process opens the other end), a socket, a device or a folder at one of these paths
// is refused at once with a reason that says what it is ("is a FIFO, not a regular file"), and is
// left where it is. Opens are non-blocking and do not follow a final symbolic link when writing,
// and the type is checked again on the open descriptor, so a file swapped in between the check and
// the open is refused too.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class FileIo {
public:
    enum class Kind { Missing, Regular, Directory, Fifo, Socket, CharacterDevice, BlockDevice, Other };

    // What is at `path`, following symbolic links (a dangling link is Missing). `error` receives
    // errno when the path could not be examined for another reason than its absence (then Other).
    static Kind KindAt(const std::filesystem::path& path, int* error = nullptr);
    // "a FIFO", "a socket", "a character device", "a block device", "a directory", ...
    static const char* Describe(Kind kind);
    // "is a FIFO, not a regular file" (for a kind that is neither Missing nor Regular).
    static std::string NotRegular(Kind kind);

    // The whole regular file at `path`. False with `problem` ("is a FIFO, not a regular file",
    // "cannot open: ...", "too large: ...") for anything else or a file above `maxBytes`.
    static bool ReadRegular(const std::filesystem::path& path, std::size_t maxBytes,
                            std::vector<std::uint8_t>& bytes, std::string& problem);
    static bool ReadRegular(const std::filesystem::path& path, std::size_t maxBytes, std::string& text,
                            std::string& problem);

    // Creates or truncates the regular file at `path` for writing (mode 0644) and returns its
    // descriptor; -1 with `problem` when something else is there or the open failed.
    static int OpenRegularForWrite(const std::filesystem::path& path, std::string& problem);
    // Writes all of `size` bytes (retrying short writes). False with errno set on failure.
    static bool WriteAll(int fd, const void* data, std::size_t size);

    // Removes `path` when it is a regular file (or a link to nothing); anything else stays. True
    // when nothing is left at `path`.
    static bool RemoveRegular(const std::filesystem::path& path);
    // Makes a rename in `folder` durable. Failure is not fatal (some file systems refuse it).
    static void SyncFolder(const std::filesystem::path& folder);
};

}  // namespace engine
