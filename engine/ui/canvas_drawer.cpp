/*
 * Turns laid-out canvas items and the touch rig into rectangles, textured quads and text lines in
 * a ScreenDrawList. Draw updates the canvases, emits the rig, then passes the visible items of the
 * root canvases to DrawGraphic, which replays the geometry cached in the graphic or records it
 * anew through DrawImage or DrawText. Built-in shapes go through a Painter as axis-aligned spans:
 * pixel rows for curves, cell runs for icons, and cut pieces once a radial sweep is set.
 * Coordinates are screen pixels with y growing upward, so tops are at larger y than bottoms.
 */
#include "engine/ui/canvas_drawer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_sprites.h"

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Curved shapes are drawn as one span per pixel row, up to this many rows.
constexpr int kMaxRows = 1024;

ScreenRect ToScreen(const UiRect& r) { return {r.min.x, r.min.y, r.size.x, r.size.y}; }

// The part of a full turn that a radial fill covers, as a test on angles.
struct Sweep {
    float start = 0.0f;   // radians, 0 = right, counter-clockwise positive
    float amount = 1.0f;  // 0..1 of a turn
    bool clockwise = true;

    // Measures the turn from start to the angle in the sweep's own direction, wrapped into one
    // turn, and compares it with the covered part. With start at pi/2 (top) and clockwise, angle 0
    // (right) gives d = pi/2, so it is inside for amounts of 0.25 and more.
    bool Contains(float angle) const {
        float d = clockwise ? start - angle : angle - start;
        // fmod keeps the sign of its first operand, so a negative remainder still has to be lifted
        // by a full turn.
        d = std::fmod(d, 2.0f * kPi);
        if (d < 0.0f) d += 2.0f * kPi;
        return d <= amount * 2.0f * kPi;
    }
};

// Emits shapes as horizontal spans, optionally cut by a radial sweep around `center`.
class Painter {
public:
    Painter(ScreenDrawList& list, const glm::vec4& color) : _list(list), _color(color) {}

    // Affects spans emitted from here on, so it must come before the shape is painted. The centre
    // is in the same pixels as the spans.
    void SetSweep(const Sweep& sweep, glm::vec2 center) {
        _radial = true;
        _sweep = sweep;
        _center = center;
    }

    // Takes the y range first, then the x range. Empty and inverted spans are dropped here, so
    // callers may pass insets or holes that leave nothing of a row.
    void Span(float y0, float y1, float x0, float x1) {
        if (x1 <= x0 || y1 <= y0) return;
        if (!_radial || _sweep.amount >= 1.0f) {
            _list.DrawRect({x0, y0, x1 - x0, y1 - y0}, _color);
            return;
        }
        if (_sweep.amount <= 0.0f) return;
        // Along the row's middle the angle changes monotonically; the sweep's two edge rays cut
        // the row at most twice. Each piece between cuts is wholly in or out.
        const float dy = 0.5f * (y0 + y1) - _center.y;
        // The first two entries are the span's ends; the other two are spare slots that count only
        // once n grows past them.
        float cuts[4] = {x0, x1, x0, x0};
        int n = 2;
        const float edges[2] = {_sweep.start, _sweep.start + (_sweep.clockwise ? -1.0f : 1.0f) * _sweep.amount * 2.0f * kPi};
        for (float e : edges) {
            const float s = std::sin(e), c = std::cos(e);
            // A ray with positive sine runs upward and can meet only rows above the centre, one
            // with negative sine only rows below it. Nearly horizontal rays are skipped before the
            // division by s.
            if (std::fabs(s) < 1e-6f || (s > 0.0f) != (dy > 0.0f)) continue;  // the ray never meets the row
            // The ray reaches height dy after a length of dy / s, which moves it sideways by dy *
            // c / s. A 45 degree ray and a row 10 above the centre cut at 10 to the right of it.
            const float x = _center.x + dy * c / s;
            if (x > x0 && x < x1) cuts[n++] = x;
        }
        // Sorting makes neighbouring entries the two ends of a piece, which the next loop relies
        // on.
        for (int i = 1; i < n; ++i)  // at most four values
            for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
        for (int i = 0; i + 1 < n; ++i) {
            const float a = cuts[i], b = cuts[i + 1];
            if (b <= a) continue;
            // Testing a piece at its middle keeps the test away from the edge rays, where rounding
            // could tip it. For a clockwise half fill from the top, a row above the centre is cut
            // at the centre: the right piece passes and the left one fails.
            const float mid = 0.5f * (a + b);
            if (_sweep.Contains(std::atan2(dy, mid - _center.x))) _list.DrawRect({a, y0, b - a, y1 - y0}, _color);
        }
    }

