#pragma once
// ObjectRef<T>: an authored reference to an object or component inside the same template or
// hierarchy. Content writes it as a path relative to the template's root:
//     "#"                    the root object
//     "#Model/Hips/Hand_R"   a descendant, by direct-child names
//     "#Model/Hips:Collider" a component on it, by TypeName() (when T alone is ambiguous)
// T is GameObject, Transform or a Component type; without ":Type" the first component of type T on
// the named object is taken. Instantiation resolves the path on the copy; copying a live object
// remaps a target inside the copied hierarchy to its counterpart in the copy (targets outside stay).
#include <string>
#include <type_traits>
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace engine {

struct ObjectRefBase {
    std::string path;             // authored path ("#..."), empty = none
    Handle<Object> target;        // the live target once resolved
    // Picks the target of the reference's type on a game object (null when it has none).
    Object* (*select)(GameObject& object) = nullptr;
    // True when `o` is acceptable as a target (of the reference's type).
    bool (*accepts)(Object* o) = nullptr;
    const char* typeName = "";    // for messages
};

template <typename T>
class ObjectRef {
    static_assert(std::is_base_of_v<Object, T>);
public:
    using IsObjectRef = void;
    using TargetType = T;

    ObjectRef() {
        _base.select = [](GameObject& go) -> Object* {
            if constexpr (std::is_same_v<T, GameObject>) return &go;
            else if constexpr (std::is_same_v<T, Transform>) return go.transform();
            else return go.GetComponent<T>();
        };
        _base.accepts = [](Object* o) { return dynamic_cast<T*>(o) != nullptr; };
        if constexpr (requires { T::StaticTypeName(); }) _base.typeName = T::StaticTypeName().data();
        else if constexpr (std::is_same_v<T, GameObject>) _base.typeName = "GameObject";
        else if constexpr (std::is_same_v<T, Transform>) _base.typeName = "Transform";
    }
    ObjectRef(T* target) : ObjectRef() { _base.target = Handle<Object>(target); }

    ObjectRefBase& Base() { return _base; }
    const ObjectRefBase& Base() const { return _base; }

    T* Get() const { return static_cast<T*>(_base.target.Get()); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Set(T* target) { _base.target = Handle<Object>(target); }
    const std::string& Path() const { return _base.path; }

private:
    ObjectRefBase _base;
};

}  // namespace engine
