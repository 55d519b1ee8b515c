#pragma once
// NavMeshPath: the corners of a planned path and how complete it is.
//
// The corner list has a fixed capacity (kMaxCorners), reserved once, so planning into an existing
// path never allocates. The first corner is the start point, the last the end point.
#include <span>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

enum class NavMeshPathStatus {
    PathComplete,  // reaches the destination
    PathPartial,   // the destination cannot be reached: ends at the nearest reachable point
    PathInvalid,   // no path (start or destination off the mesh, or no mesh)
};

class NavMeshPath {
public:
    static constexpr int kMaxCorners = 128;

    NavMeshPath() { _corners.reserve(kMaxCorners); }

    std::span<const glm::vec3> Corners() const { return _corners; }
    NavMeshPathStatus Status() const { return _status; }
    // Sum of the lengths of the segments between corners. [Units: m]
    float Length() const;
    void ClearCorners() {
        _corners.clear();
        _status = NavMeshPathStatus::PathInvalid;
    }

private:
    friend class NavMeshWorld;
    std::vector<glm::vec3> _corners;
    NavMeshPathStatus _status = NavMeshPathStatus::PathInvalid;
};

}  // namespace engine