    // Rows of one pixel (at most `rows`) over [y0, y1]; `spans` draws the row from a to b
    // centred at y.
    template <typename Fn>
    void Rows(float y0, float y1, int rows, Fn&& spans) {
        const float h = y1 - y0;
        if (h <= 0.0f) return;
        // A height of 2.5 gives three rows of about 0.83 pixels. Past the row limit the rows grow
        // taller than a pixel instead of growing in number.
        const int n = std::max(1, std::min(rows, static_cast<int>(std::ceil(h))));
        for (int i = 0; i < n; ++i) {
            // Both edges come from the index instead of a running sum, so a row's end equals the
            // next row's start exactly and no gap opens between them.
            const float a = y0 + h * static_cast<float>(i) / static_cast<float>(n);
            const float b = y0 + h * static_cast<float>(i + 1) / static_cast<float>(n);
            spans(a, b, 0.5f * (a + b));
        }
    }

private:
    // Held by reference: the list must outlive the painter.
    ScreenDrawList& _list;
    glm::vec4 _color;
    bool _radial = false;
    Sweep _sweep;
    glm::vec2 _center{0.0f};
};

// Paints the shape over the whole of r; partial fills are left to the caller's clip and the
// painter's sweep. The radial flag must agree with whether a sweep was set, and matters just for
// the plain rectangle.
void PaintShape(Painter& p, const SpriteInfo& sprite, const UiRect& r, bool radial) {
    const float x0 = r.min.x, y0 = r.min.y, x1 = r.Max().x, y1 = r.Max().y;
    const glm::vec2 c = r.Center();
    const glm::vec2 half = r.size * 0.5f;
    switch (sprite.shape) {
        case SpriteShape::Circle:
        case SpriteShape::Ring: {
            // The hole's radius as a share of the outer one. At 0 the test on t below cannot pass,
            // so a circle has no hole and t / inner is not evaluated.
            const float inner = sprite.shape == SpriteShape::Ring ? 0.72f : 0.0f;
            p.Rows(y0, y1, kMaxRows, [&](float a, float b, float y) {
                // The row's height as a share of the half height, from -1 at the bottom to 1 at
                // the top, so a rectangle that is not square gives an ellipse. Rows skips empty
                // heights, which keeps half.y above zero here.
                const float t = (y - c.y) / half.y;
                // With half sizes of 50 and a row 30 above the centre, t is 0.6 and outer is 50 *
                // 0.8 = 40. A ring's hole there is about 19.9 wide to either side, which leaves
                // two spans. The max keeps rounding from handing sqrt a negative value.
                const float outer = half.x * std::sqrt(std::max(0.0f, 1.0f - t * t));
                const float hole = std::fabs(t) < inner ? half.x * inner * std::sqrt(std::max(0.0f, 1.0f - (t / inner) * (t / inner))) : 0.0f;
                if (hole <= 0.0f) {
                    p.Span(a, b, c.x - outer, c.x + outer);
                } else {
                    p.Span(a, b, c.x - outer, c.x - hole);
                    p.Span(a, b, c.x + hole, c.x + outer);
                }
            });
            return;
        }
        case SpriteShape::Rounded: {
            // Corners of a fixed share of the screen, so that large panels are not pills.
            const float radius = std::min(0.25f * std::min(r.size.x, r.size.y), 0.02f * Canvas::ScreenSize().y);
            p.Rows(y0, y1, kMaxRows, [&](float a, float b, float y) {
                const float fromEdge = std::min(y - y0, y1 - y);
                float inset = 0.0f;
                if (fromEdge < radius) {
                    const float d = radius - fromEdge;
                    // Circle geometry for the corner: with radius 10 and a row 4 from the edge, d
                    // is 6 and the inset is 10 - 8 = 2. At the very edge the inset reaches the
                    // full radius.
                    inset = radius - std::sqrt(std::max(0.0f, radius * radius - d * d));
                }
                p.Span(a, b, x0 + inset, x1 - inset);
            });
            return;
        }
        case SpriteShape::Icon: {
            const float cw = r.size.x / kIconCells, ch = r.size.y / kIconCells;
            for (int row = 0; row < kIconCells; ++row) {
                const std::uint16_t bits = sprite.rows[row];
                // Row 0 of the icon is its top, hence the walk down from y1.
                const float top = y1 - ch * static_cast<float>(row);
                for (int col = 0; col < kIconCells;) {
                    // The highest of the kIconCells bits is the leftmost column.
                    if (!(bits & (1u << (kIconCells - 1 - col)))) {
                        ++col;
                        continue;
                    }
                    int end = col;
                    while (end < kIconCells && (bits & (1u << (kIconCells - 1 - end)))) ++end;
                    // Neighbouring set cells are merged into one rectangle: columns 3, 4 and 5
                    // give col 3 and end 6, a single span three cells wide.
                    p.Span(top - ch, top, x0 + cw * static_cast<float>(col), x0 + cw * static_cast<float>(end));
                    col = end;
                }
            }
            return;
        }
        default:
            // A sweep is tested at a span's middle height, so a radially cut rectangle has to be
            // sliced into rows; uncut, one span does.
            if (radial) p.Rows(y0, y1, kMaxRows, [&](float a, float b, float) { p.Span(a, b, x0, x1); });
            else p.Span(y0, y1, x0, x1);
            return;
    }
}

