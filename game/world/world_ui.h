#pragma once
// IWorldUi: what the world objects of this folder (pickables, chests, statues, the coin picker)
// ask of the game's screens. A screen that serves all of it installs itself with WorldUi::Set
// while it exists (and WorldUi::Clear when it goes). Without one, WorldUi's calls go to what the
// scene has:
//  - ShowNotification: the interface's notification strip (ui::ShowNotification); in a scene
//    without a messages manager, the log (info);
//  - ShowItemComparison: the HUD's item card (UIManager::ShowItemCard) with the card of what the
//    character wears in that slot beside it;
//  - ShowOffer: the interface's message with its answers (ui::ShowMessage; the alternate answer
//    with the setup's adverts icon); in a scene without a messages manager the offer is taken as
//    confirmed at once, without pausing (a chest opens, a statue sells when the gold covers its
//    price), so that such a scene stays playable;
//  - CoinCounterViewportPoint: the HUD has no gold counter yet, so flying coins head for
//    WorldUi::kDefaultCounterPoint (the top-left of the screen).
#include <functional>
#include <string>

#include <glm/vec2.hpp>

class Character;
class PickableItem;

class IWorldUi {
public:
    virtual ~IWorldUi() = default;

    // A short HUD notification ("You need a key", "Not enough gold", an item's pickup message).
    virtual void ShowNotification(const std::string& message) = 0;
    // The card comparing `pickable`'s item with what `character` wears in its slot; called again
    // for every sensor pass while the pickable is in range.
    virtual void ShowItemComparison(PickableItem& pickable, Character& character) = 0;
    // A popup with `message` and a confirm and a cancel answer; `alternate` (may be empty) is the
    // third answer, shown with the setup's adverts icon. Exactly one answer is called, once.
    virtual void ShowOffer(const std::string& message, std::function<void()> confirm, std::function<void()> cancel,
                           std::function<void()> alternate) = 0;
    // Where the gold counter is on screen, in viewport coordinates (0..1, origin bottom-left).
    virtual glm::vec2 CoinCounterViewportPoint() const = 0;
};

class WorldUi {
public:
    // The gold counter's place while no screen tells it: the top-left corner of the screen.
    static constexpr glm::vec2 kDefaultCounterPoint{0.08f, 0.92f};

    // The installed screens, or null.
    static IWorldUi* Current();
    // An offer can be asked (installed screens, or the scene's messages manager): callers pause the
    // game for it. False: ShowOffer confirms at once.
    static bool CanAsk();
    static void Set(IWorldUi* ui);
    // Uninstalls `ui` when it is the installed one.
    static void Clear(IWorldUi* ui);

    // The calls world objects make: the installed screens', or the stand-ins described above.
    static void ShowNotification(const std::string& message);
    static void ShowItemComparison(PickableItem& pickable, Character& character);
    // True when a popup was shown (the caller waits for its answer); false when the offer was
    // taken as confirmed (`confirm` has run).
    static bool ShowOffer(const std::string& message, std::function<void()> confirm, std::function<void()> cancel,
                          std::function<void()> alternate);
    static glm::vec2 CoinCounterViewportPoint();
};
