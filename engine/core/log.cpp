/*
 * Sends each message down one path: the four level helpers call Write, which counts it, filters it
 * by level and passes it to the installed sink or, when there is none, to stderr. The sink, the
 * minimum level and the two counters are shared by the whole process. LogCapture installs itself
 * as the sink and puts the former one back on destruction, so nested captures have to end in
 * reverse order of creation.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {

Log::Sink& CurrentSink() {
    // Built on first use, so code that logs while globals are still being initialised finds a
    // constructed sink.
    static Log::Sink sink;
    return sink;
}
LogLevel g_minimum = LogLevel::Debug;
int g_warnings = 0;
int g_errors = 0;

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "";
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}

}  // namespace

void Log::Debug(std::string_view message) { Write(LogLevel::Debug, message); }
void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    // Counted before the filter: with the minimum at Error, a warning is dropped but still raises
    // the count.
    if (level == LogLevel::Warning) ++g_warnings;
    if (level == LogLevel::Error) ++g_errors;
    if (level < g_minimum) return;
    if (auto& sink = CurrentSink()) {
        sink(level, message);
        return;
    }
    // A string_view need not end in a null byte, so its length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
}

void Log::SetMinimumLevel(LogLevel level) { g_minimum = level; }
LogLevel Log::MinimumLevel() { return g_minimum; }

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

int Log::WarningCount() { return g_warnings; }
int Log::ErrorCount() { return g_errors; }
void Log::ResetCounts() { g_warnings = g_errors = 0; }

LogCapture::LogCapture() {
    _previous = Log::SetSink([this](LogLevel level, std::string_view message) {
        _entries.push_back({level, std::string(message)});
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(_previous)); }

bool LogCapture::Contains(std::string_view text) const {
    for (const auto& e : _entries)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& e : _entries) n += e.level == level;
    return n;
}

}  // namespace engine
