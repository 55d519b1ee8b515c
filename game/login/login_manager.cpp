/*
 * Ties one login session for the whole process to the life of a scene component. Awake() makes the
 * first component the live one; its first Update() runs Setup(), which builds the session,
 * forwards the core's events and starts the sign-in, and later frames tick the core. OnDestroy()
 * flushes or detaches the save before the session is torn down.
 */
#include "game/login/login_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/platform/paths.h"
#include "game/core/game_manager.h"
#include "game/login/cloud_settings.h"
#include "game/login/device_identity.h"
#include "game/persistence/save_manager.h"

LoginManager* LoginManager::_instance = nullptr;

namespace {
std::filesystem::path& SettingsOverride() {
    static std::filesystem::path path;
    return path;
}
}  // namespace

void LoginManager::SetSettingsFileOverride(std::filesystem::path file) { SettingsOverride() = std::move(file); }

LoginManager::LoginManager() { SetUpdatePhases(engine::UpdatePhase::Update); }

LoginManager::~LoginManager() {
    // A copy turned away in Awake() must not clear the live one's pointer.
    if (_instance == this) _instance = nullptr;
}

void LoginManager::Awake() {
    if (_instance && _instance != this) {
        gameObject()->Scene()->Destroy(gameObject());
        return;
    }
    _instance = this;
    transform()->SetParent(nullptr, true);
    if (engine::SceneManager* scenes = gameObject()->Scene()->Manager()) scenes->DontDestroyOnLoad(gameObject());
}

void LoginManager::Update() {
    if (_instance != this) return;
    if (!_setupDone) {
        // Set before Setup() runs, so setup is tried once: if it finds no SaveManager, _core stays
        // null and later frames do nothing.
        _setupDone = true;
        Setup();
        return;
    }
    if (_core) _core->Tick();
}

void LoginManager::Setup() {
    SaveManager* saves = SaveManager::Instance();
    if (!saves || !saves->Core()) {
        engine::Log::Error("LoginManager: no live SaveManager; the game stays offline");
        OnConnecting.Raise();
        // Set before the event is raised, so a handler that asks LastOutcome() already gets the
        // result.
        _outcome = Outcome::Failed;
        OnLoginFailed.Raise();
        return;
    }
    const std::filesystem::path settingsFile =
        SettingsOverride().empty() ? CloudSettings::DefaultPath() : SettingsOverride();
    _session = CloudSession::Make(*saves->Core(), settingsFile, engine::Paths::SaveFile(DeviceIdentity::kFileName),
                                  [] { return GameManager::PlayerData(); });
    _core = _session.login.get();
    // The forwarding is in place before the core's Setup() below, so an event raised inside that
    // call still reaches this component's subscribers.
    _core->OnConnecting.Subscribe([this] { OnConnecting.Raise(); });
    _core->OnLoginSuccessfull.Subscribe([this] {
        _outcome = Outcome::Success;
        OnLoginSuccessfull.Raise();
    });
    _core->OnLoginFailed.Subscribe([this] {
        _outcome = Outcome::Failed;
        OnLoginFailed.Raise();
    });
    _core->Setup();
}

void LoginManager::OnDestroy() {
    if (_instance != this) return;
    if (_core) {
        SaveManager* saves = SaveManager::Instance();
        // The core was built over the SaveManagerCore found in Setup(). If that manager is gone or
        // another has taken its place, the core is detached from its save, and nothing is written
        // or flushed.
        if (!saves || saves->Core() != &_core->Save()) {
            _core->DetachSave();
        } else {
            // The game ends: the quit save is written now (once), and its upload gets a moment.
            saves->OnApplicationQuit();
            _core->Flush(std::chrono::milliseconds(kQuitFlushMs));
        }
    }
    // Cleared before the session that owns the core, so LogState(), Core() and SaveUserData() find
    // null during the teardown and not a dying object.
    _core = nullptr;
    _session = CloudSession();
    _instance = nullptr;
}
