#pragma once
// CanvasDrawer: draws the interface into the renderer's screen overlay: first the on-screen touch
// rig (while it is visible), then every root canvas in sorting order, each graphic in order.
//
//  - Images: plain rectangles, built-in shapes and icons (ui_sprites.h) made of axis-aligned
//    spans, or textures; filled images are cut to their fill (horizontal, vertical, radial).
//  - Text: the renderer's font, wrapped and aligned in the rectangle.
//  - Rotated rectangles are drawn as their axis-aligned bounds.
// It installs itself as an overlay provider when the first canvas is enabled, so any renderer
// (GL or null) draws the interface without further set-up.
namespace engine {

class ScreenDrawList;

class CanvasDrawer {
public:
    // Registers the overlay provider once (later calls do nothing).
    static void EnsureInstalled();
    // Lays the canvases out and adds the interface to `list` (what the provider does).
    static void Draw(ScreenDrawList& list);
};

}  // namespace engine
