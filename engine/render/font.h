#pragma once
// Font: a TrueType font baked once into a glyph atlas, for text in the world and on the screen.
//
// Glyphs of Basic Latin and Latin-1 (U+0020..U+007E, U+00A0..U+00FF) are baked at BakeSize()
// pixels into a square one-channel atlas; text at other sizes scales those glyphs. Other code
// points show as '?'. Text is UTF-8; '\n' starts a new line.
//
// Layout uses y-up pixel coordinates from the left end of the first line's baseline (origin
// (0, 0)); later lines go down by LineHeight. Layout and measuring need no GL context, so the
// interface can place text in `sim` and tests exactly as it will be drawn.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class Font {
public:
    // One glyph's square on the screen and in the atlas.
    struct GlyphQuad {
        glm::vec2 min{0.0f};    // bottom-left [Units: pixels, y up]
        glm::vec2 max{0.0f};    // top-right
        glm::vec2 uvTopLeft{0.0f};
        glm::vec2 uvBottomRight{0.0f};
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Loads a .ttf file. Null (and `error`) when it cannot be read or baked.
    // [Units: bakeSize pixels] [Limit: 8..128]
    static std::shared_ptr<Font> Load(const std::filesystem::path& file, std::string& error, float bakeSize = 48.0f);
    // DejaVu Sans: the content folder's fonts/DejaVuSans.ttf, else the system's copy. Loaded on
    // first use; null (with one error line) when neither can be read.
    static const Font* Default();

    // Never reused (GPU copies are keyed by it).
    std::uint64_t Id() const { return _id; }
    float BakeSize() const { return _bakeSize; }
    int AtlasSize() const { return _atlasSize; }
    // AtlasSize() × AtlasSize() coverage values, rows from the top.
    const std::vector<std::uint8_t>& AtlasPixels() const { return _atlas; }

    // Metrics at `pixelSize` (the height of the font's em). [Units: pixels]
    float Ascent(float pixelSize) const;
    float Descent(float pixelSize) const;  // negative: below the baseline
    float LineHeight(float pixelSize) const;
    // Width of the widest line.
    float MeasureWidth(std::string_view utf8, float pixelSize) const;
    // Number of lines (1 for an empty text).
    static int LineCount(std::string_view utf8);

    // The quads of `utf8` in order (spaces have none). `line` receives the line index of each.
    template <typename Fn>
    void Layout(std::string_view utf8, float pixelSize, Fn&& emit) const {
        Cursor c{};
        GlyphQuad q;
        while (Next(utf8, pixelSize, c, q))
            if (c.hasQuad) emit(q, c.line);
    }

private:
    struct Impl;
    struct Cursor {
        std::size_t at = 0;
        float penX = 0.0f;
        float penY = 0.0f;
        int line = 0;
        char32_t previous = 0;
        bool hasQuad = false;
    };
    Font();
    // Advances over one code point; false at the end.
    bool Next(std::string_view utf8, float pixelSize, Cursor& c, GlyphQuad& q) const;

    std::uint64_t _id;
    float _bakeSize = 48.0f;
    int _atlasSize = 512;
    std::vector<std::uint8_t> _atlas;
    std::unique_ptr<Impl> _impl;
};

// Decodes one UTF-8 code point at `at` and moves past it (malformed bytes give U+FFFD).
char32_t DecodeUtf8(std::string_view text, std::size_t& at);

}  // namespace engine
