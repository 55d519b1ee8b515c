#pragma once
// ScreenDrawList: what the screen overlay (the interface canvas) draws over the world in one
// frame, in pixels with the origin at the bottom-left corner (x right, y up). Items are drawn in
// the order they were added, alpha-blended, clipped to the innermost pushed clip rectangle.
//
// The renderer clears the list each frame and hands it to every overlay provider
// (Renderer::AddOverlayProvider) after the world was collected.
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/sprite_stream.h"

namespace engine {

class Font;

class ScreenDrawList {
public:
    void Clear();

    // A filled rectangle.
    void DrawRect(const ScreenRect& rect, const glm::vec4& color);
    // A texture (content path of a PNG) over `rect`, tinted; `uv` is (u0, v0, u1, v1) with v up
    // (0 = bottom row of the image).
    void DrawImage(const ScreenRect& rect, std::string_view texture, const glm::vec4& color,
                   const glm::vec4& uv = {0.0f, 0.0f, 1.0f, 1.0f});
    // Any four-cornered shape (corners in order around it, pixels), with a texture coordinate per
    // corner (v up); an empty `texture` draws the plain colour. Radial fills and rotated sprites.
    void DrawQuad(const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4], const glm::vec4& color,
                  std::string_view texture = {});
    // Text from the left end of the first baseline at `origin`, `pixelSize` pixels per em (null
    // font: the default font; nothing when there is none).
    void DrawText(std::string_view utf8, const glm::vec2& origin, float pixelSize, const glm::vec4& color,
                  const Font* font = nullptr);

    // What `other` drew, after what is here (clipped by the clips `other` had, not by this list's).
    void Append(const ScreenDrawList& other) { _stream.Append(other._stream); }

    // Clips what follows to `rect` intersected with the current clip, until the matching PopClip.
    void PushClip(const ScreenRect& rect);
    void PopClip();

    const SpriteStream& Stream() const { return _stream; }

private:
    SpriteKey Key(SpriteTexture texture) const;

    SpriteStream _stream;
    std::vector<ScreenRect> _clips;
};

}  // namespace engine