// Works out the fill first, then applies it in one of three ways: textures get a smaller quad with
// matching coordinates, shapes are drawn whole under a clip, and radial fills set a sweep on the
// painter. The fill amount counts only for the Filled type.
void DrawImage(ScreenDrawList& list, const Image& image, const UiRect& r, const glm::vec4& color) {
    const SpriteInfo sprite = LookUpSprite(image.Sprite());
    const bool filled = image.Type() == ImageType::Filled;
    const float amount = filled ? image.FillAmount() : 1.0f;
    if (amount <= 0.0f) return;
    const FillMethod method = image.GetFillMethod();
    const int origin = image.FillOrigin();

    // Horizontal and vertical fills: the visible part of the rectangle.
    UiRect part = r;
    if (filled && method == FillMethod::Horizontal) {
        part.size.x = r.size.x * amount;
        // Origin 1 grows the fill from the far edge: a width of 200 at 0.25 leaves 50 pixels
        // starting at 150. Other origins keep the near edge.
        if (origin == 1) part.min.x = r.Max().x - part.size.x;
    } else if (filled && method == FillMethod::Vertical) {
        part.size.y = r.size.y * amount;
        if (origin == 1) part.min.y = r.Max().y - part.size.y;
    }
    // A full radial fill needs no cutting and takes the cheaper uncut path.
    const bool radial = filled && method == FillMethod::Radial360 && amount < 1.0f;

    if (sprite.shape == SpriteShape::Texture) {
        // The texture's matching part (a radial fill shows the whole texture).
        const glm::vec2 uv0 = (part.min - r.min) / glm::max(r.size, glm::vec2(1e-6f));
        // The right quarter of a rectangle gives x coordinates from 0.75 to 1. The lower bound on
        // the size avoids dividing by zero for an empty rectangle.
        const glm::vec2 uv1 = (part.Max() - r.min) / glm::max(r.size, glm::vec2(1e-6f));
        list.DrawImage(ToScreen(part), image.Sprite(), color, {uv0.x, uv0.y, uv1.x, uv1.y});
        return;
    }

    Painter painter(list, color);
    // The shape is clipped, not shrunk into part: a half-filled circle must look like half a
    // circle, not a squashed one.
    const bool cut = part != r;
    if (cut) list.PushClip(ToScreen(part));
    if (radial) {
        static constexpr float kStarts[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};  // bottom, right, top, left
        // The clamp keeps an origin outside 0..3 from reading past the table.
        painter.SetSweep(Sweep{kStarts[std::clamp(origin, 0, 3)], amount, image.FillClockwise()}, r.Center());
    }
    PaintShape(painter, sprite, r, radial);
    if (cut) list.PopClip();
}

