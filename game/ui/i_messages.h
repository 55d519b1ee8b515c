#pragma once
// IMessages: the game's message service as the HUD uses it — short notifications and yes/no
// confirmations. Current() is the scene's MessagesManager (or one set with SetCurrent, which wins
// while it is set: tests and tools); the HUD asks Current().
// Without one, the HUD shows notifications in its own floating text and refuses what needs a
// confirmation (going home), so nothing irreversible happens unasked.
#include <functional>
#include <string_view>

class IMessages {
public:
    virtual ~IMessages() = default;
    // A short text that goes away by itself.
    virtual void ShowNotification(std::string_view message) = 0;
    // A question; `onConfirm` runs only when the player confirms.
    virtual void ShowConfirm(std::string_view message, std::function<void()> onConfirm) = 0;

    static IMessages* Current();
    static void SetCurrent(IMessages* messages);
};
