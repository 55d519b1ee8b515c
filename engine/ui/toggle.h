#pragma once
// Toggle: an on/off switch. A click or submit while interactable flips it; its `graphic` (the
// check mark) is shown only while it is on. OnValueChanged(isOn) is raised when the value really
// changes, and OnClick after each click or submit has been handled (whatever the outcome).
//
// Both are authored events ("onValueChanged" passes the new value, "onClick" nothing;
// engine/core/authored_event.h) that code may subscribe to as well. Event methods: "SetIsOn"
// (bool), "SetInteractable" (bool).
//
// In a ToggleGroup at most one toggle is on: switching one on switches the others off. When the
// group does not allow switching off, the on toggle stays on when clicked again (no value change
// event; OnClick is still raised, so a "reselect" can be noticed).
//
//     {"type": "Toggle", "isOn": true, "graphic": "#Checkmark", "group": "#..:ToggleGroup",
//      "onValueChanged": [{"target": "#Label", "type": "GameObject", "method": "SetActive"}]}
#include "engine/core/authored_event.h"
#include "engine/core/object_ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle_group.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    QUILLO_COMPONENT(Toggle)
public:
    Toggle() = default;
    void Fields(Binder& b) override;
    static void Methods(MethodList& m);

    bool IsOn() const { return _isOn; }
    // Sets the value (with the group's rules) and raises OnValueChanged when it changed.
    void SetIsOn(bool on);
    // The same without raising OnValueChanged (the group's other toggles are still switched off,
    // silently).
    void SetIsOnWithoutNotify(bool on);

    ToggleGroup* Group() const { return _group.Get(); }
    // Leaves the old group and joins `group` (null: none).
    void SetGroup(ToggleGroup* group);
    Graphic* CheckGraphic() const { return _graphic.Get(); }
    void SetCheckGraphic(Graphic* graphic);

    AuthoredEvent<bool>& OnValueChanged() { return _onValueChanged; }
    AuthoredEvent<>& OnClick() { return _onClick; }

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void Click();
    void UpdateGraphic();

    bool _isOn = false;
    ObjectRef<ToggleGroup> _group;
    ObjectRef<Graphic> _graphic;
    AuthoredEvent<bool> _onValueChanged;
    AuthoredEvent<> _onClick;
};

}  // namespace engine
