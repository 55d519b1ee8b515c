/*
 * Builds what a cloud sign-in runs on, in order of dependency, and wires it to the login manager.
 * The settings come first; the kept session, the HTTP service and the device login are made only
 * when they name an endpoint, so offline the login manager gets a null service. The kept token,
 * read before the service exists, decides whether the login resumes a session. Callbacks handed to
 * the login manager later take the password and the link code out of the settings file.
 */
#include "game/login/cloud_session.h"

#include "engine/core/log.h"
#include "engine/services/http_cloud_service.h"
#include "game/flow/local_achievements_service.h"
#include "game/login/cloud_settings.h"
#include "game/login/device_identity.h"

CloudSession CloudSession::Make(SaveManagerCore& save, const std::filesystem::path& settingsFile,
                                const std::filesystem::path& deviceIdFile, std::function<PlayerStats*()> record) {
    std::string problem, warning;
    // A refused file yields default settings, whose empty endpoint skips the block below; that is
    // what keeps the game offline.
    const CloudSettings settings = CloudSettings::Load(settingsFile, problem, warning);
    if (!problem.empty()) engine::Log::Error("Cloud settings refused: " + problem + "; the game stays offline");
    if (!warning.empty()) engine::Log::Warning(warning);

    CloudSession session;
    engine::services::DeviceLogin device;
    std::string keptToken;
    if (!settings.endpoint.empty()) {
        session.kept = std::make_unique<KeptSession>(deviceIdFile.parent_path() / KeptSession::kFileName);
        // Load() clears `warning` first, so the settings warning logged above is not logged a
        // second time.
        keptToken = session.kept->Load(warning);
        if (!warning.empty()) engine::Log::Warning(warning);
        engine::services::HttpCloudOptions options;
        options.endpoint = settings.endpoint;
        options.readTimeout = std::chrono::seconds(settings.timeoutSeconds);
        // A raw pointer into an object owned by session.kept. Moving the CloudSession moves the
        // unique_ptr and not the object, so the address stays good after Make() returns.
        options.keeper = session.kept.get();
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
    // An account named with neither its password nor a usable kept session: the session was
    // refused on an earlier run, or its file cannot be trusted.
    if (session.kept && !settings.accountName.empty() && settings.accountPassword.empty() && keptToken.empty())
        session.login->AskToSignInAgain();
    // This must stay the last use of keptToken: once moved from, its content can no longer be
    // tested as it is above.
    if (!keptToken.empty()) session.login->ResumeWith(std::move(keptToken));
    // The callback can run after Make() has returned, so it copies the path and takes the
    // KeptSession's own address; a reference to a local here would dangle.
    if (session.kept)
        session.login->OnCredentialsUsed([settingsFile, kept = session.kept.get()] {
            // Only once the session is safely kept: else the password is still the way in.
            if (!kept->Kept()) {
                engine::Log::Warning("The cloud sign-in could not be kept (" + kept->Problem() +
                                     "); the password stays in the settings");
                return;
            }
            std::string why;
            if (!CloudSettings::ForgetPassword(settingsFile, why))
                engine::Log::Warning("The password stays in the settings: " + why);
            else
                engine::Log::Info("The cloud sign-in is kept in the save folder; the password was removed "
                                  "from the settings");
        });
    // The code leaves the file only when the login manager calls back, so one not yet used is
    // still there at the next start.
    if (!settings.linkCode.empty())
        session.login->SetLinkCode(settings.linkCode, [settingsFile] {
            std::string why;
            if (!CloudSettings::ForgetLinkCode(settingsFile, why))
                engine::Log::Warning("The used link code stays in the settings: " + why);
        });
    return session;
}
