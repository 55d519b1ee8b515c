/*
 * Keeps a tree of local poses and works out world poses from it on demand. Setters write local
 * fields, bump a version and mark the subtree dirty; world getters go through UpdateWorld, which
 * recomputes the dirty part of the parent chain and caches it. World-space setters convert into
 * the parent's space and then use the local setters. The same tree carries counts of watched
 * nodes, so a move notification can skip branches without watchers. Re-parenting keeps the sibling
 * lists, counts, dirty flags and the scene's activity state in step.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace engine {

namespace {

// Exact zero is the one divisor replaced, with 0 as the result; a tiny non-zero scale still
// divides and can give very large values.
float SafeDivide(float a, float b) { return b != 0.0f ? a / b : 0.0f; }
glm::vec3 SafeDivide(const glm::vec3& a, const glm::vec3& b) {
    return {SafeDivide(a.x, b.x), SafeDivide(a.y, b.y), SafeDivide(a.z, b.z)};
}

}  // namespace

Transform::~Transform() = default;

void Transform::Fields(Binder& binder) {
    binder("position", _localPosition);
    binder("rotation", _localRotation);
    binder("scale", _localScale);
    // Reading writes the members directly, bypassing the setters, so their follow-up work is
    // repeated here: a unit rotation, a new version and a dirty subtree.
    if (binder.Reading()) {
        _localRotation = glm::normalize(_localRotation);
        BumpVersion();
        MarkDirty();
    }
}

// ---- hierarchy ----

std::vector<Transform*>& Transform::SiblingList() {
    // The answer follows the current _parent, so a caller must finish with the old list before
    // changing _parent. Root nodes share the scene's root list, which makes sibling order work the
    // same for them.
    return _parent ? _parent->_children : gameObject()->Scene()->_roots;
}

void Transform::DetachFromParent() {
    // Must run while _parent still points to the old parent, as must the SiblingList call below.
    // Afterwards the node is in no list until the caller inserts it.
    AddWatchedToAncestors(-static_cast<std::int64_t>(_watchedInSubtree));
    std::vector<Transform*>& list = SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) list.erase(it);
    _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* self = gameObject();
    // Setting the same parent again changes nothing, not even the sibling order.
    if (parent == _parent) return;
    // IsChildOf counts the node itself, so this one test covers both self-parenting and a cycle.
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Transform '" + self->Name() + "': cannot be parented to itself or to one of its descendants");
        return;
    }
    if (parent && parent->gameObject()->Scene() != self->Scene()) {
        Log::Error("Transform '" + self->Name() + "': cannot be parented to an object of another scene");
        return;
    }
    if (self->_dying || (parent && parent->gameObject()->_dying) || (_parent && _parent->gameObject()->_dying)) {
        Log::Error("Transform '" + self->Name() + "': cannot be re-parented while being destroyed");
        return;
    }

    glm::vec3 worldPosition{0.0f}, worldScale{1.0f};
    glm::quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The world pose depends on the old parent chain, so it has to be read before detaching.
    if (worldPositionStays) {
        worldPosition = Position();
        worldRotation = Rotation();
        worldScale = LossyScale();
    }

    DetachFromParent();
    // _parent is set first because both SiblingList and the ancestor counts follow it. The node
    // becomes the last sibling.
    _parent = parent;
    SiblingList().push_back(this);
    AddWatchedToAncestors(_watchedInSubtree);

    if (worldPositionStays) {
        if (parent) {
            _localPosition = parent->InverseTransformPoint(worldPosition);
            _localRotation = glm::normalize(glm::inverse(parent->Rotation()) * worldRotation);
            // A world scale of 2 under a parent with lossy scale 4 gives a local scale of 0.5; a
            // parent axis of scale 0 gives 0.
            _localScale = SafeDivide(worldScale, parent->LossyScale());
        } else {
            _localPosition = worldPosition;
            _localRotation = worldRotation;
            _localScale = worldScale;
        }
    }
    BumpVersion();
    _dirty = false;  // force the walk: this node may have been clean under its old parent
    MarkDirty();

    const bool parentActive = !parent || parent->gameObject()->ActiveInHierarchy();
    // The scene is told only if the effective state flips, for example when an active object moves
    // under an inactive parent. This comes last, so lifecycle handlers see the finished hierarchy
    // and pose.
    if ((self->ActiveSelf() && parentActive) != self->ActiveInHierarchy())
        self->Scene()->OnHierarchyActivityChanged(self);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

// A node counts as its own child here; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}

std::size_t Transform::GetSiblingIndex() const {
    auto& list = const_cast<Transform*>(this)->SiblingList();
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
    std::vector<Transform*>& list = SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The index applies to the list after removal: moving A to 1 in A, B, C gives B, A, C. Larger
    // values are clamped to the end.
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), this);
}

Transform* Transform::Find(std::string_view path) const {
    // An empty path returns this node. At each level the first child with the name is followed,
    // active or not, with no backtracking to a later namesake.
    const Transform* t = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // Rejects a leading or doubled slash.
        if (part.empty()) return nullptr;
        const Transform* next = nullptr;
        for (Transform* c : t->_children)
            if (c->gameObject()->Name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
        if (path.empty()) return nullptr;  // trailing slash
    }
    return const_cast<Transform*>(t);
}

Transform* Transform::FindDescendant(std::string_view name) const {
    // Direct children win over deeper matches, but after that the search is depth-first: a match
    // deep under the first child is returned before a shallower one under the second.
    for (Transform* c : _children)
        if (c->gameObject()->Name() == name) return c;
    for (Transform* c : _children)
        if (Transform* found = c->FindDescendant(name)) return found;
    return nullptr;
}

// ---- watchers ----

void Transform::SetWatcher(TransformWatcher* watcher, int tag) {
    const bool was = _watcher != nullptr, is = watcher != nullptr;
    _watcher = watcher;
    _watchTag = is ? tag : -1;
    // Swapping one watcher for another changes the target and tag but leaves the counts as they
    // are.
    if (was == is) return;
    const std::int64_t delta = is ? 1 : -1;
    _watchedInSubtree = static_cast<std::uint32_t>(_watchedInSubtree + delta);
    AddWatchedToAncestors(delta);
}

// Starts at the parent, so the node's own count is left to the caller. Moving a subtree with 3
// watched nodes takes 3 from each old ancestor and adds 3 to each new one.
void Transform::AddWatchedToAncestors(std::int64_t delta) {
    if (delta == 0) return;
    for (Transform* t = _parent; t; t = t->_parent)
        t->_watchedInSubtree = static_cast<std::uint32_t>(t->_watchedInSubtree + delta);
}

void Transform::NotifyMoved() {
    if (_watcher) _watcher->TransformMoved(_watchTag);
    // The count includes this node, so 1 with an own watcher means there is none below.
    if (_watchedInSubtree == (_watcher ? 1u : 0u)) return;  // nobody watched below
    for (Transform* c : _children)
        if (c->_watchedInSubtree != 0) c->NotifyMoved();
}

// ---- cached world pose ----

void Transform::MarkDirty() {
    if (_dirty) return;  // a dirty node's whole subtree is dirty already
    _dirty = true;
    for (Transform* c : _children) c->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!_dirty) return;
    glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation);
    local = glm::scale(local, _localScale);
    if (_parent) {
        // The parent must be current before its matrix is read. It also keeps a clean node from
        // sitting under a dirty parent, where MarkDirty would stop early and leave this cache
        // stale.
        _parent->UpdateWorld();
        _localToWorld = _parent->_localToWorld * local;
        // Rotation is accumulated apart from the matrix, whose axes also carry scale and possibly
        // shear.
        _worldRotation = glm::normalize(_parent->_worldRotation * _localRotation);
    } else {
        _localToWorld = local;
        _worldRotation = _localRotation;
    }
    _dirty = false;
}

const glm::mat4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return _localToWorld;
}

glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

// ---- local pose ----

void Transform::SetLocalPosition(const glm::vec3& p) {
    _localPosition = p;
    BumpVersion();
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    _localRotation = glm::normalize(q);
    BumpVersion();
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    _localScale = s;
    BumpVersion();
    MarkDirty();
}

// Sets both parts with one version bump and one dirty walk.
void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    _localPosition = p;
    _localRotation = glm::normalize(q);
    BumpVersion();
    MarkDirty();
}

glm::vec3 Transform::LocalEulerAngles() const { return math::ToEuler(_localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(math::FromEuler(degrees)); }

// ---- world pose ----

glm::vec3 Transform::Position() const {
    UpdateWorld();
    return glm::vec3(_localToWorld[3]);
}

glm::quat Transform::Rotation() const {
    UpdateWorld();
    return _worldRotation;
}

void Transform::SetPosition(const glm::vec3& p) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const glm::quat& q) {
    // Removes the parent's rotation from the left: under a parent turned 30 degrees, a world turn
    // of 90 about the same axis is stored as 60.
    SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    if (_parent)
        SetLocalPositionAndRotation(_parent->InverseTransformPoint(p), glm::inverse(_parent->Rotation()) * q);
    else
        SetLocalPositionAndRotation(p, q);
}

glm::vec3 Transform::EulerAngles() const { return math::ToEuler(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(math::FromEuler(degrees)); }

glm::vec3 Transform::LossyScale() const {
    UpdateWorld();
    // Taking the world rotation out leaves scale on the diagonal; shear from rotated children
    // under uneven scale is dropped. A parent scale of (2, 1, 1) over a child turned 90 degrees
    // about Z gives (1, 2, 1).
    const glm::mat3 m = glm::mat3_cast(glm::inverse(_worldRotation)) * glm::mat3(_localToWorld);
    return {m[0][0], m[1][1], m[2][2]};
}

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1.0f, 0.0f, 0.0f); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0.0f, 1.0f, 0.0f); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1.0f));
}

// Undoes one level at a time (parent first), so a zero scale gives 0 instead of NaN.
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    const glm::vec3 inParent = _parent ? _parent->InverseTransformPoint(p) : p;
    // Reverses translation, rotation and scale in that order. For an unrotated root at x = 10 with
    // scale 2, world x = 14 becomes (14 - 10) / 2 = 2.
    return SafeDivide(glm::inverse(_localRotation) * (inParent - _localPosition), _localScale);
}

// Applies rotation alone, so length is kept whatever the scale; TransformVector includes scale.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }

glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    // With w = 0 the translation column has no effect.
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(v, 0.0f));
}

glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
    const glm::vec3 inParent = _parent ? _parent->InverseTransformVector(v) : v;
    return SafeDivide(glm::inverse(_localRotation) * inParent, _localScale);
}

// ---- changes ----

void Transform::Translate(const glm::vec3& delta, Space space) {
    // Self space turns the delta but does not scale it: 1 unit forward is 1 world unit even on an
    // object scaled by 5.
    SetPosition(Position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat r = math::FromEuler(eulerDegrees);
    // Multiplying on the right turns about the node's own axes, on the left about the world axes.
    if (space == Space::Self)
        SetLocalRotation(_localRotation * r);
    else
        SetRotation(r * Rotation());
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
    const float length = glm::length(axis);
    // Written as a negation so that a NaN length is refused along with a zero axis.
    if (!(length > 0.0f)) return;
    const glm::quat r = glm::angleAxis(degrees * math::kDeg2Rad, axis / length);
    if (space == Space::Self)
        SetLocalRotation(_localRotation * r);
    else
        SetRotation(r * Rotation());
}

void Transform::LookAt(const glm::vec3& point, const glm::vec3& worldUp) {
    const glm::vec3 direction = point - Position();
    // Compares squared length, so targets within about 1e-6 units give no usable direction and the
    // rotation stays unchanged.
    if (!(glm::dot(direction, direction) > 1e-12f)) return;
    SetRotation(math::LookRotation(direction, worldUp));
}

void Transform::LookAt(const Transform& target, const glm::vec3& worldUp) { LookAt(target.Position(), worldUp); }

}  // namespace engine
