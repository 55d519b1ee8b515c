/*
 * Drives the HUD icons by polling: each Update first places the object through its
 * TouchButtonAnchor, then refreshes the key label through its ButtonGlyph, then picks the icon
 * from the hero's state. The skill button also shows the cooldown of the hero's move for its input
 * type. Its icon comes from the scene's PlayerSkills until Refresh is called, and from Refresh
 * alone after that. The helpers remember what they last applied, so text and sprites are rewritten
 * only on a change.
 */
#include "game/ui/attack_buttons.h"

#include <charconv>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/input_glyphs.h"
#include "engine/ui/rect_transform.h"
#include "game/characters/character.h"
#include "game/characters/player_controller.h"
#include "game/core/game_manager.h"
#include "game/progression/player_skills.h"
#include "game/progression/skill.h"

namespace Tolvern::UI {

namespace {

using Tolvern::FightSystem::inputType;

// Skips the call when the object already has the wanted state, since callers run this every frame.
void SetActive(engine::GameObject* object, bool active) {
    if (object && object->ActiveSelf() != active) object->SetActive(active);
}

Character* Hero() {
    const GameManager* manager = GameManager::Instance();
    return manager ? manager->Player() : nullptr;
}

}  // namespace

// Expects the same object on every call, because one authored position is remembered. A layout
// without a button of this name counts like hidden touch controls and sends the object back.
void TouchButtonAnchor::Place(engine::GameObject* object, const std::string& button) {
    auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    // The authored position must be read before the first move, or the touch button's place would
    // be restored later instead.
    if (!_known) {
        _known = true;
        _authored = rect->AnchoredPosition();
    }
    const engine::Input* input = engine::Input::Current();
    const engine::TouchRig* rig = input && input->RigVisible() ? &input->Rig() : nullptr;
    if (rig && rig->Layout() && !button.empty()) {
        for (std::size_t i = 0; i < rig->ButtonCount(); ++i) {
            if (rig->Layout()->buttons[i].button != button) continue;
            const glm::vec2 c = rig->ButtonCenterPixels(i);
            object->transform()->SetPosition({c.x, c.y, 0.0f});
            _onButton = true;
            return;
        }
    }
    // Restores once, on the frame the object leaves the touch button; after that the position is
    // left alone.
    if (_onButton) {
        _onButton = false;
        rect->SetAnchoredPosition(_authored);
    }
}

void ButtonGlyph::Show(engine::GameObject* label, const std::string& button) {
    if (!label) return;
    const engine::Input* input = engine::Input::Current();
    const bool shown = input && !input->RigVisible() && !button.empty();
    SetActive(label, shown);
    engine::Text* text = shown ? label->GetComponentInChildren<engine::Text>() : nullptr;
    if (!text) return;
    const engine::BindingDevice device = engine::GlyphDevice(input->LastDevice());
    static const std::vector<std::string> kNone;
    const std::vector<std::string>* inputs = input->Bindings().Inputs(button, device);
    if (!inputs) inputs = &kNone;
    // _device starts at -1, which matches no real device, so the first call always gets past this
    // test and writes the text.
    if (_device == static_cast<int>(device) && *inputs == _inputs) return;
    _device = static_cast<int>(device);
    _inputs = *inputs;
    // One glyph fits the label: the action's first input.
    text->SetText(_inputs.empty() ? std::string() : engine::InputGlyph(_inputs.front(), device));
}

// ---- attack button ----

AttackButton::AttackButton() {
    SetUpdatePhases(engine::UpdatePhase::Update);
}

void AttackButton::Fields(engine::Binder& b) {
    b("_button", _button);
    b("_icon", _icon);
    b("_attackIcon", _attackIcon);
    b("_interactIcon", _interactIcon);
    b("_glyph", _glyph);
}

const std::string& AttackButton::ShownIcon() const {
    // The function returns a reference, so the empty result needs storage that outlives the call.
    static const std::string none;
    const engine::Image* icon = _icon.Get();
    return icon ? icon->Sprite() : none;
}

void AttackButton::Update() {
    _anchor.Place(gameObject(), _button);
    _glyphShown.Show(_glyph.Get(), _button);
    engine::Image* icon = _icon.Get();
    Character* hero = Hero();
    // With no hero, or a dead one, the icon stays as it was last set.
    if (!icon || !hero || hero->IsDead()) return;
    const auto* controller = hero->gameObject()->GetComponent<PlayerController>();
    const std::string& wanted = controller && controller->CanInteract() ? _interactIcon : _attackIcon;
    if (icon->Sprite() != wanted) icon->SetSprite(wanted);
}

// ---- skill button ----

AttackSkillButton::AttackSkillButton() {
    SetUpdatePhases(engine::UpdatePhase::Update);
}

void AttackSkillButton::Fields(engine::Binder& b) {
    b("_button", _button);
    b("_type", _type);
    b("_icon", _icon);
    b("_cooldownImage", _cooldownImage);
    b("_cooldownText", _cooldownText);
    b("_defaultIcon", _defaultIcon);
    b("_glyph", _glyph);
}

void AttackSkillButton::Start() {
    ClearCooldown();
}

// An empty sprite name hides the icon's object; any other name shows it.
void AttackSkillButton::ShowIcon(const std::string& sprite) {
    engine::Image* icon = _icon.Get();
    if (!icon) return;
    if (icon->Sprite() != sprite) icon->SetSprite(sprite);
    SetActive(icon->gameObject(), !sprite.empty());
}

// From the first call on, Update no longer chooses the icon, even if all three skills are null. A
// button whose type is none of AttackB, AttackC or AttackD gets no skill.
void AttackSkillButton::Refresh(const Skill* skill1, const Skill* skill2, const Skill* skill3) {
    _skillsKnown = true;
    const Skill* skill = _type == inputType::AttackB   ? skill1
                         : _type == inputType::AttackC ? skill2
                         : _type == inputType::AttackD ? skill3
                                                       : nullptr;
    // Hidden first so that a null skill leaves no icon behind; ShowIcon turns it on again for a
    // skill with a sprite.
    if (engine::Image* icon = _icon.Get()) SetActive(icon->gameObject(), false);
    if (!skill) {
        ClearCooldown();
        return;
    }
    ShowIcon(skill->Icon());
}

void AttackSkillButton::ClearCooldown() {
    if (engine::Image* fill = _cooldownImage.Get()) fill->SetFillAmount(0.0f);
    if (engine::Text* text = _cooldownText.Get()) SetActive(text->gameObject(), false);
    // No running cooldown shows -1, so the next one writes its text even if it starts at the
    // number shown last.
    _shownSeconds = -1;
}

void AttackSkillButton::Update() {
    _anchor.Place(gameObject(), _button);
    _glyphShown.Show(_glyph.Get(), _button);
    const Character* hero = Hero();
    const auto* move = hero ? hero->GetMove(_type) : nullptr;
    static const std::string kNoIcon;
    if (!_skillsKnown) {
        // The skill bound to this button shows its own icon; an empty slot leaves the hero's own
        // move there, shown with the default icon.
        const PlayerSkills* skills = PlayerSkills::Instance();
        const Skill* skill = skills ? skills->Button(_type).skill : nullptr;
        // A bound skill without a sprite falls through to the default icon if the hero has a move
        // here; with neither, the empty name hides the icon.
        ShowIcon(skill && !skill->Icon().empty() ? skill->Icon() : move ? _defaultIcon : kNoIcon);
    }
    if (!_cooldownImage.Get() && !_cooldownText.Get()) return;
    const Character::Cooldown* cooldown = move ? hero->GetMoveCooldown(move) : nullptr;
    if (!cooldown) return;
    // The fill is the share of time left: 1.5 s of a 6 s cooldown gives 0.25. A total of zero
    // gives an empty fill instead of a division by zero.
    if (cooldown->Timer > 0.0f) {
        if (engine::Image* fill = _cooldownImage.Get())
            fill->SetFillAmount(cooldown->TotalTime() > 0.0f ? cooldown->Timer / cooldown->TotalTime() : 0.0f);
        if (engine::Text* text = _cooldownText.Get()) {
            SetActive(text->gameObject(), true);
            // Truncating and adding one keeps the text from reading 0 while time remains: 0.3 s
            // shows 1, and exactly 2.0 s shows 3.
            const int seconds = static_cast<int>(cooldown->Timer) + 1;
            if (seconds != _shownSeconds) {
                _shownSeconds = seconds;
                // Twelve characters hold any 32-bit int with its sign. to_chars writes no
                // terminator, so the string is built from the end pointer.
                char buffer[12];
                const auto end = std::to_chars(buffer, buffer + sizeof buffer, seconds).ptr;
                text->SetText(std::string(buffer, end));
            }
        }
    } else {
        ClearCooldown();
    }
}

}  // namespace Tolvern::UI
