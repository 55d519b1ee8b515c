// quillo: the game and its tools. See `quillo --help`.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/commands.h"
#include "quillo_build_info.h"  // QUILLO_VERSION, QUILLO_COMMIT (generated at build time)

namespace {

const char* kUsage =
    "quillo — a dungeon brawler\n"
    "\n"
    "usage:\n"
    "  quillo [play] [--scene NAME] [--windowed WxH | --fullscreen]   play in a window\n"
    "  quillo sim [--scene NAME] [--seed N] [--seconds S] [--report FILE]\n"
    "                                  run the game headless, as fast as possible\n"
    "    play and sim also take: --autoplay (the bot plays), --hero I, --horde-level N\n"
    "  quillo level [--seed N] [--dungeon-level L] [--count K]\n"
    "                                  grow K (at most 10000) dungeon level trees and print them\n"
    "                                  as JSON\n"
    "  quillo content check [DIR]      load and validate every content file\n"
    "  quillo save show|check FILE     print or verify a save file\n"
    "  quillo cloud sync|link-code [--settings FILE]\n"
    "                                  sign in to the cloud service and sync the save (see README)\n"
    "  quillo shot --scene NAME [--seed N] [--frames N] --out FILE.png [--size WxH]\n"
    "             [--press BUTTON@S,...] [--walk X,Y@S1-S2;...] [--autoplay] [--horde-level N]\n"
    "                                  render a scene offscreen to a PNG (with scripted input)\n"
    "  quillo --help | --version\n"
    "\n"
    "common options:\n"
    "  --data DIR       content folder (default: content/ beside the program or in the source tree)\n"
    "  --save-dir DIR   save folder (default: $XDG_DATA_HOME/quillo)\n"
    "  --seed N         fix the random source (default: unseeded)\n";

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "play";
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("quillo %s (commit %s)\n", QUILLO_VERSION, QUILLO_COMMIT);
        return 0;
    }
    if (command == "sim") return RunSim(argc - 1, argv + 1);
    if (command == "content") return RunContentCheck(argc - 1, argv + 1);
    if (command == "save") return RunSave(argc - 1, argv + 1);
    if (command == "shot") return RunShot(argc - 1, argv + 1);
    if (command == "level") return RunLevel(argc - 1, argv + 1);
    if (command == "cloud") return RunCloud(argc - 1, argv + 1);
    if (command == "play" || command.rfind("--", 0) == 0) {
        // `quillo --scene X` means `quillo play --scene X`.
        if (command == "play") return RunPlay(argc - 1, argv + 1);
        return RunPlay(argc, argv);
    }
    std::fprintf(stderr, "quillo: unknown command '%s'\n\n%s", command.c_str(), kUsage);
    return 2;
}
