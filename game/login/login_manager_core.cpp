/*
 * Signs the player in to a cloud service and then keeps two JSON documents and a date in step
 * between the save and the cloud. The sign-in is a chain of callbacks: Login, Authentication, one
 * of three logins, OnLoginSuccess, RequestInfo, OnGetInfoSuccess, OnDownloaded, EndDownload.
 * JoinWithCode re-enters that chain at RequestInfo. SaveUserData is the gate for uploads and reads
 * flags the chain sets, so _logState, _downloadDone and _uploadsBlocked must be set before it is
 * called. Upload, OnUploadFailed and OnConflictDownload form a loop that ends in FinishUpload.
 */
#include "game/login/login_manager_core.h"

#include <thread>

#include "engine/core/log.h"
#include "game/flow/local_achievements_service.h"
#include "game/login/cloud_achievements_service.h"
#include "game/login/platform_sign_in.h"
#include "game/persistence/save_manager_core.h"
#include "game/persistence/saveable_properties.h"
#include "game/progression/player_stats.h"

using engine::Log;
using engine::services::CloudError;
using engine::services::LoginResult;
using engine::services::PlayerInfo;
using engine::services::UserData;

namespace {
// Together with `this` it names the OnSave subscription, so subscribing and unsubscribing must use
// the same value.
constexpr int kSaveTag = 0x10c1;

// `fn` wrapped so that it does nothing once the core that made it is gone.
template <typename... Args, typename F>
std::function<void(Args...)> WhileAlive(const std::shared_ptr<bool>& alive, F fn) {
    // Holding only a weak reference matters: a shared one in a pending callback would keep the
    // flag alive and let `fn` run on a destroyed core.
    return [weak = std::weak_ptr<bool>(alive), fn = std::move(fn)](Args... args) {
        if (weak.lock()) fn(args...);
    };
}
}  // namespace

LoginManagerCore::LoginManagerCore(SaveManagerCore& save, engine::services::CloudService* service,
                                   PlatformSignIn& platform, engine::services::DeviceLogin device,
                                   std::function<PlayerStats*()> record)
    : _save(save), _service(service), _platform(platform), _device(std::move(device)), _record(std::move(record)) {}

// After DetachSave the reference _save may dangle, so the unsubscription is skipped. _alive is the
// last member declared and so the first destroyed, which silences pending answers before the other
// members go.
LoginManagerCore::~LoginManagerCore() {
    _achievements.reset();  // uninstalls itself
    if (_subscribed && !_saveDetached) _save.OnSave.Unsubscribe(this, kSaveTag);
}

// Has to be set before a device login succeeds, because OnLoginSuccess looks at the code at that
// moment only.
void LoginManagerCore::SetLinkCode(std::string code, std::function<void()> used) {
    _linkCode = std::move(code);
    _linkUsed = std::move(used);
}

// Only stores the pointer; the cloud service over it is built when the next player information
// arrives in OnGetInfoSuccess.
void LoginManagerCore::UseCloudAchievements(LocalAchievementsService& local) { _localAchievements = &local; }

void LoginManagerCore::Setup() {
    Log::Info("Ready to login");
    _infoRequestParameters = {true, true, true, true};
    _platform.Configure();
    Login();
}

void LoginManagerCore::Login() {
    OnConnecting.Raise();
    if (!_service) {
        // Offline: the failure is told on the next frame, so that whoever subscribes at start hears it.
        Log::Info("Cloud sync is off: no cloud endpoint in the settings");
        // _logState stays as it is until Tick consumes this flag, sets LoggedOff and raises the
        // failure.
        _offlineFailurePending = true;
        return;
    }
    _platform.Authenticate(WhileAlive<bool>(_alive, [this](bool success) { Authentication(success); }));
}

void LoginManagerCore::Authentication(bool success) {
    _logState = logState::LogingProcess;
    if (success) {
        Log::Info("Succefully authenticated");
        LoginWithSocial();
    } else {
        Log::Info("Could not authenticate");
        // A kept token is preferred over the device identifier, as it leads back to the player's
        // own account. ResumeSession empties it, so a second pass through here logs in with the
        // device.
        if (_keptToken.empty()) LoginWithDeviceID();
        else ResumeSession();
    }
}

