#pragma once
// GridLayoutGroup: children in cells of one size, filled from the top-left corner row by row
// (startAxis Horizontal) or column by column (Vertical). The number of columns is fixed
// (FixedColumnCount), follows from a fixed number of rows (FixedRowCount), or is as many as fit
// the width (Flexible). The block of cells is placed by childAlignment; every child is sized to
// the cell.
//
//     {"type": "GridLayoutGroup", "cellSize": [96, 96], "spacing": [8, 8],
//      "constraint": "FixedColumnCount", "constraintCount": 3}
#include <span>

#include "engine/ui/layout_group.h"

namespace engine {

enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

inline std::span<const char* const> EnumNames(GridAxis*) {
    static constexpr const char* names[] = {"Horizontal", "Vertical"};
    return names;
}
inline std::span<const char* const> EnumNames(GridConstraint*) {
    static constexpr const char* names[] = {"Flexible", "FixedColumnCount", "FixedRowCount"};
    return names;
}

class GridLayoutGroup final : public LayoutGroup {
    QUILLO_COMPONENT(GridLayoutGroup)
public:
    void Fields(Binder& b) override;
    void Arrange(RectTransform& self) override;
    glm::vec2 PreferredSize(const RectTransform& self) const override;

    // [Units: canvas units]
    glm::vec2 CellSize() const { return _cellSize; }
    void SetCellSize(glm::vec2 size) { _cellSize = size; }
    glm::vec2 Spacing() const { return _spacing; }
    void SetSpacing(glm::vec2 spacing) { _spacing = spacing; }
    GridAxis StartAxis() const { return _startAxis; }
    void SetStartAxis(GridAxis axis) { _startAxis = axis; }
    GridConstraint Constraint() const { return _constraint; }
    // [Limit: >= 1]
    int ConstraintCount() const { return _constraintCount; }
    void SetConstraint(GridConstraint constraint, int count);

private:
    // Columns and rows for `count` children in a rectangle whose inner size is `inner`.
    glm::ivec2 Shape(std::size_t count, glm::vec2 inner) const;

    glm::vec2 _cellSize{100.0f};
    glm::vec2 _spacing{0.0f};
    GridAxis _startAxis = GridAxis::Horizontal;
    GridConstraint _constraint = GridConstraint::Flexible;
    int _constraintCount = 2;
};

}  // namespace engine
