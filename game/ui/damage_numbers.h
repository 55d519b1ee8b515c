#pragma once
// DamageNumbers: the numbers that float up from the struck point of a hit. One per HUD, on the
// canvas layer of the floating bars; Instance() is the newest one alive.
//
//  - Show(point, amount, heavy): a label out of a fixed pool reads the amount (whole points, at
//    least 1, over a dark drop shadow), sits `_lift` world units over `point` through a
//    WorldFollower and rises `_rise` world units more while its
//    alpha falls to 0 over `_lifetime`, then goes back to the pool. Heavy hits (knock-backs,
//    knock-ups, criticals) are `_heavyFontSize` and `_heavyColor`. With every label busy the
//    oldest is reused. The pool is made at Awake: showing and fading allocate nothing.
//  - SetDamageNumbersEnabled(false) stops new numbers and hides those showing. On unless the
//    authored "_enabled" says otherwise; the player's setting is to be wired to it.
// Authored fields: "_enabled", "_poolSize", "_lifetime" [Units: s], "_lift", "_rise" [Units: world units],
// "_fontSize", "_heavyFontSize" [Units: canvas units], "_color", "_heavyColor" (RGBA 0..1).
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Text;
class WorldFollower;
}  // namespace engine

namespace Tolvern::UI {

class DamageNumbers final : public engine::Component {
    QUILLO_COMPONENT(DamageNumbers)
public:
    DamageNumbers();
    void Fields(engine::Binder& b) override;

    static DamageNumbers* Instance();

    void Show(const glm::vec3& point, float amount, bool heavy);
    void SetDamageNumbersEnabled(bool enabled);
    bool Enabled() const { return _enabled; }

    // Labels made (the pool's size once awake) and labels showing now.
    int Made() const { return static_cast<int>(_labels.size()); }
    int Showing() const;
    // The label showing for the newest number, or null.
    const engine::Text* Newest() const;
    // Where the newest number's label is anchored in the world, or the origin when none.
    glm::vec3 NewestPoint() const;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    struct Label {
        engine::Handle<engine::WorldFollower> follower;  // the label's root
        engine::Handle<engine::Text> text;
        engine::Handle<engine::Text> shadow;
        glm::vec3 point{0.0f};
        float age = 0.0f;
        bool showing = false;
        long serial = 0;
    };
    void Hide(Label& label);

    bool _enabled = true;
    int _poolSize = 24;
    float _lifetime = 0.8f;
    float _lift = 0.7f;
    float _rise = 1.0f;
    float _fontSize = 44.0f;
    float _heavyFontSize = 68.0f;
    glm::vec4 _color{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 _heavyColor{1.0f, 0.85f, 0.25f, 1.0f};

    std::vector<Label> _labels;
    long _serial = 0;
};

}  // namespace Tolvern::UI
