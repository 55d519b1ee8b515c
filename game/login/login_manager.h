#pragma once
// LoginManager: the scene component that signs the player in to the cloud service and keeps the
// cloud copy of the save in step, for the whole process (everything it does is
// LoginManagerCore's: see login_manager_core.h).
//
// The first LoginManager created becomes the live one (Instance) and survives scene loads; a
// later copy destroys its object at once. It needs the live SaveManager. On its first frame —
// after every component of the scene has started, so subscribers made at start hear everything —
// it reads the "cloud" section of the settings file (cloud_settings.h), makes the HTTP client for
// the endpoint (none: offline), the desktop's account sign-in and the device identifier (kept in
// the save folder), and starts signing in. Each frame it delivers the service's answers.
//
// For the loading screen: subscribe to OnConnecting (show "loading"), OnLoginSuccessfull (show
// "success", go on) and OnLoginFailed (show "failure", go on when proceeding offline) in Awake or
// Start. OnLoginSuccessfull comes once the cloud copy has been merged into the save, so the next
// scene reads the merged data. Exactly one of the two outcomes is raised per process; a subscriber
// that comes later reads it from LastOutcome().
#include <filesystem>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "game/login/cloud_session.h"
#include "game/login/login_manager_core.h"

class LoginManager : public engine::Component {
    QUILLO_COMPONENT(LoginManager)

public:
    using logState = LoginManagerCore::logState;

    // How long the game waits at quit for the last upload. [Units: ms]
    static constexpr int kQuitFlushMs = 2000;

    // After the SaveManager (-1000), before the scene's own components.
    int ExecutionOrder() const override { return -900; }

    LoginManager();
    ~LoginManager() override;

    static LoginManager* Instance() { return _instance; }
    // The settings file read on the first frame (empty: CloudSettings::DefaultPath()).
    static void SetSettingsFileOverride(std::filesystem::path file);

    logState LogState() const { return _core ? _core->LogState() : logState::LoggedOff; }
    // What the sign-in came to so far (for a subscriber that comes after the event).
    enum class Outcome { Pending, Success, Failed };
    Outcome LastOutcome() const { return _outcome; }
    // Null before the first frame.
    LoginManagerCore* Core() { return _core; }
    void SaveUserData() {
        if (_core) _core->SaveUserData();
    }

    engine::Event<> OnLoginSuccessfull;
    engine::Event<> OnLoginFailed;
    engine::Event<> OnConnecting;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Setup();

    bool _setupDone = false;
    Outcome _outcome = Outcome::Pending;
    CloudSession _session;
    LoginManagerCore* _core = nullptr;  // the session's

    static LoginManager* _instance;
};
