#pragma once
// MenuCorner: a part of the home menu drawn on a canvas of its own (the account state, the timed
// gift). While the menu is on top it is shown at full strength and takes clicks; while another
// panel (settings, the horde list, the link window) is open over the menu, it is faded and takes
// no clicks, as the menu behind that panel's dim is. Needs a CanvasGroup on its object.
#include "engine/core/component.h"

class MenuCorner : public engine::Component {
    QUILLO_COMPONENT(MenuCorner)

public:
    MenuCorner();
    void Fields(engine::Binder& b) override;

protected:
    void Update() override;

private:
    float _coveredAlpha = 0.3f;
    int _shown = -1;  // not authored: 1 on top, 0 covered
};