void LoginManagerCore::ResumeSession() {
    Log::Info("Resuming the kept cloud sign-in");
    _logState = logState::LogingProcess;
    _deviceLogin = false;
    std::string token = std::move(_keptToken);
    // A moved-from string has an unspecified value, so the explicit clear is what makes the
    // empty() test in Authentication reliable.
    _keptToken.clear();
    _service->ResumeSession(
        std::move(token), WhileAlive<const LoginResult&>(_alive, [this](const LoginResult& r) { OnLoginSuccess(r); }),
        WhileAlive<const CloudError&>(_alive, [this](const CloudError& e) {
            // Only 400 and 401 count as a refusal. Another status, say 503, is a failed login and
            // does not switch the player to the device's account.
            if (e.status != 400 && e.status != 401) return OnLoginFail(e);
            // The service refused the token (the client has deleted it): the game goes on with
            // the device's own account until the player signs in again.
            Log::Warning("The kept cloud sign-in was refused (" + e.Report() +
                         "): sign in again; this device signs in meanwhile");
            _signInAgain = true;
            LoginWithDeviceID();
        }));
}

void LoginManagerCore::LoginWithSocial() {
    Log::Info("Trying to log Social");
    _logState = logState::LogingProcess;
    _deviceLogin = false;
    // Tells OnLoginSuccess that this login used the platform's credentials. Both outcomes clear
    // it, so a later device login does not run _credentialsUsed.
    _viaCredentials = true;
    _service->LoginWithAccount(
        _platform.ServerCredentials(),
        WhileAlive<const LoginResult&>(_alive, [this](const LoginResult& r) { OnLoginSuccess(r); }),
        WhileAlive<const CloudError&>(_alive, [this](const CloudError& e) { OnLoginFail(e); }));
}

void LoginManagerCore::LoginWithDeviceID() {
    _logState = logState::LogingProcess;
    _deviceLogin = true;
    _service->LoginWithDevice(
        _device, WhileAlive<const LoginResult&>(_alive, [this](const LoginResult& r) { OnLoginSuccess(r); }),
        WhileAlive<const CloudError&>(_alive, [this](const CloudError& e) { OnLoginFail(e); }));
}

// Shared success path of the three logins. With a link code waiting on a device login, the
// information request is held until Link has answered, so that it asks about the account the
// device ended up in.
void LoginManagerCore::OnLoginSuccess(const LoginResult&) {
    if (_viaCredentials && _credentialsUsed) _credentialsUsed();
    _viaCredentials = false;
    if (_deviceLogin && !_linkCode.empty()) {
        std::string code = std::move(_linkCode);
        // Cleared before the answer is known, so a code is tried once, whether it is accepted or
        // refused.
        _linkCode.clear();
        _service->Link(
            code,
            WhileAlive<const LoginResult&>(_alive,
                                           [this](const LoginResult&) {
                                               Log::Info("This device joined the account of the link code");
                                               if (_linkUsed) _linkUsed();
                                               RequestInfo();
                                           }),
            WhileAlive<const CloudError&>(_alive, [this](const CloudError& e) {
                // The device's own account stays signed in.
                Log::Warning("The link code was not accepted: " + e.Report());
                RequestInfo();
            }));
        return;
    }
    RequestInfo();
}

void LoginManagerCore::RequestInfo() {
    _service->GetPlayerInfo(
        WhileAlive<const PlayerInfo&>(_alive, [this](const PlayerInfo& i) { OnGetInfoSuccess(i); }),
        WhileAlive<const CloudError&>(_alive, [this](const CloudError& e) { OnGetInfoFailed(e); }));
}

void LoginManagerCore::OnLoginFail(const CloudError& error) {
    _viaCredentials = false;
    Log::Error(error.Report());
    _logState = logState::LoggedOff;
    RaiseFailed();
}

