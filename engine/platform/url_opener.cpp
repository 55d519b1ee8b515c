/*
 * Opens a web address by checking it first and then handing it on. OpenUrl asks IsOpenableUrl,
 * copies an accepted address into a string and calls the launcher stored by SetUrlLauncher; with
 * none stored it starts the platform's opener program itself.
 */
#include "engine/platform/url_opener.h"

#include <cctype>
#include <thread>
#include <utility>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include "engine/core/log.h"

extern char** environ;

namespace engine {
namespace {

// Only `text` is folded, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Starts the system's opener program with the address as its only argument, without a shell; the
// child is reaped on a detached thread so that it never lingers as a zombie.
bool SpawnBrowser(const std::string& url) {
#if defined(__APPLE__)
    const char* program = "open";
#else
    const char* program = "xdg-open";
#endif
    std::string programArg = program;
    // An argv array takes writable char pointers, hence the local copies; they need to last only
    // until posix_spawnp returns.
    std::string urlArg = url;
    char* argv[] = {programArg.data(), urlArg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        Log::Error(std::string("OpenUrl: could not start ") + program);
        return false;
    }
    // `pid` is captured by value because this function returns without waiting for the thread.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

UrlLauncher& Launcher() {
    static UrlLauncher launcher;
    return launcher;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
    std::size_t rest = 0;
    if (StartsWithNoCase(url, "https://")) rest = 8;
    else if (StartsWithNoCase(url, "http://")) rest = 7;
    else return false;
    // A host must follow the scheme.
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        // Without the unsigned cast, UTF-8 bytes from 0x80 up could be negative and be refused
        // here.
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("OpenUrl: refused \"" + std::string(url.substr(0, 200)) + "\" (only http and https addresses open)");
        return false;
    }
    const std::string address(url);
    if (const UrlLauncher& launcher = Launcher()) return launcher(address);
    return SpawnBrowser(address);
}

UrlLauncher SetUrlLauncher(UrlLauncher launcher) {
    return std::exchange(Launcher(), std::move(launcher));
}

}  // namespace engine
