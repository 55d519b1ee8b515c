/*
 * Turns the outcome of the sign-in into a visible group and, at most once per start, a scene
 * change. The login events and the outcome read in Start go through the same SignIn methods, which
 * set the mode first and then may call GoToNextScene. That starts a routine which waits, checks
 * that the scene exists and loads it, while _proceeding keeps later events from starting a second
 * one.
 */
#include "game/flow/loading_screen.h"

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "game/login/login_manager.h"

namespace {
// The tag of the screen's subscriptions to the login manager's events.
constexpr int kSignInTag = 1;

// The scene name is taken by value, so the coroutine keeps its own copy across the wait. Without a
// positive delay it still waits for the end of the frame, so the load does not run inside the
// login event or Start that asked for it.
engine::Routine LoadAfter(float delay, std::string scene) {
    if (delay > 0.0f)
        co_await engine::WaitForSecondsRealtime(delay);
    else
        co_await engine::WaitForEndOfFrame();
    engine::SceneManager* scenes = engine::SceneManager::Instance();
    if (!scenes) co_return;
    if (!scenes->HasScene(scene)) {
        engine::Log::Error("LoadingScreen: the next scene '" + scene + "' does not exist");
        co_return;
    }
    scenes->LoadScene(scene);
}

void Show(const std::vector<engine::ObjectRef<engine::GameObject>>& objects, bool shown) {
    for (const auto& ref : objects)
        if (engine::GameObject* object = ref.Get()) object->SetActive(shown);
}
}  // namespace

void LoadingScreen::Fields(engine::Binder& b) {
    b("_proceedOffline", _proceedOffline);
    b("_nextScene", _nextScene);
    b("_successDelay", _successDelay);
    b("_connectionFailed", _connectionFailed);
    b("_loading", _loading);
    b("_success", _success);
}

void LoadingScreen::Start() {
    _proceeding = false;
    EnableMode(loadingMode::Loading);
    LoginManager* login = LoginManager::Instance();
    if (!login) {
        // No sign-in in this process: the game is offline.
        SignInFailed();
        return;
    }
    login->OnConnecting.SubscribeOwned(this, kSignInTag, [this] { SignInConnecting(); });
    login->OnLoginSuccessfull.SubscribeOwned(this, kSignInTag, [this] { SignInSucceeded(); });
    login->OnLoginFailed.SubscribeOwned(this, kSignInTag, [this] { SignInFailed(); });
    // A sign-in that ended before this screen started (a second visit to the scene).
    switch (login->LastOutcome()) {
        case LoginManager::Outcome::Success: SignInSucceeded(); break;
        case LoginManager::Outcome::Failed: SignInFailed(); break;
        case LoginManager::Outcome::Pending: break;
    }
}

void LoadingScreen::OnDestroy() {
    // The login manager outlives the scene: its events must not call a destroyed screen.
    if (LoginManager* login = LoginManager::Instance()) {
        login->OnConnecting.UnsubscribeAll(this);
        login->OnLoginSuccessfull.UnsubscribeAll(this);
        login->OnLoginFailed.UnsubscribeAll(this);
    }
}

void LoadingScreen::EnableMode(loadingMode mode) {
    _mode = mode;
    // An object listed in two groups is left as the last of these calls sets it, so the order
    // matters for shared objects.
    Show(_connectionFailed, mode == loadingMode::Fail);
    Show(_loading, mode == loadingMode::Loading);
    Show(_success, mode == loadingMode::Success);
}

void LoadingScreen::SignInConnecting() { EnableMode(loadingMode::Loading); }

void LoadingScreen::SignInSucceeded() {
    EnableMode(loadingMode::Success);
    GoToNextScene(_successDelay);
}

void LoadingScreen::SignInFailed() {
    EnableMode(loadingMode::Fail);
    if (_proceedOffline) GoToNextScene(_successDelay);
}

void LoadingScreen::GoToNextScene(float delay) {
    // A failure followed by a success changes the group shown but keeps the first routine and its
    // delay. An inactive screen starts nothing and leaves _proceeding false, so a later event can
    // still go on.
    if (_proceeding || !gameObject()->ActiveInHierarchy()) return;
    _proceeding = true;
    engine::StartRoutine(this, LoadAfter(delay, _nextScene));
}
