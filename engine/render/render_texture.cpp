/*
 * Accepts a name only when the prefix is followed by at least one character, all from the allowed
 * ASCII set: "render:" fails, "render:ui/hero-1" passes.
 */
#include "engine/render/render_texture.h"

namespace engine {

bool IsRenderTextureName(std::string_view name) {
    if (!name.starts_with(kRenderTexturePrefix)) return false;
    name.remove_prefix(kRenderTexturePrefix.size());
    if (name.empty()) return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.' || c == '/';
        if (!ok) return false;
    }
    return true;
}

}  // namespace engine
