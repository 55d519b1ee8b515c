/*
 * Reads a JSON object node into a tree of nodes with component prototypes, and works out a node's
 * name, layer, active flag and pose across nested templates. Loading takes two steps: ReadContent
 * fills the tree and queues the object references and events it met, then Validate checks the
 * queues and empties them. Validate must come after the nested templates are loaded, because it
 * follows their references to look for cycles. The inheritance getters walk from a node to the
 * root of the template it nests until a value is found.
 */
#include "engine/assets/template.h"

#include <filesystem>
#include <string_view>

#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/event_check.h"
#include "engine/assets/json_binder.h"
#include "engine/assets/object_path.h"
#include "engine/core/object_ref.h"

namespace engine {

Template::Template() = default;
Template::~Template() = default;

const std::string& Template::Name() const { return NodeName(_root); }

// Nesting is checked for cycles when a template loads; the depth limits only guard the walks
// made before that check.
const std::string& Template::NodeName(const Node& node) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string kDefault = "GameObject";
    const Node* n = &node;
    for (int depth = 0; depth < 64; ++depth) {
        if (!n->name.empty()) return n->name;
        const Template* nested = n->nested.Get();
        if (!nested) break;
        n = &nested->_root;
    }
    return kDefault;
}

int Template::NodeLayer(const Node& node) {
    const Node* n = &node;
    for (int depth = 0; depth < 64; ++depth) {
        // A node at -1 that nests a template whose root has layer 6 gives 6.
        if (n->layer >= 0) return n->layer;
        const Template* nested = n->nested.Get();
        if (!nested) break;
        n = &nested->_root;
    }
    return 0;
}

bool Template::NodeActive(const Node& node) {
    const Node* n = &node;
    for (int depth = 0; depth < 64; ++depth) {
        if (n->active >= 0) return n->active != 0;
        const Template* nested = n->nested.Get();
        if (!nested) break;
        n = &nested->_root;
    }
    return true;
}

const Template::Node& Template::PoseSource(const Node& node) {
    const Node* n = &node;
    for (int depth = 0; depth < 64; ++depth) {
        if (n->hasTransform) return *n;
        const Template* nested = n->nested.Get();
        if (!nested) break;
        n = &nested->_root;
    }
    // No node on the chain has a transform, so the node's own pose fields still hold their
    // defaults, the identity pose.
    return node;
}

void Template::ReadNode(JsonReader& r, Node& node) {
    r("name", node.name);
    // An absent key leaves -1, which means inherit. A present key makes the value the node's own:
    // 40 is reported and becomes 0, not the nested layer.
    if (r.Has("layer")) {
        node.layer = 0;
        r("layer", node.layer);
        r.RequireRange("layer", node.layer, 0, 31);
        if (node.layer < 0 || node.layer > 31) node.layer = 0;
    }
    if (r.Has("active")) {
        bool active = true;
        r("active", active);
        node.active = active ? 1 : 0;
    }
    if (r.BeginObject("transform")) {
        node.hasTransform = true;
        r("position", node.position);
        r("rotation", node.rotation);
        r("scale", node.scale);
        r.EndObject();
    }
    r("template", node.nested);

    std::size_t count = 0;
    if (r.BeginArray("components", count)) {
        for (std::size_t i = 0; i < count; ++i) {
            r.BeginElement(i);
            if (auto c = ComponentRegistry::Read(r, nullptr)) node.components.push_back(std::move(c));
            r.EndElement();
        }
        r.EndArray();
    }
    if (r.BeginArray("children", count)) {
        // Sized once, before the recursion: the reader keeps the addresses of the asset references
        // inside these nodes, and growing the vector step by step would move them.
        node.children.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            r.BeginElement(i);
            // An element that is not an object leaves a default node, so child indices still match
            // the JSON array and the pointers FindCycle builds.
            if (r.BeginObject(nullptr)) {
                ReadNode(r, node.children[i]);
                r.EndObject();
            }
            r.EndElement();
        }
        r.EndArray();
    }
}

void Template::ReadContent(JsonReader& reader) {
    _path = reader.File();
    if (!reader.BeginRoot()) return;
    ReadNode(reader, _root);
    reader.EndRoot();
    // "templates/pillar.json" gives "pillar". A root that nests a template keeps its empty name,
    // so that NodeName goes on to the nested root.
    if (_root.name.empty() && _root.nested.Empty()) _root.name = std::filesystem::path(_path).stem().string();
    for (const ObjectRefUse& use : reader.ObjectRefs()) _refs.push_back(PendingRef{use.ref->path, use.pointer, use.ref});
    for (const EventUse& use : reader.EventUses()) _events.push_back(PendingEvent{use.event, use.pointer});
}

namespace {

// True when `from` nests `target` (directly or through other templates).
bool Nests(const Template::Node& node, const Template* target, int depth) {
    // Depth counts template hops, not child levels. The cap also ends the walk when it enters a
    // loop that does not contain `target`.
    if (depth > 64) return true;  // deeper than any sane nesting: treat as a cycle
    if (const Template* nested = node.nested.Get()) {
        if (nested == target || Nests(nested->Root(), target, depth + 1)) return true;
    }
    for (const Template::Node& child : node.children)
        if (Nests(child, target, depth)) return true;
    return false;
}

// Finds the nested-template node of `node`'s tree that leads back to `self`, with its pointer.
bool FindCycle(const Template::Node& node, const Template* self, const std::string& pointer, std::string& at) {
    if (const Template* nested = node.nested.Get()) {
        if (nested == self || Nests(nested->Root(), self, 1)) {
            // For a second child of the root that leads back to `self`, this gives
            // "/children/1/template".
            at = pointer + "/template";
            return true;
        }
    }
    for (std::size_t i = 0; i < node.children.size(); ++i)
        if (FindCycle(node.children[i], self, pointer + "/children/" + std::to_string(i), at)) return true;
    return false;
}

}  // namespace

void Template::Validate(Binder& binder) {
    auto* reader = dynamic_cast<JsonReader*>(&binder);
    std::string at;
    // Runs first, so that the path and event checks below see a template without cycles.
    if (FindCycle(_root, this, "", at)) {
        if (reader) reader->Report(at, "a template cannot nest itself");
        _refs.clear();
        _events.clear();
        return;
    }
    for (const PendingRef& ref : _refs) {
        std::string problem;
        if (!ObjectPath::Check(*this, ref.path, *ref.ref, problem) && reader) reader->Report(ref.pointer, problem);
    }
    if (reader)
        for (const PendingEvent& e : _events) CheckEventListeners(*e.event, e.pointer, this, *reader);
    _refs.clear();
    _events.clear();
}

void RegisterTemplateTypes(AssetDatabase& db) { db.RegisterType<Template>("templates"); }

}  // namespace engine
