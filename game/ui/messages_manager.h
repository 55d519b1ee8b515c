#pragma once
// MessagesManager (scene singleton, the newest is Instance()): a modal message with confirm,
// cancel and an optional third button, and a notification strip.
//
//  - DisplayPopup(message[, confirmation, cancellation[, alternate, icon]]) opens the message panel
//    (a UIPanel on the panel stack, whose first selected widget is its confirm button), stops the
//    notification timer (a visible notification then stays until the next one times out), sets the
//    text, keeps the actions and raises "_onMessageOpen". The third button ("_alternateButton") is
//    shown exactly when an alternate action is given; "_alternateButtonIcon" shows its icon.
//  - Confirm / Cancel / Alternate call their action (if any) and then Close, which forgets the
//    actions, closes the panel and raises "_onClose". The back button closes the top panel; when
//    that is the message, it counts as Cancel.
//  - DisplayNotification(message): sets the text, sets the "_notificationAnimator" trigger "Show",
//    activates "_notificationsContainer", restarts "_notificationTime" (3 s) and raises
//    "_onNotificationOpen". The timer runs in game time (scaled); at 0 the strip goes off.
//
// Event methods (the buttons): "Confirm", "Cancel", "Alternate", "Close".
#include <functional>
#include <string>

#include "engine/core/authored_event.h"
#include "engine/core/component.h"
#include "engine/core/event_methods.h"
#include "engine/core/object_ref.h"
#include "game/core/tools/timer.h"

#include "engine/anim/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/ui_panel.h"

class MessagesManager : public engine::Component {
    QUILLO_COMPONENT(MessagesManager)

public:
    using Action = std::function<void()>;

    MessagesManager();
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);

    static MessagesManager* Instance();

    void DisplayPopup(const std::string& message) { DisplayPopup(message, nullptr, nullptr); }
    void DisplayPopup(const std::string& message, Action confirmation, Action cancellation);
    // `icon`: a sprite name of the interface (engine/ui/ui_sprites.h); empty keeps the authored one.
    void DisplayPopup(const std::string& message, Action confirmation, Action cancellation, Action alternate,
                      const std::string& icon);
    void Confirm();
    void Cancel();
    void Alternate();
    void Close();
    void DisplayNotification(const std::string& message);

    bool MessageOpen() const;
    bool NotificationShowing() const;
    const Timer& NotificationTime() const { return _notificationTime; }
    UIPanel* MessagesPanel() const { return _messagesPanel.Get(); }
    // Raised after a message closed, however it was answered (code may subscribe).
    engine::AuthoredEvent<>& OnClose() { return _onClose; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnPanelClosed();

    engine::ObjectRef<UIPanel> _messagesPanel;
    engine::ObjectRef<engine::Text> _messageText;
    engine::ObjectRef<engine::GameObject> _alternateButton;
    engine::ObjectRef<engine::Image> _alternateButtonIcon;
    engine::AuthoredEvent<> _onMessageOpen;
    engine::AuthoredEvent<> _onClose;
    engine::ObjectRef<engine::GameObject> _notificationsContainer;
    engine::ObjectRef<engine::Text> _notificationText;
    engine::ObjectRef<engine::Animator> _notificationAnimator;
    Timer _notificationTime{3.0f};
    engine::AuthoredEvent<> _onNotificationOpen;

    Action _confirmation, _cancellation, _alternate;
    bool _closing = false;
};
