#pragma once
// CanvasGroup: settings for a whole subtree of the interface, combined with the groups above it
// (unless ignoreParentGroups):
//  - alpha multiplies the alpha of everything drawn below (fades);
//  - interactable false makes every Selectable below non-interactable (it greys out and clicks
//    do nothing);
//  - blocksRaycasts false lets pointer raycasts pass through everything below (a dragged item
//    must not hide the slot it is dropped on).
#include "engine/core/component.h"

namespace engine {

class CanvasGroup final : public Component {
    QUILLO_COMPONENT(CanvasGroup)
public:
    void Fields(Binder& b) override;

    // [Limit: 0..1; clamped]
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { _blocksRaycasts = on; }
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool on) { _ignoreParentGroups = on; }

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace engine
