/*
 * Drives the account line and the link-code window from the login manager's core. Each Update
 * compares the sign-in with what was last shown and rewrites the text only on a difference, then
 * reads the keyboard if the panel takes input. Physical keys and keypad text both end in Type,
 * which builds the entry that Join sends. RequestCode and Join share one waiting flag, so only one
 * of them runs at a time; their callbacks clear it and write the outcome.
 */
#include "game/home/account_panel.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/input/input.h"
#include "game/login/login_manager.h"
#include "game/ui/ui_panel.h"

namespace {
constexpr std::size_t kCodeLength = 10;           // letters and digits of a link code
// Leaves out 0, 1, I, L and O; kKeys below lists the same characters plus Backspace, so a change
// here needs the same change there.
constexpr const char* kCodeChars = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";

LoginManagerCore* Login() {
    LoginManager* manager = LoginManager::Instance();
    return manager ? manager->Core() : nullptr;
}

// The keys that type a code character, by scancode name, with the character they type.
struct KeyChar {
    const char* key;
    char c;
};
constexpr KeyChar kKeys[] = {
    {"2", '2'}, {"3", '3'}, {"4", '4'}, {"5", '5'}, {"6", '6'}, {"7", '7'}, {"8", '8'}, {"9", '9'},
    {"A", 'A'}, {"B", 'B'}, {"C", 'C'}, {"D", 'D'}, {"E", 'E'}, {"F", 'F'}, {"G", 'G'}, {"H", 'H'},
    {"J", 'J'}, {"K", 'K'}, {"M", 'M'}, {"N", 'N'}, {"P", 'P'}, {"Q", 'Q'}, {"R", 'R'}, {"S", 'S'},
    {"T", 'T'}, {"U", 'U'}, {"V", 'V'}, {"W", 'W'}, {"X", 'X'}, {"Y", 'Y'}, {"Z", 'Z'}, {"Backspace", '\b'},
};
}  // namespace

AccountPanel::AccountPanel() { SetUpdatePhases(engine::UpdatePhase::Update); }

void AccountPanel::Fields(engine::Binder& b) {
    b("_state", _state);
    b("_panel", _panel);
    b("_code", _code);
    b("_entry", _entry);
    b("_message", _message);
    b("_deviceOnly", _deviceOnly);
    b("_joinButton", _joinButton);
}

// Leaves the panel and the join button as they were. The shown state goes back to -1 so that the
// next refresh fills the new targets even if the sign-in has not changed.
void AccountPanel::SetTargets(engine::Text* state, engine::Text* code, engine::Text* entry, engine::Text* message,
                              std::vector<engine::GameObject*> deviceOnly) {
    _state.Set(state);
    _code.Set(code);
    _entry.Set(entry);
    _message.Set(message);
    _deviceOnly.clear();
    for (engine::GameObject* o : deviceOnly) _deviceOnly.emplace_back().Set(o);
    _shownState = -1;
}

void AccountPanel::Methods(engine::MethodList& m) {
    m("OpenLink", &AccountPanel::OpenLink);
    m("RequestCode", &AccountPanel::RequestCode);
    m("Join", &AccountPanel::Join);
    m("ClearEntry", &AccountPanel::ClearEntry);
    m("TypeKey", &AccountPanel::TypeKey);
}

std::string AccountPanel::StateText(const LoginManagerCore* login) {
    if (!login || !login->HasService()) return "Offline";
    // The kept account sign-in was refused: whatever signs in meanwhile, the player must act.
    if (login->SignInAgain()) return "Sign in again to sync";
    switch (login->LogState()) {
        case LoginManagerCore::logState::LogingProcess: return "Connecting...";
        case LoginManagerCore::logState::LoggedOff: return "Offline";
        case LoginManagerCore::logState::LoggedIn: break;
    }
    const std::string& name = login->Info().accountName;
    if (name.empty()) return "Signed in with this device";
    return "Signed in as " + name + (login->SignedInWithDevice() ? " (linked)" : "");
}

// The codes are tested before the statuses because an error can carry both: the one this panel
// makes itself without a login core has status 0 and "not_signed_in", and must not read as an
// unreachable service.
std::string AccountPanel::Message(const engine::services::CloudError& error) {
    if (error.code == "not_signed_in") return "Not signed in to the cloud: progress stays on this device";
    if (error.code == "device_session_required") return "This device signs in with an account: it needs no code";
    if (error.code == "busy") return "A code is already being used";
    if (error.code == "invalid_code") return "That code is unknown, used or expired";
    if (error.code == "invalid_field") return "That is not a link code";
    if (error.status == 429) return "Too many tries: wait a moment";
    if (error.status == 0) return "The cloud service cannot be reached";
    if (error.status == 401) return "The sign-in has ended: restart the game to sign in again";
    return "The cloud service refused (" + std::to_string(error.status) + ")";
}

void AccountPanel::SetMessage(std::string text) {
    if (engine::Text* message = _message.Get()) message->SetText(std::move(text));
}

// Closing only hides the window: a request on its way keeps its waiting flag and still reports. On
// opening, the old message is cleared unless such a request is pending, whose waiting line must
// stay.
void AccountPanel::OpenLink(bool open) {
    UIPanel* panel = _panel.Get();
    if (panel) {
        if (open) panel->TryOpen();
        else panel->TryClose();
    }
    if (!open) return;
    if (!_waiting) SetMessage({});
    _shownState = -1;  // the device-only objects follow the sign-in
    RefreshState();
}

