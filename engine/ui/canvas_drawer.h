#pragma once
// CanvasDrawer: draws the interface into the renderer's screen overlay: first the on-screen touch
// rig (while it is visible), then every root canvas in sorting order, each graphic in order.
//
//  - Images: plain rectangles, built-in shapes and icons (ui_sprites.h) made of axis-aligned
//    spans, or textures; filled images are cut to their fill (horizontal, vertical, radial).
//  - Text: the renderer's font, wrapped and aligned in the rectangle.
//  - Rotated rectangles are drawn as their axis-aligned bounds.
// A graphic whose rectangle, colour, clip and own look (Graphic::Revision) are as last time is not
// drawn again: what it drew then is copied into the list, so an idle interface costs a copy.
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
    // Forgets what every graphic of the enabled canvases drew, so that the next Draw draws each
    // anew (after something outside the graphics changed how they look: the font, a sprite).
    static void ForgetDrawn();
};

}  // namespace engine
