/*
 * Binds an image's fields on top of the Graphic ones, whose call also renews the revision, and
 * reports unknown sprites only while reading.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_sprites.h"

namespace engine {

void Image::Fields(Binder& b) {
    Graphic::Fields(b);
    b("sprite", _sprite);
    if (b.Reading() && !IsKnownSprite(_sprite)) b.Problem("sprite", "unknown sprite '" + _sprite + "'");
    b("imageType", _type);
    b("fillMethod", _fillMethod);
    b("fillOrigin", _fillOrigin);
    b.RequireRange("fillOrigin", _fillOrigin, 0, 3);
    b("fillClockwise", _fillClockwise);
    b("fillAmount", _fillAmount);
    b.RequireRange("fillAmount", _fillAmount, 0.0f, 1.0f);
}

void Image::SetFillAmount(float amount) {
    // NaN would pass through the clamp and compare unequal to everything, so it is dropped first.
    if (std::isnan(amount)) return;
    const float clamped = std::clamp(amount, 0.0f, 1.0f);
    // Compared after clamping: 1.4 on a full image changes nothing.
    if (clamped == _fillAmount) return;
    _fillAmount = clamped;
    Changed();
}

}  // namespace engine