// Serves both the sign-in and a join. The join state is reset before its callback runs. For a join
// after a completed sign-in, RaiseFailed does nothing and the callback is the only notice.
void LoginManagerCore::OnGetInfoFailed(const CloudError& error) {
    Log::Error(error.Report());
    _logState = logState::LoggedOff;
    if (_joining) {
        _joining = false;
        _joined = nullptr;
        if (auto failed = std::move(_joinFailed)) failed(error);
    }
    // The loading screen waits for one of the two outcomes: a failed request is a failed login.
    RaiseFailed();
}

void LoginManagerCore::RaiseFailed() {
    // EndDownload tests the same flag, so once either outcome has been raised, neither follows: a
    // login that succeeds after a failure raises no OnLoginSuccessfull.
    if (_outcomeRaised) return;
    _outcomeRaised = true;
    OnLoginFailed.Raise();
}

void LoginManagerCore::OnGetInfoSuccess(const PlayerInfo& info) {
    Log::Info("Getting info");
    // Already LoggedIn although the cloud copy is still unread; until EndDownload sets
    // _downloadDone, SaveUserData turns uploads away.
    _logState = logState::LoggedIn;
    _info = info;
    _info.userData = {};  // the download step reads the copy; no second one is kept here
    _service->GetUserData(WhileAlive<const UserData&>(_alive, [this](const UserData& d) { OnDownloaded(d); }),
                          WhileAlive<const CloudError&>(_alive, [this](const CloudError& e) {
                              Log::Error("Got error retrieving user data:");
                              Log::Error(e.Report());
                              EndDownload(false);
                          }));
    // Asked after the download, so the list is merged into the save the download left.
    if (_localAchievements) {
        if (!_achievements) {
            _achievements = std::make_unique<CloudAchievementsService>(*_service, *_localAchievements);
            AchievementsService::Install(_achievements.get());
        }
        _achievements->Sync();
    }
    OnAccountChanged.Raise();
    // A join brings control here again; without the flag a second subscription would be made for
    // the same save event.
    if (!_subscribed && !_saveDetached) {
        _subscribed = true;
        _save.OnSave.SubscribeOwned(this, kSaveTag, [this] { OnSave(); });
    }
}

// Three results: no date gives true with `date` empty, a decimal integer gives true with its
// value, and anything else gives false. Callers must treat false as "copy not read" and block
// uploads.
bool LoginManagerCore::ReadCloudDate(const UserData& cloud, std::optional<std::int64_t>& date) {
    date.reset();
    auto found = cloud.data.find(std::string(UPDATEDATEKEY));
    if (found == cloud.data.end()) return true;
    std::int64_t parsed = 0;
    if (!ParseInt64(found->second, parsed)) {
        Log::Error("The cloud copy's UpdateDate is not a decimal integer (\"" + found->second.substr(0, 32) +
                   "\"): nothing is applied, and nothing is uploaded over a copy that was not read");
        return false;
    }
    date = parsed;
    return true;
}

bool LoginManagerCore::ApplyCloudCopy(const UserData& cloud) {
    const auto& data = cloud.data;
    Log::Info("Downloading from the cloud");
    bool applied = false;
    if (auto settings = data.find(std::string(SETTINGSKEY)); settings != data.end()) {
        Log::Info("Have Settings: " + settings->second);
        // The call stands left of || so that it runs whatever `applied` holds; swapped, a true
        // value would skip it.
        applied = _save.PlayerSettingsPreferences().SetFromJson(settings->second) || applied;
    }
    if (auto player = data.find(std::string(DATAKEY)); player != data.end()) {
        Log::Info("Have Data: " + player->second);
        SaveableString& achievements = _save.PlayerSettingsData().Achievements();
        // Must be a copy taken before SetFromJson: `achievements` refers to the live field, which
        // the cloud document can overwrite, and the merge needs the earlier value.
        const std::string localAchievements = achievements.Value;
        if (_save.PlayerSettingsData().SetFromJson(player->second)) {
            applied = true;
            // Achievements only ever go up: an older copy never takes back what this device reached.
            achievements.Value = LocalAchievementsService::Merge(localAchievements, achievements.Value);
            // In the file at once: a player record built before the forced save is written reads it.
            _save.Save(_save.PlayerSettingsData().Saveables());
            if (PlayerStats* record = _record ? _record() : nullptr) record->RefreshFromSave();
        }
    }
    return applied;
}

