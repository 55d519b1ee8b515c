#pragma once
// FloatingHealthbar: the small bar over an enemy's or an ally's head, shown for a while after each
// hit. The HUD hands bars out of its pool (UIManager::GetHealthbar) and takes them back
// (ReturnHealthbar); the AI controller sets one up for its character when the character spawns.
//
//  - Setup(character): listens to the character's damage, follows the character's collision top
//    point + `_offset` (a WorldFollower on the same object; hidden while the point is behind the
//    camera), refreshes and hides the bar body.
//  - A hit refreshes: health and shield fills, the width when `_relativeSize` (authored width +
//    the character's health stat x `_relativeSizeMultiplier`), display time 0, body shown. A hit
//    that leaves no health returns the bar to the pool at once.
//  - Every frame: a character that is gone (destroyed, or its object inactive) returns the bar;
//    the body hides once it has been shown for GameSetup's `_healthbarFadeDelay`.
// Authored fields: "_fillbar", "_shieldFillbar" (Images), "_body" (the object shown and hidden),
// "_offset", "_relativeSize", "_relativeSizeMultiplier". A warm bar allocates nothing per frame.
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "engine/ui/image.h"

class Character;


namespace engine {
class RectTransform;
}

namespace Tolvern::UI {

class FloatingHealthbar final : public engine::Component {
    QUILLO_COMPONENT(FloatingHealthbar)
public:
    FloatingHealthbar();
    void Fields(engine::Binder& b) override;

    void Setup(Character* character);
    // Stops listening and following (the pool calls it when the bar comes back).
    void Release();
    void Refresh();

    Character* GetCharacter() const;
    bool BodyShown() const;
    float DisplayTime() const { return _displayTime; }
    bool IsSetup() const { return _setup; }
    engine::Image* HealthFill() const { return _fillbar.Get(); }
    engine::Image* ShieldFill() const { return _shieldFillbar.Get(); }

protected:
    void OnDestroy() override;
    void Update() override;

private:
    void OnDamage();
    void Return();

    engine::ObjectRef<engine::Image> _fillbar;
    engine::ObjectRef<engine::Image> _shieldFillbar;
    engine::ObjectRef<engine::GameObject> _body;
    glm::vec3 _offset{0.0f, 0.4f, 0.0f};  // [Units: world units]
    bool _relativeSize = false;
    float _relativeSizeMultiplier = 0.1f;  // [Units: canvas units per health]

    engine::Handle<engine::Component> _character;
    float _displayTime = 0.0f;  // [Units: s]
    float _originalSize = -1.0f;
    bool _setup = false;
};

}  // namespace Tolvern::UI
