#pragma once
// Button: raises its click event when clicked (pointer released over it) or submitted (focused
// and the submit key pressed) while it is interactable. A click on a non-interactable button
// still reaches OnPointerClick (a subclass may react, for example with a "disabled" sound) but
// does not raise the click.
//
// The click is an authored event ("onClick", engine/core/authored_event.h); code may subscribe
// to it too (OnClick().Subscribe), after the authored listeners. Event methods: "Press" (clicks
// the button), "SetInteractable" (bool).
//
//     {"type": "Button", "targetGraphic": "#",
//      "onClick": [{"type": "PauseControl", "method": "Resume"}]}
#include "engine/core/authored_event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    QUILLO_COMPONENT(Button)
public:
    Button() = default;
    void Fields(Binder& b) override;
    static void Methods(MethodList& m);

    AuthoredEvent<>& OnClick() { return _onClick; }

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit() override;

    // Clicks the button from code (raises the click when it is active and interactable).
    void Press();

private:
    AuthoredEvent<> _onClick;
};

}  // namespace engine
