#pragma once
// Button: raises OnClick when clicked (pointer released over it) or submitted (focused and the
// submit key pressed) while it is interactable. A click on a non-interactable button still
// reaches OnPointerClick (a subclass may react, for example with a "disabled" sound) but does
// not raise OnClick.
//
//     {"type": "Button", "targetGraphic": "#"}
#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    QUILLO_COMPONENT(Button)
public:
    Button() = default;
    Event<>& OnClick() { return _onClick; }

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit() override;

    // Clicks the button from code (raises OnClick when it is active and interactable).
    void Press();

private:
    Event<> _onClick;
};

}  // namespace engine
