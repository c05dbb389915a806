/*
 * Paints the laid-out user interface into a geometry batch. Draw walks the graphics, turns each
 * one's screen corners into a quad with y pointing down, works out how many pixels a canvas unit
 * covers there, and hands both to DrawImage or DrawText. Images pick a texture, a blend mode and a
 * fill shape; texts go through the shared TextPainter for layout and drawing. The layout has to be
 * brought up to date first, because the corners are read from it.
 */
#include "app/window/UiPainter.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/window/ArtLibrary.h"
#include "app/window/GeometryBatch.h"
#include "app/window/MappedQuad.h"
#include "app/window/TextPainter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace isle {

namespace {

SDL_Color ToSdl(Color c) {
    auto byte = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool Has(const std::string& lowered, const char* word) {
    return lowered.find(word) != std::string::npos;
}

}  // namespace

void UiPainter::Draw(GeometryBatch& batch, const UiSystem& ui, float screenHeight) {
    drawn_ = 0;
    ui.LayoutForPaint();  // the next frame's pointer dispatch reuses it
    ui.ForEachGraphic([&](Graphic& g) {
        const RectTransform* rt = g.rectTransform();
        if (!rt || g.color.a <= 0) return;
        Rect r = rt->rect();
        if (r.width <= 0 || r.height <= 0) return;
        std::array<Vector2, 4> c =
            rt->screenCorners();  // lower-left, upper-left, upper-right, lower-right
        // Screen corners count y from the bottom and the batch from the top, so y is flipped: 700
        // on a screen 720 high becomes 20. Three corners are enough, in the order top-left,
        // top-right, bottom-left.
        MappedQuad quad({c[1].x, screenHeight - c[1].y}, {c[2].x, screenHeight - c[2].y},
                        {c[0].x, screenHeight - c[0].y});
        // A rectangle 50 units high that covers 100 pixels gives 2. This takes in canvas scale and
        // animation alike, and sizes both slice borders and text.
        float ppu = quad.height() / r.height;
        // Written as a negation so that NaN is turned away too.
        if (!(ppu > 0) || !std::isfinite(ppu)) return;
        if (auto* image = dynamic_cast<Image*>(&g)) {
            DrawImage(batch, *image, quad, ppu);
            ++drawn_;
        } else if (auto* text = dynamic_cast<Text*>(&g)) {
            DrawText(batch, *text, quad, ppu);
            ++drawn_;
        }
    });
}

void UiPainter::DrawImage(GeometryBatch& batch, const Image& image, const MappedQuad& rect,
                          float ppu) {
    SDL_Color color = ToSdl(image.color);
    std::string material = Lower(image.material);
    SDL_BlendMode blend = Has(material, "additive") ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    const ArtInfo* art = image.sprite.empty() ? nullptr : art_.Find(image.sprite);
    MappedQuad q = rect;
    if (art && image.preserveAspect) q = q.Fit(art->aspect());

    SDL_Texture* tex = nullptr;
    if (art) {
        ArtLook look = Has(material, "lock") || Has(material, "grey") || Has(material, "gray")
                           ? ArtLook::Grey
                           : ArtLook::Normal;
        float pixels = std::max(q.width(), q.height());
        // Slice corners are drawn at their natural size however small the box is, so the texture
        // needs the resolution of the whole art: 100 units at 2 pixels per unit ask for 200 pixels
        // even in a box of 60.
        if (art->sliced() && image.fillMethod == Image::FillMethod::None)
            pixels = std::max(pixels, std::max(art->width, art->height) * ppu);
        tex = art_.Texture(*art, pixels, look).texture;
    }

    float f = image.visibleFraction();
    switch (image.fillMethod) {
        case Image::FillMethod::None: {
            if (art && tex && art->sliced()) {
                float w = q.width(), h = q.height();
                float l = art->slice[0] * ppu, t = art->slice[1] * ppu;
                float r = art->slice[2] * ppu, b = art->slice[3] * ppu;
                // Shrinks the borders when the box is too narrow for both: borders of 20 and 20 in
                // a width of 30 give 0.75, so the two inner grid lines meet at one half and the
                // middle column vanishes. The tiny minimum avoids dividing by zero when there are
                // no borders.
                float kx = std::min(1.0f, w / std::max(l + r, 1e-6f));
                float ky = std::min(1.0f, h / std::max(t + b, 1e-6f));
                // Each pair is a position across the quad and the matching position across the
                // texture, both from 0 to 1.
                q.EmitGrid(batch, tex, blend,
                           {{0, 0},
                            {l * kx / w, art->slice[0] / art->width},
                            {1 - r * kx / w, 1 - art->slice[2] / art->width},
                            {1, 1}},
                           {{0, 0},
                            {t * ky / h, art->slice[1] / art->height},
                            {1 - b * ky / h, 1 - art->slice[3] / art->height},
                            {1, 1}},
                           color);
            } else {
                q.Emit(batch, tex, blend, color);
            }
            break;
        }
        case Image::FillMethod::Horizontal:
            if (f <= 0) break;
            // The same four fractions cut the quad and the texture, so the picture is uncovered
            // and not squashed. A fill of 0.25 from origin 1 shows the strip from 0.75 to 1.
            if (image.fillOrigin == 1)
                q.Sub(1 - f, 0, 1, 1).Emit(batch, tex, blend, color, 1 - f, 0, 1, 1);
            else
                q.Sub(0, 0, f, 1).Emit(batch, tex, blend, color, 0, 0, f, 1);
            break;
        case Image::FillMethod::Vertical:
            if (f <= 0) break;
            // Quad fractions run downwards, so origin 1 fills from the top and any other origin
            // from the bottom: 0.25 then covers 0.75 to 1.
            if (image.fillOrigin == 1)
                q.Sub(0, 0, 1, f).Emit(batch, tex, blend, color, 0, 0, 1, f);
            else
                q.Sub(0, 1 - f, 1, 1).Emit(batch, tex, blend, color, 0, 1 - f, 1, 1);
            break;
        case Image::FillMethod::Radial360: {
            static const float starts[4] = {180, 90, 0, 270};  // bottom, right, top, left
            float start = starts[std::clamp(image.fillOrigin, 0, 3)];
            // The sign of the sweep gives its direction: half full is 180 clockwise or -180 the
            // other way.
            q.EmitRadialFill(batch, tex, blend, color, start,
                             (image.fillClockwise ? 360 : -360) * f);
            break;
        }
    }
}

void UiPainter::DrawText(GeometryBatch& batch, const Text& text, const MappedQuad& q, float ppu) {
    if (text.text.empty() || !text_.available()) return;
    std::vector<TextRun> runs = text.Runs();
    if (runs.empty()) return;
    // The alignment value is read as a grid of three columns by three rows: 5 gives column 5 % 3 =
    // 2, right, and row 5 / 3 = 1, middle.
    int a = static_cast<int>(text.alignment);
    TextPainter::Request req;
    req.pixelsPerUnit = ppu;
    req.wrapWidth = q.width();
    req.lineSpacing = text.lineSpacing;
    req.align = a % 3 == 0   ? TextPainter::Align::Left
                : a % 3 == 1 ? TextPainter::Align::Center
                             : TextPainter::Align::Right;
    req.bold = text.bold;
    req.outline = Has(Lower(text.material), "outline") ? TextPainter::Outline::All
                                                       : TextPainter::Outline::Light;
    const TextPainter::Block& block = text_.Layout(runs, req);
    // Negative when the text is taller than its box. Middle alignment then spills equally at both
    // ends: a room of -20 starts the text 10 pixels above the top.
    float room = q.height() - block.height;
    float y0 = a / 3 == 0 ? 0 : a / 3 == 1 ? room / 2 : room;
    float w = q.width(), h = q.height();
    SDL_FPoint top = q.At(0, 0), right = q.At(1, 0), down = q.At(0, 1);
    // The screen step for one block pixel along the top edge, and below it down the left edge, so
    // the text turns with its rectangle.
    SDL_FPoint ax{(right.x - top.x) / w, (right.y - top.y) / w};
    SDL_FPoint ay{(down.x - top.x) / h, (down.y - top.y) / h};
    SDL_FPoint origin{top.x + ay.x * y0, top.y + ay.y * y0};
    text_.Draw(batch, block, origin, ax, ay, 1);
}

}  // namespace isle
