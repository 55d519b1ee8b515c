/*
 * Compacts argv in place, dropping each --verbose after index 0, and sets the log level by whether
 * one was found.
 */
#include "app/console_log.h"

#include <cstring>

#include "engine/core/log.h"

int TakeVerbose(int argc, char** argv) {
    bool verbose = false;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--verbose") == 0) {
            verbose = true;
            continue;
        }
        argv[kept++] = argv[i];
    }
    // Keeps argv null-terminated at its new length.
    if (kept < argc) argv[kept] = nullptr;
    engine::Log::SetMinimumLevel(verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);
    return kept;
}
