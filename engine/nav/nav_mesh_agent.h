#pragma once
// NavMeshAgent: walks its object (or only a simulated position) along paths on the level's
// navigation mesh (NavMesh::World()).
//
// Position. The agent keeps its own position on the mesh, NextPosition(). With UpdatePosition()
// (default on) every step writes it to the transform, and a transform moved by someone else is
// taken over (like a Warp). With it off the agent only plans: the object moves itself and reads
// NextPosition() / DesiredVelocity(), and calls Warp when the two drift apart.
//   The agent attaches to the mesh when it is enabled (at its transform's position), when warped,
// and again whenever the mesh is rebuilt under it; IsOnNavMesh() says whether it stands on it.
//
// Paths. SetDestination plans at once (PathPending() is always false) and returns whether a path
// exists: false when the agent is off the mesh or the destination has no mesh near it, and then the
// agent HAS NO PATH (HasPath() false, PathStatus() PathInvalid): a failed request never leaves an
// old path looking valid. A destination that cannot be reached gives a partial path (true,
// PathPartial) to the nearest reachable point. The path is kept after arrival (RemainingDistance()
// near 0) until ResetPath or a new destination. A rebuilt mesh under the path plans it again.
//
// Steering, each step: toward the next corner at Speed(), changing velocity by at most
// Acceleration() per second; with AutoBraking() the speed falls off so that the agent stops at
// StoppingDistance() from the end. IsStopped() keeps the path but brakes to a halt (a new
// destination does not clear it). With UpdateRotation() the object turns toward its velocity at
// AngularSpeed(). RemainingDistance() is measured along the path corners; it is exact within the
// next kSteerCorners corners and beyond them counts the rest as a straight line.
//
// Off-mesh links: the agent reaches the link's start, then (AutoTraverseOffMeshLink, default on)
// moves straight to its end at Speed(); IsOnOffMeshLink() is true meanwhile. With auto traversal
// off it waits at the start until CompleteOffMeshLink().
//
// Stepping: in the loop's physics step (FixedUpdate) unless SetAutoStep(false); then the owner
// calls Step(dt) itself. A step allocates nothing.
//
// Authored fields: "speed", "acceleration", "angularSpeed", "radius", "height", "stoppingDistance",
// "autoBraking", "autoTraverseOffMeshLink", "areaMask", "updatePosition", "updateRotation",
// "autoStep".
#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/nav/nav_area.h"
#include "engine/nav/nav_mesh_path.h"

namespace engine {

class NavMeshWorld;

struct OffMeshLinkData {
    glm::vec3 startPos{0.0f};
    glm::vec3 endPos{0.0f};
    // The link's id (NavMeshWorld::AddLink, NavMeshLink::LinkId()); 0 when not on a link.
    std::uint32_t linkId = 0;
    bool valid = false;
};

class NavMeshAgent final : public Component {
    QUILLO_COMPONENT(NavMeshAgent)

public:
    static constexpr int kSteerCorners = 8;

    NavMeshAgent();
    ~NavMeshAgent() override;
    void Fields(Binder& b) override;

