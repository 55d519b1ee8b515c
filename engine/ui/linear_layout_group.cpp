/*
 * Lays children out one after another along _axis and aligns each one on the other axis. Arrange
 * settles the sizes along the row or column first, gives spare room to the sizes, the slots or the
 * starting offset, and then walks a cursor through the children. Indexing vectors by a (along) and
 * c (across) lets the same code serve rows and columns.
 */
#include "engine/ui/linear_layout_group.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace engine {

void LinearLayoutGroup::Fields(Binder& b) {
    LayoutGroup::Fields(b);
    b("spacing", _spacing);
    b("controlChildWidth", _control[0]);
    b("controlChildHeight", _control[1]);
    b("childForceExpandWidth", _forceExpand[0]);
    b("childForceExpandHeight", _forceExpand[1]);
}

glm::vec2 LinearLayoutGroup::PreferredSize(const RectTransform& self) const {
    const auto children = CollectChildren(self);
    const int a = _axis, c = 1 - _axis;
    glm::vec2 size(0.0f);
    for (const auto& child : children) {
        size[a] += child.preferred[a];
        size[c] = std::max(size[c], child.preferred[c]);
    }
    // Without the check, size() - 1 would wrap around for an empty list.
    if (!children.empty()) size[a] += _spacing * static_cast<float>(children.size() - 1);
    return size + _padding.Total();
}

void LinearLayoutGroup::Arrange(RectTransform& self) {
    const auto children = CollectChildren(self);
    if (children.empty()) return;
    const int a = _axis, c = 1 - _axis;
    const glm::vec2 inner = self.Rect().size - _padding.Total();
    // Alignment as fractions measured from the top-left corner (x right, y down).
    const glm::vec2 anchor = AnchorFractions(_childAlignment);
    const glm::vec2 fromTopLeft(anchor.x, 1.0f - anchor.y);

    // Sizes along the row or column.
    float total = _spacing * static_cast<float>(children.size() - 1);
    for (auto& child : children) {
        child.current[a] = _control[a] ? child.preferred[a] : child.current[a];
        total += child.current[a];
    }
    // Negative when the children overflow. Both branches are then skipped and the cursor shifts
    // back by the alignment's share: -40 when centred starts 20 before the padding.
    float extra = inner[a] - total;
    float slotExtra = 0.0f;  // added to each child's slot when spreading without size control
    if (extra > 0.0f && _control[a]) {
        float weights = 0.0f;
        // Force expand gives each child a weight of at least 1. With 90 spare and flexible weights
        // 0 and 2, the weights become 1 and 2 and the children gain 30 and 60.
        for (const auto& child : children) weights += _forceExpand[a] ? std::max(1.0f, child.flexible[a]) : child.flexible[a];
        if (weights > 0.0f) {
            for (auto& child : children) {
                const float w = _forceExpand[a] ? std::max(1.0f, child.flexible[a]) : child.flexible[a];
                child.current[a] += extra * w / weights;
            }
            extra = 0.0f;
        }
    } else if (extra > 0.0f && _forceExpand[a]) {
        // Sizes stay as they are and the slots grow: 60 spare over 3 children adds 20 to each, and
        // centring puts a child 10 into its share.
        slotExtra = extra / static_cast<float>(children.size());
        extra = 0.0f;
    }

    float cursor = (a == 0 ? _padding.left : _padding.top) + extra * fromTopLeft[a];
    const float crossStart = c == 0 ? _padding.left : _padding.top;
    for (auto& child : children) {
        glm::vec2 size = child.current;
        // Across the line a flexible weight only switches filling on; its amount does not matter.
        if (_control[c]) size[c] = (_forceExpand[c] || child.flexible[c] > 0.0f) ? inner[c] : child.preferred[c];
        glm::vec2 offset;
        offset[a] = cursor + slotExtra * fromTopLeft[a];
        offset[c] = crossStart + (inner[c] - size[c]) * fromTopLeft[c];
        Place(*child.rect, offset, size);
        cursor += size[a] + slotExtra + _spacing;
    }
}

}  // namespace engine
