#pragma once
// PopupManager and PopupWindow: timed or persistent banners in preset windows, one per popup type
// (the level banner, boss banners, the loading window, tutorial hints).
//
//  - PopupManager (scene singleton, Instance(); a second one logs "Multiple popup managers active"
//    and stays unregistered) maps each type to the first of its "windowPresets" serving it; a
//    second preset of a type logs "Multiple window presets for single type" and is ignored.
//    ShowPopup(type, text, infinite, lifetime) shows the type's window (again, with the new text
//    and times, when it is already up) and returns it; a type without a window — "disabled"
//    included — logs "Unable to find preset for chosen type of popup" and returns null.
//  - It listens to the dungeon's level generator: its popup requests name a type by the names
//    PopupTypeFromName knows, and its "hide the loading window" hides the "level_load" window.
//  - PopupWindow: Show activates the window, sets text and times and plays the "Show" state of its
//    animator; while shown, not infinite and not hiding, its lifetime runs down in real time (so
//    a popup times out while the game is paused or slowed) and at 0 it hides: the "Hide" state
//    plays, "exitEvent" is raised, and when that state is over (FinishHiding) the window is
//    switched off. Without an animator, hiding finishes at once. A "closeButton" hides it.
//
//     {"type": "PopupWindow", "popupType": "level_load_finish", "textUI": "#Label", "anim": "#"}
//     {"type": "PopupManager", "windowPresets": ["#Level Banner", "#Loading"]}
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/authored_event.h"
#include "engine/core/component.h"
#include "engine/core/event_methods.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"

#include "engine/anim/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace LevelGeneration {
struct PopupRequest;
}

class PopupManager;

class PopupWindow : public engine::Component {
    QUILLO_COMPONENT(PopupWindow)

public:
    PopupWindow();
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);

    void Show(const std::string& text, bool infinite, float lifetime);
    void Hide();
    void FinishHiding();

    int Type() const { return _type; }
    bool Active() const { return _active; }
    bool Infinite() const { return _infinite; }
    bool Hiding() const { return _hiding; }
    float Lifetime() const { return _lifetime; }
    const std::string& Text() const;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    friend class PopupManager;
    void SetUp();

    int _type = 0;  // PopupManager::PopupTypes, authored as "popupType" by its name
    engine::ObjectRef<engine::RectTransform> _rectTransform;
    engine::ObjectRef<engine::Text> _textUI;
    engine::ObjectRef<engine::Button> _closeButton;
    engine::ObjectRef<engine::Animator> _anim;
    engine::AuthoredEvent<> _exitEvent;

    bool _setup = false;
    bool _active = false, _infinite = false, _hiding = false;
    float _lifetime = 0.0f;
    engine::Handle<engine::Animator> _animator;  // the authored one, else the one on this object
};

class PopupManager : public engine::Component {
    QUILLO_COMPONENT(PopupManager)

public:
    enum class PopupTypes {
        disabled = 0,
        tutorial = 1,
        boss_1 = 2,
        boss_2 = 3,
        boss_3 = 4,
        level_load = 5,
        level_load_finish = 6
    };
    struct PopupData {
        PopupTypes type = PopupTypes::disabled;
        std::string text;
        bool infinite = false;
        float lifetime = 1.0f;  // [Units: s]
        void Fields(engine::Binder& b);
    };

    // A type as content names it: its own name ("boss_1") or the dungeon's names "Loading",
    // "LevelBanner", "BossBanner" (and "BossBanner2", "BossBanner3"), "Tutorial", "Disabled".
    // Empty for any other name.
    static std::optional<PopupTypes> PopupTypeFromName(std::string_view name);
    // Every name PopupTypeFromName knows, for messages.
    static std::string KnownTypeNames();

    PopupManager() = default;
    void Fields(engine::Binder& b) override;

    static PopupManager* Instance();

    PopupWindow* ShowPopup(PopupTypes type, const std::string& text, bool infinite, float lifetime);
    PopupWindow* ShowPopup(const PopupData& data) { return ShowPopup(data.type, data.text, data.infinite, data.lifetime); }
    // The window registered for `type`, or null.
    PopupWindow* Preset(PopupTypes type) const;
    // Hides the type's window when it is up.
    void HidePopup(PopupTypes type);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Listen();
    void OnRequest(const LevelGeneration::PopupRequest& request);

    std::vector<engine::ObjectRef<PopupWindow>> _windowPresets;
    std::vector<engine::Handle<PopupWindow>> _presetDict;  // index: type
    engine::Handle<engine::Component> _sticher;
};

inline std::span<const char* const> EnumNames(PopupManager::PopupTypes*) {
    static constexpr const char* names[] = {"disabled",  "tutorial",   "boss_1",           "boss_2",
                                            "boss_3",    "level_load", "level_load_finish"};
    return names;
}
