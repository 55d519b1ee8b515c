#pragma once
// LayoutElement: what a child tells the layout group above it. A preferred size (>= 0) replaces
// the child's current size as its wish; a flexible weight (> 0) lets it take a share of the spare
// room when the group controls the child's size; ignoreLayout leaves it where it is.
#include "engine/core/component.h"

namespace engine {

class LayoutElement final : public Component {
    QUILLO_COMPONENT(LayoutElement)
public:
    void Fields(Binder& b) override {
        b("ignoreLayout", _ignoreLayout);
        b("preferredWidth", _preferredWidth);
        b("preferredHeight", _preferredHeight);
        b("flexibleWidth", _flexibleWidth);
        b("flexibleHeight", _flexibleHeight);
    }

    bool IgnoreLayout() const { return _ignoreLayout; }
    void SetIgnoreLayout(bool on) { _ignoreLayout = on; }
    // [Units: canvas units] < 0: none
    float PreferredWidth() const { return _preferredWidth; }
    float PreferredHeight() const { return _preferredHeight; }
    void SetPreferredWidth(float w) { _preferredWidth = w; }
    void SetPreferredHeight(float h) { _preferredHeight = h; }
    // Relative weights; <= 0: none
    float FlexibleWidth() const { return _flexibleWidth; }
    float FlexibleHeight() const { return _flexibleHeight; }
    void SetFlexibleWidth(float w) { _flexibleWidth = w; }
    void SetFlexibleHeight(float h) { _flexibleHeight = h; }

private:
    bool _ignoreLayout = false;
    float _preferredWidth = -1.0f;
    float _preferredHeight = -1.0f;
    float _flexibleWidth = 0.0f;
    float _flexibleHeight = 0.0f;
};

}  // namespace engine
