#pragma once
// Transform: position, rotation and scale of a GameObject, and its place in the hierarchy.
//
// Frame: y up, forward +z, right +x. A yaw of +90 degrees maps (x, y, z) to (z, y, -x).
// Euler angles are degrees applied about z, then x, then y (see engine/core/math.h).
// Local values are relative to the parent; world values are derived and cached (each node keeps its
// local-to-world matrix and a dirty flag; a change marks the node and its subtree dirty, so
// repeated reads are cheap).
// Units: positions in world units, rotations as unit quaternions, scale as factors.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {

enum class Space { Self, World };

// A system that mirrors world poses (the physics world) watches the transforms it mirrors, so that
// it looks only at those that moved instead of checking every one.
class TransformWatcher {
public:
    // The world pose of the transform watched with `tag` may have changed: its own pose, scale or
    // parent, or one of an ancestor's. Called once per change, so maybe many times per frame.
    virtual void TransformMoved(int tag) = 0;

protected:
    ~TransformWatcher() = default;
};

class Transform final : public Component {
public:
    std::string_view TypeName() const override { return "Transform"; }
    // Binds the local pose: "position", "rotation" (Euler degrees), "scale".
    void Fields(Binder& binder) override;

    // ---- hierarchy ----
    Transform* Parent() const { return _parent; }
    // Re-parents (null = scene root). `worldPositionStays` keeps the world pose (local values are
    // recomputed); otherwise the local values are kept and the world pose follows the new parent.
    // Refused (with an error line) when `parent` is this transform, one of its descendants, or in
    // another scene. The object's active-in-hierarchy state follows the new parent.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root();
    std::size_t ChildCount() const { return _children.size(); }
    Transform* GetChild(std::size_t index) const { return _children[index]; }
    const std::vector<Transform*>& Children() const { return _children; }
    // Makes room for `count` children in all, so that parenting up to that many later allocates
    // nothing (for holders that take short-lived children, such as pooled effects).
    void ReserveChildren(std::size_t count) { _children.reserve(count); }
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too

    // Index among the parent's children (or among the scene's roots).
    std::size_t GetSiblingIndex() const;
    // Moves it to `index` (clamped to the last place).
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(static_cast<std::size_t>(-1)); }

    // A descendant by a path of direct-child names ("A/B/C"), or null. Empty path: this transform.
    Transform* Find(std::string_view path) const;
    // A descendant named `name`: first every direct child, then each child's subtree in child order
    // (the same rule at every level). Null if there is none.
    Transform* FindDescendant(std::string_view name) const;

    // ---- local pose ----
    const glm::vec3& LocalPosition() const { return _localPosition; }
    const glm::quat& LocalRotation() const { return _localRotation; }
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);  // normalised on the way in
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 LocalEulerAngles() const;          // degrees, each in [0, 360)
    void SetLocalEulerAngles(const glm::vec3& degrees);
    void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    // ---- world pose ----
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
    glm::vec3 EulerAngles() const;               // degrees, each in [0, 360)
    void SetEulerAngles(const glm::vec3& degrees);
    // World scale as seen along the object's own axes (signs kept); exact without shear.
    glm::vec3 LossyScale() const;

    glm::vec3 Forward() const;  // world +z of the object
    glm::vec3 Right() const;    // world +x
    glm::vec3 Up() const;       // world +y

    const glm::mat4& LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;

    // Local point → world point (scale, rotation, position).
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    // Directions: rotation only (length kept).
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    // Vectors: rotation and scale, no position.
    glm::vec3 TransformVector(const glm::vec3& v) const;
    glm::vec3 InverseTransformVector(const glm::vec3& v) const;

    // ---- changes ----
    void Translate(const glm::vec3& delta, Space space = Space::Self);
    // Rotates by Euler degrees: in Self space about its own axes (multiplies on the right), in World
    // space about the world axes (multiplies on the left).
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
    // Turns forward toward `point` with up as close to `worldUp` as possible; robust when the
    // direction is parallel to `worldUp`; does nothing when `point` is the current position.
    void LookAt(const glm::vec3& point, const glm::vec3& worldUp = glm::vec3(0.0f, 1.0f, 0.0f));
    void LookAt(const Transform& target, const glm::vec3& worldUp = glm::vec3(0.0f, 1.0f, 0.0f));

    // Counts every change of the local pose or the parent of this transform (not of ancestors).
    // Cheap change detection for caches.
    std::uint32_t Version() const { return _version; }
    // Counts every pose, scale or parent change of any transform in the process: systems that
    // mirror transforms (physics) skip their per-object check when it has not moved.
    static std::uint64_t GlobalVersion() { return s_globalVersion; }

    // One watcher per transform (null: none), told with `tag` whenever the world pose may have
    // changed. A change walks only the branches that hold a watched transform. The watcher stops
    // watching before it goes.
    void SetWatcher(TransformWatcher* watcher, int tag);
    TransformWatcher* Watcher() const { return _watcher; }
    int WatchTag() const { return _watchTag; }

    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform() override;

private:
    friend class GameObject;
    friend class engine::Scene;
    Transform() = default;

    void MarkDirty();
    void UpdateWorld() const;
    void DetachFromParent();  // no activation changes, no world fix-up
    std::vector<Transform*>& SiblingList();

    Transform* _parent = nullptr;
    std::vector<Transform*> _children;

    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    std::uint32_t _version = 0;
    static inline std::uint64_t s_globalVersion = 0;
    void BumpVersion() {
        ++_version;
        ++s_globalVersion;
        if (_watchedInSubtree != 0) NotifyMoved();
    }
    void NotifyMoved();
    // Adds `delta` to the watched counts of the ancestors (not of this transform).
    void AddWatchedToAncestors(std::int64_t delta);

    TransformWatcher* _watcher = nullptr;
    int _watchTag = -1;
    std::uint32_t _watchedInSubtree = 0;  // watched transforms in the subtree, this one included

    mutable glm::mat4 _localToWorld{1.0f};
    mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool _dirty = true;
};

}  // namespace engine
