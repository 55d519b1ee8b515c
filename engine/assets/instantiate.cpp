/*
 * Builds object trees in two passes: first all objects and components, then the references between
 * them, since a reference may point to a part that is built later. FromTemplate walks template
 * nodes and collects each reference with the root its path starts from; FromLive walks a live
 * subtree and keeps a map from original ids to their copies. Both hold a Scene::Construction for
 * the whole build, so no creation callback sees a half-linked copy. The public overloads only
 * choose between the two and pass on the optional pose.
 */
#include "engine/assets/instantiate.h"

#include <unordered_map>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/object_path.h"
#include "engine/assets/reference_visitor.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object_ref.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

// Counts child levels and nested template levels alike. It also ends the recursion for a template
// that contains itself.
constexpr int kMaxDepth = 64;

// An object reference of a copied component and the root its path is relative to.
struct PendingRef {
    // Points into a component already owned by its object, so the component's fields must stay in
    // place until the references are resolved.
    ObjectRefBase* ref;
    GameObject* root;
};

GameObject* BuildNode(Scene& scene, const Template::Node& node, Transform* parent, GameObject* authorRoot,
                      std::vector<PendingRef>& refs, int depth);

// Components and children of `node` onto `go`: a nested template's first, then the node's own.
void AddContents(Scene& scene, const Template::Node& node, GameObject* go, GameObject* authorRoot,
                 std::vector<PendingRef>& refs, int depth) {
    // The object itself already exists at this point; beyond the limit it just gets no components
    // or children.
    if (depth > kMaxDepth) {
        Log::Error("Instantiate: templates nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return;
    }
    // The parts of a nested template are relative to its root, which is this object.
    if (const Template* nested = node.nested.Get()) AddContents(scene, nested->Root(), go, go, refs, depth + 1);
    for (const auto& prototype : node.components) {
        auto copy = ComponentRegistry::Copy(*prototype);
        // A component that cannot be copied is left out and the rest of the object is still built.
        if (!copy) continue;
        Component* added = go->AddComponent(std::move(copy));
        if (!added) continue;
        // Visits the added component, not the prototype, so that the shared template is never
        // written to.
        ReferenceVisitor visitor(nullptr, [&](ObjectRefBase& r) { refs.push_back(PendingRef{&r, authorRoot}); });
        added->Fields(visitor);
    }
    for (const Template::Node& child : node.children) BuildNode(scene, child, go->transform(), authorRoot, refs, depth + 1);
}

GameObject* BuildNode(Scene& scene, const Template::Node& node, Transform* parent, GameObject* authorRoot,
                      std::vector<PendingRef>& refs, int depth) {
    GameObject* go = scene.CreateObject(Template::NodeName(node), parent);
    // Only the topmost node arrives without a root and becomes its own. Its children inherit that
    // root, while a nested template's contents get the object they are mounted on, so "#Hand" in a
    // nested template starts at the mount and not at the outer root.
    if (!authorRoot) authorRoot = go;
    go->SetLayer(Template::NodeLayer(node));
    const Template::Node& pose = Template::PoseSource(node);
    go->transform()->SetLocalPositionAndRotation(pose.position, pose.rotation);
    go->transform()->SetLocalScale(pose.scale);
    if (!Template::NodeActive(node)) go->SetActive(false);
    AddContents(scene, node, go, authorRoot, refs, depth);
    return go;
}

GameObject* FromTemplate(Scene& scene, const Template& tmpl, Transform* parent, const glm::vec3* position,
                         const glm::quat* rotation) {
    Scene::Construction batch(scene);  // everything comes alive together, after the references
    std::vector<PendingRef> refs;
    GameObject* root = BuildNode(scene, tmpl.Root(), parent, nullptr, refs, 0);
    // `position` and `rotation` are given together or not at all, so testing one is enough.
    if (position) root->transform()->SetPositionAndRotation(*position, *rotation);
    // An empty path means no reference was authored, and the target is left as copied.
    for (const PendingRef& p : refs)
        if (!p.ref->path.empty()) p.ref->target = Handle<Object>(ObjectPath::Resolve(*p.root, p.ref->path, *p.ref));
    return root;
}

GameObject* CopyNode(Scene& scene, const GameObject& src, Transform* parent,
                     std::unordered_map<ObjectId, Object*>& copies, std::vector<Component*>& components) {
    GameObject* go = scene.CreateObject(src.Name(), parent);
    go->SetLayer(src.Layer());
    const Transform* st = src.transform();
    go->transform()->SetLocalPositionAndRotation(st->LocalPosition(), st->LocalRotation());
    go->transform()->SetLocalScale(st->LocalScale());
    if (!src.ActiveSelf()) go->SetActive(false);
    // The object, its transform and its components are entered separately, because a reference may
    // target any of them.
    copies[src.Id()] = go;
    copies[st->Id()] = go->transform();
    for (std::size_t i = 0; i < src.ComponentCount(); ++i) {
        const Component* c = src.ComponentAt(i);
        // CreateObject has already given the copy its transform, and the pose was copied above.
        if (c == st) continue;
        auto copy = ComponentRegistry::Copy(*c);
        if (!copy) continue;
        if (Component* added = go->AddComponent(std::move(copy))) {
            copies[c->Id()] = added;
            components.push_back(added);
        }
    }
    const std::vector<Transform*> children = st->Children();  // a snapshot
    for (Transform* child : children) CopyNode(scene, *child->gameObject(), go->transform(), copies, components);
    return go;
}

GameObject* FromLive(Scene& scene, const GameObject& original, Transform* parent, const glm::vec3* position,
                     const glm::quat* rotation) {
    Scene::Construction batch(scene);
    std::unordered_map<ObjectId, Object*> copies;
    std::vector<Component*> components;
    // A copy placed inside its own original is built outside first, so it does not copy itself.
    const bool inside = parent && parent->IsChildOf(original.transform());
    GameObject* root = CopyNode(scene, original, inside ? nullptr : parent, copies, components);
    // Attached before the world pose below is applied, so that the requested position is not
    // shifted by the new parent.
    if (inside) root->transform()->SetParent(parent, false);
    if (position) {
        root->transform()->SetPositionAndRotation(*position, *rotation);
    } else if (!parent) {
        // With no parent the local pose is the world pose: an original at (1, 0, 0) under an
        // unrotated, unscaled parent at (10, 0, 0) gives a copy at (11, 0, 0).
        const Transform* st = original.transform();
        root->transform()->SetLocalPositionAndRotation(st->Position(), st->Rotation());
        root->transform()->SetLocalScale(st->LossyScale());
    }
    // A copied component's references still point at the original's targets. Only those found in
    // the map are replaced; empty ones and those leading outside the subtree stay as they are.
    for (Component* c : components) {
        ReferenceVisitor visitor(nullptr, [&](ObjectRefBase& r) {
            Object* target = r.target.Get();
            if (!target) return;
            if (auto it = copies.find(target->Id()); it != copies.end()) r.target = Handle<Object>(it->second);
        });
        c->Fields(visitor);
    }
    return root;
}

}  // namespace

GameObject* Instantiate(Scene& scene, const Template& tmpl, Transform* parent) {
    return FromTemplate(scene, tmpl, parent, nullptr, nullptr);
}

GameObject* Instantiate(Scene& scene, const Template& tmpl, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    return FromTemplate(scene, tmpl, parent, &position, &rotation);
}

GameObject* Instantiate(Scene& scene, const GameObject& original, Transform* parent) {
    return FromLive(scene, original, parent, nullptr, nullptr);
}

GameObject* Instantiate(Scene& scene, const GameObject& original, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent) {
    return FromLive(scene, original, parent, &position, &rotation);
}

}  // namespace engine
