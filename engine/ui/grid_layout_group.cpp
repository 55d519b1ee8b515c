/*
 * Sizes and places children in a grid of equal cells. PreferredSize and Arrange both collect the
 * children and pass their count and the padded inner size to Shape, so measuring and placing agree
 * on columns and rows. Arrange then aligns the block and places each child by its index.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine {

void GridLayoutGroup::Fields(Binder& b) {
    LayoutGroup::Fields(b);
    b("cellSize", _cellSize);
    b("spacing", _spacing);
    b("startAxis", _startAxis);
    b("constraint", _constraint);
    b("constraintCount", _constraintCount);
    b.RequireRange("constraintCount", _constraintCount, 1, 10000);
}

void GridLayoutGroup::SetConstraint(GridConstraint constraint, int count) {
    _constraint = constraint;
    _constraintCount = std::max(1, count);
}

glm::ivec2 GridLayoutGroup::Shape(std::size_t count, glm::vec2 inner) const {
    const int n = static_cast<int>(std::max<std::size_t>(count, 1));
    // Fields binds the count directly, past the clamp in SetConstraint, and a zero would divide
    // below.
    const int fixed = std::max(1, _constraintCount);
    // How many cells fit along an axis (at least one).
    auto fit = [&](int axis) {
        // n cells have n - 1 gaps, so one spacing is added to the room: 304 wide with cells of 96
        // and spacing 8 gives 312 / 104 = 3. The small term keeps rounding from losing a cell.
        const float step = _cellSize[axis] + _spacing[axis];
        if (step <= 0.0f) return n;
        return std::max(1, static_cast<int>(std::floor((inner[axis] + _spacing[axis]) / step + 1e-4f)));
    };
    int cols, rows;
    switch (_constraint) {
        case GridConstraint::FixedColumnCount:
            cols = fixed;
            // Rounds up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
            rows = (n + cols - 1) / cols;
            break;
        case GridConstraint::FixedRowCount:
            rows = fixed;
            cols = (n + rows - 1) / rows;
            break;
        default:
            if (_startAxis == GridAxis::Horizontal) {
                cols = std::min(n, fit(0));
                rows = (n + cols - 1) / cols;
            } else {
                rows = std::min(n, fit(1));
                cols = (n + rows - 1) / rows;
            }
            break;
    }
    return {cols, rows};
}

glm::vec2 GridLayoutGroup::PreferredSize(const RectTransform& self) const {
    const auto children = CollectChildren(self);
    // With Flexible the shape follows the current size. No children still measure as one cell,
    // because Shape counts at least one.
    const glm::ivec2 shape = Shape(children.size(), self.Rect().size - _padding.Total());
    const glm::vec2 cells(shape);
    return cells * _cellSize + glm::max(cells - 1.0f, 0.0f) * _spacing + _padding.Total();
}

void GridLayoutGroup::Arrange(RectTransform& self) {
    const auto children = CollectChildren(self);
    if (children.empty()) return;
    const glm::vec2 inner = self.Rect().size - _padding.Total();
    const glm::ivec2 shape = Shape(children.size(), inner);
    // Cells actually used along each axis (a single short row is not centred as a full one).
    const int n = static_cast<int>(children.size());
    glm::ivec2 used = shape;
    if (_startAxis == GridAxis::Horizontal) used.x = std::min(shape.x, n);
    else used.y = std::min(shape.y, n);
    const glm::vec2 block = glm::vec2(used) * _cellSize + glm::max(glm::vec2(used) - 1.0f, 0.0f) * _spacing;
    const glm::vec2 anchor = AnchorFractions(_childAlignment);
    // The y fraction is flipped because offsets run downwards. A block larger than the room makes
    // the difference negative and starts before the padding unless aligned top-left.
    const glm::vec2 start = glm::vec2(_padding.left, _padding.top) + (inner - block) * glm::vec2(anchor.x, 1.0f - anchor.y);
    for (int i = 0; i < n; ++i) {
        // Row by row with 3 columns, child 4 lands in column 1, row 1.
        const int col = _startAxis == GridAxis::Horizontal ? i % shape.x : i / shape.y;
        const int row = _startAxis == GridAxis::Horizontal ? i / shape.x : i % shape.y;
        const glm::vec2 offset = start + glm::vec2(col, row) * (_cellSize + _spacing);
        Place(*children[i].rect, offset, _cellSize);
    }
}

}  // namespace engine
