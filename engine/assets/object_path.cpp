/*
 * Turns the textual paths of object references into targets, once against an authored template and
 * once against a live hierarchy. Check and Resolve both start with Parse, which splits off the
 * type name, then go down by child name and look for a fitting component on the object they reach.
 * Check walks template nodes, taking a nested template's parts before the node's own, and explains
 * a failure in `problem`; Resolve works on GameObjects and answers a failure with null.
 */
#include "engine/assets/object_path.h"

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/object_ref.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

// The first child named `name` in the order a copy gets them: a nested template's children first.
const Template::Node* FindChild(const Template::Node& node, std::string_view name, int depth = 0) {
    // Depth grows by one per nested template, so a chain of templates that loops ends in null
    // instead of endless recursion.
    if (depth > 64) return nullptr;
    if (const Template* nested = node.nested.Get())
        if (const Template::Node* c = FindChild(nested->Root(), name, depth + 1)) return c;
    for (const Template::Node& child : node.children)
        if (Template::NodeName(child) == name) return &child;
    return nullptr;
}

// Whether any component of `node` (a nested template's first) satisfies `accept`.
template <typename Fn>
bool AnyComponent(const Template::Node& node, Fn&& accept, int depth = 0) {
    if (depth > 64) return false;
    if (const Template* nested = node.nested.Get())
        if (AnyComponent(nested->Root(), accept, depth + 1)) return true;
    for (const auto& c : node.components)
        if (accept(*c)) return true;
    return false;
}

}  // namespace

// Both results are views into `path`, so its characters must outlive them. On failure neither is
// written.
bool ObjectPath::Parse(std::string_view path, std::string_view& objectPath, std::string_view& typeName,
                       std::string& problem) {
    if (path.empty() || path[0] != '#') {
        problem = "object paths start with '#' (the template's root): \"" + std::string(path) + "\"";
        return false;
    }
    std::string_view rest = path.substr(1);
    typeName = {};
    // The last colon splits off the type: "#Model/Hips:Collider" gives "Model/Hips" and
    // "Collider", while "#:Collider" leaves the object part empty, which means the root.
    if (const auto colon = rest.rfind(':'); colon != std::string_view::npos) {
        typeName = rest.substr(colon + 1);
        rest = rest.substr(0, colon);
    }
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    objectPath = rest;
    return true;
}

bool ObjectPath::Check(const Template& tmpl, std::string_view path, const ObjectRefBase& ref, std::string& problem) {
    // An empty path passes before Parse can reject it; Resolve has no such case and returns null
    // for it.
    if (path.empty()) return true;
    std::string_view objectPath, typeName;
    if (!Parse(path, objectPath, typeName, problem)) return false;
    const Template::Node* node = &tmpl.Root();
    std::string_view rest = objectPath;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        // Doubled or trailing slashes give empty parts, so "#A//B" walks A, then B.
        if (part.empty()) continue;
        node = FindChild(*node, part);
        if (!node) {
            problem = "no object \"#" + std::string(objectPath) + "\" in this template";
            return false;
        }
    }
    const std::string_view wanted = ref.typeName ? std::string_view(ref.typeName) : std::string_view{};
    // These two types are not searched for among the prototypes: without a suffix, reaching the
    // node is enough.
    if (typeName.empty() && (wanted == "GameObject" || wanted == "Transform")) return true;
    const bool found = AnyComponent(*node, [&](const Component& c) {
        // `accepts` takes a non-const pointer, but the prototypes are reached through const nodes.
        return (typeName.empty() || c.TypeName() == typeName) && (!ref.accepts || ref.accepts(const_cast<Component*>(&c)));
    });
    if (!found) {
        const std::string where = "\"#" + std::string(objectPath) + "\"";
        const std::string type = wanted.empty() ? "component" : std::string(wanted);
        problem = typeName.empty() ? "no " + type + " on " + where
                                   : "no component \"" + std::string(typeName) + "\" (a " + type + ") on " + where;
        return false;
    }
    return true;
}

Object* ObjectPath::Resolve(GameObject& root, std::string_view path, const ObjectRefBase& ref) {
    std::string_view objectPath, typeName;
    std::string problem;
    if (!Parse(path, objectPath, typeName, problem)) return nullptr;
    Transform* t = objectPath.empty() ? root.transform() : root.transform()->Find(objectPath);
    if (!t) return nullptr;
    GameObject& go = *t->gameObject();
    // Without a suffix the reference chooses its own target through `select`; with one, the first
    // component that matches the name and passes `accepts` wins.
    if (typeName.empty()) return ref.select ? ref.select(go) : nullptr;
    for (std::size_t i = 0; i < go.ComponentCount(); ++i) {
        Component* c = go.ComponentAt(i);
        if (c->TypeName() == typeName && (!ref.accepts || ref.accepts(c))) return c;
    }
    return nullptr;
}

}  // namespace engine
