#pragma once
// What every subcommand of the quillo program shares: the content folder, the save folder and the
// random seed, read from the common flags.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class CommandLine;

struct AppContext {
    std::filesystem::path contentRoot;
    std::filesystem::path saveDir;
    std::optional<std::uint64_t> seed;

    // Reads --data, --save-dir and --seed. False (with `error`) when the content folder is missing.
    bool Init(CommandLine& args, std::string& error);
    // Seeds the global random source: the given seed, else a random one. Returns the seed used.
    std::uint64_t SeedRandom() const;
};

// The flags every subcommand accepts.
inline const char* const kCommonValueFlags[] = {"--data", "--save-dir", "--seed"};
