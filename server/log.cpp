/*
 * Writes a UTC-stamped line per call to standard error or to a replacement sink, under one mutex
 * that makes threads take turns.
 */
#include "server/log.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace cloud {

namespace {
std::mutex g_mutex;
std::function<void(const std::string&)> g_sink;
}  // namespace

void LogLine(const std::string& line) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::lock_guard lock(g_mutex);
    if (g_sink) {
        // The sink runs with the lock held, so it must not call LogLine or SetLogSink itself: that
        // would deadlock.
        g_sink(std::string(stamp) + " " + line);
        return;
    }
    std::fprintf(stderr, "%s %s\n", stamp, line.c_str());
}

void SetLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}

}  // namespace cloud
