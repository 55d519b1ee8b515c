#pragma once
// CloudSession: the login manager with what it runs on, made from the settings file — the HTTP
// client for the configured endpoint (none: offline), the desktop's account sign-in, the device
// identifier kept in the save folder, the account's kept session (KeptSession, beside the device
// identifier: resumed at start; the password is removed from the settings once the session is
// kept), and the link code (forgotten in the file once used). The LoginManager component and the
// `quillo cloud` command both start one.
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/services/cloud_service.h"
#include "game/login/kept_session.h"
#include "game/login/login_manager_core.h"
#include "game/login/platform_sign_in.h"

class PlayerStats;
class SaveManagerCore;

struct CloudSession {
    std::unique_ptr<KeptSession> kept;  // before the service, which calls it until it is gone
    std::unique_ptr<engine::services::CloudService> service;
    std::unique_ptr<PlatformSignIn> platform;
    std::unique_ptr<LoginManagerCore> login;

    // Reads `settingsFile` (problems are logged: the session is then offline) and builds the
    // session over `save`; the device identifier lives in `deviceIdFile`, the kept session beside
    // it (KeptSession::kFileName). Nothing is sent yet:
    // call login->Setup().
    static CloudSession Make(SaveManagerCore& save, const std::filesystem::path& settingsFile,
                             const std::filesystem::path& deviceIdFile, std::function<PlayerStats*()> record);

    CloudSession() = default;
    CloudSession(CloudSession&&) = default;
    // Torn down in the destructor's order (the service stops before its keeper goes).
    CloudSession& operator=(CloudSession&& other) noexcept {
        login.reset();
        service.reset();
        platform.reset();
        kept = std::move(other.kept);
        service = std::move(other.service);
        platform = std::move(other.platform);
        login = std::move(other.login);
        return *this;
    }
    // The login manager goes first: it refers to the others; then the members in reverse.
    ~CloudSession() { login.reset(); }
};
