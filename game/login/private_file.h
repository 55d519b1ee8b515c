#pragma once
// Small files for the player's eyes only (the device identifier, the kept cloud session), in the
// save folder.
//
// WritePrivateFile writes a temporary file created with mode 0600 beside `file`, syncs it and
// renames it over `file`, so the file is never seen half written nor, for a moment, readable by
// others. ReadPrivateFile reads one back, refusing anything but a regular file (a link is not
// followed), and a file that others may read or write: what it held is then treated as known to
// them.
#include <filesystem>
#include <string>

namespace privatefile {

bool Write(const std::filesystem::path& file, const std::string& text, std::string& problem);

enum class ReadResult { Read, Missing, Refused };
// `problem` tells why a file was refused (never its contents).
ReadResult Read(const std::filesystem::path& file, std::string& text, std::string& problem);

}  // namespace privatefile
