#pragma once
// LoadingScreen: the start-up screen. It shows one of three groups of objects (connecting, success,
// failed) and then opens the next scene.
//
// Before its first frame it shows the connecting group and subscribes to the live LoginManager's
// OnConnecting, OnLoginSuccessfull and OnLoginFailed (a sign-in that already ended is read from
// LastOutcome()); it unsubscribes when destroyed, as the manager outlives the scene:
//  - connecting: the connecting group;
//  - success: the success group, then the next scene after `_successDelay` seconds (the manager
//    raises it once the cloud copy is merged into the save, so the next scene reads merged data);
//  - failure: the failed group, then (with `_proceedOffline`) the next scene after the same
//    delay; without it the screen stays in its failed state.
// Offline (no endpoint configured, or no LoginManager at all) is a failure on the first frame: the
// screen shows its failed group for the same `_successDelay` and goes on, so a player without the
// cloud sees for a moment that the game is playing offline.
// A next scene that the game does not know is logged as an error and not loaded.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {
class GameObject;
}

class LoadingScreen : public engine::Component {
    QUILLO_COMPONENT(LoadingScreen)

public:
    enum class loadingMode { Loading = 0, Success = 1, Fail = 2 };

    // Shows the failed objects only in Fail, the loading objects only in Loading, the success
    // objects only in Success.
    void EnableMode(loadingMode mode);
    loadingMode Mode() const { return _mode; }

    void SignInConnecting();
    void SignInSucceeded();
    void SignInFailed();

    const std::string& NextScene() const { return _nextScene; }
    bool ProceedOffline() const { return _proceedOffline; }
    // Whether the next scene has been asked for.
    bool Proceeding() const { return _proceeding; }

    // The scene that holds the start-up screen.
    static constexpr const char* kSceneName = "Loading";

    void Fields(engine::Binder& b) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void GoToNextScene(float delay);

    bool _proceedOffline = true;
    std::string _nextScene = "Dungeon";
    float _successDelay = 1.0f;  // [Units: s, real time]
    std::vector<engine::ObjectRef<engine::GameObject>> _connectionFailed;
    std::vector<engine::ObjectRef<engine::GameObject>> _loading;
    std::vector<engine::ObjectRef<engine::GameObject>> _success;
    loadingMode _mode = loadingMode::Loading;  // not authored
    bool _proceeding = false;                  // not authored
};
