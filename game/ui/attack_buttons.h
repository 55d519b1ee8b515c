#pragma once
// The HUD's icons on the attack buttons of the on-screen controls.
//
// AttackButton: the main attack button shows `_interactIcon` while the hero's interaction sensor
// finds something to use (PlayerController::CanInteract) and `_attackIcon` otherwise.
//
// AttackSkillButton: a skill button (`_type` AttackB..AttackD) shows the icon of the skill bound to
// its slot and, while the move of that slot cools down, a radial fill of time left over total
// (`_cooldownImage`) and the whole seconds left plus one (`_cooldownText`: 1.2 s shows "2").
// A button shows the icon of the skill the scene's PlayerSkills binds to its input, or
// `_defaultIcon` while the hero's own move holds the slot. Refresh(skill1, skill2, skill3) sets the
// skills explicitly instead (a screen previewing slots).
//
// Both sit on the touch button named `_button` while the touch controls are shown (its centre,
// in screen pixels, under a screen canvas) and at their authored place otherwise. While a
// keyboard or gamepad is in use instead, `_glyph` (optional: an object with a Text on it or under
// it, such as a small plate) shows the first input that device has for `_button` in the current
// bindings ("[J]", "(A)"); it hides while touch is in use.
//     {"type": "AttackButton", "_button": "Fire1", "_icon": "#Icon", "_attackIcon": "sword",
//      "_interactIcon": "star", "_glyph": "#Glyph"}
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/characters/input_type.h"

class Character;
class Skill;

namespace Tolvern::UI {

// Puts `object` on the touch button named `button` while the touch controls are shown; back at
// `authored` (its anchored position) otherwise.
class TouchButtonAnchor {
public:
    void Place(engine::GameObject* object, const std::string& button);

private:
    bool _known = false;
    bool _onButton = false;
    glm::vec2 _authored{0.0f};
};

// Shows `label` with the glyph of `button`'s first input on the device in use (on the label's
// Text) while the touch controls are hidden; hides it while they are shown. The text changes only when the device or
// the bindings of `button` do.
class ButtonGlyph {
public:
    void Show(engine::GameObject* label, const std::string& button);

private:
    int _device = -1;
    std::vector<std::string> _inputs;  // the inputs the shown text was made from
};

class AttackButton final : public engine::Component {
    QUILLO_COMPONENT(AttackButton)
public:
    AttackButton();
    void Fields(engine::Binder& b) override;
    // The icon shown now (its sprite name).
    const std::string& ShownIcon() const;

protected:
    void Update() override;

private:
    std::string _button = "Fire1";
    engine::ObjectRef<engine::Image> _icon;
    std::string _attackIcon, _interactIcon;
    engine::ObjectRef<engine::GameObject> _glyph;
    TouchButtonAnchor _anchor;
    ButtonGlyph _glyphShown;
};

class AttackSkillButton final : public engine::Component {
    QUILLO_COMPONENT(AttackSkillButton)
public:
    AttackSkillButton();
    void Fields(engine::Binder& b) override;

    // The skills of the three active slots (AttackB, AttackC, AttackD); any may be null.
    void Refresh(const Skill* skill1, const Skill* skill2, const Skill* skill3);
    Tolvern::FightSystem::inputType Type() const { return _type; }

protected:
    void Start() override;
    void Update() override;

private:
    void ClearCooldown();
    void ShowIcon(const std::string& sprite);

    std::string _button;
    Tolvern::FightSystem::inputType _type = Tolvern::FightSystem::inputType::AttackB;
    engine::ObjectRef<engine::Image> _icon;
    engine::ObjectRef<engine::Image> _cooldownImage;
    engine::ObjectRef<engine::Text> _cooldownText;
    std::string _defaultIcon;

    bool _skillsKnown = false;  // Refresh was called: the icon follows the skills, not the slot
    engine::ObjectRef<engine::GameObject> _glyph;
    int _shownSeconds = -1;
    TouchButtonAnchor _anchor;
    ButtonGlyph _glyphShown;
};

}  // namespace Tolvern::UI
