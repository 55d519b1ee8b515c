#include "engine/nav/nav_mesh_agent.h"

#include <algorithm>
#include <cmath>

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>
#include <glm/geometric.hpp>

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_world.h"

namespace engine {

namespace {

// Corners closer than this to the agent count as reached. [Units: m]
constexpr float kReachedCorner = 0.01f;
// Steps after which the corners of a path are looked for again however straight the walk.
constexpr int kCornerRefreshSteps = 8;
// Within this of its next corner (or two steps), the agent looks past the corner. [Units: m]
constexpr float kLookPastCorner = 0.5f;
// A link's start closer than this (or than one step) starts the traversal. [Units: m]
constexpr float kLinkReach = 0.05f;

// Plans share one buffer: the engine is single-threaded and a plan copies it into the corridor.
dtPolyRef gPlanPolys[NavMeshWorld::kMaxPathPolys];

void ToFloats(const glm::vec3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
glm::vec3 ToVec(const float* f) {
    return {f[0], f[1], f[2]};
}
float Dist2D(const glm::vec3& a, const glm::vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}
float NonNegative(float v) {
    return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f;
}

}  // namespace

struct NavMeshAgent::Runtime {
    dtPathCorridor corridor;
    bool placed = false;
    std::uint32_t worldVersion = 0;
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 desired{0.0f};

    bool hasPath = false;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    glm::vec3 destination{0.0f};  // as requested (planned again after a rebuild or a warp)

    float corners[kSteerCorners * 3] = {};
    unsigned char cornerFlags[kSteerCorners] = {};
    dtPolyRef cornerRefs[kSteerCorners] = {};
    int cornerCount = 0;
    float remaining = 0.0f;
    float tail = 0.0f;  // from the first corner to the end of the path
    int cornerAge = 0;  // steps since the corners were computed

    bool onLink = false;
    bool linkStarted = false;  // reached the link's start, heading for its end
    glm::vec3 linkStart{0.0f}, linkEnd{0.0f};
    std::uint32_t linkId = 0;

    glm::vec3 lastWritten{0.0f};  // transform position the agent wrote last

