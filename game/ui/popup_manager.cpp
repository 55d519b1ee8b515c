/*
 * Shows typed popup windows on request and takes them down again. PopupManager sorts its windows
 * by type in Awake, and a popup asked for through ShowPopup, or by the dungeon generator through
 * OnRequest, goes to the one window of its type, replacing what it showed. The PopupWindow then
 * runs its own life: Show makes it active, Update counts its lifetime down, Hide starts the exit
 * animation and FinishHiding switches the object off. _active and _hiding mark those stages and
 * guard against calls out of turn.
 */
#include "game/ui/popup_manager.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "game/dungeon/popup_request.h"

namespace {

// The number of slots in _presetDict, which is indexed by the PopupTypes value. A window whose
// type value is 7 or more is skipped in Awake, so this must grow with the enum.
constexpr std::size_t kTypeCount = 7;

struct NamedType {
    const char* name;
    PopupManager::PopupTypes type;
};
constexpr NamedType kContentNames[] = {
    {"Disabled", PopupManager::PopupTypes::disabled},
    {"Tutorial", PopupManager::PopupTypes::tutorial},
    {"BossBanner", PopupManager::PopupTypes::boss_1},
    {"BossBanner2", PopupManager::PopupTypes::boss_2},
    {"BossBanner3", PopupManager::PopupTypes::boss_3},
    {"Loading", PopupManager::PopupTypes::level_load},
    {"LevelBanner", PopupManager::PopupTypes::level_load_finish},
};

std::vector<engine::Handle<PopupManager>>& Managers() {
    static std::vector<engine::Handle<PopupManager>> managers;
    return managers;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// PopupWindow

PopupWindow::PopupWindow() { SetUpdatePhases(engine::UpdatePhase::Update); }

void PopupWindow::Fields(engine::Binder& b) {
    b.Enum("popupType", _type, EnumNames(static_cast<PopupManager::PopupTypes*>(nullptr)));
    b("rectTransform", _rectTransform);
    b("textUI", _textUI);
    b("closeButton", _closeButton);
    b("anim", _anim);
    b("exitEvent", _exitEvent);
}

void PopupWindow::Methods(engine::MethodList& m) {
    m("Hide", &PopupWindow::Hide);
    m("FinishHiding", &PopupWindow::FinishHiding);
}

void PopupWindow::Awake() { SetUp(); }

// Runs from Awake or from Show, whichever comes first, and _setup makes later calls do nothing, so
// the callbacks are subscribed once.
void PopupWindow::SetUp() {
    if (_setup) return;
    _setup = true;
    if (engine::Button* close = _closeButton.Get()) {
        engine::Handle<PopupWindow> self(this);
        close->OnClick().SubscribeOwned(this, 0, [self] {
            if (PopupWindow* w = self.Get()) w->Hide();
        });
    }
    // An animator assigned in _anim wins over one on the window's own object; with neither, Hide
    // finishes at once.
    engine::Animator* animator = _anim.Get() ? _anim.Get() : gameObject()->GetComponent<engine::Animator>();
    _animator = engine::Handle<engine::Animator>(animator);
    // Stand-in for a behaviour on the hide state: the window goes off when "Hide" is over.
    if (animator) {
        engine::Handle<PopupWindow> self(this);
        // Checking _hiding matters when Show is called during the exit animation: Show clears it,
        // so a late end of "Hide" does not switch off the window just shown.
        animator->OnStateFinished().SubscribeOwned(this, 0, [self](const std::string& state) {
            if (PopupWindow* w = self.Get(); w && state == "Hide" && w->_hiding) w->FinishHiding();
        });
    }
}

void PopupWindow::OnDestroy() {
    if (engine::Button* close = _closeButton.Get()) close->OnClick().Unsubscribe(this, 0);
    if (engine::Animator* animator = _animator.Get()) animator->OnStateFinished().Unsubscribe(this, 0);
}

const std::string& PopupWindow::Text() const {
    // The function returns a reference, so the empty result needs a string that outlives the call.
    static const std::string none;
    const engine::Text* text = _textUI.Get();
    return text ? text->String() : none;
}

void PopupWindow::Show(const std::string& text, bool infinite, float lifetime) {
    if (!gameObject()->ActiveSelf()) gameObject()->SetActive(true);
    SetUp();
    _hiding = false;
    _active = true;
    if (engine::Text* t = _textUI.Get()) t->SetText(text);
    _lifetime = lifetime;
    _infinite = infinite;
    if (engine::Animator* animator = _animator.Get(); animator && animator->IsActiveAndEnabled()) animator->Play("Show");
}

// The guard makes a second Hide during the exit animation do nothing, so _exitEvent is raised once
// per hide. When the animation cannot play, no end of the "Hide" state will follow, so
// FinishHiding is called directly.
void PopupWindow::Hide() {
    if (!_active || _hiding) return;
    _hiding = true;
    engine::Animator* animator = _animator.Get();
    const bool animated = animator && animator->IsActiveAndEnabled() && animator->Play("Hide");
    _exitEvent.Raise();
    if (!animated) FinishHiding();
}

void PopupWindow::FinishHiding() {
    _hiding = false;
    _active = false;
    if (gameObject()->ActiveSelf()) gameObject()->SetActive(false);
}

void PopupWindow::Update() {
    if (!_active || _infinite || _hiding) return;
    // Unscaled time keeps the countdown going while the time scale is 0. The test below is strict:
    // a lifetime of 2.5 s with steps of 0.5 s is exactly 0 after five frames and hides on the
    // sixth.
    _lifetime -= engine::Time::UnscaledDelta();
    if (_lifetime < 0.0f) Hide();
}

// ---------------------------------------------------------------------------------------------
// PopupManager

void PopupManager::PopupData::Fields(engine::Binder& b) {
    b("type", type);
    b("text", text);
    b("infinite", infinite);
    b("lifetime", lifetime);
}

// Enum names are tried first, and the index of the match is cast to the type, so EnumNames must
// list them in enum order starting at 0. The content table is the fallback, where "BossBanner"
// stands for boss_1.
std::optional<PopupManager::PopupTypes> PopupManager::PopupTypeFromName(std::string_view name) {
    const auto names = EnumNames(static_cast<PopupTypes*>(nullptr));
    for (std::size_t i = 0; i < names.size(); ++i)
        if (name == names[i]) return static_cast<PopupTypes>(i);
    for (const NamedType& n : kContentNames)
        if (name == n.name) return n.type;
    return std::nullopt;
}

std::string PopupManager::KnownTypeNames() {
    std::string out;
    for (const NamedType& n : kContentNames) out += (out.empty() ? "" : ", ") + std::string(n.name);
    for (const char* n : EnumNames(static_cast<PopupTypes*>(nullptr))) out += std::string(", ") + n;
    return out;
}

void PopupManager::Fields(engine::Binder& b) { b("windowPresets", _windowPresets); }

PopupManager* PopupManager::Instance() {
    auto& list = Managers();
    std::erase_if(list, [](const engine::Handle<PopupManager>& h) { return !h; });
    return list.empty() ? nullptr : list.front().Get();
}

void PopupManager::Awake() {
    // The first live manager stays the instance. A later one only warns and is not listed, so
    // Listen leaves it without subscriptions, though its presets are still filled for direct
    // calls.
    if (Instance() && Instance() != this) {
        engine::Log::Warning("Multiple popup managers active");
    } else if (!Instance()) {
        Managers().emplace_back(this);
    }
    _presetDict.assign(kTypeCount, engine::Handle<PopupWindow>());
    for (const auto& ref : _windowPresets) {
        PopupWindow* window = ref.Get();
        if (!window) continue;
        const auto type = static_cast<std::size_t>(window->Type());
        if (type >= kTypeCount) continue;
        // The first preset for a type wins; later ones are warned about and ignored.
        if (_presetDict[type]) {
            engine::Log::Warning("Multiple window presets for single type");
            continue;
        }
        _presetDict[type] = engine::Handle<PopupWindow>(window);
    }
    Listen();
}

void PopupManager::Start() { Listen(); }

void PopupManager::OnDestroy() {
    std::erase_if(Managers(), [this](const engine::Handle<PopupManager>& h) { return !h || h.Get() == this; });
    if (auto* sticher = static_cast<LevelGeneration::LevelPrefabSticher*>(_sticher.Get())) {
        sticher->OnShowPopup.Unsubscribe(this, 0);
        sticher->OnHideLoadingWindow.Unsubscribe(this, 0);
    }
}

// Called from Awake and again from Start, which gives a generator not found the first time a
// second chance. Once _sticher is set the repeat returns early, and only the instance subscribes,
// so two managers do not both answer one request.
void PopupManager::Listen() {
    if (_sticher || Instance() != this) return;
    auto* sticher = gameObject()->Scene()->FindObjectOfType<LevelGeneration::LevelPrefabSticher>(true);
    if (!sticher) return;
    _sticher = engine::Handle<engine::Component>(sticher);
    engine::Handle<PopupManager> self(this);
    sticher->OnShowPopup.SubscribeOwned(this, 0, [self](const LevelGeneration::PopupRequest& request) {
        if (PopupManager* m = self.Get()) m->OnRequest(request);
    });
    sticher->OnHideLoadingWindow.SubscribeOwned(this, 0, [self] {
        if (PopupManager* m = self.Get()) m->HidePopup(PopupTypes::level_load);
    });
}

void PopupManager::OnRequest(const LevelGeneration::PopupRequest& request) {
    // The content check refuses unknown names; one that slips through shows nothing.
    const std::optional<PopupTypes> type = PopupTypeFromName(request.popupType);
    ShowPopup(type.value_or(PopupTypes::disabled), request.text, request.persistent, request.lifetime);
}

PopupWindow* PopupManager::Preset(PopupTypes type) const {
    const auto i = static_cast<std::size_t>(type);
    // Until Awake sizes _presetDict, the bounds check makes a lookup return null instead of
    // reading past the end.
    return i < _presetDict.size() ? _presetDict[i].Get() : nullptr;
}

PopupWindow* PopupManager::ShowPopup(PopupTypes type, const std::string& text, bool infinite, float lifetime) {
    PopupWindow* window = type == PopupTypes::disabled ? nullptr : Preset(type);
    if (!window) {
        engine::Log::Warning("Unable to find preset for chosen type of popup");
        return nullptr;
    }
    window->Show(text, infinite, lifetime);
    return window;
}

void PopupManager::HidePopup(PopupTypes type) {
    if (PopupWindow* window = Preset(type); window && window->Active()) window->Hide();
}
