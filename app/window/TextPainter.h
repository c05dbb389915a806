#pragma once
// Text with SDL2_ttf in a Debian font (DejaVu Sans): rich-text runs laid out into lines, wrapped
// at a width when asked, each piece a texture drawn white and tinted by its run's colour.
//
// Font sizes are rounded to a few steps and the pieces scaled to the exact size, so text that
// grows in a pop-in does not open a font per frame. Piece textures and layouts are cached by
// their content and let go after a couple of seconds unused (a coin counter that changes every
// frame keeps only its recent values).

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/ui/RichText.h"

namespace isle {

class GeometryBatch;

class TextPainter {
  private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
    };

  public:
    enum class Align { Left, Center, Right };
    // Which runs get a dark outline: none, the light-coloured ones (white labels on light
    // panels stay readable), or all.
    enum class Outline : uint8_t { None, Light, All };

    struct Piece {
        SDL_Texture* texture = nullptr;
        SDL_Texture* outline = nullptr;    // the same text, thickened, drawn first in a dark colour
        float x = 0, y = 0, w = 0, h = 0;  // block pixels, y down
        float outlineInset = 0;            // how far the outline texture reaches beyond the piece
        SDL_Color color{255, 255, 255, 255};
        CachedTexture* fillEntry = nullptr;  // the cache entries, kept alive while in use
        CachedTexture* outlineEntry = nullptr;
    };
    struct Block {
        std::vector<Piece> pieces;
        float width = 0, height = 0;  // block pixels
        uint64_t lastUsed = 0;
    };
    struct Request {
        float pixelsPerUnit = 1;  // run sizes are multiplied by this to get pixels
        float wrapWidth = 0;      // block pixels; 0: lines break only at '\n'
        float lineSpacing = 1;    // multiple of the font's line height
        Align align = Align::Left;
        Outline outline = Outline::None;
        bool bold = false;  // every run bold (a label's own bold flag)
    };

    explicit TextPainter(SDL_Renderer* renderer);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // False when no font could be opened (text is then left out, with one message).
    bool available() const { return !regular_.empty(); }

    const Block& Layout(const std::vector<TextRun>& runs, const Request& request);
    // Draws a laid-out block: block pixel (x, y) lands on origin + x·ax + y·ay.
    void Draw(GeometryBatch& batch, const Block& block, SDL_FPoint origin, SDL_FPoint ax,
              SDL_FPoint ay, float alpha) const;
    // Height of one line of text `size` units tall, in the same units (the font's line skip).
    float LineHeightFactor();

    void BeginFrame();

  private:
    struct FontKey {
        bool bold;
        bool italic;
        int pixels;
        int outline;
        auto operator<=>(const FontKey&) const = default;
    };
    TTF_Font* Font(const FontKey& key);
    CachedTexture* TextTexture(const FontKey& key, const std::string& text);
    static int PixelStep(float pixels);

    SDL_Renderer* renderer_;
    std::string regular_, bold_;  // font files
    std::map<FontKey, TTF_Font*> fonts_;
    std::map<std::tuple<FontKey, std::string>, CachedTexture> textures_;
    std::unordered_map<std::string, Block> layouts_;
    uint64_t frame_ = 0;
    float lineHeightFactor_ = 0;
};

}  // namespace isle
