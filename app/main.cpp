// quillo: the game and its tools. See `quillo --help`.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/commands.h"
#include "app/console_log.h"
#include "quillo_build_info.h"  // QUILLO_VERSION, QUILLO_COMMIT (generated at build time)

namespace {

// Printed in two ways: to stdout when help is asked for, and to stderr after an unknown command
// word, there through %s, so a percent sign in the text needs no doubling. The limit of 10000
// levels is written out by hand and has to follow kMaxLevelCount in level_command.cpp.
const char* kUsage =
    "quillo — a dungeon brawler\n"
    "\n"
    "usage:\n"
    "  quillo [play] [--scene NAME] [--hero I] [--unlock-all] [--horde-level N] [--autoplay] [--ads MODE]\n"
    "               [--windowed WxH | --fullscreen] [--record FILE]\n"
    "                                  play in a window (needs a display); --record writes a replay\n"
    "  quillo replay FILE [--report FILE]\n"
    "                                  play a recorded run again: in a window, or headless with --report\n"
    "  quillo sim [--scene NAME] [--seconds S] [--report FILE] [--size WxH] [SCRIPT] [GAME]\n"
    "                                  run the game headless, as fast as possible\n"
    "  quillo shot --out FILE.png [--scene NAME] [--frames N] [--size WxH] [SCRIPT] [GAME]\n"
    "                                  play the run `sim` plays for N frames (default 30) and draw the\n"
    "                                  last one offscreen to a PNG\n"
    "  quillo level [--seed N] [--dungeon-level L] [--count K]\n"
    "                                  grow K (at most 10000) dungeon level trees and print them\n"
    "                                  as JSON\n"
    "  quillo content check [DIR]      load and validate every content file\n"
    "  quillo save show|check FILE     print or verify a save file\n"
    "  quillo cloud sync|link-code [--settings FILE]\n"
    "                                  sign in to the cloud service and sync the save (see README)\n"
    "  quillo --help | --version\n"
    "\n"
    "GAME (play, sim, shot):\n"
    "  --hero I         the hero: 0 Brenna (the knight), 1 Oswin, 2 Talia\n"
    "  --unlock-all     (development) --hero may name a locked hero\n"
    "  --horde-level N  the horde level of a horde scene (1 = the first)\n"
    "  --autoplay       the bot plays\n"
    "  --ads MODE       (development) how the local advert stand-in answers: countdown, finish, skip,\n"
    "                   fail or none\n"
    "SCRIPT (sim, shot): the player's input, times in seconds of game time (frames are 1/60 s)\n"
    "  --press BUTTON@S,...      tap a button (Fire1..., key:NAME, pad:NAME) at time S\n"
    "  --walk X,Y@S1-S2;...      hold the stick at X,Y from S1 until S2\n"
    "  --drag X1,Y1-X2,Y2@S1-S2  drag the mouse (window pixels) with its left button held\n"
    "  --skills NAME,...         the hero takes these skills (file names under skills/)\n"
    "\n"
    "common options:\n"
    "  --data DIR       content folder (default: $QUILLO_CONTENT, else ../share/quillo of an\n"
    "                   installed program, else content/ beside the program or in the source tree)\n"
    "  --save-dir DIR   save folder (default: $XDG_DATA_HOME/quillo)\n"
    "  --seed N         fix the random source (default: unseeded)\n"
    "  --verbose        show every log line (default: warnings and errors only)\n";

}  // namespace

// Picks a handler by the first word alone and returns the handler's result as the exit code.
// TakeVerbose goes first and its count replaces argc, so the command word is looked up among the
// arguments it leaves.
int main(int argc, char** argv) {
    argc = TakeVerbose(argc, argv);
    // With no arguments the command is "play", and the call below then passes a count of 0, so
    // RunPlay cannot count on an argv[0].
    const std::string command = argc > 1 ? argv[1] : "play";
    // Only the first word is tested here: `quillo sim --help` goes to RunSim with the flag still
    // among its arguments.
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("quillo %s (commit %s)\n", QUILLO_VERSION, QUILLO_COMMIT);
        return 0;
    }
    // The shift by one puts the command word where the program name was: `quillo sim --seconds 5`
    // has argc 4, and RunSim gets 3 arguments with "sim" as argv[0].
    if (command == "sim") return RunSim(argc - 1, argv + 1);
    if (command == "content") return RunContentCheck(argc - 1, argv + 1);
    if (command == "save") return RunSave(argc - 1, argv + 1);
    if (command == "shot") return RunShot(argc - 1, argv + 1);
    if (command == "level") return RunLevel(argc - 1, argv + 1);
    if (command == "cloud") return RunCloud(argc - 1, argv + 1);
    if (command == "replay") return RunReplay(argc - 1, argv + 1);
    // rfind from position 0 can match only at the very start, so this is a prefix test. It has to
    // come after --help and --version, which would otherwise be taken for flags of play.
    if (command == "play" || command.rfind("--", 0) == 0) {
        // `quillo --scene X` means `quillo play --scene X`.
        if (command == "play") return RunPlay(argc - 1, argv + 1);
        // Not shifted, since no command word was given: argv[0] is still the program name and the
        // flag in argv[1] must reach RunPlay.
        return RunPlay(argc, argv);
    }
    // Goes to stderr, so a script reading stdout gets nothing, and returns 2, the code RunPlay and
    // RunLevel use for bad arguments.
    std::fprintf(stderr, "quillo: unknown command '%s'\n\n%s", command.c_str(), kUsage);
    return 2;
}
