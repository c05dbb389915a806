/*
 * Finds SVG sprites in a folder and turns them into textures at the sizes the drawing code asks
 * for. The constructor reads just the measurements of each picture; pixels are made on the first
 * request in Texture, which keeps them in a cache keyed by name, size step and look. BeginFrame
 * belongs at the start of each frame: it resets the time budget for new textures and drops old
 * ones when the cache is too large. The library owns the textures it returns, so callers must not
 * destroy them or hold them across frames.
 */
#include "app/window/ArtLibrary.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/base/Log.h"

namespace isle {

namespace {

constexpr int kSteps = 15;                       // 16 px .. 2048 px in steps of √2
// This is 50,331,648 pixels, as many as twelve textures of 2048 by 2048. It counts pixels, not
// bytes.
constexpr uint64_t kPixelAllowance = 48u << 20;  // cached texture pixels before old ones go
constexpr uint64_t kKeepFrames = 180;            // a texture used this recently always stays

// The value of attribute `name` in the first `<svg ...>` tag of `text`, or "".
std::string SvgAttribute(const std::string& text, std::string_view name) {
    size_t tag = text.find("<svg");
    if (tag == std::string::npos) return {};
    size_t end = text.find('>', tag);
    std::string_view head(text.data() + tag, (end == std::string::npos ? text.size() : end) - tag);
    // The character before the name keeps "width" from matching inside "stroke-width". A space is
    // tried first, then a line break; an attribute written any other way, such as with single
    // quotes, reads as absent.
    std::string key(1, ' ');
    key.append(name).append("=\"");
    size_t at = head.find(key);
    if (at == std::string_view::npos) {
        key[0] = '\n';
        at = head.find(key);
    }
    if (at == std::string_view::npos) return {};
    size_t from = at + key.size();
    size_t to = head.find('"', from);
    if (to == std::string_view::npos) return {};
    return std::string(head.substr(from, to - from));
}

// Commas count as spaces, so "0,0,64,32" gives four numbers. Reading stops at the first thing that
// is not a number, keeping what came before it.
std::vector<float> Numbers(const std::string& s) {
    std::vector<float> out;
    std::string spaced = s;
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::istringstream in(spaced);
    float v;
    while (in >> v)
        out.push_back(v);
    return out;
}

void MakeGrey(SDL_Surface* s) {
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Rows are pitch bytes apart, which can be more than the width needs, so the step is taken
        // in bytes. The cast requires 32-bit pixels, which Rasterise ensures by converting first.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            uint8_t r, g, b, a;
            SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
            // The weights add up to 256, so the shift by 8 brings white back to exactly 255.
            auto l = static_cast<uint8_t>((r * 77 + g * 150 + b * 29) >> 8);
            row[x] = SDL_MapRGBA(s->format, l, l, l, a);
        }
    }
    SDL_UnlockSurface(s);
}

double Milliseconds(uint64_t ticks) {
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

std::filesystem::path ArtLibrary::DefaultSpriteDir() {
    if (const char* env = std::getenv("ISLE_ASSETS"); env && *env)
        return std::filesystem::path(env) / "sprites";
    return std::filesystem::path(ISLE_SOURCE_DIR) / "assets" / "sprites";
}

ArtLibrary::ArtLibrary(SDL_Renderer* renderer, std::filesystem::path spriteDir)
    : renderer_(renderer), dir_(std::move(spriteDir)) {
    std::error_code ec;
    // With the error code a missing folder gives an empty loop rather than an exception, and the
    // message after the loop reports it.
    for (const auto& e : std::filesystem::directory_iterator(dir_, ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".svg") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ArtInfo info;
        info.name = e.path().stem().string();
        info.file = e.path();
        std::vector<float> box = Numbers(SvgAttribute(text, "viewBox"));
        // The third and fourth numbers are the size: "0 0 120 80" means 120 by 80. The width and
        // height attributes are used only when this fails.
        if (box.size() == 4 && box[2] > 0 && box[3] > 0) {
            info.width = box[2];
            info.height = box[3];
        } else {
            std::vector<float> w = Numbers(SvgAttribute(text, "width"));
            std::vector<float> h = Numbers(SvgAttribute(text, "height"));
            if (!w.empty() && !h.empty() && w[0] > 0 && h[0] > 0) {
                info.width = w[0];
                info.height = h[0];
            }
        }
        std::vector<float> slice = Numbers(SvgAttribute(text, "data-slice"));
        // One number stands for all four; any other count except four leaves the slice at its
        // default.
        if (slice.size() == 1) slice.assign(4, slice[0]);
        if (slice.size() == 4)
            for (int i = 0; i < 4; ++i)
                info.slice[i] = std::max(slice[i], 0.0f);
        infos_.emplace(info.name, std::move(info));
    }
    if (infos_.empty())
        Log::Error("isle: no sprites found in " + dir_.string() +
                   ": the world is drawn without art");
}

ArtLibrary::~ArtLibrary() {
    // Destroying an SDL renderer also frees its textures, so the library must go before its
    // renderer.
    for (auto& [key, entry] : cache_)
        SDL_DestroyTexture(entry.art.texture);
    if (dot_.texture) SDL_DestroyTexture(dot_.texture);
}

const ArtInfo* ArtLibrary::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    auto it = infos_.find(std::string(name));
    if (it != infos_.end()) return &it->second;
    // The insert succeeds only the first time, so a missing sprite drawn on each frame is logged
    // once.
    if (missing_.insert(std::string(name)).second)
        Log::Error("isle: no art for sprite \"" + std::string(name) + "\" (" +
                   (dir_ / (std::string(name) + ".svg")).string() + "); drawn as a plain shape");
    return nullptr;
}

int ArtLibrary::PixelsOfStep(int step) {
    // Steps 0, 1, 2 and 14 give 16, 23, 32 and 2048 pixels.
    return static_cast<int>(std::lround(16.0 * std::exp2(step * 0.5)));
}

int ArtLibrary::StepFor(float pixels) {
    // Rounds up so that art is shrunk rather than stretched: 100 pixels skips step 5 (91) and
    // takes step 6 (128). Above 2048 the largest step has to do.
    for (int s = 0; s < kSteps; ++s)
        if (static_cast<float>(PixelsOfStep(s)) >= pixels) return s;
    return kSteps - 1;
}

void ArtLibrary::BeginFrame() {
    ++frame_;
    spentMs_ = 0;
    rasterisedThisFrame_ = 0;
    if (framePixels_ > kPixelAllowance) Evict();
}

void ArtLibrary::Evict() {
    std::vector<std::pair<uint64_t, Key>> old;
    // Adding to lastUsed avoids the unsigned wrap that frame_ - kKeepFrames would give in the
    // first 180 frames.
    for (const auto& [key, entry] : cache_)
        if (entry.lastUsed + kKeepFrames < frame_) old.emplace_back(entry.lastUsed, key);
    std::sort(old.begin(), old.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [used, key] : old) {
        // Stopping at three quarters leaves room for new textures before the next eviction. If too
        // few are old enough, the cache stays over its limit.
        if (framePixels_ <= kPixelAllowance * 3 / 4) break;
        auto it = cache_.find(key);
        framePixels_ -= static_cast<uint64_t>(it->second.art.width) * it->second.art.height;
        SDL_DestroyTexture(it->second.art.texture);
        cache_.erase(it);
    }
}

ArtTexture ArtLibrary::Texture(const ArtInfo& art, float longSidePixels, ArtLook look) {
    int step = StepFor(std::max(longSidePixels, 1.0f));
    Key key{art.name, step, look};
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastUsed = frame_;
        return it->second.art;
    }
    // Over budget: the nearest size already made, larger ones first.
    if (spentMs_ >= budgetMs_) {
        Entry* best = nullptr;
        int bestDistance = 1 << 30;
        // This walk needs keys sorted by name first, with this key the lowest for its name.
        for (auto it = cache_.lower_bound(Key{art.name, 0, ArtLook::Normal});
             it != cache_.end() && it->first.name == art.name; ++it) {
            if (it->first.look != look) continue;
            // Smaller sizes count double because stretching blurs. If step 6 is wanted, step 7
            // scores 1 and step 5 scores 2, so 7 wins.
            int d = it->first.step >= step ? it->first.step - step : 2 * (step - it->first.step);
            if (d < bestDistance) {
                bestDistance = d;
                best = &it->second;
            }
        }
        if (best) {
            best->lastUsed = frame_;
            return best->art;
        }
    }
    // Reached over budget too when no size of this art and look exists yet, so its first
    // appearance is not skipped.
    uint64_t start = SDL_GetPerformanceCounter();
    ArtTexture made = Rasterise(art, step, look);
    spentMs_ += Milliseconds(SDL_GetPerformanceCounter() - start);
    ++rasterisedThisFrame_;
    if (made.texture) {
        cache_[key] = Entry{made, frame_};
        framePixels_ += static_cast<uint64_t>(made.width) * made.height;
    }
    return made;
}

ArtTexture ArtLibrary::Rasterise(const ArtInfo& art, int step, ArtLook look) {
    int side = PixelsOfStep(step);
    int w = side, h = side;
    // The longer side gets the full step: 120 by 80 at step 6 becomes 128 by 85. The minimum of 1
    // keeps very thin art from rounding to nothing.
    if (art.width >= art.height)
        h = std::max(1, static_cast<int>(std::lround(side * art.height / art.width)));
    else
        w = std::max(1, static_cast<int>(std::lround(side * art.width / art.height)));
    SDL_RWops* rw = SDL_RWFromFile(art.file.string().c_str(), "rb");
    SDL_Surface* loaded = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    // The sized SVG loader does not close its source, so it is closed here whether or not loading
    // worked.
    if (rw) SDL_RWclose(rw);
    if (!loaded) {
        if (missing_.insert(art.name).second)
            Log::Error("isle: cannot draw " + art.file.string() + ": " + IMG_GetError());
        return {};
    }
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!surface) return {};
    if (look == ArtLook::Grey) MakeGrey(surface);
    ArtTexture out;
    out.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    out.width = surface->w;
    out.height = surface->h;
    SDL_FreeSurface(surface);
    if (!out.texture) return {};
    SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(out.texture, SDL_ScaleModeLinear);
    return out;
}

ArtTexture ArtLibrary::SoftDot() {
    // Drawn once and then reused; it sits outside the cache, so eviction does not touch it.
    if (dot_.texture) return dot_;
    const int n = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return {};
    SDL_LockSurface(s);
    for (int y = 0; y < n; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < n; ++x) {
            // The half pixel samples pixel centres, running from -0.984 to 0.984, which keeps the
            // dot symmetric.
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            // Smooths the fade at both the centre and the rim: 0.25 becomes about 0.16, and 0.5
            // stays 0.5.
            a = a * a * (3 - 2 * a);
            row[x] = SDL_MapRGBA(s->format, 255, 255, 255, static_cast<uint8_t>(a * 255));
        }
    }
    SDL_UnlockSurface(s);
    dot_.texture = SDL_CreateTextureFromSurface(renderer_, s);
    dot_.width = dot_.height = n;
    SDL_FreeSurface(s);
    if (dot_.texture) SDL_SetTextureScaleMode(dot_.texture, SDL_ScaleModeLinear);
    return dot_;
}

}  // namespace isle
