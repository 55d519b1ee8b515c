#pragma once
// Selectable: the base of every widget that takes input (Button, Toggle, Slider). It tracks the
// pointer (inside, pressed), the focus (selected) and whether it is interactable — its own flag
// and the interactable flags of every CanvasGroup above — and tints its target graphic by that
// state (colour block: normal, highlighted, pressed, selected, disabled, times colorMultiplier).
//
// Focus navigation: a selected widget receives navigation steps (IMoveHandler). With navigation
// "Automatic" a step selects the nearest navigable widget in that direction
// (EventSystem::FindSelectable); with "Explicit" it selects the authored neighbour of that side
// ("selectOnUp", "selectOnDown", "selectOnLeft", "selectOnRight"), and nothing when that side has
// none or the neighbour cannot take the focus now (inactive, not interactable, input off). Widgets
// with navigation "None" are never selected by navigation or by a press.
//
//     {"type": "Button", "interactable": true, "targetGraphic": "#Background",
//      "colors": {"highlighted": [1, 0.9, 0.6]}, "navigation": "Automatic"}
//     {"type": "Button", "navigation": "Explicit", "selectOnDown": "#Window/Quit"}
#include <span>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"

namespace engine {

struct ColorBlock {
    glm::vec4 normal{1.0f};
    glm::vec4 highlighted{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 selected{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;  // [Limit: 1..5]

    void Fields(Binder& b);
};

enum class NavigationMode { Automatic, None, Explicit };

inline std::span<const char* const> EnumNames(NavigationMode*) {
    static constexpr const char* names[] = {"Automatic", "None", "Explicit"};
    return names;
}

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    void Fields(Binder& b) override;

    // The widget's own switch.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    // Its own switch and every CanvasGroup above it (as of the last layout).
    bool IsInteractable() const { return _interactable && _groupsAllow; }

    const ColorBlock& Colors() const { return _colors; }
    void SetColors(const ColorBlock& colors) { _colors = colors; }
    NavigationMode Navigation() const { return _navigation; }
    void SetNavigation(NavigationMode mode) { _navigation = mode; }
    // The graphic tinted by the state: the authored one, else the first Graphic on this object.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { _targetGraphic.Set(graphic); }
    // The explicit neighbour on the side of `direction` ((±1, 0) or (0, ±1); y up), or null.
    Selectable* ExplicitNeighbour(glm::ivec2 direction) const;
    void SetExplicitNeighbour(glm::ivec2 direction, Selectable* neighbour);
    // Active, interactable, navigable and on a canvas whose input is on (as of the last layout).
    bool CanTakeFocus() const;

    State CurrentState() const;
    bool IsPointerInside() const { return _pointerInside; }
    bool IsPointerDown() const { return _pointerDown; }
    bool IsSelected() const { return _selected; }
    // Makes this the current EventSystem's selection.
    void Select();

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnMove(glm::ivec2 direction) override;

    // ---- set by the canvas at each layout ----
    void SetGroupsAllowInteraction(bool allow) { _groupsAllow = allow; }
    // Tints the target graphic by the current state.
    void ApplyTint();

protected:
    Selectable() = default;
    void OnDisable() override;

private:
    bool _interactable = true;
    ColorBlock _colors;
    NavigationMode _navigation = NavigationMode::Automatic;
    ObjectRef<Graphic> _targetGraphic;
    // Objects carrying the neighbouring widgets (a widget's own type is incomplete here).
    ObjectRef<GameObject> _selectOnUp, _selectOnDown, _selectOnLeft, _selectOnRight;

    bool _groupsAllow = true;
    bool _pointerInside = false;
    bool _pointerDown = false;
    bool _selected = false;
};

}  // namespace engine
