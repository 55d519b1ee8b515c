/*
 * Resizes a rectangle to its preferred size on the axes set to PreferredSize.
 */
#include "engine/ui/content_size_fitter.h"

#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void ContentSizeFitter::Fit(RectTransform& self) const {
    if (_fit[0] == FitMode::Unconstrained && _fit[1] == FitMode::Unconstrained) return;
    // Measured once, before either axis changes, so the height does not reflect a width set below.
    const glm::vec2 preferred = LayoutGroup::PreferredSizeOf(self);
    if (_fit[0] == FitMode::PreferredSize) self.SetSizeWithCurrentAnchors(RectAxis::Horizontal, preferred.x);
    if (_fit[1] == FitMode::PreferredSize) self.SetSizeWithCurrentAnchors(RectAxis::Vertical, preferred.y);
}

}  // namespace engine
