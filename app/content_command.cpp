// quillo content check [DIR]: loads and validates every content file. A folder with no content
// at all is an error too.
#include <cstdio>

#include "app/app_context.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/content_paths.h"
#include "engine/core/log.h"
#include "game/content_registration.h"

int RunContentCheck(int argc, char** argv) {
    CommandLine args(argc, argv, {"--data", "--save-dir", "--seed"}, {});
    // Positional (after "content"): "check" [DIR]
    const auto& words = args.Positional();
    if (words.empty() || words[0] != "check" || words.size() > 2) {
        std::fprintf(stderr, "usage: quillo content check [DIR]\n");
        return 2;
    }
    if (!args.Errors().empty()) {
        for (const auto& e : args.Errors()) std::fprintf(stderr, "quillo: %s\n", e.c_str());
        return 2;
    }
    std::string dataFlag;
    if (words.size() == 2) dataFlag = words[1];
    else if (auto d = args.Value("--data")) dataFlag = *d;
    const auto root = engine::ContentPaths::FindRoot(dataFlag);
    if (root.path.empty()) {
        std::fprintf(stderr, "quillo: %s\n", root.problem.c_str());
        return 1;
    }

    engine::AssetDatabase db(root.path);
    RegisterAllContent(db);
    const auto problems = db.CheckAll();
    for (const auto& p : problems) std::printf("%s\n", p.ToString().c_str());
    if (!problems.empty()) {
        std::printf("content check: %zu problem%s in %s\n", problems.size(), problems.size() == 1 ? "" : "s",
                    root.path.string().c_str());
        return 1;
    }
    if (db.LoadedCount() == 0) {
        // Nothing to check is not a pass: a mistyped folder would otherwise look like good content.
        std::printf("content check: no content in %s (no .json file of a known kind)\n", root.path.string().c_str());
        return 1;
    }
    std::printf("content check: %zu files OK in %s\n", db.LoadedCount(), root.path.string().c_str());
    return 0;
}
