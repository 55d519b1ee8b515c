/*
 * Runs one modal message and one notification strip, each with its own widgets and events. A
 * message's callbacks wait in _confirmation, _cancellation and _alternate until a button method
 * takes one out and runs it, or until the panel is closed from elsewhere and OnPanelClosed answers
 * it. The _closing flag tells a close begun here from one begun outside. The strip depends on
 * _notificationTime: DisplayNotification starts it and Update switches the strip off when it runs
 * out. A list of managers, filled in Awake and pruned on lookup, backs Instance.
 */
#include "game/ui/messages_manager.h"

#include <algorithm>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/ui_panel.h"

namespace {

// A function-local static is built on first use, so the list exists however early a manager wakes.
// Handles instead of raw pointers let entries of destroyed managers be recognised and dropped.
std::vector<engine::Handle<MessagesManager>>& Managers() {
    static std::vector<engine::Handle<MessagesManager>> managers;
    return managers;
}

}  // namespace

MessagesManager::MessagesManager() { SetUpdatePhases(engine::UpdatePhase::Update); }

void MessagesManager::Fields(engine::Binder& b) {
    b("_messagesPanel", _messagesPanel);
    b("_messageText", _messageText);
    b("_alternateButton", _alternateButton);
    b("_alternateButtonIcon", _alternateButtonIcon);
    b("_onMessageOpen", _onMessageOpen);
    b("_onClose", _onClose);
    b("_notificationsContainer", _notificationsContainer);
    b("_notificationText", _notificationText);
    b("_notificationAnimator", _notificationAnimator);
    b("_notificationTime", _notificationTime);
    b("_onNotificationOpen", _onNotificationOpen);
}

void MessagesManager::Methods(engine::MethodList& m) {
    m("Confirm", &MessagesManager::Confirm);
    m("Cancel", &MessagesManager::Cancel);
    m("Alternate", &MessagesManager::Alternate);
    m("Close", &MessagesManager::Close);
    m("DisplayNotification", static_cast<void (MessagesManager::*)(const std::string&)>(&MessagesManager::DisplayNotification));
}

MessagesManager* MessagesManager::Instance() {
    auto& list = Managers();
    std::erase_if(list, [](const engine::Handle<MessagesManager>& h) { return !h; });
    return list.empty() ? nullptr : list.back().Get();
}

void MessagesManager::Awake() {
    auto& list = Managers();
    // Removing this manager before appending it keeps one entry per manager and puts it last,
    // where Instance looks.
    std::erase_if(list, [this](const engine::Handle<MessagesManager>& h) { return !h || h.Get() == this; });
    list.emplace_back(this);
    if (UIPanel* panel = _messagesPanel.Get()) {
        // The callback goes through a handle, not this, so a call after the manager is gone does
        // nothing. The pair (this, 0) is the key OnDestroy uses to unsubscribe.
        engine::Handle<MessagesManager> self(this);
        panel->OnClosePanel.SubscribeOwned(this, 0, [self] {
            if (MessagesManager* m = self.Get()) m->OnPanelClosed();
        });
    }
    // A strip authored as active starts hidden, unless the notification timer is already running.
    if (engine::GameObject* strip = _notificationsContainer.Get(); strip && !_notificationTime.Running())
        strip->SetActive(false);
}

void MessagesManager::OnDestroy() {
    std::erase_if(Managers(), [this](const engine::Handle<MessagesManager>& h) { return !h || h.Get() == this; });
    if (UIPanel* panel = _messagesPanel.Get()) panel->OnClosePanel.Unsubscribe(this, 0);
}

bool MessagesManager::MessageOpen() const {
    const UIPanel* panel = _messagesPanel.Get();
    return panel && panel->Open();
}

bool MessagesManager::NotificationShowing() const {
    const engine::GameObject* strip = _notificationsContainer.Get();
    return strip && strip->ActiveSelf();
}

void MessagesManager::DisplayPopup(const std::string& message, Action confirmation, Action cancellation) {
    if (UIPanel* panel = _messagesPanel.Get()) panel->TryOpen();
    _notificationTime.Clear();
    if (engine::Text* text = _messageText.Get()) text->SetText(message);
    _confirmation = std::move(confirmation);
    _cancellation = std::move(cancellation);
    // Dropping any earlier alternate action here and hiding its button below keeps a two-button
    // message from inheriting them. The longer overload calls this one first and sets its own
    // action afterwards.
    _alternate = nullptr;
    _onMessageOpen.Raise();
    if (engine::GameObject* third = _alternateButton.Get()) third->SetActive(false);
}

void MessagesManager::DisplayPopup(const std::string& message, Action confirmation, Action cancellation,
                                   Action alternate, const std::string& icon) {
    DisplayPopup(message, std::move(confirmation), std::move(cancellation));
    _alternate = std::move(alternate);
    if (engine::GameObject* third = _alternateButton.Get()) third->SetActive(static_cast<bool>(_alternate));
    if (engine::Image* image = _alternateButtonIcon.Get(); image && !icon.empty()) image->SetSprite(icon);
}

// The action is moved out first: it may open the next message, which stores new actions.
void MessagesManager::Confirm() {
    Action action = std::move(_confirmation);
    if (action) action();
    Close();
}

void MessagesManager::Cancel() {
    Action action = std::move(_cancellation);
    if (action) action();
    Close();
}

void MessagesManager::Alternate() {
    Action action = std::move(_alternate);
    if (action) action();
    Close();
}

void MessagesManager::Close() {
    _confirmation = nullptr;
    _cancellation = nullptr;
    _alternate = nullptr;
    // TryClose can report back through OnPanelClosed while it runs. The flag makes that call
    // return at once, so _onClose is raised once, below, and not a second time.
    _closing = true;
    if (UIPanel* panel = _messagesPanel.Get(); panel && panel->Open()) panel->TryClose();
    _closing = false;
    _onClose.Raise();
}

void MessagesManager::OnPanelClosed() {
    if (_closing) return;
    // Closed from outside (the back button): the message is answered with "cancel".
    Action action = std::move(_cancellation);
    _confirmation = nullptr;
    _alternate = nullptr;
    if (action) action();
    _onClose.Raise();
}

void MessagesManager::DisplayNotification(const std::string& message) {
    if (engine::Text* text = _notificationText.Get()) text->SetText(message);
    if (engine::GameObject* strip = _notificationsContainer.Get(); strip && !strip->ActiveSelf()) strip->SetActive(true);
    if (engine::Animator* animator = _notificationAnimator.Get()) animator->SetTrigger("Show");
    // Restarting the full time means that, with the default 3 s, a second notification 2 s after
    // the first keeps the strip up until 5 s.
    _notificationTime.Reset();
    _onNotificationOpen.Raise();
}

void MessagesManager::Update() {
    if (!_notificationTime.Running()) return;
    if (_notificationTime.Tick(engine::Time::FrameDelta()))
        if (engine::GameObject* strip = _notificationsContainer.Get()) strip->SetActive(false);
}
