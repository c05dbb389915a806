#pragma once
// Draws the user interface: every graphic of every enabled canvas, bottom first, in the
// rectangle its RectTransform lays out on the screen (so a canvas scaled from its reference
// resolution, anchors, pivots, turns and tap animations all come from the layout).
//
// Images: the sprite stretched over the rectangle (or fitted with preserveAspect), nine-sliced
// when the SVG has slice borders (in SVG units = canvas units), cut by its fill method and
// amount. An image without a sprite is a plain rectangle of its colour. A material whose name
// says "lock", "grey" or "gray" draws the sprite in grey (the locked look); "Additive" adds it.
// Texts: rich-text runs in SDL2_ttf, wrapped at the rectangle's width and placed by their
// alignment. Light-coloured text gets a thin dark outline so that white labels read on light
// panels; a material with "outline" in its name outlines every colour.

#include <string>

namespace isle {

class ArtLibrary;
class GeometryBatch;
class Image;
class MappedQuad;
class Text;
class TextPainter;
class UiSystem;

class UiPainter {
  public:
    UiPainter(ArtLibrary& art, TextPainter& text) : art_(art), text_(text) {}

    void Draw(GeometryBatch& batch, const UiSystem& ui, float screenHeight);
    int drawnCount() const { return drawn_; }

  private:
    void DrawImage(GeometryBatch& batch, const Image& image, const MappedQuad& quad,
                   float pixelsPerUnit);
    void DrawText(GeometryBatch& batch, const Text& text, const MappedQuad& quad,
                  float pixelsPerUnit);

    ArtLibrary& art_;
    TextPainter& text_;
    int drawn_ = 0;
};

}  // namespace isle
