#pragma once
// Interface sprites by name. The game needs no image files: a sprite is either
//  - "" (none): the image is a plain rectangle of its colour;
//  - a built-in shape drawn by code: "circle", "ring", "rounded", and small icons "sword",
//    "shield", "heart", "star", "coin", "skull", "pause", "play", "check", "cross", "plus",
//    "arrow_left", "arrow_right", "arrow_up", "arrow_down", "lock", "gear", "bolt", "potion",
//    "restart";
//  - a PNG in the content folder ("textures/portrait.png").
// Icons are 12 × 12 cell masks stretched over the image's rectangle (see ui_sprites.cpp).
#include <cstdint>
#include <span>
#include <string_view>

namespace engine {

enum class SpriteShape { None, Circle, Ring, Rounded, Icon, Texture };

struct SpriteInfo {
    SpriteShape shape = SpriteShape::None;
    // For icons: 12 rows of 12 bits, top row first, bit 11 = leftmost cell.
    std::span<const std::uint16_t> rows;
};

inline constexpr int kIconCells = 12;

// What `name` names; shape None for "" and for unknown names.
SpriteInfo LookUpSprite(std::string_view name);
// True for "", a built-in name, or a ".png" path.
bool IsKnownSprite(std::string_view name);

}  // namespace engine
