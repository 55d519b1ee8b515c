#pragma once
// ReferenceVisitor: walks a type's Fields() and hands every asset and object reference to a
// callback (no data is read or written). Copying and instantiation use it to re-point the object
// references of a copy and to pair the references of a source and its copy.
//
//     std::vector<engine::ObjectRefBase*> refs;
//     engine::ReferenceVisitor::Collect(component, nullptr, &refs);
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/binder.h"

namespace engine {

class ReferenceVisitor final : public Binder {
public:
    using AssetFn = std::function<void(AssetRefBase&)>;
    using ObjectFn = std::function<void(ObjectRefBase&)>;

    ReferenceVisitor(AssetFn onAsset, ObjectFn onObject)
        : Binder(Mode::Visit), _onAsset(std::move(onAsset)), _onObject(std::move(onObject)) {}

    // Appends the references of `v` (anything with Fields(Binder&)) in field order; either list
    // may be null.
    template <typename T>
    static void Collect(T& v, std::vector<AssetRefBase*>* assets, std::vector<ObjectRefBase*>* objects) {
        ReferenceVisitor visitor(
            [assets](AssetRefBase& r) {
                if (assets) assets->push_back(&r);
            },
            [objects](ObjectRefBase& r) {
                if (objects) objects->push_back(&r);
            });
        v.Fields(visitor);
    }

    void Value(const char*, bool&) override {}
    void Value(const char*, int&) override {}
    void Value(const char*, std::int64_t&) override {}
    void Value(const char*, float&) override {}
    void Value(const char*, double&) override {}
    void Value(const char*, std::string&) override {}
    void Value(const char*, glm::vec2&) override {}
    void Value(const char*, glm::vec3&) override {}
    void Value(const char*, glm::vec4&) override {}
    void Value(const char*, glm::quat&) override {}
    void Enum(const char*, int&, std::span<const char* const>) override {}
    void Asset(const char*, AssetRefBase& ref) override {
        if (_onAsset) _onAsset(ref);
    }
    void Reference(const char*, ObjectRefBase& ref) override {
        if (_onObject) _onObject(ref);
    }

    bool BeginObject(const char*) override { return true; }
    void EndObject() override {}
    bool BeginArray(const char*, std::size_t&) override { return true; }
    void BeginElement(std::size_t) override {}
    void EndElement() override {}
    void EndArray() override {}

private:
    AssetFn _onAsset;
    ObjectFn _onObject;
};

}  // namespace engine
