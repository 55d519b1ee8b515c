#pragma once
// HorizontalLayoutGroup / VerticalLayoutGroup: children in a row (left to right) or a column (top
// to bottom), `spacing` apart, inside the padding.
//  - controlChildWidth / controlChildHeight: the group sets that size (the preferred size; along
//    the row or column, spare room goes to children with a flexible weight, or to all with
//    childForceExpand; across it, childForceExpand fills the whole width or height). Otherwise a
//    child keeps its size on that axis.
//  - Without control along the row or column, childForceExpand spreads the children over the
//    whole length instead.
//  - childAlignment places the children when they do not fill the rectangle.
//
//     {"type": "VerticalLayoutGroup", "spacing": 8, "padding": {"top": 10},
//      "childAlignment": "UpperCenter", "controlChildWidth": true, "childForceExpandWidth": true}
#include "engine/ui/layout_group.h"

namespace engine {

class LinearLayoutGroup : public LayoutGroup {
public:
    void Fields(Binder& b) override;
    void Arrange(RectTransform& self) override;
    glm::vec2 PreferredSize(const RectTransform& self) const override;

    // [Units: canvas units]
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing) { _spacing = spacing; }
    bool ControlChildWidth() const { return _control[0]; }
    bool ControlChildHeight() const { return _control[1]; }
    void SetControlChildSize(bool width, bool height) { _control[0] = width, _control[1] = height; }
    bool ChildForceExpandWidth() const { return _forceExpand[0]; }
    bool ChildForceExpandHeight() const { return _forceExpand[1]; }
    void SetChildForceExpand(bool width, bool height) { _forceExpand[0] = width, _forceExpand[1] = height; }

protected:
    // `axis` 0 lays out along x (a row), 1 along y (a column).
    explicit LinearLayoutGroup(int axis) : _axis(axis) {}
    LinearLayoutGroup(const LinearLayoutGroup&) = default;

private:
    int _axis;
    float _spacing = 0.0f;
    bool _control[2] = {false, false};
    bool _forceExpand[2] = {false, false};
};

class HorizontalLayoutGroup final : public LinearLayoutGroup {
    QUILLO_COMPONENT(HorizontalLayoutGroup)
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
};

class VerticalLayoutGroup final : public LinearLayoutGroup {
    QUILLO_COMPONENT(VerticalLayoutGroup)
public:
    VerticalLayoutGroup() : LinearLayoutGroup(1) {}
};

}  // namespace engine
