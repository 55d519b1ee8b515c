#pragma once
// LoginManagerCore: signing in to the cloud service and keeping the cloud copy of the settings
// and the player data in step with the save — without a scene. The LoginManager component
// (login_manager.h) drives it.
//
// Sign-in: Setup() → Login() raises OnConnecting and asks the platform to sign the player in;
// signed in → login with the platform account, otherwise a session kept from an earlier run is
// resumed (ResumeWith), otherwise the device identifier logs in (the logins create the account on
// first use). A kept session the service refuses (spent, replayed or expired) means the player must
// sign in again (SignInAgain()): the device identifier logs in meanwhile. An unreachable service is
// a failed login, as always. A link code from the settings then joins a device login to the
// code's account. Then the combined player information is asked for; once it arrives the state is
// LoggedIn and the user data is downloaded.
//
// Download step (the cloud copy is "Settings", "Data" and "UpdateDate"):
//  1. with an "UpdateDate": diff = LoadDate (the save's date read at start-up) − the cloud's date;
//     logged as "Last Upload Date: C :: Local: L :: Diff: D || S secs"; more than 1,000,000,000
//     ticks (100 s) newer locally → "Local progress is newer. Skip download" and nothing applied;
//  2. otherwise "Downloading from the cloud", and each document the copy holds is applied
//     ("Have Settings: ...", "Have Data: ..."); entries a document lacks keep their local values.
//  After applying, the player data is written to the file at once (a record built from the file
//  now sees it), the live player record is refreshed (its arrays fitted to the database), and the
//  forced save that applying asks for is uploaded when it is written.
//  A cloud "UpdateDate" that is not a decimal integer fails the step before anything is applied,
//  and then nothing is uploaded in this process: the cloud copy was never read, so it is not
//  overwritten.
//
// Uploads ("Settings", "Data", "UpdateDate" of the save) happen only while LoggedIn and never
// before the download step has ended: the first follows the step (when it applied nothing), and
// one follows every file save (OnSave). One upload is in flight at a time; saves meanwhile fold
// into one more. Each upload names the version of the cloud copy last seen; when another device
// wrote in between (409), the copy is downloaded again and merged against the copy both last
// agreed on: when only one side changed its documents, that side wins; when both did, the newer
// save wins (no 100 s grace here: both are live saves, and a grace would drop the newer one).
// The cloud copy is applied (its forced save uploaded later) or the local one uploaded again
// (a few times at most). When the copy was never read (the download had failed), the sign-in
// rule decides instead, so a new device's defaults never replace progress it could not read.
//
// Events: OnConnecting (sign-in starts), OnLoginSuccessfull (logged in and the download step has
// ended, so the save holds the merged data), OnLoginFailed (the login or the information request
// failed, or there is no service: the game goes on offline). No retry after a failure. Each of
// the two outcomes is raised at most once per process; OnAccountChanged follows every arrival of
// the player information (the first sign-in, and a join by link code later).
//
// Linking devices, while LoggedIn: RequestLinkCode asks for a one-time code that joins another
// device to this account; JoinWithCode (a device login only) joins this device to the account of a
// code given by another device. After a join the new account's information and cloud copy are
// read as at sign-in (the same download step, then an upload), and OnAccountChanged is raised. No
// upload is sent while a join is under way; a refused code leaves the device's own account as it
// was, and the saves held back meanwhile go up to it.
// Every answer comes through Tick(); a request that cannot be sent fails at once.
//
// Main thread only: the service's answers arrive through Tick().
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/services/cloud_service.h"

class CloudAchievementsService;
class LocalAchievementsService;
class PlatformSignIn;
class PlayerStats;
class SaveManagerCore;

class LoginManagerCore {
public:
    enum class logState { LoggedOff = 0, LogingProcess = 1, LoggedIn = 2 };

    static constexpr std::string_view SETTINGSKEY = "Settings";
    static constexpr std::string_view DATAKEY = "Data";
    static constexpr std::string_view UPDATEDATEKEY = "UpdateDate";
    // How much newer the local save must be to keep it over the cloud copy. [Units: ticks, 100 s]
    static constexpr std::int64_t kLocalWinsTicks = 1'000'000'000;
    // Uploads tried again after a version conflict, per upload.
    static constexpr int kConflictRetries = 3;

    // What the combined information request asks for.
    struct InfoRequestParameters {
        bool userData = false, accountInfo = false, playerProfile = false, titleData = false;
    };

    // `service` null: no cloud (offline). The save, service and platform outlive the core.
    // `record`: the live player record to refresh after applying (null when none yet).
    LoginManagerCore(SaveManagerCore& save, engine::services::CloudService* service, PlatformSignIn& platform,
                     engine::services::DeviceLogin device, std::function<PlayerStats*()> record = {});
    ~LoginManagerCore();
    LoginManagerCore(const LoginManagerCore&) = delete;
    LoginManagerCore& operator=(const LoginManagerCore&) = delete;

    // A link code to use after the next device login; `used` runs once it joined the account.
    void SetLinkCode(std::string code, std::function<void()> used);
    // A refresh token kept from an earlier run, resumed when the platform does not sign in.
    void ResumeWith(std::string refreshToken) { _keptToken = std::move(refreshToken); }
    // Runs after each login with the platform account's credentials (so they can be forgotten).
    void OnCredentialsUsed(std::function<void()> used) { _credentialsUsed = std::move(used); }
    // The kept session was refused (now, or on an earlier run: the account is named without a
    // password or a usable kept session): the player has to sign in to the account again.
    bool SignInAgain() const { return _signInAgain; }
    void AskToSignInAgain() { _signInAgain = true; }

