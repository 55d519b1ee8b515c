#pragma once
// CloudSession: the login manager with what it runs on, made from the settings file — the HTTP
// client for the configured endpoint (none: offline), the desktop's account sign-in, the device
// identifier kept in the save folder, and the link code (forgotten in the file once used). The
// LoginManager component and the `quillo cloud` command both start one.
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/services/cloud_service.h"
#include "game/login/login_manager_core.h"
#include "game/login/platform_sign_in.h"

class PlayerStats;
class SaveManagerCore;

struct CloudSession {
    std::unique_ptr<engine::services::CloudService> service;
    std::unique_ptr<PlatformSignIn> platform;
    std::unique_ptr<LoginManagerCore> login;

    // Reads `settingsFile` (problems are logged: the session is then offline) and builds the
    // session over `save`; the device identifier lives in `deviceIdFile`. Nothing is sent yet:
    // call login->Setup().
    static CloudSession Make(SaveManagerCore& save, const std::filesystem::path& settingsFile,
                             const std::filesystem::path& deviceIdFile, std::function<PlayerStats*()> record);

    CloudSession() = default;
    CloudSession(CloudSession&&) = default;
    CloudSession& operator=(CloudSession&&) = default;
    // The login manager goes first: it refers to the other two.
    ~CloudSession() { login.reset(); }
};
