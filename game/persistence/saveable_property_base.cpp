/*
 * Chooses between reading a stored entry and calling LoadDefaultValue, testing for the tag or key
 * first so the type-specific loaders run only when there is something to read.
 */
#include "game/persistence/saveable_property_base.h"

#include "engine/platform/key_value_store.h"
#include "engine/platform/save_file.h"

bool SaveablePropertyBase::Exists(const engine::SaveFile& reader) const {
    return reader.Has(_path);
}

void SaveablePropertyBase::Load(const engine::SaveFile& reader) {
    if (reader.Has(_path)) {
        InternalLoad(reader);
    } else {
        LoadDefaultValue();
    }
}

void SaveablePropertyBase::Load(const engine::KeyValueStore& store) {
    if (store.HasKey(_path)) {
        InternalLoadPref(store);
    } else {
        LoadDefaultValue();
    }
}