    Runtime() { corridor.init(NavMeshWorld::kMaxPathPolys); }
};

NavMeshAgent::NavMeshAgent() : _rt(std::make_unique<Runtime>()) {
    SetUpdatePhases(UpdatePhase::FixedUpdate);
}

NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::Fields(Binder& b) {
    b("speed", _speed);
    b("acceleration", _acceleration);
    b("angularSpeed", _angularSpeed);
    b("radius", _radius);
    b("height", _height);
    b("stoppingDistance", _stoppingDistance);
    b("autoBraking", _autoBraking);
    b("autoTraverseOffMeshLink", _autoTraverseOffMeshLink);
    b("areaMask", _areaMask);
    b("updatePosition", _updatePosition);
    b("updateRotation", _updateRotation);
    b("autoStep", _autoStep);
    b.RequireRange("speed", _speed, 0.0f, 1e4f);
    b.RequireRange("acceleration", _acceleration, 0.0f, 1e6f);
    b.RequireRange("angularSpeed", _angularSpeed, 0.0f, 1e6f);
    b.RequireRange("radius", _radius, 0.001f, 100.0f);
    b.RequireRange("height", _height, 0.001f, 100.0f);
    b.RequireRange("stoppingDistance", _stoppingDistance, 0.0f, 1e4f);
}

void NavMeshAgent::SetSpeed(float v) {
    _speed = NonNegative(v);
}
void NavMeshAgent::SetAcceleration(float v) {
    _acceleration = NonNegative(v);
}
void NavMeshAgent::SetAngularSpeed(float v) {
    _angularSpeed = NonNegative(v);
}
void NavMeshAgent::SetRadius(float v) {
    _radius = std::max(NonNegative(v), 0.001f);
}
void NavMeshAgent::SetHeight(float v) {
    _height = std::max(NonNegative(v), 0.001f);
}
void NavMeshAgent::SetStoppingDistance(float v) {
    _stoppingDistance = NonNegative(v);
    ComputeCorners();
}
void NavMeshAgent::SetUpdatePosition(bool on) {
    if (on && !_updatePosition && transform()) _rt->lastWritten = transform()->Position();
    _updatePosition = on;
}

NavMeshWorld& NavMeshAgent::World() const {
    return NavMesh::World();
}
NavMeshAgent::Runtime& NavMeshAgent::Rt() {
    return *_rt;
}

glm::vec3 NavMeshAgent::Extents() const {
    const float h = std::max(_radius * 2.0f, 0.5f);
    return {h, _height, h};
}

// ---- placement ----

void NavMeshAgent::Attach(const glm::vec3& position) {
    Runtime& r = *_rt;
    NavMeshWorld& w = World();
    r.worldVersion = w.Version();
    r.onLink = false;
    glm::vec3 nearest;
    const std::uint32_t ref = w.FindNearestPoly(position, Extents(), _areaMask, &nearest);
    r.worldVersion = w.Version();  // the lookup may have built pending tiles
    if (!ref) {
        r.placed = false;
        r.position = position;
        return;
    }
    float p[3];
    ToFloats(nearest, p);
    r.corridor.reset(ref, p);
    r.placed = true;
    r.position = nearest;
}

void NavMeshAgent::ClearPath() {
    Runtime& r = *_rt;
    r.hasPath = false;
    r.status = NavMeshPathStatus::PathInvalid;
    r.cornerCount = 0;
    r.remaining = 0.0f;
    if (r.placed) {
        float p[3];
        ToFloats(r.position, p);
        r.corridor.reset(r.corridor.getFirstPoly(), r.onLink ? r.corridor.getPos() : p);
    }
}

bool NavMeshAgent::Plan(const glm::vec3& target) {
    Runtime& r = *_rt;
    NavMeshWorld& w = World();
    dtNavMeshQuery* q = w.DetourQuery();
    glm::vec3 end;
    const std::uint32_t endRef = q ? w.FindNearestPoly(target, Extents(), _areaMask, &end) : 0;
    const dtPolyRef startRef = r.corridor.getFirstPoly();
    if (!r.placed || !endRef || !startRef) {
        ClearPath();
        return false;
    }
    const dtQueryFilter* filter = w.DetourFilter(_areaMask);
    float e[3];
    ToFloats(end, e);
    int count = 0;
    const dtStatus st = q->findPath(startRef, endRef, r.corridor.getPos(), e, filter, gPlanPolys, &count,
                                    NavMeshWorld::kMaxPathPolys);
    if (dtStatusFailed(st) || count == 0) {
        ClearPath();
        return false;
    }
    const bool partial = (st & DT_PARTIAL_RESULT) != 0 || gPlanPolys[count - 1] != endRef;
    if (partial) {
        float onLast[3];
        if (dtStatusSucceed(q->closestPointOnPoly(gPlanPolys[count - 1], e, onLast, nullptr)))
            dtVcopy(e, onLast);
    }
    r.corridor.setCorridor(e, gPlanPolys, count);
    r.hasPath = true;
    r.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    r.destination = target;
    ComputeCorners();
    return true;
}

// Re-attaches after the mesh changed: the agent's polygon (or path) may have been rebuilt.
void NavMeshAgent::Refresh() {
    if (!IsActiveAndEnabled()) return;
    Runtime& r = *_rt;
    NavMeshWorld& w = World();
    w.Flush();
    if (r.worldVersion == w.Version()) return;
    r.worldVersion = w.Version();
    if (r.onLink) {
        // The traversal finishes where the corridor already is (the link's end).
        if (w.IsValidPolyRef(r.corridor.getFirstPoly())) return;
        r.onLink = false;
        r.position = r.linkEnd;
    }
    const bool hadPath = r.hasPath;
    bool pathValid = r.placed && w.IsValidPolyRef(r.corridor.getFirstPoly());
    if (pathValid && hadPath) {
        const dtPolyRef* path = r.corridor.getPath();
        for (int i = 0; i < r.corridor.getPathCount() && pathValid; ++i)
            pathValid = w.IsValidPolyRef(path[i]);
        if (pathValid) return;
    } else if (pathValid) {
        return;
    }
    Attach(r.position);
    if (r.placed && hadPath) {
        Plan(r.destination);
    } else {
        ClearPath();
    }
}

// The next corners of the path from the agent's position, and the remaining distance.
void NavMeshAgent::ComputeCorners() {
    Runtime& r = *_rt;
    r.cornerCount = 0;
    r.remaining = 0.0f;
    if (!r.placed || !r.hasPath) return;
    NavMeshWorld& w = World();
    dtNavMeshQuery* q = w.DetourQuery();
    if (!q) return;
    int n = 0;
    q->findStraightPath(r.corridor.getPos(), r.corridor.getTarget(), r.corridor.getPath(),
                        r.corridor.getPathCount(), r.corners, r.cornerFlags, r.cornerRefs, &n, kSteerCorners,
                        0);
    // Drop corners already reached (the first is the start itself), but never a link's start or
    // the end.
    int first = 0;
    const glm::vec3 from = r.onLink ? r.linkEnd : r.position;
    while (first < n &&
           !(r.cornerFlags[first] & (DT_STRAIGHTPATH_END | DT_STRAIGHTPATH_OFFMESH_CONNECTION)) &&
           Dist2D(ToVec(&r.corners[first * 3]), from) < kReachedCorner)
        ++first;
    if (first > 0) {
        for (int i = first; i < n; ++i) {
            dtVcopy(&r.corners[(i - first) * 3], &r.corners[i * 3]);
            r.cornerFlags[i - first] = r.cornerFlags[i];
            r.cornerRefs[i - first] = r.cornerRefs[i];
        }
        n -= first;
    }
    r.cornerCount = n;
    float remaining = 0.0f;
    if (r.onLink)
        remaining = r.linkStarted
                        ? glm::distance(r.position, r.linkEnd)
                        : glm::distance(r.position, r.linkStart) + glm::distance(r.linkStart, r.linkEnd);
    glm::vec3 prev = from;
    for (int i = 0; i < n; ++i) {
        const glm::vec3 c = ToVec(&r.corners[i * 3]);
        remaining += glm::distance(prev, c);
        prev = c;
    }
    if (n == 0 || !(r.cornerFlags[n - 1] & DT_STRAIGHTPATH_END))
        remaining += glm::distance(prev, ToVec(r.corridor.getTarget()));
    r.remaining = remaining;
    r.tail = n > 0 && !r.onLink ? remaining - glm::distance(from, ToVec(r.corners)) : 0.0f;
    r.cornerAge = 0;
}

void NavMeshAgent::WriteTransform() {
    Runtime& r = *_rt;
    if (!_updatePosition || !transform()) return;
    transform()->SetPosition(r.position);
    r.lastWritten = r.position;
}

// ---- lifecycle ----

void NavMeshAgent::OnEnable() {
    Runtime& r = *_rt;
    r.velocity = r.desired = glm::vec3(0.0f);
    r.hasPath = false;
    r.status = NavMeshPathStatus::PathInvalid;
    const glm::vec3 p = transform()->Position();
    r.lastWritten = p;
    Attach(p);
    ComputeCorners();
}

void NavMeshAgent::OnDisable() {
    Runtime& r = *_rt;
    r.placed = false;
    r.onLink = false;
    r.hasPath = false;
    r.status = NavMeshPathStatus::PathInvalid;
    r.cornerCount = 0;
    r.remaining = 0.0f;
    r.velocity = r.desired = glm::vec3(0.0f);
}

void NavMeshAgent::FixedUpdate() {
    if (_autoStep) Step(Time::Delta());
}

// ---- paths ----

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    Refresh();
    if (!_rt->placed) {
        ClearPath();
        return false;
    }
    return Plan(target);
}

glm::vec3 NavMeshAgent::Destination() const {
    return _rt->hasPath ? ToVec(_rt->corridor.getTarget()) : _rt->position;
}
bool NavMeshAgent::HasPath() const {
    return _rt->hasPath;
}
NavMeshPathStatus NavMeshAgent::PathStatus() const {
    return _rt->status;
}
void NavMeshAgent::ResetPath() {
    ClearPath();
    _rt->desired = glm::vec3(0.0f);
}
float NavMeshAgent::RemainingDistance() const {
    return _rt->hasPath ? _rt->remaining : 0.0f;
}

glm::vec3 NavMeshAgent::SteeringTarget() const {
    const Runtime& r = *_rt;
    if (r.onLink) return r.linkEnd;
    return r.cornerCount > 0 ? ToVec(r.corners) : r.position;
}

bool NavMeshAgent::CalculatePath(const glm::vec3& target, NavMeshPath& path) {
    Refresh();
    if (!_rt->placed) {
        path.ClearCorners();
        return false;
    }
    return World().CalculatePath(_rt->position, target, path, _areaMask);
}

// ---- state ----

glm::vec3 NavMeshAgent::NextPosition() const {
    return _rt->position;
}

void NavMeshAgent::SetNextPosition(const glm::vec3& position) {
    Refresh();
    Runtime& r = *_rt;
    if (!r.placed || r.onLink) return;
    NavMeshWorld& w = World();
    dtNavMeshQuery* q = w.DetourQuery();
    float p[3];
    ToFloats(position, p);
    if (q && r.corridor.movePosition(p, q, w.DetourFilter(_areaMask)))
        r.position = ToVec(r.corridor.getPos());
    ComputeCorners();
}

glm::vec3 NavMeshAgent::Velocity() const {
    return _rt->velocity;
}
glm::vec3 NavMeshAgent::DesiredVelocity() const {
    return _rt->desired;
}

bool NavMeshAgent::IsOnNavMesh() {
    if (!IsActiveAndEnabled()) return false;
    Refresh();
    return _rt->placed;
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    Runtime& r = *_rt;
    if (!IsActiveAndEnabled()) {
        // Not on any mesh while inactive: the transform keeps the place, where the agent attaches
        // when it is enabled.
        glm::vec3 nearest;
        const bool found = World().FindNearestPoly(position, Extents(), _areaMask, &nearest) != 0;
        r.position = found ? nearest : position;
        if (transform()) transform()->SetPosition(r.position);
        return found;
    }
    World().Flush();
    const bool hadPath = r.hasPath;
    Attach(position);
    r.velocity = r.desired = glm::vec3(0.0f);
    if (r.placed && hadPath) {
        Plan(r.destination);
    } else {
        ClearPath();
    }
    WriteTransform();
    return r.placed;
}

// ---- links ----

bool NavMeshAgent::IsOnOffMeshLink() const {
    return _rt->onLink;
}

OffMeshLinkData NavMeshAgent::CurrentOffMeshLinkData() const {
    OffMeshLinkData d;
    if (!_rt->onLink) return d;
    d.startPos = _rt->linkStart;
    d.endPos = _rt->linkEnd;
    d.linkId = _rt->linkId;
    d.valid = true;
    return d;
}

void NavMeshAgent::CompleteOffMeshLink() {
    Runtime& r = *_rt;
    if (!r.onLink) return;
    r.onLink = false;
    r.position = r.linkEnd;
    r.velocity = glm::vec3(0.0f);
    ComputeCorners();
    WriteTransform();
}

// The off-mesh link among the next polygons of the path whose start is within `reach`, or 0.
std::uint32_t NavMeshAgent::LinkWithin(float reach) {
    Runtime& r = *_rt;
    if (r.cornerCount > 0 && (r.cornerFlags[0] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) &&
        Dist2D(r.position, ToVec(r.corners)) <= reach)
        return r.cornerRefs[0];
    // Standing on the start itself, the corner list merges the link into its first point: look
    // at the path instead.
    const dtNavMesh* mesh = World().DetourMesh();
    const dtPolyRef* path = r.corridor.getPath();
    const int n = std::min(r.corridor.getPathCount(), 4);
    for (int i = 1; i < n; ++i) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        if (dtStatusFailed(mesh->getTileAndPolyByRef(path[i], &tile, &poly))) return 0;
        if (poly->getType() != DT_POLYTYPE_OFFMESH_CONNECTION) continue;
        float start[3], end[3];
        if (dtStatusFailed(mesh->getOffMeshConnectionPolyEndPoints(path[i - 1], path[i], start, end)))
            return 0;
        return Dist2D(r.position, ToVec(start)) <= reach ? path[i] : 0;
    }
    return 0;
}

