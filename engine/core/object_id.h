#pragma once
// ObjectId: the stable identity of a live object (GameObject, Transform or any Component).
// Ids are 64-bit, start at 1 and are never reused within the process, so they are safe keys for
// registries and caches that outlive the objects they name. 0 means "no object".
#include <cstdint>

namespace engine {

using ObjectId = std::uint64_t;

inline constexpr ObjectId kNoObjectId = 0;

}  // namespace engine
