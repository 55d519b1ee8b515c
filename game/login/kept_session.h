#pragma once
// KeptSession: the cloud session of the player's account, kept between runs so the password is
// sent once and then never stored: the file "cloud-session" in the save folder holds the session's
// current refresh token (mode 0600, replaced atomically at every rotation). The service spends a
// refresh token when it is used and hands out the next, so a copy of an old one opens nothing.
//
// The HTTP client calls Keep() and Forget() on its own thread (engine::services::SessionKeeper);
// Load() runs on the main thread before the client is made.
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>

#include "engine/services/cloud_service.h"

class KeptSession final : public engine::services::SessionKeeper {
public:
    // The file's name in the save folder.
    static constexpr const char* kFileName = "cloud-session";

    explicit KeptSession(std::filesystem::path file) : _file(std::move(file)) {}

    // The kept refresh token; empty when there is none. A file that others may read is refused
    // (its token is not used) and `warning` says so; a damaged one is removed.
    std::string Load(std::string& warning);

    void Keep(const std::string& refreshToken) override;
    void Forget() override;

    // Whether a refresh token was written in this run (and not forgotten since).
    bool Kept() const { return _kept; }
    // Why the last Keep() failed (empty when it did not).
    std::string Problem() const;
    const std::filesystem::path& File() const { return _file; }

private:
    std::filesystem::path _file;
    mutable std::mutex _mutex;
    std::string _problem;
    std::atomic<bool> _kept{false};
};
