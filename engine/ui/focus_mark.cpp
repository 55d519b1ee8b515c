/*
 * Converts the selected widget's screen rectangle into the parent's units and lays this object
 * over it. Start and LateUpdate both run Refresh, and each of its paths ends in Show, so the
 * children's visibility follows the target.
 */
#include "engine/ui/focus_mark.h"

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

FocusMark::FocusMark() { SetUpdatePhases(UpdatePhase::LateUpdate); }

void FocusMark::Fields(Binder& b) {
    b("padding", _padding);
    b.RequireRange("padding", _padding, 0.0f, 200.0f);
}

void FocusMark::Start() { Refresh(); }
void FocusMark::LateUpdate() { Refresh(); }

void FocusMark::Show(bool show) {
    // _showing starts true, so a first refresh without a target still gets past this check and
    // hides the children.
    if (_showing == show) return;
    _showing = show;
    for (Transform* child : transform()->Children()) child->gameObject()->SetActive(show);
}

void FocusMark::Refresh() {
    const EventSystem* events = EventSystem::Current();
    GameObject* selected = events ? events->Selected() : nullptr;
    const RectTransform* target = selected && selected->ActiveInHierarchy() ? selected->GetComponent<RectTransform>() : nullptr;
    RectTransform* own = gameObject()->GetComponent<RectTransform>();
    const Transform* parentTransform = transform()->Parent();
    const RectTransform* parent = parentTransform ? parentTransform->gameObject()->GetComponent<RectTransform>() : nullptr;
    if (!target || !own || !parent) {
        _marked = Handle<GameObject>();
        Show(false);
        return;
    }
    // The parent's pixels per unit: its screen size over its own size.
    Canvas::UpdateAll();
    const UiRect parentScreen = parent->ScreenRect();
    const UiRect parentLocal = parent->Rect();
    // Only widths are compared, so one scale serves both axes: 1600 px over 800 units gives 2. A
    // parent without width uses 1, which avoids dividing by zero.
    const float scale = parentLocal.size.x > 0.0f ? parentScreen.size.x / parentLocal.size.x : 1.0f;
    const UiRect r = target->ScreenRect();
    own->Set(glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.0f));
    own->SetPivot(glm::vec2(0.0f));
    // At scale 2 with padding 6, a widget 100 px from the parent's min corner and 200 px wide
    // lands at 44 and becomes 112 wide.
    own->SetAnchoredPosition((r.min - parentScreen.min) / scale - glm::vec2(_padding));
    own->SetSizeDelta(r.size / scale + glm::vec2(2.0f * _padding));
    _marked = Handle<GameObject>(selected);
    Show(true);
}

}  // namespace engine
