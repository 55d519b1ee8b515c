#pragma once
// ContentSizeFitter: sizes its own rectangle to its preferred size on the chosen axes — the
// preferred size of its layout group (a list that grows with its entries, the content of a scroll
// view) or of its Text. The anchors are kept (sizeDelta absorbs them).
//
//     {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}
#include <span>

#include "engine/core/component.h"

namespace engine {

class RectTransform;

enum class FitMode { Unconstrained, PreferredSize };

inline std::span<const char* const> EnumNames(FitMode*) {
    static constexpr const char* names[] = {"Unconstrained", "PreferredSize"};
    return names;
}

class ContentSizeFitter final : public Component {
    QUILLO_COMPONENT(ContentSizeFitter)
public:
    void Fields(Binder& b) override {
        b("horizontalFit", _fit[0]);
        b("verticalFit", _fit[1]);
    }

    FitMode HorizontalFit() const { return _fit[0]; }
    FitMode VerticalFit() const { return _fit[1]; }
    void SetFit(FitMode horizontal, FitMode vertical) { _fit[0] = horizontal, _fit[1] = vertical; }

    // Resizes `self` (this object's RectTransform). Called by the canvas before `self` is laid out.
    void Fit(RectTransform& self) const;

private:
    FitMode _fit[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace engine