// Lines of `text` wrapped to `width` pixels (no wrapping when width <= 0), as ranges.
void BreakLines(std::string_view text, const Font& font, float size, float width,
                std::vector<std::pair<std::size_t, std::size_t>>& lines) {
    lines.clear();
    std::size_t start = 0;
    // The comparison includes the text's size, so "a\n" gives a second, empty line at the end.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (width <= 0.0f) {
            lines.emplace_back(start, end);
        } else {
            // Greedy: add words while the line fits; a word longer than the width gets a line of
            // its own (and overflows).
            std::size_t lineStart = start, lastFit = start;
            std::size_t at = start;
            while (at <= end) {
                std::size_t wordEnd = text.find(' ', at);
                if (wordEnd == std::string_view::npos || wordEnd > end) wordEnd = end;
                const float w = font.MeasureWidth(text.substr(lineStart, wordEnd - lineStart), size);
                // With room for five characters, "aa bb cc" measures too wide at "cc", so the
                // range 0..5 is stored and the next line starts at 6. The space at 5 belongs to
                // neither line.
                if (w > width && lastFit > lineStart) {
                    lines.emplace_back(lineStart, lastFit);
                    lineStart = at;
                }
                // Advances even when the word is too wide, so that an overlong word counts as the
                // line's content and the following word breaks after it.
                lastFit = wordEnd;
                at = wordEnd + 1;
            }
            lines.emplace_back(lineStart, end);
        }
        start = end + 1;
    }
}

void DrawText(ScreenDrawList& list, const Text& text, const UiRect& r, const glm::vec4& color) {
    const Font* font = Font::Default();
    if (!font || text.String().empty()) return;
    // Canvas units to pixels: the text object's own scale, canvas scale included.
    const float size = text.FontSize() * std::fabs(text.transform()->LossyScale().y);
    // Written as a negated comparison so that NaN is rejected too.
    if (!(size > 0.0f)) return;
    // Kept between calls to reuse its memory; BreakLines clears it. Calls must therefore not
    // overlap.
    static std::vector<std::pair<std::size_t, std::size_t>> lines;
    const std::string_view s = text.String();
    BreakLines(s, *font, size, text.Wrap() ? r.size.x : 0.0f, lines);

    const float lineHeight = font->LineHeight(size);
    const float ascent = font->Ascent(size);
    // From the first line's ascent to the last line's descent. Three lines with line height 24,
    // ascent 18 and descent -5 make 48 + 18 + 5 = 71.
    const float block = lineHeight * static_cast<float>(lines.size() - 1) + ascent - font->Descent(size);
    const glm::vec2 anchor = AnchorFractions(text.Alignment());
    // Top of the block (at the top, the middle or the bottom of the rectangle), then each
    // baseline below it.
    const float top = r.min.y + anchor.y * r.size.y + (1.0f - anchor.y) * block;
    // For that block of 71, centred in a rectangle from 0 to 100, top is 50 + 35.5 = 85.5 and the
    // first baseline 67.5.
    float baseline = top - ascent;
    for (const auto& [a, b] : lines) {
        const std::string_view line = s.substr(a, b - a);
        const float w = font->MeasureWidth(line, size);
        // Lines are aligned one by one by their own width; a centred line that is too wide sticks
        // out equally on both sides.
        const float x = r.min.x + (r.size.x - w) * anchor.x;
        list.DrawText(line, {x, baseline}, size, color, font);
        baseline -= lineHeight;
    }
}