    // Once signed in, the achievements are kept in the cloud too: a CloudAchievementsService over
    // `local` (which outlives the core) is installed as the game's achievements service and
    // synced at every sign-in or join; it is uninstalled with the core. Offline nothing changes.
    void UseCloudAchievements(LocalAchievementsService& local);
    CloudAchievementsService* CloudAchievements() { return _achievements.get(); }

    // "Ready to login", the request parameters, the platform's configuration, Login().
    void Setup();
    void Login();
    void Authentication(bool success);
    void LoginWithSocial();
    void LoginWithDeviceID();
    void ResumeSession();
    // Uploads the three keys when LoggedIn (and the download step has ended).
    void SaveUserData();
    // Once per frame: delivers the service's answers (and a pending offline failure).
    void Tick();
    // At quit, after the last save: delivers answers until none is owed (the last upload) or
    // `limit` has passed.
    void Flush(std::chrono::milliseconds limit);

    // The save manager went away first: forget it (nothing is unsubscribed or uploaded any more).
    void DetachSave() { _saveDetached = true; }
    SaveManagerCore& Save() { return _save; }

    logState LogState() const { return _logState; }
    // Whether the download step has ended (applied, skipped or failed).
    bool DownloadDone() const { return _downloadDone; }
    const InfoRequestParameters& InfoRequest() const { return _infoRequestParameters; }
    // The version of the cloud copy last read or written.
    std::int64_t CloudVersion() const { return _cloudVersion; }
    // Whether there is a cloud service at all (an endpoint in the settings).
    bool HasService() const { return _service != nullptr; }
    engine::services::CloudService* Service() { return _service; }
    // Whether the signed-in player came in with the device identifier (no account name).
    bool SignedInWithDevice() const { return _deviceLogin; }
    // The player information last received (empty before LoggedIn).
    const engine::services::PlayerInfo& Info() const { return _info; }
    // Whether a join by link code is under way.
    bool Joining() const { return _joining; }

    using OnCloudError = std::function<void(const engine::services::CloudError&)>;
    // A one-time code for another device. Fails at once (status 0, code "not_signed_in") unless
    // LoggedIn.
    void RequestLinkCode(std::function<void(const engine::services::LinkCode&)> done, OnCloudError failed);
    // Joins this device to the account of `code`; `done` runs once the new account's copy has been
    // read. Fails at once unless LoggedIn with the device identifier ("not_signed_in",
    // "device_session_required") or while another join runs ("busy").
    void JoinWithCode(std::string code, std::function<void()> done, OnCloudError failed);

    engine::Event<> OnLoginSuccessfull;
    engine::Event<> OnLoginFailed;
    engine::Event<> OnConnecting;
    engine::Event<> OnAccountChanged;

private:
    void OnLoginSuccess(const engine::services::LoginResult& result);
    void OnLoginFail(const engine::services::CloudError& error);
    void RequestInfo();
    void OnGetInfoSuccess(const engine::services::PlayerInfo& info);
    void OnGetInfoFailed(const engine::services::CloudError& error);
    void RaiseFailed();
    // The settings and player-data documents of a copy.
    struct Documents {
        std::string settings, data;
        bool operator==(const Documents&) const = default;
    };
    Documents LocalDocuments();
    static Documents CloudDocuments(const engine::services::UserData& cloud);
    // The cloud copy's "UpdateDate" (none when it has none). False (logged) when it is no decimal
    // integer.
    static bool ReadCloudDate(const engine::services::UserData& cloud, std::optional<std::int64_t>& date);
    // Applies the documents the copy holds. True when one was applied.
    bool ApplyCloudCopy(const engine::services::UserData& cloud);
    void OnDownloaded(const engine::services::UserData& data);
    void EndDownload(bool applied);
    void OnSave();
    void Upload();
    void OnUploadFailed(const engine::services::CloudError& error);
    void OnConflictDownload(const engine::services::UserData& data);
    void FinishUpload();

    SaveManagerCore& _save;
    engine::services::CloudService* _service;
    PlatformSignIn& _platform;
    engine::services::DeviceLogin _device;
    std::function<PlayerStats*()> _record;
    std::string _linkCode;
    std::function<void()> _linkUsed;
    std::string _keptToken;  // a secret: never logged
    std::function<void()> _credentialsUsed;
    bool _signInAgain = false;
    bool _viaCredentials = false;  // the login under way sent the platform's credentials
    bool _deviceLogin = false;
    engine::services::PlayerInfo _info;
    bool _outcomeRaised = false;
    bool _joining = false;
    std::function<void()> _joined;
    OnCloudError _joinFailed;
    LocalAchievementsService* _localAchievements = nullptr;
    std::unique_ptr<CloudAchievementsService> _achievements;

    logState _logState = logState::LoggedOff;
    InfoRequestParameters _infoRequestParameters;
    bool _offlineFailurePending = false;
    bool _subscribed = false;
    bool _downloadDone = false;
    bool _uploadsBlocked = false;
    bool _uploading = false;
    bool _uploadAgain = false;
    int _conflicts = 0;
    std::int64_t _cloudVersion = 0;
    // The copy this device and the cloud last agreed on (read or written).
    Documents _base;
    bool _baseKnown = false;  // false until a download or an upload went through
    bool _saveDetached = false;
    // Answers that arrive after the core is gone find this expired.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
