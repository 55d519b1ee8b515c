#pragma once
// The interface's few calls for game code (the HUD, shops, the scene loader): each goes to the
// scene's popup or messages manager and returns false (showing nothing) when the scene has none.
//
//     ui::ShowNotification("Not enough gold");                       // the strip, ~3 s of game time
//     ui::ShowMessage("Go home?", [] { ConfirmHome(); }, nullptr);   // modal, focus on confirm
//     ui::ShowPopup(PopupManager::PopupTypes::boss_1, "The guardian awakens", 2.5f);  // real time
#include <string>

#include "game/ui/messages_manager.h"
#include "game/ui/popup_manager.h"

namespace ui {

inline bool ShowNotification(const std::string& text) {
    MessagesManager* messages = MessagesManager::Instance();
    if (messages) messages->DisplayNotification(text);
    return messages != nullptr;
}

// `alternate` (optional) shows the third button, with the interface sprite `alternateIcon`.
inline bool ShowMessage(const std::string& text, MessagesManager::Action confirm, MessagesManager::Action cancel,
                        MessagesManager::Action alternate = nullptr, const std::string& alternateIcon = {}) {
    MessagesManager* messages = MessagesManager::Instance();
    if (!messages) return false;
    if (alternate)
        messages->DisplayPopup(text, std::move(confirm), std::move(cancel), std::move(alternate), alternateIcon);
    else
        messages->DisplayPopup(text, std::move(confirm), std::move(cancel));
    return true;
}

// `lifetime` <= 0: the popup stays until hidden (PopupManager::HidePopup). [Units: s, real time]
inline bool ShowPopup(PopupManager::PopupTypes type, const std::string& text, float lifetime) {
    PopupManager* popups = PopupManager::Instance();
    return popups && popups->ShowPopup(type, text, lifetime <= 0.0f, lifetime) != nullptr;
}

}  // namespace ui
