#pragma once
// The server's log: one line per event on standard error, each with the request id when there
// is one. Nothing secret is ever handed to it: no tokens, passwords, link codes, device ids or
// bodies — only methods, paths, status codes, times, player ids and error codes.
#include <functional>
#include <string>

namespace cloud {

void LogLine(const std::string& line);
// Replaces standard error as the log's destination (tests); an empty function restores it.
void SetLogSink(std::function<void(const std::string&)> sink);

}  // namespace cloud
