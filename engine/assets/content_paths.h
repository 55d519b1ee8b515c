#pragma once
// ContentPaths: where the authored content lives, and safe content-relative paths.
//
// The content folder is, in this order of preference:
//  1. the folder given on the command line (`--data DIR`);
//  2. the environment variable QUILLO_CONTENT;
//  3. an installed program's folder, `../share/quillo` from the executable's folder, when it
//     holds a `setup.json`;
//  4. a folder named `content` beside the executable or beside one of its parent folders;
//  5. the source tree's content folder, compiled in.
// An explicit choice (1 or 2) that is not a folder is an error, never silently replaced.
//
// Content paths are relative to that folder and use '/' ("moves/sword_slash.json"). Absolute
// paths, backslashes and paths that leave the folder ("../x", "a/../../x", or a symbolic link that
// points outside) are refused with a problem that says why.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class ContentPaths {
public:
    struct Root {
        std::filesystem::path path;  // empty when no usable folder was found
        std::string source;          // "--data", "QUILLO_CONTENT", "installed", "executable", "source tree"
        std::string problem;         // why `path` is empty
    };

    // Finds the content folder (see above). `dataFlag` is the value of --data (empty: not given).
    static Root FindRoot(std::string_view dataFlag = {});

    // Normalizes a content-relative path: drops "." parts and folds "a/.." pairs. False (with the
    // reason in `problem`) for an empty, absolute or escaping path or one with a backslash.
    static bool Normalize(std::string_view path, std::string& normalized, std::string& problem);

    // Normalize, then the file under `root`; also refuses a path that leaves `root` through a
    // symbolic link. `full` is the file's path (it need not exist).
    static bool Resolve(const std::filesystem::path& root, std::string_view path, std::string& normalized,
                        std::filesystem::path& full, std::string& problem);
};

}  // namespace engine
