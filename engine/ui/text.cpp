/*
 * Maps the nine text anchors to fractions of a rectangle, binds the text fields and measures
 * unwrapped text.
 */
#include "engine/ui/text.h"

#include <algorithm>

#include "engine/render/font.h"

namespace engine {

glm::vec2 AnchorFractions(TextAnchor anchor) {
    // The enum runs row by row from the top, three to a row: MiddleRight is 5, so 5 % 3 = 2 gives
    // 1.0 and 5 / 3 = 1 gives 0.5.
    const int i = static_cast<int>(anchor);
    return {0.5f * static_cast<float>(i % 3), 1.0f - 0.5f * static_cast<float>(i / 3)};
}

void Text::Fields(Binder& b) {
    Graphic::Fields(b);
    b("text", _text);
    b("fontSize", _fontSize);
    b.RequireRange("fontSize", _fontSize, 0.5f, 1000.0f);
    b("alignment", _alignment);
    b("wrap", _wrap);
}

glm::vec2 Text::PreferredSize() const {
    const int lines = Font::LineCount(_text);
    if (const Font* font = Font::Default()) {
        const float height = font->LineHeight(_fontSize) * static_cast<float>(lines - 1) +
                             font->Ascent(_fontSize) - font->Descent(_fontSize);
        return {font->MeasureWidth(_text, _fontSize), height};
    }
    // No font to measure with: a rough estimate that keeps layouts usable.
    std::size_t longest = 0, run = 0;
    // Counts bytes, so a multi-byte UTF-8 character widens the estimate.
    for (char c : _text) {
        run = c == '\n' ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return {0.55f * _fontSize * static_cast<float>(longest), 1.2f * _fontSize * static_cast<float>(lines)};
}

}  // namespace engine
