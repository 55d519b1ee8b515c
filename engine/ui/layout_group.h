#pragma once
// LayoutGroup: a component that places the children of its object inside its rectangle, every
// frame before the children are laid out. Children that count: active, with a RectTransform and
// not marked ignoreLayout (LayoutElement), in child order. A placed child gets point anchors at
// the parent's top-left corner, so its anchoredPosition and sizeDelta are what the group chose.
//
// A child's preferred size is its LayoutElement's preferred size when set, else the preferred
// size of its own layout group, else (for a Text) the size of its text, else its current size.
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace engine {

class RectTransform;

struct RectOffset {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;  // [Units: canvas units]
    void Fields(Binder& b) {
        b("left", left);
        b("right", right);
        b("top", top);
        b("bottom", bottom);
    }
    glm::vec2 Total() const { return {left + right, top + bottom}; }
};

class LayoutGroup : public Component {
public:
    void Fields(Binder& b) override;

    const RectOffset& Padding() const { return _padding; }
    void SetPadding(const RectOffset& padding) { _padding = padding; }
    // Where the children sit when they do not fill the rectangle.
    TextAnchor ChildAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAnchor alignment) { _childAlignment = alignment; }

    // Places the children inside `self`'s rectangle (self is this object's RectTransform).
    virtual void Arrange(RectTransform& self) = 0;
    // The size that holds every child at its preferred size, padding included.
    virtual glm::vec2 PreferredSize(const RectTransform& self) const = 0;

    // See the top of this file.
    static glm::vec2 PreferredSizeOf(const RectTransform& child);

protected:
    LayoutGroup() = default;
    struct Child {
        RectTransform* rect = nullptr;
        glm::vec2 preferred{0.0f};
        glm::vec2 flexible{0.0f};
        glm::vec2 current{0.0f};
    };
    // The children that count, in order (into a reused list: no allocation once warm).
    std::span<Child> CollectChildren(const RectTransform& self) const;
    // Gives `child` point anchors at the top-left and puts its rectangle at `offset` from the
    // parent's top-left corner (x right, y down) with `size`.
    static void Place(RectTransform& child, glm::vec2 offset, glm::vec2 size);

    RectOffset _padding;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;

private:
    mutable std::vector<Child> _children;
};

}  // namespace engine
