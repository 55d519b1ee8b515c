#pragma once
// TextureNames: short ids for texture files named by content path ("textures/stone.png"), so a
// frame's draw lists carry an integer instead of a string. Ids are never reused; 0 is "none".
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

using TextureId = std::uint32_t;

class TextureNames {
public:
    // The id of `path` (made on first use). Empty path: 0.
    static TextureId Intern(std::string_view path);
    // The path of `id` ("" for 0 or an unknown id).
    static const std::string& Path(TextureId id);
};

}  // namespace engine
