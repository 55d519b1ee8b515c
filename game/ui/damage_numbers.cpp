/*
 * Shows floating damage numbers from a fixed pool of labels built once in Awake. Show takes a free
 * label, or the oldest one in use, fills in its text and pins it to a world point. Update then
 * ages each showing label, lifts and fades it, and hides it when its lifetime is over. A rising
 * serial number records the order of use, which decides both the label to reuse and the one
 * reported as newest.
 */
#include "game/ui/damage_numbers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/world_follower.h"

namespace Tolvern::UI {

namespace {
engine::Handle<DamageNumbers> g_instance;
}  // namespace

DamageNumbers::DamageNumbers() { SetUpdatePhases(engine::UpdatePhase::Update); }

void DamageNumbers::Fields(engine::Binder& b) {
    b("_enabled", _enabled);
    b("_poolSize", _poolSize);
    b("_lifetime", _lifetime);
    b("_lift", _lift);
    b("_rise", _rise);
    b("_fontSize", _fontSize);
    b("_heavyFontSize", _heavyFontSize);
    b("_color", _color);
    b("_heavyColor", _heavyColor);
}

DamageNumbers* DamageNumbers::Instance() { return g_instance.Get(); }

// The last instance to awake becomes the one returned by Instance. Without a scene no labels are
// built, and Show then does nothing.
void DamageNumbers::Awake() {
    g_instance = this;
    engine::Scene* scene = gameObject()->Scene();
    if (!scene) return;
    // Every label follows one world object at the origin, offset to its own point.
    engine::GameObject* origin = scene->CreateObject("Damage Numbers Origin");
    // At least one label is made, even for a zero or negative pool size, and the pool never grows
    // afterwards.
    _labels.resize(static_cast<std::size_t>(std::max(_poolSize, 1)));
    for (Label& label : _labels) {
        engine::GameObject* object = scene->CreateObject("Damage Number", transform());
        auto* rect = object->AddComponent<engine::RectTransform>();
        rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rect->SetPivot({0.5f, 0.5f});
        rect->SetSizeDelta({240.0f, 80.0f});
        auto* follow = object->AddComponent<engine::WorldFollower>();
        follow->SetTarget(origin->transform());
        // A dark copy a little down and to the right keeps the number readable on a bright body.
        const auto makeText = [&](const char* name, glm::vec2 shift) {
            engine::GameObject* child = scene->CreateObject(name, object->transform());
            auto* childRect = child->AddComponent<engine::RectTransform>();
            // Anchored to the parent's full extent with no size of its own to add, the text fills
            // the label's 240 by 80 box.
            childRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
            childRect->SetSizeDelta({0.0f, 0.0f});
            childRect->SetAnchoredPosition(shift);
            auto* text = child->AddComponent<engine::Text>();
            text->SetAlignment(engine::TextAnchor::MiddleCenter);
            text->SetWrap(false);
            return text;
        };
        label.shadow = makeText("Shadow", {3.0f, -3.0f});
        label.text = makeText("Value", {0.0f, 0.0f});
        label.follower = follow;
        object->SetActive(false);
    }
}

void DamageNumbers::OnDestroy() {
    // Only the registered instance clears the handle, so a replaced one leaves its successor in
    // place.
    if (g_instance.Get() == this) g_instance.Reset();
}

void DamageNumbers::Show(const glm::vec3& point, float amount, bool heavy) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // amounts.
    if (!_enabled || _labels.empty() || !(amount > 0.0f)) return;
    Label* label = nullptr;
    for (Label& l : _labels)
        if (!l.showing) {
            label = &l;
            break;
        }
    // With every label in use, the lowest serial is the oldest: of 4, 5 and 6, label 4 is taken
    // over and becomes 7.
    if (!label)
        label = &*std::min_element(_labels.begin(), _labels.end(),
                                   [](const Label& a, const Label& b) { return a.serial < b.serial; });
    engine::Text* text = label->text.Get();
    engine::Text* shadow = label->shadow.Get();
    engine::WorldFollower* follow = label->follower.Get();
    if (!text || !shadow || !follow) return;
    // The cap comes before rounding because a long may have only 32 bits. The floor of 1 keeps a
    // small hit visible: 0.3 rounds to 0 but shows 1.
    const long shown = std::max(1L, std::lround(std::min(amount, 1e9f)));
    text->SetText(std::to_string(shown));  // a short number stays in the string's own room
    shadow->SetText(text->String());
    text->SetFontSize(heavy ? _heavyFontSize : _fontSize);
    shadow->SetFontSize(text->FontSize());
    text->SetColor(heavy ? _heavyColor : _color);
    shadow->SetColor({0.0f, 0.0f, 0.0f, 0.8f});
    label->point = point;
    label->age = 0.0f;
    label->showing = true;
    label->serial = ++_serial;
    // The followed object stands at the origin, so the offset is itself the world position. It is
    // set before Follow, which would otherwise use the label's previous point.
    follow->SetOffset(point + glm::vec3(0.0f, _lift, 0.0f));
    follow->gameObject()->SetActive(true);
    follow->Follow();
}

// Switching off also hides the numbers already up; the labels stay in the pool for when it is
// switched on again.
void DamageNumbers::SetDamageNumbersEnabled(bool enabled) {
    _enabled = enabled;
    if (!enabled)
        for (Label& label : _labels) Hide(label);
}

int DamageNumbers::Showing() const {
    return static_cast<int>(std::count_if(_labels.begin(), _labels.end(), [](const Label& l) { return l.showing; }));
}

const engine::Text* DamageNumbers::Newest() const {
    const Label* newest = nullptr;
    for (const Label& l : _labels)
        if (l.showing && (!newest || l.serial > newest->serial)) newest = &l;
    return newest ? newest->text.Get() : nullptr;
}

glm::vec3 DamageNumbers::NewestPoint() const {
    const Label* newest = nullptr;
    for (const Label& l : _labels)
        if (l.showing && (!newest || l.serial > newest->serial)) newest = &l;
    return newest ? newest->point : glm::vec3(0.0f);
}

void DamageNumbers::Update() {
    const float dt = engine::Time::Delta();
    for (Label& label : _labels) {
        if (!label.showing) continue;
        label.age += dt;
        engine::Text* text = label.text.Get();
        engine::Text* shadow = label.shadow.Get();
        engine::WorldFollower* follow = label.follower.Get();
        // This test also protects the division below: with a lifetime of zero the label is hidden
        // before age is divided by it, and t stays under 1.
        if (!text || !shadow || !follow || !(label.age < _lifetime)) {
            Hide(label);
            continue;
        }
        const float t = label.age / _lifetime;
        // The fade is slow at first and fast at the end: halfway through, alpha is still 0.75, and
        // at nine tenths it is 0.19.
        const float alpha = 1.0f - t * t;
        // Only alpha is replaced, so the label keeps the normal or heavy colour that Show gave it.
        glm::vec4 colour = text->Color();
        colour.a = alpha;
        text->SetColor(colour);
        shadow->SetColor({0.0f, 0.0f, 0.0f, 0.8f * alpha});
        follow->SetOffset(label.point + glm::vec3(0.0f, _lift + _rise * t, 0.0f));
    }
}

// Frees the label for Show even if its follower is gone. Both texts are children of the follower's
// object, so switching that off hides them together.
void DamageNumbers::Hide(Label& label) {
    label.showing = false;
    if (engine::WorldFollower* follow = label.follower.Get()) follow->gameObject()->SetActive(false);
}

}  // namespace Tolvern::UI