void AccountPanel::RequestCode() {
    if (_waiting) return;
    LoginManagerCore* login = Login();
    // Set before the login check because both ways out go through a callback that clears it; a new
    // early return here would have to clear it too, or both requests stay blocked.
    _waiting = true;
    SetMessage("Asking the cloud service for a code...");
    // The answer can come after the panel is gone, so the callbacks hold a handle and look the
    // panel up again instead of capturing this.
    engine::Handle<AccountPanel> self(this);
    auto failed = [self](const engine::services::CloudError& e) {
        if (AccountPanel* panel = self.Get()) {
            panel->_waiting = false;
            panel->SetMessage(Message(e));
        }
    };
    if (!login) return failed({0, "not_signed_in", ""});
    login->RequestLinkCode(
        [self](const engine::services::LinkCode& code) {
            AccountPanel* panel = self.Get();
            if (!panel) return;
            panel->_waiting = false;
            if (engine::Text* text = panel->_code.Get()) text->SetText(code.code);
            // Whole minutes, rounded down but at least 1: 600 seconds show as 10, 119 as 1 and 45
            // also as 1.
            panel->SetMessage("Enter this code on the other device within " +
                              std::to_string(std::max(1, code.expiresIn / 60)) + " minutes");
        },
        failed);
}

void AccountPanel::Join() {
    if (_waiting) return;
    std::string code;
    // The dash is only for display, so it is not counted: "ABCDE-FGHJK" has 11 characters but
    // passes as 10. The entry itself is sent below with its dash.
    for (char c : _typed)
        if (c != '-') code += c;
    if (code.size() != kCodeLength) {
        SetMessage("Type the 10 letters and digits of the other device's code");
        return;
    }
    LoginManagerCore* login = Login();
    _waiting = true;
    SetMessage("Joining the account...");
    engine::Handle<AccountPanel> self(this);
    auto failed = [self](const engine::services::CloudError& e) {
        if (AccountPanel* panel = self.Get()) {
            panel->_waiting = false;
            panel->SetMessage(Message(e));
        }
    };
    if (!login) return failed({0, "not_signed_in", ""});
    login->JoinWithCode(
        _typed,
        [self] {
            AccountPanel* panel = self.Get();
            if (!panel) return;
            // The entry is emptied only on success; after a failure the typed code stays, so it
            // can be corrected or sent again.
            panel->_waiting = false;
            panel->ClearEntry();
            panel->SetMessage("This device now plays with the account's progress");
        },
        failed);
}

void AccountPanel::ClearEntry() {
    _typed.clear();
    if (engine::Text* entry = _entry.Get()) entry->SetText({});
}

void AccountPanel::Type(char c) {
    if (c == '\b') {
        // Removing the character after the dash takes the dash too: "ABCDE-F" becomes "ABCDE" in
        // one step. Otherwise the entry would end in a dash that the player never typed.
        if (!_typed.empty()) _typed.pop_back();
        if (!_typed.empty() && _typed.back() == '-') _typed.pop_back();
    } else {
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold for text beyond ASCII.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The limit is ten characters plus the dash. A typed dash is not in the list and is
        // dropped, so "abcde-fghjk" gives the same entry as "abcdefghjk".
        if (!std::strchr(kCodeChars, c) || _typed.size() >= kCodeLength + 1) return;
        // The dash is added with the sixth character, not after the fifth, so a five-character
        // entry never ends in one.
        if (_typed.size() == 5) _typed += '-';
        _typed += c;
    }
    if (engine::Text* entry = _entry.Get()) entry->SetText(_typed);
}

void AccountPanel::TypeKey(const std::string& key) {
    // Tested before the loop, since b, a, c and k are all code characters and would otherwise be
    // typed as "BACK".
    if (key == "back") return Type('\b');
    for (char c : key) Type(c);
}

void AccountPanel::ReadKeyboard() {
    engine::Input* input = engine::Input::Current();
    if (!input) return;
    bool typed = false;
    // Goes through the whole table without stopping, so keys pressed in the same frame are all
    // typed, in table order rather than in the order they were hit.
    for (const KeyChar& k : kKeys)
        if (input->GetKeyDown(k.key)) {
            Type(k.c);
            typed = true;
        }
    if (engine::Selectable* join = _joinButton.Get(); typed && join) join->Select();
}

void AccountPanel::RefreshState() {
    const LoginManagerCore* login = Login();
    // -2 stands for no login core or no service; -1 is kept for "nothing shown yet" and forces a
    // rewrite.
    const int state = !login || !login->HasService() ? -2 : static_cast<int>(login->LogState());
    const int devices = login ? login->Info().devices : 0;
    const bool device = login && login->SignedInWithDevice();
    // Without a login core the name is compared with itself, so it cannot trigger a rewrite; the
    // other three values decide.
    const std::string& name = login ? login->Info().accountName : _shownName;
    if (state == _shownState && devices == _shownDevices && device == _shownDevice && name == _shownName) return;
    _shownState = state;
    _shownDevices = devices;
    _shownDevice = device;
    _shownName = name;
    if (engine::Text* text = _state.Get()) text->SetText(StateText(login));
    // Joining needs a finished sign-in made by the device identifier, so the entry objects are
    // hidden while connecting, offline or signed in another way.
    const bool canJoin = login && login->LogState() == LoginManagerCore::logState::LoggedIn && device;
    for (auto& ref : _deviceOnly)
        if (engine::GameObject* o = ref.Get()) o->SetActive(canJoin);
}

void AccountPanel::Update() {
    // Runs with the window closed as well, because the account line is shown outside it; only the
    // keyboard depends on the panel.
    RefreshState();
    if (UIPanel* panel = _panel.Get(); panel && panel->InputEnabled()) ReadKeyboard();
}
