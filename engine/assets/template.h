#pragma once
// Template: an authored object hierarchy, loaded once (as a data asset) and copied into scenes by
// Instantiate (engine/assets/instantiate.h).
//
// A template file is one object node:
//     {
//       "name": "Knight",                 (default: the file's name without ".json")
//       "layer": 6,                       [Limit: 0..31] default 0
//       "active": true,
//       "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//       "components": [{"type": "Character", "_weaponHolder": "#Model/Hips/Hand_R"}, ...],
//       "children": [{"name": "Model", ...}, ...]
//     }
// Rotations are Euler degrees. A component is {"type": name, "enabled": bool, ...its Fields}
// (see component_registry.h). Children default to the name "GameObject".
//
// References to the template's own parts (ObjectRef fields) are paths from the template's root:
// "#" is the root, "#Model/Hips/Hand_R" a descendant by direct-child names, and a ":TypeName"
// suffix ("#Model:Collider") picks a component by type name when the field's type alone is not
// enough. They are checked when the template loads and resolved on every copy. The targets of
// authored events (engine/core/authored_event.h) are such references too; their listeners are
// checked against the template once it has loaded (engine/assets/event_check.h).
//
// A node may nest another template: {"template": "templates/sword.json", "name": ..., ...}. The
// node is then a copy of that template's root: its components and children come first, followed
// by the node's own; "name", "layer", "active" and "transform" replace the nested root's values
// where the node gives them. References inside the nested template stay relative to its root;
// the outer template may reach into it by path. A template may not nest itself.
//
// Loading reads every component into an unattached prototype, so a bad type name or field is
// reported with its JSON pointer at load time and instantiation never parses JSON. Prototypes are
// never awake: their constructors should do no more than set defaults.
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/binder.h"
#include "engine/core/component.h"

namespace engine {

class AssetDatabase;
class JsonReader;

class Template {
public:
    struct Node {
        std::string name;  // empty: inherited from a nested template, else "GameObject"
        int layer = -1;    // -1: inherited from a nested template, else 0
        int active = -1;   // -1: inherited from a nested template, else 1
        bool hasTransform = false;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        AssetRef<Template> nested;
        std::vector<std::unique_ptr<Component>> components;  // prototypes, never attached
        std::vector<Node> children;
    };

    Template();
    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    const Node& Root() const { return _root; }
    // The root's name (after inheritance from a nested template).
    const std::string& Name() const;
    // Content path the template was loaded from.
    const std::string& Path() const { return _path; }

    // A node's values after inheritance from the templates it nests.
    static const std::string& NodeName(const Node& node);
    static int NodeLayer(const Node& node);
    static bool NodeActive(const Node& node);
    // The node whose transform values apply to `node` (itself, or a nested template's root).
    static const Node& PoseSource(const Node& node);

    // Asset database hooks: read the node tree, then check references and nesting once every
    // referenced asset is loaded.
    void ReadContent(JsonReader& reader);
    void Validate(Binder& binder);

private:
    struct PendingRef {
        std::string path;
        std::string pointer;
        const ObjectRefBase* ref;
    };
    struct PendingEvent {
        const AuthoredEventBase* event;
        std::string pointer;
    };

    void ReadNode(JsonReader& reader, Node& node);

    Node _root;
    std::string _path;
    std::vector<PendingRef> _refs;  // object references to check in Validate
    std::vector<PendingEvent> _events;  // authored events to check in Validate
};

// Registers Template for the "templates" folder of `db`.
void RegisterTemplateTypes(AssetDatabase& db);

}  // namespace engine
