#pragma once
// Image: a rectangle of colour, a built-in shape or icon, or a texture (see ui_sprites.h), drawn
// whole or partly filled:
//  - Horizontal fill grows from the left (origin 0) or the right (1);
//  - Vertical fill grows from the bottom (0) or the top (1);
//  - Radial360 fill sweeps around the centre from the bottom (origin 0), right (1), top (2) or
//    left (3), clockwise or not (cooldown dials).
// fillAmount 0 draws nothing, 1 the whole image.
//
//     {"type": "Image", "color": [0, 0, 0, 0.6], "sprite": "circle", "imageType": "Filled",
//      "fillMethod": "Radial360", "fillOrigin": 2, "fillAmount": 0.25}
#include <span>
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

inline std::span<const char* const> EnumNames(ImageType*) {
    static constexpr const char* names[] = {"Simple", "Filled"};
    return names;
}
inline std::span<const char* const> EnumNames(FillMethod*) {
    static constexpr const char* names[] = {"Horizontal", "Vertical", "Radial360"};
    return names;
}

class Image final : public Graphic {
    QUILLO_COMPONENT(Image)
public:
    void Fields(Binder& b) override;

    // Sprite name ("" = none). Unknown names draw as a plain rectangle.
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string sprite) {
        if (sprite != _sprite) { _sprite = std::move(sprite); Changed(); }
    }

    ImageType Type() const { return _type; }
    void SetType(ImageType type) { _type = type; Changed(); }
    engine::FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(engine::FillMethod method) { _fillMethod = method; Changed(); }
    // [Limit: 0..3, see above]
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin; Changed(); }
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise) { _fillClockwise = clockwise; Changed(); }
    // [Limit: 0..1; clamped, NaN ignored]
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);

private:
    std::string _sprite;
    ImageType _type = ImageType::Simple;
    engine::FillMethod _fillMethod = engine::FillMethod::Radial360;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    float _fillAmount = 1.0f;
};

}  // namespace engine
