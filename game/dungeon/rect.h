#pragma once
// Rect: an axis-aligned rectangle in the flat plane of a level, (x, y) = min corner.
// Flat coordinates are the (x, z) pair of a 3D point; a rectangle's y is therefore a z extent.
namespace LevelGeneration {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;   // [Limit: >= 0]
    float height = 0.0f;  // [Limit: >= 0]

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }

    // Strict on all four sides: rectangles that only touch do not overlap, and a rectangle of zero
    // width or height overlaps another only where its line lies strictly inside the other's range.
    bool Overlaps(const Rect& b) const {
        return b.xMin() < xMax() && b.xMax() > xMin() && b.yMin() < yMax() && b.yMax() > yMin();
    }

    bool operator==(const Rect&) const = default;
};

}  // namespace LevelGeneration