    // ---- settings ----
    float Speed() const { return _speed; }                        // [Units: m/s] default 3.5
    void SetSpeed(float v);                                       // [Limit: >= 0]
    float Acceleration() const { return _acceleration; }          // [Units: m/s^2] default 8
    void SetAcceleration(float v);                                // [Limit: >= 0]
    float AngularSpeed() const { return _angularSpeed; }          // [Units: degrees/s] default 120
    void SetAngularSpeed(float v);                                // [Limit: >= 0]
    float Radius() const { return _radius; }                      // [Units: m] default 0.5
    void SetRadius(float v);                                      // [Limit: > 0]
    float Height() const { return _height; }                      // [Units: m] default 2
    void SetHeight(float v);                                      // [Limit: > 0]
    float StoppingDistance() const { return _stoppingDistance; }  // [Units: m] default 0
    void SetStoppingDistance(float v);                            // [Limit: >= 0]
    bool AutoBraking() const { return _autoBraking; }
    void SetAutoBraking(bool on) { _autoBraking = on; }
    bool AutoTraverseOffMeshLink() const { return _autoTraverseOffMeshLink; }
    void SetAutoTraverseOffMeshLink(bool on) { _autoTraverseOffMeshLink = on; }
    // Areas the agent may use (bit i = NavArea i). Applies from the next plan.
    int AreaMask() const { return _areaMask; }
    void SetAreaMask(int mask) { _areaMask = mask; }
    bool UpdatePosition() const { return _updatePosition; }
    void SetUpdatePosition(bool on);
    bool UpdateRotation() const { return _updateRotation; }
    void SetUpdateRotation(bool on) { _updateRotation = on; }
    bool IsStopped() const { return _isStopped; }
    void SetIsStopped(bool stopped) { _isStopped = stopped; }
    bool AutoStep() const { return _autoStep; }
    void SetAutoStep(bool on) { _autoStep = on; }

    // ---- paths ----
    bool SetDestination(const glm::vec3& target);
    // End of the current path (the destination put on the mesh, or the nearest reachable point).
    glm::vec3 Destination() const;
    bool HasPath() const;
    bool PathPending() const { return false; }
    NavMeshPathStatus PathStatus() const;
    void ResetPath();
    // Along the path from NextPosition() to its end; 0 without a path. [Units: m]
    float RemainingDistance() const;
    // The corner the agent heads for (NextPosition() without a path).
    glm::vec3 SteeringTarget() const;
    // Plans from the agent's position to `target` into `path` without following it.
    bool CalculatePath(const glm::vec3& target, NavMeshPath& path);

    // ---- state ----
    glm::vec3 NextPosition() const;
    // Moves the simulated position toward `position` along the mesh surface (walls stop it).
    void SetNextPosition(const glm::vec3& position);
    glm::vec3 Velocity() const;         // [Units: m/s]
    glm::vec3 DesiredVelocity() const;  // [Units: m/s]
    // On the mesh now (re-attaches first when the mesh was rebuilt).
    bool IsOnNavMesh();
    // Puts the agent on the mesh at `position` (the nearest point within a box of 2 radii by one
    // height around it); a held destination is planned again from there. False when there is no
    // mesh there: the agent is then off the mesh, at `position`, without a path. With
    // UpdatePosition() the transform moves too. An agent that is not active and enabled moves its
    // transform to the point (it attaches there when enabled) and returns whether mesh is there.
    bool Warp(const glm::vec3& position);
    // One step of `dt` seconds (called by FixedUpdate unless AutoStep() is off). Does nothing while
    // the component is not active and enabled. [Units: s] [Limit: > 0]
    void Step(float dt);

    // ---- off-mesh links ----
    bool IsOnOffMeshLink() const;
    OffMeshLinkData CurrentOffMeshLinkData() const;
    // Ends the traversal of the current link at once (at its end).
    void CompleteOffMeshLink();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    struct Runtime;
    NavMeshWorld& World() const;
    Runtime& Rt();
    void Attach(const glm::vec3& position);
    bool Plan(const glm::vec3& target);
    void ClearPath();
    void Refresh();
    void ComputeCorners();
    void WriteTransform();
    void StartLink(std::uint32_t offMeshRef);
    std::uint32_t LinkWithin(float reach);
    glm::vec3 Extents() const;

    float _speed = 3.5f;
    float _acceleration = 8.0f;
    float _angularSpeed = 120.0f;
    float _radius = 0.5f;
    float _height = 2.0f;
    float _stoppingDistance = 0.0f;
    bool _autoBraking = true;
    bool _autoTraverseOffMeshLink = true;
    int _areaMask = NavArea::kAllAreas;
    bool _updatePosition = true;
    bool _updateRotation = true;
    bool _isStopped = false;
    bool _autoStep = true;

    std::unique_ptr<Runtime> _rt;  // run-time state (never copied)
};

}  // namespace engine