// Serialises the live values, not the file. Change detection compares these texts exactly, so a
// difference in formatting alone counts as a change.
LoginManagerCore::Documents LoginManagerCore::LocalDocuments() {
    return {_save.PlayerSettingsPreferences().GetJson(), _save.PlayerSettingsData().GetJson()};
}

LoginManagerCore::Documents LoginManagerCore::CloudDocuments(const UserData& cloud) {
    Documents d;
    if (auto it = cloud.data.find(std::string(SETTINGSKEY)); it != cloud.data.end()) d.settings = it->second;
    if (auto it = cloud.data.find(std::string(DATAKEY)); it != cloud.data.end()) d.data = it->second;
    return d;
}

void LoginManagerCore::OnDownloaded(const UserData& data) {
    // Version and base are recorded before the date is judged, because even a skipped download is
    // followed by an upload that must name the version it replaces.
    _cloudVersion = data.version;
    _base = CloudDocuments(data);
    _baseKnown = true;
    std::optional<std::int64_t> cloudDate;
    if (!ReadCloudDate(data, cloudDate)) {
        // Must precede EndDownload, whose SaveUserData call would otherwise overwrite the unread
        // copy. The login still counts as successful.
        _uploadsBlocked = true;
        EndDownload(false);
        return;
    }
    if (cloudDate) {
        const std::int64_t local = _save.LoadDate();
        // Saturating difference: dates from outside must not overflow it.
        std::int64_t diff = 0;
        // With local INT64_MAX and cloud -1 the true difference does not fit; it becomes
        // INT64_MAX, so the local save still wins.
        if (__builtin_sub_overflow(local, *cloudDate, &diff)) diff = local > *cloudDate ? INT64_MAX : INT64_MIN;
        Log::Info("Last Upload Date: " + std::to_string(*cloudDate) + " :: Local: " + std::to_string(local) +
                  " :: Diff: " + std::to_string(diff) + " || " + std::to_string(diff / 10'000'000) + " secs");
        // With local 5,000,000,000 and cloud 3,500,000,000 the difference is 1,500,000,000 (150 s)
        // and the download is skipped. At 800,000,000, at exactly the limit, or when negative, the
        // cloud copy is applied.
        if (diff > kLocalWinsTicks) {
            Log::Info("Local progress is newer. Skip download");
            EndDownload(false);
            return;
        }
    }
    EndDownload(ApplyCloudCopy(data));
}

// Ends the step whether the copy was applied, skipped or could not be fetched. The flag is set
// first, since the closing SaveUserData is refused without it. After a failed fetch _baseKnown is
// still false, which makes OnConflictDownload use the sign-in rule if that upload meets a
// conflict.
void LoginManagerCore::EndDownload(bool applied) {
    _downloadDone = true;
    if (!_outcomeRaised) {
        _outcomeRaised = true;
        OnLoginSuccessfull.Raise();
    }
    if (_joining) {
        _joining = false;
        _joinFailed = nullptr;
        if (auto joined = std::move(_joined)) joined();
    }
    // Applying asked for a forced save; its OnSave uploads the merged state with its new date.
    if (!applied) SaveUserData();
}

void LoginManagerCore::OnSave() { SaveUserData(); }

void LoginManagerCore::SaveUserData() {
    if (_logState != logState::LoggedIn || !_service || _saveDetached) return;
    if (!_downloadDone || _uploadsBlocked) return;
    if (_uploading) {
        // A flag, not a queue: three saves during one upload lead to a single further upload,
        // which sends the values current at that time.
        _uploadAgain = true;
        return;
    }
    // Reset here and not in Upload, because OnConflictDownload calls Upload again within the same
    // chain and the retry limit must count across those calls.
    _conflicts = 0;
    Upload();
}

