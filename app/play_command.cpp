// quillo play: the game in a window.
#include <cstdio>

#include "app/commands.h"

int RunPlay(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::fprintf(stderr,
                 "quillo: this build has no window yet (the renderer stage is in progress).\n"
                 "        Try `quillo sim --scene Sandbox --seconds 10`.\n");
    return 2;
}
