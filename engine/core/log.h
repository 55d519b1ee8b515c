#pragma once
// Log: four levels of messages for players' bug reports and for tests — Debug (chatter a developer
// follows a run by), Info, Warning and Error.
// Lines go to stderr by default; a LogCapture (tests) or a custom sink can take them instead. The
// program's console shows warnings and errors unless asked for more (`--verbose`).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = -1, Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Debug(std::string_view message);
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Messages below this level are dropped (default: Debug, i.e. everything).
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
    // Replaces the sink; an empty function restores the stderr sink. Returns the previous sink.
    static Sink SetSink(Sink sink);

    // How many warnings and errors were written since start (or since ResetCounts).
    static int WarningCount();
    static int ErrorCount();
    static void ResetCounts();
};

// Captures every line written while it lives (and restores the previous sink after).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return _entries; }
    bool Contains(std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() { _entries.clear(); }

private:
    std::vector<LogEntry> _entries;
    Log::Sink _previous;
};

}  // namespace engine
