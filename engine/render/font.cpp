/*
 * Bakes a TrueType file into a glyph atlas with stb_truetype and walks UTF-8 text to place those
 * glyphs. Load() does all the building; afterwards the font is only read. Next() is the one
 * stepping routine, and both Layout() and MeasureWidth() loop over it, so measured and placed text
 * agree. Font units become bake-size pixels through Impl::scale, and then pixels of the requested
 * size through pixelSize / _bakeSize.
 */
#include "engine/render/font.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <mutex>

#include <stb/stb_truetype.h>

#include "engine/assets/content_paths.h"
#include "engine/core/log.h"

namespace engine {

namespace {
constexpr int kFirstAscii = 32, kAsciiCount = 95;      // U+0020..U+007E
constexpr int kFirstLatin1 = 160, kLatin1Count = 96;   // U+00A0..U+00FF
constexpr const char* kSystemDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::uint64_t NextFontId() {
    static std::atomic<std::uint64_t> next{1};
    // Relaxed order is enough: the ids need only differ, and no other data is published through
    // the counter.
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

struct Font::Impl {
    // stbtt_fontinfo points into these bytes, and kerning still reads them after loading, so they
    // must live and stay unchanged as long as info.
    std::vector<unsigned char> ttf;
    stbtt_fontinfo info{};
    stbtt_packedchar ascii[kAsciiCount]{};
    stbtt_packedchar latin1[kLatin1Count]{};
    float scale = 1.0f;  // font units → pixels at the bake size
    int ascent = 0, descent = 0, lineGap = 0;  // font units

    // Null outside the two baked ranges. 'A' (65) is ascii[33] and U+00E9 (233) is latin1[73].
    const stbtt_packedchar* Glyph(char32_t cp) const {
        if (cp >= kFirstAscii && cp < kFirstAscii + kAsciiCount) return &ascii[cp - kFirstAscii];
        if (cp >= kFirstLatin1 && cp < kFirstLatin1 + kLatin1Count) return &latin1[cp - kFirstLatin1];
        return nullptr;
    }
};

// Needs at < s.size(). Each call moves at least one byte, even on malformed input, so a loop over
// a text ends. For E2 82 AC the lead byte leaves 2, the next gives 2 * 64 + 2 = 130, and the last
// 130 * 64 + 44 = 0x20AC.
char32_t DecodeUtf8(std::string_view s, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(at);
    int extra = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        ++at;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07;
    } else {
        // A stray continuation byte or an impossible lead byte is skipped alone.
        ++at;
        return 0xFFFD;
    }
    // The sum is the index of the last byte needed; if that is past the end, the whole rest
    // becomes one U+FFFD.
    if (at + static_cast<std::size_t>(extra) >= s.size()) {  // cut short
        at = s.size();
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char b = byte(at + static_cast<std::size_t>(i));
        if ((b & 0xC0) != 0x80) {
            // Stops on the offending byte, not after it: C3 followed by 'A' gives U+FFFD, and the
            // next call reads 'A'.
            at += static_cast<std::size_t>(i);
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    at += static_cast<std::size_t>(extra) + 1;
    return cp;
}

Font::Font() : _id(NextFontId()), _impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can destroy Impl only where its type is complete.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file, std::string& error, float bakeSize) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open font " + file.string();
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    Impl& impl = *font->_impl;
    impl.ttf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The empty check comes first, since stb_truetype gets no length and would read the header
    // regardless.
    if (impl.ttf.empty() || !stbtt_InitFont(&impl.info, impl.ttf.data(), stbtt_GetFontOffsetForIndex(impl.ttf.data(), 0))) {
        error = "not a TrueType font: " + file.string();
        return nullptr;
    }
    font->_bakeSize = std::clamp(bakeSize, 8.0f, 128.0f);
    // Em-based, like STBTT_POINT_SIZE below. The two must agree, or kerning and line metrics would
    // not match the baked glyphs.
    impl.scale = stbtt_ScaleForMappingEmToPixels(&impl.info, font->_bakeSize);
    stbtt_GetFontVMetrics(&impl.info, &impl.ascent, &impl.descent, &impl.lineGap);

    // Grow the atlas until every glyph fits (48 px fits in 512²).
    for (int size = 256; size <= 4096; size *= 2) {
        font->_atlasSize = size;
        font->_atlas.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
        stbtt_pack_context pack;
        // The one pixel of padding keeps neighbouring glyphs from bleeding into each other when
        // the atlas is sampled with filtering.
        if (!stbtt_PackBegin(&pack, font->_atlas.data(), size, size, 0, 1, nullptr)) break;
        stbtt_PackSetOversampling(&pack, 1, 1);
        stbtt_pack_range ranges[2] = {};
        ranges[0].font_size = STBTT_POINT_SIZE(font->_bakeSize);
        ranges[0].first_unicode_codepoint_in_range = kFirstAscii;
        ranges[0].num_chars = kAsciiCount;
        ranges[0].chardata_for_range = impl.ascii;
        ranges[1].font_size = STBTT_POINT_SIZE(font->_bakeSize);
        ranges[1].first_unicode_codepoint_in_range = kFirstLatin1;
        ranges[1].num_chars = kLatin1Count;
        ranges[1].chardata_for_range = impl.latin1;
        // Zero when some glyph did not fit; the next pass then starts over with a blank atlas of
        // twice the side.
        const int ok = stbtt_PackFontRanges(&pack, impl.ttf.data(), 0, ranges, 2);
        // Runs before the result is tested, as it frees the packer's memory in either case.
        stbtt_PackEnd(&pack);
        if (ok) return font;
    }
    error = "cannot bake font " + file.string();
    return nullptr;
}

const Font* Font::Default() {
    static std::once_flag once;
    static std::shared_ptr<Font> font;
    // The outcome is kept even when it is a failure, so the file search and the error line happen
    // once. The static pointer keeps the font alive for callers holding the raw one.
    std::call_once(once, [] {
        std::string error;
        const ContentPaths::Root root = ContentPaths::FindRoot();
        if (!root.path.empty()) {
            const auto copy = root.path / "fonts" / "DejaVuSans.ttf";
            std::error_code ec;
            if (std::filesystem::exists(copy, ec)) font = Load(copy, error);
        }
        // Also reached when the content copy exists but does not load.
        if (!font) font = Load(kSystemDejaVu, error);
        if (!font) Log::Error("render: no default font: " + error + " (install fonts-dejavu-core)");
    });
    return font.get();
}

float Font::Ascent(float pixelSize) const {
    return static_cast<float>(_impl->ascent) * _impl->scale * pixelSize / _bakeSize;
}
float Font::Descent(float pixelSize) const {
    return static_cast<float>(_impl->descent) * _impl->scale * pixelSize / _bakeSize;
}
float Font::LineHeight(float pixelSize) const {
    // Descent is negative, so subtracting it adds height. With 1000 units per em, 900 + 200 + 50
    // units at 24 pixels make 27.6.
    return static_cast<float>(_impl->ascent - _impl->descent + _impl->lineGap) * _impl->scale * pixelSize / _bakeSize;
}

int Font::LineCount(std::string_view utf8) {
    int lines = 1;
    for (char ch : utf8)
        if (ch == '\n') ++lines;
    return lines;
}

bool Font::Next(std::string_view utf8, float pixelSize, Cursor& c, GlyphQuad& q) const {
    if (c.at >= utf8.size()) return false;
    char32_t cp = DecodeUtf8(utf8, c.at);
    // Newlines and blank glyphs return true without a quad and leave q as it was, so callers test
    // hasQuad first.
    c.hasQuad = false;
    const float k = pixelSize / _bakeSize;
    if (cp == '\n') {
        c.penX = 0.0f;
        c.penY -= LineHeight(pixelSize);
        ++c.line;
        // 0 means no left neighbour, so the first glyph of a line is not kerned against the line
        // before.
        c.previous = 0;
        return true;
    }
    const stbtt_packedchar* g = _impl->Glyph(cp);
    if (!g) {
        // '?' lies in the baked ASCII range, so this lookup cannot fail. Replacing cp makes
        // kerning use '?' as well.
        cp = '?';
        g = _impl->Glyph(cp);
    }
    if (c.previous)
        c.penX += static_cast<float>(stbtt_GetCodepointKernAdvance(&_impl->info, static_cast<int>(c.previous),
                                                                   static_cast<int>(cp))) *
                  _impl->scale * k;
    c.previous = cp;
    if (g->x1 > g->x0 && g->y1 > g->y0) {
        const float inv = 1.0f / static_cast<float>(_atlasSize);
        // Packed offsets run downwards from the baseline, so they are negated and the lower edge,
        // yoff2, gives min. With yoff -30, yoff2 0 and k 0.5 the quad reaches from penY to penY +
        // 15.
        q.min = {c.penX + g->xoff * k, c.penY - g->yoff2 * k};
        q.max = {c.penX + g->xoff2 * k, c.penY - g->yoff * k};
        q.uvTopLeft = {static_cast<float>(g->x0) * inv, static_cast<float>(g->y0) * inv};
        q.uvBottomRight = {static_cast<float>(g->x1) * inv, static_cast<float>(g->y1) * inv};
        c.hasQuad = true;
    }
    // The advance is already in bake-size pixels, so it takes k alone, while kerning above is in
    // font units and needs scale too.
    c.penX += g->xadvance * k;
    return true;
}

float Font::MeasureWidth(std::string_view utf8, float pixelSize) const {
    Cursor c{};
    GlyphQuad q;
    // Takes the maximum after each step because a newline sets penX back to 0. It measures
    // advances, so trailing spaces count.
    float widest = 0.0f;
    while (Next(utf8, pixelSize, c, q)) widest = std::max(widest, c.penX);
    return widest;
}

}  // namespace engine
