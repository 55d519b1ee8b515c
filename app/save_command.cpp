// quillo save show|check FILE: inspect a save file without changing it.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/commands.h"
#include "engine/platform/save_file.h"

// Takes exactly two words, the subcommand and the path, and returns 2 for a usage error, 1 when
// the file is found bad and 0 otherwise. With check the verdict goes to stdout either way. With
// show the collected lines are printed only once Dump has reported ok, so a bad file gives a
// message on stderr and nothing on stdout.
int RunSave(int argc, char** argv) {
    CommandLine args(argc, argv, {}, {});
    const auto& words = args.Positional();
    if (!args.Errors().empty() || words.size() != 2 || (words[0] != "show" && words[0] != "check")) {
        for (const auto& e : args.Errors()) std::fprintf(stderr, "quillo: %s\n", e.c_str());
        std::fprintf(stderr, "usage: quillo save show|check FILE\n");
        return 2;
    }
    const std::string& path = words[1];
    if (words[0] == "check") {
        const auto check = engine::SaveFile::Check(path);
        if (!check.ok) {
            std::printf("%s: bad save file: %s\n", path.c_str(), check.reason.c_str());
            return 1;
        }
        std::printf("%s: good save file\n", path.c_str());
        return 0;
    }
    std::vector<std::string> lines;
    const auto check = engine::SaveFile::Dump(path, lines);
    if (!check.ok) {
        std::fprintf(stderr, "%s: bad save file: %s\n", path.c_str(), check.reason.c_str());
        return 1;
    }
    for (const auto& line : lines) std::printf("%s\n", line.c_str());
    return 0;
}
