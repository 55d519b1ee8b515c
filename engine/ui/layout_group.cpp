/*
 * Gathers and measures the children for the concrete groups, which then position them through
 * Place. Measuring a child that is itself a group calls its PreferredSize, which may collect its
 * own children in turn, so sizes come from the bottom up.
 */
#include "engine/ui/layout_group.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void LayoutGroup::Fields(Binder& b) {
    b("padding", _padding);
    b("childAlignment", _childAlignment);
}

glm::vec2 LayoutGroup::PreferredSizeOf(const RectTransform& child) {
    const GameObject* go = child.gameObject();
    glm::vec2 size = child.Rect().size;
    if (const auto* group = go->GetComponent<LayoutGroup>(); group && group->IsActiveAndEnabled()) {
        size = group->PreferredSize(child);
    } else if (const auto* text = go->GetComponent<Text>(); text && text->IsActiveAndEnabled()) {
        size = text->PreferredSize();
    }
    // Overrides each axis separately: preferredWidth 120 on an 80 by 30 text gives 120 by 30.
    if (const auto* e = go->GetComponent<LayoutElement>(); e && e->IsActiveAndEnabled()) {
        if (e->PreferredWidth() >= 0.0f) size.x = e->PreferredWidth();
        if (e->PreferredHeight() >= 0.0f) size.y = e->PreferredHeight();
    }
    return size;
}

std::span<LayoutGroup::Child> LayoutGroup::CollectChildren(const RectTransform& self) const {
    // The returned span views this list, so another call on the same group invalidates it.
    _children.clear();
    for (Transform* t : self.transform()->Children()) {
        GameObject* go = t->gameObject();
        if (!go->ActiveSelf()) continue;
        auto* rect = go->GetComponent<RectTransform>();
        if (!rect) continue;
        glm::vec2 flexible(0.0f);
        if (const auto* e = go->GetComponent<LayoutElement>(); e && e->IsActiveAndEnabled()) {
            if (e->IgnoreLayout()) continue;
            // Negative weights become 0 so they cannot lower a sum of weights.
            flexible = {std::max(0.0f, e->FlexibleWidth()), std::max(0.0f, e->FlexibleHeight())};
        }
        _children.push_back(Child{rect, PreferredSizeOf(*rect), flexible, rect->Rect().size});
    }
    return _children;
}

void LayoutGroup::Place(RectTransform& child, glm::vec2 offset, glm::vec2 size) {
    const glm::vec2 pivot = child.Pivot();
    // Offsets run down but positions run up, hence the minus. Offset (10, 20), size (100, 40) and
    // a centred pivot give (60, -40).
    const glm::vec2 position(offset.x + pivot.x * size.x, -(offset.y + (1.0f - pivot.y) * size.y));
    child.Set(glm::vec2(0.0f, 1.0f), glm::vec2(0.0f, 1.0f), position, size);
}

}  // namespace engine