void DrawTouchRig(ScreenDrawList& list) {
    const Input* input = Input::Current();
    if (!input || !input->RigVisible()) return;
    const TouchRig& rig = input->Rig();
    const SpriteInfo disc = LookUpSprite("circle"), ring = LookUpSprite("ring");
    // The shape is painted into a square with sides of twice the radius, by a new painter because
    // the colour is fixed at construction.
    auto circle = [&](glm::vec2 c, float radius, const SpriteInfo& shape, const glm::vec4& color) {
        Painter p(list, color);
        PaintShape(p, shape, UiRect{c - radius, glm::vec2(2.0f * radius)}, false);
    };
    const Font* font = Font::Default();
    for (std::size_t i = 0; i < rig.ButtonCount(); ++i) {
        const glm::vec2 c = rig.ButtonCenterPixels(i);
        const float radius = rig.ButtonRadiusPixels(i);
        const bool held = rig.ButtonHeld(i);
        circle(c, radius, disc, {1.0f, 1.0f, 1.0f, held ? 0.35f : 0.14f});
        circle(c, radius, ring, {1.0f, 1.0f, 1.0f, 0.45f});
        const std::string& label = rig.Layout()->buttons[i].label;
        if (font && !label.empty()) {
            const float size = radius * 0.8f;
            const float w = font->MeasureWidth(label, size);
            // Centred across by half the measured width; the baseline sits below the centre to
            // balance the letters' height. A radius of 50 gives size 40 and a baseline 14 lower.
            list.DrawText(label, {c.x - 0.5f * w, c.y - 0.35f * size}, size, {1.0f, 1.0f, 1.0f, 0.8f}, font);
        }
    }
    if (rig.JoystickActive()) {
        const float travel = rig.JoystickRadiusPixels();
        circle(rig.JoystickOrigin(), travel, ring, {1.0f, 1.0f, 1.0f, 0.4f});
        circle(rig.JoystickOrigin(), travel, disc, {1.0f, 1.0f, 1.0f, 0.08f});
        circle(rig.JoystickKnob(), travel * 0.45f, disc, {1.0f, 1.0f, 1.0f, 0.5f});
    } else if (rig.Layout() && rig.Layout()->showJoystickRest) {
        // A faint idle stick shows where to put a thumb.
        const float travel = rig.JoystickRadiusPixels();
        const glm::vec2 rest = rig.JoystickRestPixels();
        circle(rest, travel, ring, {1.0f, 1.0f, 1.0f, 0.25f});
        circle(rest, travel, disc, {1.0f, 1.0f, 1.0f, 0.05f});
        circle(rest, travel * 0.45f, disc, {1.0f, 1.0f, 1.0f, 0.25f});
    }
}

// The id of the registered overlay provider; a negative value means none yet, which is what
// EnsureInstalled tests.
int g_provider = -1;

}  // namespace

void CanvasDrawer::EnsureInstalled() {
    if (g_provider >= 0) return;
    g_provider = Renderer::AddOverlayProvider([](Scene&, ScreenDrawList& list) { Draw(list); });
}

