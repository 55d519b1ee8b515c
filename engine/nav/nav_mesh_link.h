#pragma once
// NavMeshLink: an authored off-mesh link (a jump, a gap, a ladder) between two points given in the
// object's local space. It is part of the mesh while the component is active and enabled; agents
// plan over it and traverse it (see NavMeshAgent). Each end attaches to the mesh within `radius`.
// UpdateLink() applies a moved transform or changed values.
//
// Authored fields: "startPoint", "endPoint", "radius", "bidirectional", "area".
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/nav/nav_area.h"

namespace engine {

class NavMeshLink final : public Component {
    QUILLO_COMPONENT(NavMeshLink)

public:
    NavMeshLink() = default;
    ~NavMeshLink() override;
    void Fields(Binder& b) override;

    const glm::vec3& StartPoint() const { return _startPoint; }  // [Units: local units]
    void SetStartPoint(const glm::vec3& p) { _startPoint = p; }
    const glm::vec3& EndPoint() const { return _endPoint; }  // [Units: local units]
    void SetEndPoint(const glm::vec3& p) { _endPoint = p; }
    float Radius() const { return _radius; }  // [Units: m] [Limit: > 0]
    void SetRadius(float r) { _radius = r; }
    bool Bidirectional() const { return _bidirectional; }
    void SetBidirectional(bool on) { _bidirectional = on; }
    int Area() const { return _area; }  // [Limit: 0..NavArea::kCount-1]
    void SetArea(int area) { _area = area; }

    // Puts the link in again at the current transform and values.
    void UpdateLink();
    // The link's id in the mesh (what NavMeshAgent::CurrentOffMeshLinkData reports); 0 while out.
    std::uint32_t LinkId() const { return _link; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Withdraw();

    glm::vec3 _startPoint{0.0f, 0.0f, -2.5f};
    glm::vec3 _endPoint{0.0f, 0.0f, 2.5f};
    float _radius = 1.0f;
    bool _bidirectional = true;
    int _area = NavArea::kWalkable;
    std::uint32_t _link = 0;
};

}  // namespace engine
