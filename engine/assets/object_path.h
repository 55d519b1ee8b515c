#pragma once
// ObjectPath: the paths that object references use inside a template or copied hierarchy.
//
//     "#"                    the root
//     "#Model/Hips/Hand_R"   a descendant, by direct-child names (the first child of that name)
//     "#Model/Hips:Collider" a component on that object, by its TypeName()
// Without a ":TypeName" suffix the reference's own type picks the target on the named object
// (the object itself, its Transform, or its first component of that type).
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Object;
class Template;
struct ObjectRefBase;

class ObjectPath {
public:
    // Splits `path` into the object part ("Model/Hips", empty for the root) and the type name
    // (empty when there is no suffix). False (with `problem`) for a path without the leading '#'.
    static bool Parse(std::string_view path, std::string_view& objectPath, std::string_view& typeName,
                      std::string& problem);
    // Checks that `path` names a part of `tmpl` that `ref` can point to.
    static bool Check(const Template& tmpl, std::string_view path, const ObjectRefBase& ref, std::string& problem);
    // The target of `path` below the live `root` for `ref`, or null.
    static Object* Resolve(GameObject& root, std::string_view path, const ObjectRefBase& ref);
};

}  // namespace engine
