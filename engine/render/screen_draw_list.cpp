/*
 * Turns rectangles, images, free quads and text into quads in one SpriteStream, each tagged with a
 * key that names its texture and the clip rectangle in force. The drawing methods build that key
 * through Key(), which reads the top of the clip stack at the moment of the call, so a later push
 * or pop leaves quads already added unchanged. All of them blend with the key's default, Alpha,
 * and lie at z = 0.
 */
#include "engine/render/screen_draw_list.h"

#include <algorithm>

#include "engine/render/font.h"

namespace engine {

// Dropping the clips as well keeps a PushClip without its PopClip from cutting off the next
// frame's drawing.
void ScreenDrawList::Clear() {
    _stream.Clear();
    _clips.clear();
}

SpriteKey ScreenDrawList::Key(SpriteTexture texture) const {
    SpriteKey k;
    k.texture = texture;
    if (!_clips.empty()) {
        k.clipped = true;
        k.clip = _clips.back();
    }
    return k;
}

void ScreenDrawList::DrawRect(const ScreenRect& r, const glm::vec4& color) {
    _stream.Quad(Key(SpriteTexture::White), {r.x, r.y, 0.0f}, {r.x + r.width, r.y, 0.0f},
                 {r.x + r.width, r.y + r.height, 0.0f}, {r.x, r.y + r.height, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f},
                 Color32::FromColor(color));
}

void ScreenDrawList::DrawImage(const ScreenRect& r, std::string_view texture, const glm::vec4& color,
                               const glm::vec4& uv) {
    SpriteKey k = Key(SpriteTexture::File);
    k.file = TextureNames::Intern(texture);
    // An empty path interns to 0, so the image becomes a plain tinted rectangle whose key equals
    // DrawRect's and can share its batch.
    if (k.file == 0) k.texture = SpriteTexture::White;
    _stream.Quad(k, {r.x, r.y, 0.0f}, {r.x + r.width, r.y, 0.0f}, {r.x + r.width, r.y + r.height, 0.0f},
                 {r.x, r.y + r.height, 0.0f}, {uv.x, uv.y}, {uv.z, uv.w}, Color32::FromColor(color));
}

void ScreenDrawList::DrawQuad(const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4], const glm::vec4& color,
                              std::string_view texture) {
    SpriteKey k = Key(SpriteTexture::White);
    if (!texture.empty()) {
        k.texture = SpriteTexture::File;
        k.file = TextureNames::Intern(texture);
    }
    const Color32 c = Color32::FromColor(color);
    const glm::vec3 p[4] = {{corners[0], 0.0f}, {corners[1], 0.0f}, {corners[2], 0.0f}, {corners[3], 0.0f}};
    const Color32 colors[4] = {c, c, c, c};
    _stream.Quad(k, p, uvs, colors);
}

void ScreenDrawList::DrawText(std::string_view utf8, const glm::vec2& origin, float pixelSize, const glm::vec4& color,
                              const Font* font) {
    if (!font) font = Font::Default();
    // The negated comparison also turns away a NaN size.
    if (!font || !(pixelSize > 0.0f)) return;
    SpriteKey k = Key(SpriteTexture::Font);
    k.font = font;
    const Color32 c = Color32::FromColor(color);
    font->Layout(utf8, pixelSize, [&](const Font::GlyphQuad& q, int) {
        const glm::vec2 a = origin + q.min, b = origin + q.max;
        // The atlas rows run from the top, so the quad's top edge takes the glyph's top row.
        _stream.Quad(k, {a.x, a.y, 0.0f}, {b.x, a.y, 0.0f}, {b.x, b.y, 0.0f}, {a.x, b.y, 0.0f},
                     {q.uvTopLeft.x, q.uvBottomRight.y}, {q.uvBottomRight.x, q.uvTopLeft.y}, c);
    });
}

void ScreenDrawList::PushClip(const ScreenRect& rect) {
    ScreenRect r = rect;
    if (!_clips.empty()) {
        const ScreenRect& o = _clips.back();
        const float x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
        const float x1 = std::min(r.x + r.width, o.x + o.width), y1 = std::min(r.y + r.height, o.y + o.height);
        // With {0, 0, 100, 100} in force, pushing {80, 50, 40, 20} stores {80, 50, 20, 20}.
        // Rectangles that do not meet give a width or height of 0, not a negative one, and are
        // still pushed so that the matching PopClip removes the right entry.
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    _clips.push_back(r);
}

void ScreenDrawList::PopClip() {
    // A surplus pop is ignored.
    if (!_clips.empty()) _clips.pop_back();
}

}  // namespace engine
