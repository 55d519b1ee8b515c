#pragma once
// TextMesh: a line (or lines) of text in the world — damage numbers, names, signs.
//
// The text is `size` world units tall per em, in the default font, anchored at the object's
// position: "alignment" puts the anchor at the Left end, the Center or the Right end of each line,
// and the block of lines is centred on it vertically. With "billboard" (the default) it faces
// the camera and keeps upright on screen; without, it lies in the object's x/y plane reading
// along +x, seen from the -z side. It draws over transparent things with depth testing, unlit,
// fogged like the world.
//
// Authored fields: "text", "size", "color", "alignment", "billboard".
#include <span>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/active_set.h"

namespace engine {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };
inline std::span<const char* const> EnumNames(TextAlignment*) {
    static constexpr const char* names[] = {"Left", "Center", "Right"};
    return names;
}

class TextMesh final : public Component {
    QUILLO_COMPONENT(TextMesh)

public:
    TextMesh() = default;
    void Fields(Binder& b) override;

    const std::string& Text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float Size() const { return _size; }
    void SetSize(float size);  // [Units: world units] [Limit: > 0]
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    TextAlignment Alignment() const { return _alignment; }
    void SetAlignment(TextAlignment alignment) { _alignment = alignment; }
    bool Billboard() const { return _billboard; }
    void SetBillboard(bool billboard) { _billboard = billboard; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ActiveSet<TextMesh>;
    ActiveSlot& RenderSlot() { return _slot; }

    std::string _text;
    float _size = 0.5f;
    glm::vec4 _color{1.0f};
    TextAlignment _alignment = TextAlignment::Center;
    bool _billboard = true;
    ActiveSlot _slot;
};

}  // namespace engine