namespace {

glm::vec4 AsVec(const UiRect& r) { return {r.min.x, r.min.y, r.size.x, r.size.y}; }

// Draws one graphic into `list`: from what it drew last time when nothing it depends on changed
// (an idle interface redraws nothing), else anew, keeping the result for next time.
void DrawGraphic(ScreenDrawList& list, const CanvasItem& item, const glm::vec4& color, const UiRect& r) {
    const Graphic& g = *item.graphic;
    // The cache lives in the graphic itself and carries over from one frame to the next, together
    // with the values it was drawn from.
    Graphic::DrawnGeometry& drawn = g.Drawn();
    const auto* text = dynamic_cast<const Text*>(&g);
    // DrawText sizes its glyphs by this scale, which can change while the rectangle stays the
    // same. Other graphics use a constant 0, so it cannot cause a redraw for them.
    const float pixelScale = text ? std::fabs(text->transform()->LossyScale().y) : 0.0f;
    // Part of the key because the corner radius of rounded shapes is limited by the screen height.
    const float screenHeight = Canvas::ScreenSize().y;
    const Font* font = text ? Font::Default() : nullptr;
    // An unclipped item stores a zero clip, so changes in its unused clip rectangle do not force a
    // redraw.
    const glm::vec4 rect = AsVec(r), clip = item.clipped ? AsVec(item.clip) : glm::vec4(0.0f);
    // Values are compared exactly. Anything new that DrawImage or DrawText depends on must be
    // covered by the revision or added both here and to the assignments below, or old geometry
    // stays on screen.
    if (drawn.valid && drawn.revision == g.Revision() && drawn.rect == rect && drawn.color == color &&
        drawn.clipped == item.clipped && drawn.clip == clip && drawn.pixelScale == pixelScale &&
        drawn.screenHeight == screenHeight && drawn.font == font) {
        list.Append(drawn.geometry);
        return;
    }
    ScreenDrawList& out = drawn.geometry;
    out.Clear();
    // The clip is recorded inside the cached geometry, so a replay brings it along.
    if (item.clipped) out.PushClip(ToScreen(item.clip));
    if (const auto* image = dynamic_cast<const Image*>(&g)) DrawImage(out, *image, r, color);
    else if (text) DrawText(out, *text, r, color);
    else if (const auto* raw = dynamic_cast<const RawImage*>(&g); raw && !raw->Texture().empty()) {
        // UvRect holds a corner and a size, while the list takes two corners: (0.25, 0, 0.5, 1)
        // becomes 0.25, 0, 0.75, 1.
        const glm::vec4& uv = raw->UvRect();
        out.DrawImage(ToScreen(r), raw->Texture(), color, {uv.x, uv.y, uv.x + uv.z, uv.y + uv.w});
    }
    if (item.clipped) out.PopClip();
    drawn.valid = true;
    drawn.revision = g.Revision();
    drawn.rect = rect;
    drawn.color = color;
    drawn.clipped = item.clipped;
    drawn.clip = clip;
    drawn.pixelScale = pixelScale;
    drawn.screenHeight = screenHeight;
    drawn.font = font;
    list.Append(out);
}

}  // namespace

// Just drops the valid flags; the old geometry is cleared when the graphic is next recorded.
void CanvasDrawer::ForgetDrawn() {
    for (const Canvas* canvas : Canvas::Roots())
        for (const CanvasItem& item : canvas->Items()) item.graphic->Drawn().valid = false;
}

void CanvasDrawer::Draw(ScreenDrawList& list) {
    // Must come first: the items, clips and rectangles read below are results of this layout.
    Canvas::UpdateAll();
    DrawTouchRig(list);
    for (const Canvas* canvas : Canvas::Roots())
        for (const CanvasItem& item : canvas->Items()) {
            const Graphic& g = *item.graphic;
            if (!g.IsActiveAndEnabled()) continue;
            glm::vec4 color = g.Color() * g.Tint();
            // The item's alpha fades the graphic without touching its colour: alphas of 0.8, 0.5
            // for the tint and 0.5 for the item give 0.2.
            color.a *= item.alpha;
            // Skipped before the cache is touched, so a graphic that comes back unchanged can
            // still replay what it drew.
            if (color.a <= 0.0f) continue;
            const RectTransform* rect = g.Rect();
            if (!rect) continue;
            DrawGraphic(list, item, color, rect->ScreenRect());
        }
}

}  // namespace engine
