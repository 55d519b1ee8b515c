#pragma once
// FocusMark: the frame that shows which widget has the keyboard / gamepad focus.
//
// Put it on an object with a RectTransform inside a canvas, after (over) the widgets it marks; its
// children (edges, a glow) are the drawing. Every frame, after the interface handled its input, it
// covers the current EventSystem's selected widget, grown by `padding` on each side, and shows its
// children; with nothing selected (or a selection without a rectangle) it hides them. The mark
// takes no input: give its graphics "raycastTarget": false.
//
//     {"type": "FocusMark", "padding": 6}
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {

class GameObject;

class FocusMark final : public Component {
    QUILLO_COMPONENT(FocusMark)
public:
    FocusMark();
    void Fields(Binder& b) override;
    // After the widgets moved this frame (layouts, follow-ups).
    int ExecutionOrder() const override { return 900; }

    // [Units: canvas units] [Limit: >= 0]
    float Padding() const { return _padding; }
    // The widget marked at the last refresh, or null.
    GameObject* Marked() const { return _marked.Get(); }
    bool Showing() const { return _showing; }

    // Follows the selection now (LateUpdate calls it; tests may too).
    void Refresh();

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Show(bool show);

    float _padding = 6.0f;
    Handle<GameObject> _marked;
    bool _showing = true;
};

}  // namespace engine
