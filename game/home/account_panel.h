#pragma once
// AccountPanel: the home menu's account state and its link-device window.
//
//  - "_state" shows where the player's progress is kept: "Offline" (no cloud service, or the
//    sign-in failed), "Connecting..." while signing in, "Signed in with this device" for a
//    device-identifier account, "Signed in as NAME" for an account with a name (a linked device
//    adds " (linked)"). Refreshed only when the state changes.
//  - OpenLink(true) opens "_panel" (its UIPanel; OpenLink(false) closes it): RequestCode() asks the cloud service for a one-time code
//    (shown in "_code") that joins another device to this account; on a device that signs in by
//    its identifier, the code of another device can be typed (letters and digits; shown in
//    "_entry", a dash after the fifth) and Join() joins this device to that account, whose
//    progress then replaces this device's as at sign-in. "_deviceOnly" objects (the entry
//    and its button) show only where joining is possible.
//    Typed keys go to the entry while the panel is shown, and the focus moves to "_joinButton",
//    so that Enter (Submit) joins.
//  - Every outcome is a line in "_message": waiting, done, or what went wrong. An answer never
//    takes longer than the cloud client's timeouts, so no request leaves the window waiting.
//    The window's keypad (for a pad or a touch screen) types through TypeKey: "back" removes a
//    character, any other text is typed character by character.
// Event methods: "OpenLink" (bool), "RequestCode", "Join", "ClearEntry", "TypeKey" (string).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_methods.h"
#include "engine/core/object_ref.h"
#include "engine/services/cloud_service.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

#include "game/ui/ui_panel.h"

class LoginManagerCore;

class AccountPanel : public engine::Component {
    QUILLO_COMPONENT(AccountPanel)

public:
    AccountPanel();
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);

    void OpenLink(bool open);
    void RequestCode();
    void Join();
    void ClearEntry();
    // Adds one typed character (upper-cased; others are ignored); a backspace ('\b') removes one.
    void Type(char c);
    void TypeKey(const std::string& key);

    // What "_state" shows for the sign-in as it is now.
    static std::string StateText(const LoginManagerCore* login);
    // The message shown for a refused or failed request.
    static std::string Message(const engine::services::CloudError& error);

    // Code set-up (tests, tools): the same as the authored fields.
    void SetTargets(engine::Text* state, engine::Text* code, engine::Text* entry, engine::Text* message,
                    std::vector<engine::GameObject*> deviceOnly);

    const std::string& Entry() const { return _typed; }
    bool Waiting() const { return _waiting; }

protected:
    void Update() override;

private:
    void RefreshState();
    void SetMessage(std::string text);
    void ReadKeyboard();

    engine::ObjectRef<engine::Text> _state;
    engine::ObjectRef<UIPanel> _panel;
    engine::ObjectRef<engine::Text> _code;
    engine::ObjectRef<engine::Text> _entry;
    engine::ObjectRef<engine::Text> _message;
    std::vector<engine::ObjectRef<engine::GameObject>> _deviceOnly;
    engine::ObjectRef<engine::Selectable> _joinButton;

    std::string _typed;     // not authored
    bool _waiting = false;  // not authored: a request of this panel is on its way
    // What the state text was made from (not authored).
    int _shownState = -1;
    int _shownDevices = -1;
    bool _shownDevice = false;
    std::string _shownName;
};