void LoginManagerCore::Upload() {
    _uploading = true;
    // The answer handler keeps this snapshot as the new base. Reading the live values then would
    // mark changes made during the upload as already agreed on, and a later merge could drop them.
    const Documents sent = LocalDocuments();
    engine::services::UserDataMap data{
        {std::string(SETTINGSKEY), sent.settings},
        {std::string(DATAKEY), sent.data},
        {std::string(UPDATEDATEKEY), std::to_string(_save.UpdateDate().Value)},
    };
    _service->UpdateUserData(_cloudVersion, std::move(data),
                             WhileAlive<const std::int64_t&>(_alive,
                                                             [this, sent](const std::int64_t& version) {
                                                                 _cloudVersion = version;
                                                                 _base = sent;
                                                                 _baseKnown = true;
                                                                 FinishUpload();
                                                             }),
                             WhileAlive<const CloudError&>(_alive, [this](const CloudError& e) { OnUploadFailed(e); }));
}

void LoginManagerCore::OnUploadFailed(const CloudError& error) {
    // The counter goes 0, 1, 2, 3, so the first attempt may be followed by three more; a fourth
    // conflict is logged and ends the chain. _uploading stays true throughout, which keeps other
    // uploads from starting in between.
    if (error.code == "version_conflict" && _conflicts < kConflictRetries) {
        ++_conflicts;
        // Another device wrote since the copy was read: read it again and merge before writing.
        _service->GetUserData(
            WhileAlive<const UserData&>(_alive, [this](const UserData& d) { OnConflictDownload(d); }),
            WhileAlive<const CloudError&>(_alive, [this](const CloudError& e) {
                Log::Error("Got error retrieving user data:");
                Log::Error(e.Report());
                // Every way out of the chain has to reach FinishUpload; otherwise _uploading stays
                // set and later saves are only folded, never sent.
                FinishUpload();
            }));
        return;
    }
    Log::Error(error.Report());
    FinishUpload();
}

// Decides which side survives a conflict, then either applies the cloud copy or sends the local
// one over the version just read.
void LoginManagerCore::OnConflictDownload(const UserData& data) {
    _cloudVersion = data.version;
    std::optional<std::int64_t> cloudDate;
    if (!ReadCloudDate(data, cloudDate)) {
        _uploadsBlocked = true;
        FinishUpload();
        return;
    }
    const Documents cloud = CloudDocuments(data);
    bool takeCloud = false;
    if (!_baseKnown) {
        // The copy was never read (the download failed): the sign-in rule decides, as it would
        // have then — the cloud wins unless the save loaded at start-up is clearly newer.
        takeCloud = !cloudDate || !(_save.LoadDate() > *cloudDate && _save.LoadDate() - *cloudDate > kLocalWinsTicks);
    } else {
        // A three-way merge of whole copies against the one both sides last agreed on: a side
        // that did not change gives way to one that did; when both changed, the newer save wins.
        const bool localChanged = LocalDocuments() != _base;
        const bool cloudChanged = cloud != _base;
        takeCloud = !localChanged;
        // Both changed: cloud date 700 against local 650 takes the cloud, 600 keeps the local
        // save. A tie or a missing date goes to the cloud. If only the local side changed it is
        // kept, whatever the dates say.
        if (localChanged && cloudChanged) takeCloud = !cloudDate || *cloudDate >= _save.UpdateDate().Value;
    }
    // Updated even when the local save is kept, so that a further conflict is measured against
    // this copy and not an older one.
    _base = cloud;
    _baseKnown = true;
    Log::Info(std::string("The cloud copy changed since it was read: ") +
              (takeCloud ? "taking the cloud copy" : "keeping the local save"));
    if (takeCloud) {
        // Its forced save is uploaded when written (over this version).
        if (ApplyCloudCopy(data)) {
            // Frees the upload slot so that the forced save's OnSave can start its own upload. If
            // no document could be applied, control falls through to Upload.
            FinishUpload();
            return;
        }
    }
    Upload();
}

