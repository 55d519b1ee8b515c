#pragma once
// RectTransform: the rectangle of an interface object, placed relative to its parent's rectangle.
//
//  - Anchors (anchorMin, anchorMax: fractions of the parent's rectangle, 0..1) mark a region of
//    the parent. With equal anchors the region is a point and sizeDelta is the size; with spread
//    anchors the rectangle stretches with the parent and sizeDelta is added to the region's size.
//  - The pivot (fractions of the own rectangle) is the point that anchoredPosition places,
//    relative to the anchors' reference point (the pivot's point inside the anchor region).
//  - offsetMin / offsetMax: the bottom-left / top-right corner relative to the bottom-left /
//    top-right anchor; setting them moves one edge and keeps the other.
// All values are in the parent's units (canvas units below a canvas; the canvas scales them to
// pixels). Layout runs every frame (Canvas::UpdateAll) from the canvas down; setting a value
// moves the object at once.
//
// The object's Transform holds the result: its local position is the pivot's position in the
// parent's space, so under a screen canvas Transform::Position() is the pivot in screen pixels.
// Moving the Transform (SetPosition, SetLocalPosition) is taken over as a new anchoredPosition at
// the next layout or the next read of anchoredPosition.
//
//     {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
//      "anchoredPosition": [20, -20], "sizeDelta": [200, 60]}
#include <array>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace engine {

// An axis-aligned rectangle: min corner and size. [Units: canvas units or pixels, y up]
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 Max() const { return min + size; }
    glm::vec2 Center() const { return min + size * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

enum class RectAxis { Horizontal = 0, Vertical = 1 };

class RectTransform final : public Component {
    QUILLO_COMPONENT(RectTransform)
public:
    RectTransform();
    void Fields(Binder& b) override;

    glm::vec2 AnchorMin() const { return _anchorMin; }
    glm::vec2 AnchorMax() const { return _anchorMax; }
    glm::vec2 Pivot() const { return _pivot; }
    glm::vec2 AnchoredPosition() const;
    glm::vec2 SizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    // anchoredPosition keeps its value: the rectangle moves around the placed pivot point.
    void SetPivot(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);

    glm::vec2 OffsetMin() const;
    glm::vec2 OffsetMax() const;
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    // Sets the size along `axis` with the anchors kept (sizeDelta absorbs the anchor span).
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // All four values at once (layout groups place their children with it).
    void Set(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 anchoredPosition, glm::vec2 sizeDelta);

    // The rectangle in its own space, relative to the pivot (min = -pivot * size).
    UiRect Rect() const;
    // Corners in world space (screen pixels under a screen canvas), in the order bottom-left,
    // top-left, top-right, bottom-right.
    void GetWorldCorners(std::array<glm::vec3, 4>& corners) const;
    // The axis-aligned bounds of the world corners. [Units: px under a screen canvas]
    UiRect ScreenRect() const;
    // True when the world point `p` lies inside the rectangle (rotation and scale respected).
    bool ContainsScreenPoint(glm::vec2 p) const;
    // The parent's rectangle this one was last laid out in (its own space).
    UiRect ParentRect() const { return {_parentMin, _parentMax - _parentMin}; }

    // ---- layout (Canvas) ----
    // Lays the rectangle out inside the parent's rectangle (in the parent's space).
    void Apply(glm::vec2 parentMin, glm::vec2 parentMax);
    // The root of a canvas: covers `screen` pixels at `scale` pixels per unit.
    void ApplyAsCanvasRoot(glm::vec2 screen, float scale);

private:
    glm::vec2 AnchorReference() const;
    // Writes the pivot's position to the Transform (and remembers the Transform's version).
    void Reposition();
    // Takes over a move of the Transform made by someone else since the last Reposition.
    void Adopt() const;

    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    mutable glm::vec2 _anchoredPosition{0.0f};
    glm::vec2 _sizeDelta{100.0f};

    // The parent's rectangle at the last layout (its own space), and the parent it belonged to.
    mutable glm::vec2 _parentMin{0.0f};
    mutable glm::vec2 _parentMax{0.0f};
    mutable Handle<Transform> _syncedParent;
    bool _placed = false;  // laid out at least once (so a Transform move can be adopted)
    mutable std::uint32_t _syncedVersion = 0;
};

}  // namespace engine
