/*
 * Binds the four settings and keeps an alpha set from code inside 0..1.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CanvasGroup::Fields(Binder& b) {
    b("alpha", _alpha);
    b.RequireRange("alpha", _alpha, 0.0f, 1.0f);
    b("interactable", _interactable);
    b("blocksRaycasts", _blocksRaycasts);
    b("ignoreParentGroups", _ignoreParentGroups);
}

void CanvasGroup::SetAlpha(float alpha) {
    // NaN would pass through std::clamp, so the old alpha is kept.
    if (std::isnan(alpha)) return;
    _alpha = std::clamp(alpha, 0.0f, 1.0f);
}

}  // namespace engine
