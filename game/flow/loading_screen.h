#pragma once
// LoadingScreen: the start-up screen. It shows one of three groups of objects (connecting, success,
// failed) and then opens the next scene.
//
// Without a sign-in service the game is offline: before its first frame the screen shows the
// connecting group and proceeds at once, loading `_nextScene` at the end of that frame. The sign-in
// results arrive through the three calls below; a sign-in service (not built yet) calls them:
//  - SignInConnecting(): the connecting group;
//  - SignInSucceeded(): the success group, then the next scene after `_successDelay` seconds;
//  - SignInFailed(): the failed group, then (with `_proceedOffline`) the next scene after the same
//    delay; without it the screen stays in its failed state.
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