void LoginManagerCore::FinishUpload() {
    // Released before SaveUserData is called, which would otherwise see an upload in flight and
    // merely set _uploadAgain again.
    _uploading = false;
    if (_uploadAgain) {
        _uploadAgain = false;
        SaveUserData();
    }
}

namespace {
// Calls back synchronously, before the request method returns, so callers must be ready for
// `failed` to run inside their own call. Status 0 is used because no request was sent.
void FailNow(const LoginManagerCore::OnCloudError& failed, std::string code, std::string message) {
    if (failed) failed(CloudError{0, std::move(code), std::move(message)});
}
}  // namespace

void LoginManagerCore::RequestLinkCode(std::function<void(const engine::services::LinkCode&)> done,
                                       OnCloudError failed) {
    if (_logState != logState::LoggedIn || !_service)
        return FailNow(failed, "not_signed_in", "not signed in to the cloud service");
    _service->CreateLinkCode(
        WhileAlive<const engine::services::LinkCode&>(_alive,
                                                      [done = std::move(done)](const engine::services::LinkCode& c) {
                                                          if (done) done(c);
                                                      }),
        WhileAlive<const CloudError&>(_alive, [failed](const CloudError& e) {
            Log::Warning("No link code: " + e.Report());
            if (failed) failed(e);
        }));
}

// The preconditions are checked before any state changes, so a join refused here leaves uploads
// and a join already running untouched.
void LoginManagerCore::JoinWithCode(std::string code, std::function<void()> done, OnCloudError failed) {
    if (_logState != logState::LoggedIn || !_service)
        return FailNow(failed, "not_signed_in", "not signed in to the cloud service");
    if (!_deviceLogin)
        return FailNow(failed, "device_session_required", "this device signs in with an account");
    if (_joining) return FailNow(failed, "busy", "a join is already under way");
    _joining = true;
    // Nothing more goes to the old account from now on, and nothing to the new one before its copy
    // has been read.
    _downloadDone = false;
    _service->Link(
        std::move(code),
        WhileAlive<const LoginResult&>(_alive,
                                       [this, done = std::move(done), failed](const LoginResult&) {
                                           Log::Info("This device joined the account of the link code");
                                           // The new account's copy is read as at sign-in before
                                           // anything is uploaded to it.
                                           _joined = done;
                                           _joinFailed = failed;
                                           // The block, base and version all describe the old
                                           // account's copy. Kept, they could stop uploads to the
                                           // new account or merge its copy against a foreign base.
                                           _uploadsBlocked = false;
                                           _baseKnown = false;
                                           _cloudVersion = 0;
                                           RequestInfo();
                                       }),
        WhileAlive<const CloudError&>(_alive, [this, failed](const CloudError& e) {
            // The device's own account stays signed in.
            _joining = false;
            Log::Warning("The link code was not accepted: " + e.Report());
            // Still this device's own account: what was held back goes up now.
            _downloadDone = true;
            SaveUserData();
            // Runs last, with _joining already cleared, so the callback may itself call
            // JoinWithCode with another code.
            if (failed) failed(e);
        }));
}

// Polling runs the pending callbacks, so the state changes and events of the sign-in and upload
// chains happen inside this call.
void LoginManagerCore::Tick() {
    if (_service) _service->Poll();
    if (_offlineFailurePending) {
        _offlineFailurePending = false;
        _logState = logState::LoggedOff;
        RaiseFailed();
    }
}

void LoginManagerCore::Flush(std::chrono::milliseconds limit) {
    if (!_service) return;
    const auto end = std::chrono::steady_clock::now() + limit;
    // An answer can start another request, such as a folded upload, so Busy is asked again on each
    // round. The steady clock keeps the limit unaffected by changes to the system time.
    while (_service->Busy() && std::chrono::steady_clock::now() < end) {
        _service->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Picks up an answer that came in during the last sleep, and gives one delivery even when
    // `limit` is zero.
    _service->Poll();
}
