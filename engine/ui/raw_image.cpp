/*
 * Adds the texture name and the shown part of the texture to the fields bound by Graphic.
 */
#include "engine/ui/raw_image.h"

#include "engine/render/render_texture.h"

namespace engine {

void RawImage::Fields(Binder& b) {
    Graphic::Fields(b);
    b("texture", _texture);
    // Tested only while reading; an empty name passes.
    if (b.Reading() && !_texture.empty() && !_texture.ends_with(".png") && !IsRenderTextureName(_texture))
        b.Problem("texture", "'" + _texture + "' is neither a .png file nor a render texture (\"render:NAME\")");
    b("uvRect", _uvRect);
}

}  // namespace engine
