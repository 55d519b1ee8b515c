#pragma once
// RawImage: a texture drawn over its rectangle as it is — a picture file, or a render texture that
// a second camera draws every frame (the 3D hero line-up of the home menu).
//
//     {"type": "RawImage", "texture": "render:hero_preview", "uvRect": [0, 0, 1, 1], "color": [1, 1, 1, 1]}
//
//  - "texture": a PNG in the content folder ("textures/portrait.png"), or "render:NAME", the
//    render texture of the camera whose "targetTexture" it is (engine/render/render_texture.h);
//    empty draws nothing.
//  - "uvRect" [x, y, width, height]: the part of the texture shown, in texture fractions with y up
//    (0 = the bottom row); [0, 0, 1, 1] is the whole picture. A width or height below 0 mirrors it.
//  - The colour (Graphic) tints it; CanvasGroup alphas fade it. The texture is stretched over the
//    rectangle: give the rectangle the texture's aspect to keep its proportions.
#include <string>

#include <glm/vec4.hpp>

#include "engine/ui/graphic.h"

namespace engine {

class RawImage final : public Graphic {
    QUILLO_COMPONENT(RawImage)
public:
    void Fields(Binder& b) override;

    const std::string& Texture() const { return _texture; }
    void SetTexture(std::string texture) {
        if (texture != _texture) { _texture = std::move(texture); Changed(); }
    }
    // [x, y, width, height] in texture fractions.
    const glm::vec4& UvRect() const { return _uvRect; }
    void SetUvRect(const glm::vec4& rect) { _uvRect = rect; Changed(); }

private:
    std::string _texture;
    glm::vec4 _uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine
