/*
 * Turns styled text runs into tinted, textured quads. Layout breaks the runs into lines, measures
 * them and gets white textures for the pieces from TextTexture, which takes its fonts from Font;
 * Draw then only places and tints those quads in a batch. Fonts, textures and layouts are cached,
 * the last two stamped with frame_, which BeginFrame advances before it drops stale entries. A
 * layout keeps bare pointers into the texture cache, so a texture has to live at least as long as
 * the layouts that use it.
 */
#include "app/window/TextPainter.h"

#include <algorithm>
#include <cmath>

#include "app/window/GeometryBatch.h"
#include "platform/base/Log.h"

namespace isle {

namespace {

constexpr uint64_t kKeepFrames = 120;
const char* const kFontDir = "/usr/share/fonts/truetype/dejavu/";

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Copies the raw bytes, so floats match by their exact bits: 1.0 and 1.0001 give separate layouts.
// The explicit size lets zero bytes into the key.
void AppendKey(std::string& key, const void* data, size_t size) {
    key.append(static_cast<const char*>(data), size);
}

bool AllSpaces(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

}  // namespace

TextPainter::TextPainter(SDL_Renderer* renderer) : renderer_(renderer) {
    std::error_code ec;
    if (std::filesystem::exists(std::string(kFontDir) + "DejaVuSans.ttf", ec))
        regular_ = std::string(kFontDir) + "DejaVuSans.ttf";
    if (std::filesystem::exists(std::string(kFontDir) + "DejaVuSans-Bold.ttf", ec))
        bold_ = std::string(kFontDir) + "DejaVuSans-Bold.ttf";
    // With only the bold file installed, it serves plain text too. An empty regular_ is what
    // available() takes for having no font.
    if (regular_.empty()) regular_ = bold_;
    if (regular_.empty())
        Log::Error(std::string("isle: no font in ") + kFontDir +
                   " (Debian's fonts-dejavu-core): text is left out");
}

// SDL_DestroyRenderer frees the renderer's textures as well, so the painter has to go before its
// renderer, and before TTF_Quit because of the fonts.
TextPainter::~TextPainter() {
    for (auto& [key, t] : textures_)
        SDL_DestroyTexture(t.texture);
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

// Whole pixels up to 40, steps of 4 up to 96 and steps of 12 above. Layout scales the difference
// away: 50 px opens size 52 (12.5 rounds to 13, times 4) and is drawn at 50/52. The largest size
// opened is 252, the multiple of 12 nearest to 256.
int TextPainter::PixelStep(float pixels) {
    float p = std::clamp(pixels, 6.0f, 256.0f);
    if (p <= 40) return static_cast<int>(std::lround(p));
    if (p <= 96) return static_cast<int>(std::lround(p / 4) * 4);
    return static_cast<int>(std::lround(p / 12) * 12);
}

// A failed open is stored as null too, so the same key is not tried again and callers must check
// the result.
TTF_Font* TextPainter::Font(const FontKey& key) {
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    bool haveBold = key.bold && !bold_.empty();
    TTF_Font* f = TTF_OpenFont((haveBold ? bold_ : regular_).c_str(), key.pixels);
    if (f) {
        int style = TTF_STYLE_NORMAL;
        // Without a bold file SDL_ttf thickens the regular face itself.
        if (key.bold && !haveBold) style |= TTF_STYLE_BOLD;
        if (key.italic) style |= TTF_STYLE_ITALIC;
        TTF_SetFontStyle(f, style);
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        if (key.outline > 0) TTF_SetFontOutline(f, key.outline);
    } else {
        Log::Error(std::string("isle: cannot open the font: ") + TTF_GetError());
        // This turns available() false, so Layout gives an empty block for content it has not
        // cached yet.
        regular_.clear();
    }
    fonts_[key] = f;
    return f;
}

// Measured once at 64 px and kept as a ratio to the font size. The fallback of 1.17 is kept in the
// same way.
float TextPainter::LineHeightFactor() {
    if (lineHeightFactor_ > 0) return lineHeightFactor_;
    TTF_Font* f = available() ? Font({false, false, 64, 0}) : nullptr;
    lineHeightFactor_ = f ? static_cast<float>(TTF_FontLineSkip(f)) / 64.0f : 1.17f;
    return lineHeightFactor_;
}

// The key holds no colour, so runs that differ only in colour share a texture. The returned
// pointer stays valid while other entries come and go, because std::map does not move its nodes. A
// failure returns null and is not stored.
TextPainter::CachedTexture* TextPainter::TextTexture(const FontKey& key, const std::string& text) {
    auto mapKey = std::make_tuple(key, text);
    auto it = textures_.find(mapKey);
    if (it != textures_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* f = Font(key);
    if (!f) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    CachedTexture t;
    t.texture = SDL_CreateTextureFromSurface(renderer_, s);
    t.w = s->w;
    t.h = s->h;
    // Freed before the check below, so that a failed texture does not leak the surface.
    SDL_FreeSurface(s);
    if (!t.texture) return nullptr;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    t.lastUsed = frame_;
    return &(textures_[mapKey] = t);
}

// The reference outlives further Layout calls, since unordered_map keeps its elements in place
// when it grows. BeginFrame may erase the block once it goes unused, so ask again each frame
// instead of holding on to it.
const TextPainter::Block& TextPainter::Layout(const std::vector<TextRun>& runs,
                                              const Request& req) {
    std::string key;
    for (const TextRun& r : runs) {
        key += r.text;
        key += '\x1f';
        uint8_t style[6] = {Byte(r.color.r),
                            Byte(r.color.g),
                            Byte(r.color.b),
                            Byte(r.color.a),
                            static_cast<uint8_t>(r.bold),
                            static_cast<uint8_t>(r.italic)};
        AppendKey(key, style, sizeof style);
        AppendKey(key, &r.size, sizeof r.size);
    }
    // A label that is growing gets a new layout for each scale, but its textures are keyed by the
    // stepped size and can be shared between those layouts.
    AppendKey(key, &req.pixelsPerUnit, sizeof req.pixelsPerUnit);
    AppendKey(key, &req.wrapWidth, sizeof req.wrapWidth);
    AppendKey(key, &req.lineSpacing, sizeof req.lineSpacing);
    uint8_t flags[3] = {static_cast<uint8_t>(req.align), static_cast<uint8_t>(req.outline),
                        static_cast<uint8_t>(req.bold)};
    AppendKey(key, flags, sizeof flags);
    if (auto it = layouts_.find(key); it != layouts_.end()) {
        it->second.lastUsed = frame_;
        for (const Piece& p : it->second.pieces) {  // its textures stay while it is used
            p.fillEntry->lastUsed = frame_;
            if (p.outlineEntry) p.outlineEntry->lastUsed = frame_;
        }
        return it->second;
    }

    Block& block = layouts_[key];
    block.lastUsed = frame_;
    if (!available()) return block;

    // Break the runs into lines of segments, each segment a piece of one run.
    struct Segment {
        size_t run;
        FontKey font;
        float scale;
        std::string text;
    };
    std::vector<std::vector<Segment>> lines(1);
    float lineX = 0;
    bool wordStart = true;  // the next token begins a word (a run may end inside one)
    for (size_t i = 0; i < runs.size(); ++i) {
        const TextRun& run = runs[i];
        float px = std::max(static_cast<float>(run.size) * req.pixelsPerUnit, 1.0f);
        FontKey fk{run.bold || req.bold, run.italic, PixelStep(px), 0};
        TTF_Font* font = Font(fk);
        if (!font) return block;
        float scale = px / static_cast<float>(fk.pixels);
        size_t pos = 0;
        while (pos < run.text.size()) {
            if (run.text[pos] == '\n') {
                lines.emplace_back();
                lineX = 0;
                wordStart = true;
                ++pos;
                continue;
            }
            // A word and the spaces after it.
            size_t end = pos;
            while (end < run.text.size() && run.text[end] != ' ' && run.text[end] != '\n')
                ++end;
            size_t wordEnd = end;
            while (end < run.text.size() && run.text[end] == ' ')
                ++end;
            std::string token = run.text.substr(pos, end - pos);
            int w = 0, h = 0;
            TTF_SizeUTF8(font, run.text.substr(pos, wordEnd - pos).c_str(), &w, &h);
            float wordWidth = static_cast<float>(w) * scale;
            // Only the start of a word may wrap, and its trailing spaces are not counted, so they
            // can hang past the edge. With the runs "gold" and "en egg", "en " follows a token
            // without a space and stays on the line, while "egg" may wrap. A word wider than the
            // whole width stays in one piece, since lineX is 0 on a fresh line. The half pixel
            // allows for rounding.
            if (req.wrapWidth > 0 && wordStart && lineX > 0 &&
                lineX + wordWidth > req.wrapWidth + 0.5f) {
                lines.emplace_back();
                lineX = 0;
            }
            auto& line = lines.back();
            // Neighbouring tokens of one run join into a single segment per line, and so into one
            // texture.
            if (line.empty() || line.back().run != i) line.push_back({i, fk, scale, {}});
            line.back().text += token;
            TTF_SizeUTF8(font, token.c_str(), &w, &h);
            lineX += static_cast<float>(w) * scale;
            wordStart = end > wordEnd;
            pos = end;
        }
    }

    // Place the segments: one baseline per line, lines stacked by the tallest font.
    float y = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        auto& line = lines[li];
        if (!line.empty()) {  // spaces at the end of a line do not count for alignment
            std::string& last = line.back().text;
            // For a text of spaces alone find_last_not_of returns npos, and npos + 1 wraps to 0,
            // so everything is erased. The emptied segment still counts for the line's height
            // below.
            last.erase(last.find_last_not_of(' ') + 1);
        }
        float ascent = 0, skip = 0;
        for (const Segment& s : line) {
            TTF_Font* f = Font(s.font);
            ascent = std::max(ascent, static_cast<float>(TTF_FontAscent(f)) * s.scale);
            skip = std::max(skip, static_cast<float>(TTF_FontLineSkip(f)) * s.scale);
        }
        if (line.empty()) {  // an empty line is as tall as the first run's font
            float px = runs.empty() ? 0 : static_cast<float>(runs[0].size) * req.pixelsPerUnit;
            skip = px * LineHeightFactor();
        }
        size_t firstPiece = block.pieces.size();
        float x = 0;
        for (const Segment& s : line) {
            const TextRun& run = runs[s.run];
            if (s.text.empty()) continue;
            TTF_Font* f = Font(s.font);
            int w = 0, h = 0;
            TTF_SizeUTF8(f, s.text.c_str(), &w, &h);
            float segWidth = static_cast<float>(w) * s.scale;
            if (!AllSpaces(s.text)) {
                CachedTexture* t = TextTexture(s.font, s.text);
                if (t) {
                    Piece p;
                    p.texture = t->texture;
                    p.fillEntry = t;
                    p.x = x;
                    // Lowers smaller fonts to the shared baseline: with a line ascent of 30 and an
                    // own ascent of 12, the piece starts 18 px below the line's top.
                    p.y = y + ascent - static_cast<float>(TTF_FontAscent(f)) * s.scale;
                    p.w = static_cast<float>(t->w) * s.scale;
                    p.h = static_cast<float>(t->h) * s.scale;
                    p.color = {Byte(run.color.r), Byte(run.color.g), Byte(run.color.b),
                               Byte(run.color.a)};
                    // Perceived brightness with the Rec. 601 weights: pure yellow gives 0.886 and
                    // counts as light, pure red gives 0.299 and does not.
                    float light =
                        0.299f * run.color.r + 0.587f * run.color.g + 0.114f * run.color.b;
                    if (req.outline == Outline::All ||
                        (req.outline == Outline::Light && light > 0.72f)) {
                        FontKey ok = s.font;
                        // 9 % of the opened font's size, so 40 px gives 3.6, rounded to 4. The
                        // inset below is scaled like the piece, to stay in block pixels.
                        ok.outline = std::max(1, static_cast<int>(std::lround(ok.pixels * 0.09f)));
                        if (CachedTexture* o = TextTexture(ok, s.text)) {
                            p.outline = o->texture;
                            p.outlineEntry = o;
                            p.outlineInset = static_cast<float>(ok.outline) * s.scale;
                        }
                    }
                    block.pieces.push_back(p);
                }
            }
            x += segWidth;
        }
        float lineWidth = x;
        block.width = std::max(block.width, lineWidth);
        // Centre or right: against the wrap width now, or against the line's own end and moved
        // into the widest line's block below.
        if (req.align != Align::Left) {
            float f = req.align == Align::Center ? 0.5f : 1.0f;
            // A centred line of 120 in a wrap width of 200 moves by 40. Without wrapping it moves
            // by -60 here, and the final pass adds half the widest line: 100 if that is 200, which
            // again gives 40.
            float shift = req.wrapWidth > 0 ? (req.wrapWidth - lineWidth) * f : -lineWidth * f;
            for (size_t p = firstPiece; p < block.pieces.size(); ++p)
                block.pieces[p].x += shift;
        }
        // Spacing applies only between lines: two lines of 20 at spacing 1.5 make 30 + 20 = 50.
        y += li + 1 < lines.size() ? skip * req.lineSpacing : skip;
    }
    block.height = y;
    if (req.wrapWidth > 0) {
        block.width = req.wrapWidth;
    } else if (req.align != Align::Left) {
        // Lines were placed relative to their own centre or right end; move them into the block.
        float shift = req.align == Align::Center ? block.width * 0.5f : block.width;
        for (Piece& p : block.pieces)
            p.x += shift;
    }
    return block;
}

// The two axes carry scale and rotation, so a block can be drawn turned or stretched without a new
// layout.
void TextPainter::Draw(GeometryBatch& batch, const Block& block, SDL_FPoint o, SDL_FPoint ax,
                       SDL_FPoint ay, float alpha) const {
    auto at = [&](float x, float y) {
        return SDL_FPoint{o.x + x * ax.x + y * ay.x, o.y + x * ax.y + y * ay.y};
    };
    static const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto quad = [&](SDL_Texture* t, float x, float y, float w, float h, SDL_Color c) {
        const SDL_FPoint corners[4] = {at(x, y), at(x + w, y), at(x + w, y + h), at(x, y + h)};
        batch.AddQuad(t, SDL_BLENDMODE_BLEND, corners, uv, c);
    };
    // All outlines go in before any fill, so that one piece's outline cannot cover its neighbour's
    // letters.
    for (const Piece& p : block.pieces) {
        if (!p.outline) continue;
        SDL_Color c{40, 26, 18, static_cast<uint8_t>(p.color.a * std::clamp(alpha, 0.0f, 1.0f))};
        float i = p.outlineInset;
        quad(p.outline, p.x - i, p.y - i, p.w + 2 * i, p.h + 2 * i, c);
    }
    for (const Piece& p : block.pieces) {
        SDL_Color c = p.color;
        c.a = static_cast<uint8_t>(c.a * std::clamp(alpha, 0.0f, 1.0f));
        quad(p.texture, p.x, p.y, p.w, p.h, c);
    }
}

void TextPainter::BeginFrame() {
    ++frame_;
    // Sweeping every 30th frame means an entry goes after 121 to 150 idle frames: last used in
    // frame 29 it goes at 150, last used in frame 30 at 180.
    if (frame_ % 30 != 0) return;
    for (auto it = layouts_.begin(); it != layouts_.end();)
        it = it->second.lastUsed + kKeepFrames < frame_ ? layouts_.erase(it) : std::next(it);
    // A layout hit restamps its textures too, so a texture is never staler than a layout pointing
    // at it. Any texture erased here has already lost those layouts in the loop above.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.lastUsed + kKeepFrames < frame_) {
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace isle
