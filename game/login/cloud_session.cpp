#include "game/login/cloud_session.h"

#include "engine/core/log.h"
#include "engine/services/http_cloud_service.h"
#include "game/flow/local_achievements_service.h"
#include "game/login/cloud_settings.h"
#include "game/login/device_identity.h"

CloudSession CloudSession::Make(SaveManagerCore& save, const std::filesystem::path& settingsFile,
                                const std::filesystem::path& deviceIdFile, std::function<PlayerStats*()> record) {
    std::string problem, warning;
    const CloudSettings settings = CloudSettings::Load(settingsFile, problem, warning);
    if (!problem.empty()) engine::Log::Error("Cloud settings refused: " + problem + "; the game stays offline");
    if (!warning.empty()) engine::Log::Warning(warning);

    CloudSession session;
    engine::services::DeviceLogin device;
    if (!settings.endpoint.empty()) {
        engine::services::HttpCloudOptions options;
        options.endpoint = settings.endpoint;
        options.readTimeout = std::chrono::seconds(settings.timeoutSeconds);
        session.service = std::make_unique<engine::services::HttpCloudService>(options);
        const std::string id = DeviceIdentity::LoadOrCreate(deviceIdFile, problem);
        if (id.empty()) engine::Log::Error("No device identifier: " + problem);
        device = DeviceIdentity::Login(id);
    }
    session.platform = std::make_unique<AccountSignIn>(
        engine::services::AccountLogin{settings.accountName, settings.accountPassword, settings.createAccount});
    session.login = std::make_unique<LoginManagerCore>(save, session.service.get(), *session.platform, device,
                                                       std::move(record));
    session.login->UseCloudAchievements(LocalAchievementsService::Shared());
    if (!settings.linkCode.empty())
        session.login->SetLinkCode(settings.linkCode, [settingsFile] {
            std::string why;
            if (!CloudSettings::ForgetLinkCode(settingsFile, why))
                engine::Log::Warning("The used link code stays in the settings: " + why);
        });
    return session;
}
