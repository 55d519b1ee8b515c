#pragma once
// SaveablePropertyBase: one value the game keeps between runs, with the name (`Path`) it is stored
// under. The same property can write itself to and read itself from three stores:
//  1. the save file (engine::SaveFile): the tag `Path`;
//  2. the key-value store of the settings (engine::KeyValueStore): the key `Path` (scalars only);
//  3. the JSON document of the cloud copy (JsonableData): entries keyed `Path`.
//
// A tag or key that is absent is no error: Load keeps the current value (LoadDefaultValue, which
// no property overrides, leaves it alone). A JSON entry that is absent gives the empty value of
// its kind (0, false, "", an empty array).
#include <string>
#include <utility>

namespace engine {
class KeyValueStore;
class SaveFile;
}  // namespace engine
class JsonableData;

class SaveablePropertyBase {
public:
    explicit SaveablePropertyBase(std::string path) : _path(std::move(path)) {}
    virtual ~SaveablePropertyBase() = default;

    const std::string& Path() const { return _path; }
    void SetPath(std::string path) { _path = std::move(path); }

    // Whether `reader` holds the tag `Path`.
    bool Exists(const engine::SaveFile& reader) const;
    void Save(engine::SaveFile& writer) { InternalSave(writer); }
    void Save(engine::KeyValueStore& store) { InternalSavePref(store); }
    // Reads the value when the tag is there; otherwise LoadDefaultValue().
    void Load(const engine::SaveFile& reader);
    // Reads the value when the key is there; otherwise LoadDefaultValue().
    void Load(const engine::KeyValueStore& store);

    // Writes the value under the tag `Path` of an open writer.
    virtual void InternalSave(engine::SaveFile& writer) { (void)writer; }
    // Writes the value to the key-value store under `Path`.
    virtual void InternalSavePref(engine::KeyValueStore& store) { (void)store; }
    // Reads the value from the tag `Path` of an open reader.
    virtual void InternalLoad(const engine::SaveFile& reader) { (void)reader; }
    // Reads the value from the key-value store under `Path`.
    virtual void InternalLoadPref(const engine::KeyValueStore& store) { (void)store; }
    // Called when the store has no entry for `Path`; keeps the value as it is.
    virtual void LoadDefaultValue() {}
    // Appends the value to the document under `Path`.
    virtual void AddToJsonable(JsonableData& jsonable) const { (void)jsonable; }
    // Sets the value from the document's entry for `Path` (the empty value when there is none).
    virtual void FromJsonable(const JsonableData& jsonable) { (void)jsonable; }
    // Whether the document holds an entry for `Path` of this property's kind (a cloud copy that
    // lacks an entry leaves the property alone).
    virtual bool InJsonable(const JsonableData& jsonable) const {
        (void)jsonable;
        return true;
    }

protected:
    std::string _path;
};
