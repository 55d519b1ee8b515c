#include "game/login/login_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/platform/paths.h"
#include "engine/services/http_cloud_service.h"
#include "game/core/game_manager.h"
#include "game/login/cloud_settings.h"
#include "game/login/device_identity.h"
#include "game/login/platform_sign_in.h"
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
        OnLoginFailed.Raise();
        return;
    }
    const std::filesystem::path settingsFile =
        SettingsOverride().empty() ? CloudSettings::DefaultPath() : SettingsOverride();
    std::string problem, warning;
    const CloudSettings settings = CloudSettings::Load(settingsFile, problem, warning);
    if (!problem.empty()) engine::Log::Error("Cloud settings refused: " + problem + "; the game stays offline");
    if (!warning.empty()) engine::Log::Warning(warning);

    engine::services::DeviceLogin device;
    if (!settings.endpoint.empty()) {
        engine::services::HttpCloudOptions options;
        options.endpoint = settings.endpoint;
        options.readTimeout = std::chrono::seconds(settings.timeoutSeconds);
        _service = std::make_unique<engine::services::HttpCloudService>(options);
        const std::string id =
            DeviceIdentity::LoadOrCreate(engine::Paths::SaveFile(DeviceIdentity::kFileName), problem);
        if (id.empty()) engine::Log::Error("No device identifier: " + problem);
        device = DeviceIdentity::Login(id);
    }
    _platform = std::make_unique<AccountSignIn>(
        engine::services::AccountLogin{settings.accountName, settings.accountPassword, settings.createAccount});
    _core = std::make_unique<LoginManagerCore>(*saves->Core(), _service.get(), *_platform, device,
                                               [] { return GameManager::PlayerData(); });
    if (!settings.linkCode.empty())
        _core->SetLinkCode(settings.linkCode, [settingsFile] {
            std::string why;
            if (!CloudSettings::ForgetLinkCode(settingsFile, why))
                engine::Log::Warning("The used link code stays in the settings: " + why);
        });
    _core->OnConnecting.Subscribe([this] { OnConnecting.Raise(); });
    _core->OnLoginSuccessfull.Subscribe([this] { OnLoginSuccessfull.Raise(); });
    _core->OnLoginFailed.Subscribe([this] { OnLoginFailed.Raise(); });
    _core->Setup();
}

void LoginManager::OnDestroy() {
    if (_instance != this) return;
    if (_core) {
        SaveManager* saves = SaveManager::Instance();
        if (!saves || saves->Core() != &_core->Save()) _core->DetachSave();
    }
    _core.reset();
    _service.reset();
    _instance = nullptr;
}