void NavMeshAgent::StartLink(std::uint32_t offMeshRef) {
    Runtime& r = *_rt;
    NavMeshWorld& w = World();
    dtNavMeshQuery* q = w.DetourQuery();
    dtPolyRef refs[2];
    float start[3], end[3];
    if (!q || !r.corridor.moveOverOffmeshConnection(offMeshRef, refs, start, end, q)) {
        Plan(r.destination);
        return;
    }
    r.onLink = true;
    r.linkStarted = false;
    r.linkStart = ToVec(start);
    r.linkEnd = ToVec(end);
    const dtOffMeshConnection* con = w.DetourMesh()->getOffMeshConnectionByRef(offMeshRef);
    r.linkId = con ? con->userId : 0;
}

// ---- stepping ----

void NavMeshAgent::Step(float dt) {
    if (!(dt > 0.0f) || !IsActiveAndEnabled()) return;
    Runtime& r = *_rt;
    Refresh();

    // A transform moved by someone else takes the agent with it.
    if (_updatePosition && !r.onLink && transform()) {
        const glm::vec3 p = transform()->Position();
        if (glm::distance(p, r.lastWritten) > 1e-4f) {
            r.lastWritten = p;
            const bool hadPath = r.hasPath;
            Attach(p);
            if (r.placed && hadPath) {
                Plan(r.destination);
            } else {
                ClearPath();
            }
        }
    }
    if (!r.placed) {
        r.velocity = r.desired = glm::vec3(0.0f);
        return;
    }
    NavMeshWorld& w = World();
    dtNavMeshQuery* q = w.DetourQuery();
    const dtQueryFilter* filter = w.DetourFilter(_areaMask);

    // A link that starts within this step's reach is entered now.
    if (!r.onLink && r.hasPath && !_isStopped && w.LinkCount() > 0) {
        if (const std::uint32_t link = LinkWithin(std::max(kLinkReach, _speed * dt))) StartLink(link);
    }

    if (r.onLink) {
        if (_autoTraverseOffMeshLink) {
            // Straight to the link's start (when not quite there), then on to its end.
            const glm::vec3 before = r.position;
            float budget = _speed * dt;
            const float toStart = glm::distance(r.position, r.linkStart);
            if (!r.linkStarted) {
                if (toStart <= budget) {
                    budget -= toStart;
                    r.position = r.linkStart;
                    r.linkStarted = true;
                } else {
                    r.position = math::MoveTowards(r.position, r.linkStart, budget);
                    budget = 0.0f;
                }
            }
            if (r.linkStarted) r.position = math::MoveTowards(r.position, r.linkEnd, budget);
            r.desired = math::SafeNormalize((r.linkStarted ? r.linkEnd : r.linkStart) - before) * _speed;
            r.velocity = (r.position - before) / dt;
            if (r.linkStarted && glm::distance(r.position, r.linkEnd) < 1e-4f) {
                r.position = r.linkEnd;
                r.onLink = false;
            }
        } else {
            r.velocity = r.desired = glm::vec3(0.0f);
        }
        ComputeCorners();
        WriteTransform();
        return;
    }

    // Near a corner, look past it: the corridor is shortened to whatever is in straight sight of
    // the corner after it. This also frees the corridor where it passes through a point shared by
    // several polygons (a tile corner), which it cannot advance over by moving alone.
    if (r.hasPath && r.cornerCount >= 2 && q &&
        !(r.cornerFlags[0] & (DT_STRAIGHTPATH_END | DT_STRAIGHTPATH_OFFMESH_CONNECTION)) &&
        Dist2D(r.position, ToVec(r.corners)) < std::max(kLookPastCorner, 2.0f * _speed * dt)) {
        r.corridor.optimizePathVisibility(&r.corners[3], std::max(_radius * 30.0f, 5.0f), q, filter);
        ComputeCorners();
    }

    // Steering toward the next corner.
    r.desired = glm::vec3(0.0f);
    float maxMove = -1.0f;  // < 0: no limit
    if (r.hasPath && !_isStopped && r.cornerCount > 0) {
        const float toStop = r.remaining - _stoppingDistance;
        if (toStop > 0.0f) {
            const glm::vec3 corner = ToVec(r.corners);
            float speed = _speed;
            const bool endAhead = (r.cornerFlags[r.cornerCount - 1] & DT_STRAIGHTPATH_END) != 0;
            if (_autoBraking && endAhead) speed = std::min(speed, std::sqrt(2.0f * _acceleration * toStop));
            r.desired = math::SafeNormalize(corner - r.position) * speed;
            // Neither the end of the path, the stopping point nor a link's start is overshot.
            if (r.cornerFlags[0] & DT_STRAIGHTPATH_OFFMESH_CONNECTION)
                maxMove = glm::distance(r.position, corner);
            else if (r.cornerCount == 1 && endAhead)
                maxMove = toStop;
        } else {
            maxMove = 0.0f;
        }
    }
    r.velocity = math::MoveTowards(r.velocity, r.desired, _acceleration * dt);
    glm::vec3 move = r.velocity * dt;
    const float len = glm::length(move);
    if (maxMove >= 0.0f && len > maxMove) move *= maxMove / len;
    bool straight = true;  // the agent went where it aimed, along its corridor
    if (glm::length(move) > 1e-6f && q) {
        const glm::vec3 before = r.position;
        float target[3];
        ToFloats(r.position + move, target);
        const int polysBefore = r.corridor.getPathCount();
        if (r.corridor.movePosition(target, q, filter)) r.position = ToVec(r.corridor.getPos());
        // Walking on along a path only ever drops polygons from its front; a path that grew went
        // around something (say, through a point where tiles meet): search it again locally.
        if (r.corridor.getPathCount() > polysBefore) {
            r.corridor.optimizePathTopology(q, filter);
            straight = false;
        }
        straight = straight && Dist2D(r.position, ToVec(target)) < 1e-3f;
        r.velocity = (r.position - before) / dt;
    } else if (maxMove == 0.0f) {
        r.velocity = glm::vec3(0.0f);
    }
    // Walking straight at the first corner leaves the corners ahead as they were: only the
    // distance to it changes. They are looked for again near a corner, after a move that was
    // deflected, and every kCornerRefreshSteps steps.
    if (straight && r.hasPath && r.cornerCount > 0 && ++r.cornerAge < kCornerRefreshSteps &&
        Dist2D(r.position, ToVec(r.corners)) >= std::max(kLookPastCorner, 2.0f * _speed * dt)) {
        r.remaining = glm::distance(r.position, ToVec(r.corners)) + r.tail;
    } else {
        ComputeCorners();
    }

    if (_updateRotation && transform()) {
        const glm::vec3 flat(r.velocity.x, 0.0f, r.velocity.z);
        if (glm::length(flat) > 1e-3f) {
            const glm::quat goal = math::LookRotation(flat);
            transform()->SetRotation(math::RotateTowards(transform()->Rotation(), goal, _angularSpeed * dt));
        }
    }
    WriteTransform();
}

}  // namespace engine
