#pragma once
// Text: a string drawn with the default font (DejaVu Sans) inside its rectangle.
//  - fontSize is the height of the font's em in canvas units (scaled to pixels with the canvas);
//  - alignment places the block of lines in the rectangle (nine anchors);
//  - with wrap, lines break at spaces to fit the rectangle's width ('\n' always breaks);
//  - text that does not fit is not cut (it may overflow the rectangle; a RectMask clips it).
// Text is not a raycast target unless asked (labels should not swallow presses meant for what
// lies beneath; a button's label still clicks the button when it is a target).
//
//     {"type": "Text", "text": "Play", "fontSize": 36, "alignment": "MiddleCenter",
//      "color": [1, 1, 1]}
#include <span>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

inline std::span<const char* const> EnumNames(TextAnchor*) {
    static constexpr const char* names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                            "MiddleLeft", "MiddleCenter", "MiddleRight",
                                            "LowerLeft",  "LowerCenter",  "LowerRight"};
    return names;
}

// Horizontal (0 left, 0.5 centre, 1 right) and vertical (0 bottom, 0.5 middle, 1 top) fractions.
glm::vec2 AnchorFractions(TextAnchor anchor);

class Text final : public Graphic {
    QUILLO_COMPONENT(Text)
public:
    Text() : Graphic(false) {}
    void Fields(Binder& b) override;

    const std::string& String() const { return _text; }
    void SetText(std::string text) {
        if (text != _text) { _text = std::move(text); Changed(); }
    }
    // [Units: canvas units] [Limit: > 0]
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; Changed(); }
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment) { _alignment = alignment; Changed(); }
    bool Wrap() const { return _wrap; }
    void SetWrap(bool wrap) { _wrap = wrap; Changed(); }

    // Size of the text without wrapping: widest line × the lines' height. [Units: canvas units]
    glm::vec2 PreferredSize() const;

private:
    std::string _text;
    float _fontSize = 24.0f;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _wrap = true;
};

}  // namespace engine
