/*
 * Shows and fills a ground mark by switching cached mesh renderers and scaling one part. Awake
 * must run first, since it collects the renderers and the full-size scale that the other methods
 * rely on.
 */
#include "game/core/effects/spell_indicator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

void SpellIndicator::Fields(engine::Binder& b) { b("_fill", _fill); }

void SpellIndicator::Awake() {
    _renderers.clear();
    for (engine::MeshRenderer* r : gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true))
        _renderers.emplace_back(r);
    // Kept because SetProgress overwrites the scale: an authored x of 2 becomes 0.5 at progress
    // 0.25.
    if (engine::Transform* fill = _fill.Get()) _fillScale = fill->LocalScale();
}

void SpellIndicator::SetRenderers(bool on) {
    for (const auto& h : _renderers)
        if (engine::MeshRenderer* r = h.Get()) r->SetEnabled(on);
}

void SpellIndicator::Show() {
    _shown = true;
    SetRenderers(true);
}

void SpellIndicator::Hide() {
    _shown = false;
    SetRenderers(false);
}

void SpellIndicator::SetProgress(float progress) {
    // std::clamp would pass NaN through into the scale.
    if (std::isnan(progress)) return;
    _progress = std::clamp(progress, 0.0f, 1.0f);
    if (engine::Transform* fill = _fill.Get())
        fill->SetLocalScale({_fillScale.x * _progress, _fillScale.y, _fillScale.z * _progress});
}
