#pragma once
// The game's sprites: SVG files under assets/sprites/NAME.svg, rasterised by SDL2_image at the
// size they are drawn at and kept as textures.
//
// Sizes come in steps of a factor √2 of the longer side, so a sprite that grows or shrinks (a
// pop-in, a tap bounce) reuses a few textures instead of one per frame. Rasterising costs a few
// milliseconds for a large sprite, so each frame has a time budget for it: a request beyond the
// budget gets the nearest size already made and its own size in a later frame. Textures unused
// for a while are let go once the cache holds more than its pixel allowance.
//
// An SVG may say how it slices into nine parts (corners kept, edges and middle stretched) with
// data-slice="N" or data-slice="left top right bottom" on its root element, in its own units.

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace isle {

// How a texture is coloured beyond the vertex tint.
enum class ArtLook : uint8_t { Normal = 0, Grey };

struct ArtInfo {
    std::string name;
    std::filesystem::path file;
    float width = 100, height = 100;  // natural size in the SVG's own units
    float slice[4] = {0, 0, 0, 0};    // left, top, right, bottom borders, SVG units; 0: none
    bool sliced() const { return slice[0] + slice[1] + slice[2] + slice[3] > 0; }
    float aspect() const { return height > 0 ? width / height : 1; }
};

struct ArtTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // pixels
};

class ArtLibrary {
  public:
    ArtLibrary(SDL_Renderer* renderer, std::filesystem::path spriteDir);
    ~ArtLibrary();
    ArtLibrary(const ArtLibrary&) = delete;
    ArtLibrary& operator=(const ArtLibrary&) = delete;

    // Where sprites are looked for: $ISLE_ASSETS/sprites, else the source tree's assets/sprites.
    static std::filesystem::path DefaultSpriteDir();

    // The sprite of that name; nullptr (and one message per name) when there is no such file.
    const ArtInfo* Find(std::string_view name);
    // A texture of the sprite whose longer side is at least `longSidePixels` (within the step),
    // or the nearest one already made when this frame's budget is spent.
    ArtTexture Texture(const ArtInfo& art, float longSidePixels, ArtLook look = ArtLook::Normal);
    // A soft round dot for particles without a sprite.
    ArtTexture SoftDot();

    // Starts a frame: resets the rasterising budget and lets old textures go.
    void BeginFrame();
    void SetFrameBudgetMs(double ms) { budgetMs_ = ms; }
    size_t textureCount() const { return cache_.size(); }
    int rasterisedThisFrame() const { return rasterisedThisFrame_; }

  private:
    struct Key {
        std::string name;
        int step;
        ArtLook look;
        bool operator<(const Key& o) const {
            if (name != o.name) return name < o.name;
            if (step != o.step) return step < o.step;
            return look < o.look;
        }
    };
    struct Entry {
        ArtTexture art;
        uint64_t lastUsed = 0;
    };

    static int StepFor(float pixels);
    static int PixelsOfStep(int step);
    ArtTexture Rasterise(const ArtInfo& art, int step, ArtLook look);
    void Evict();

    SDL_Renderer* renderer_;
    std::filesystem::path dir_;
    std::unordered_map<std::string, ArtInfo> infos_;
    std::set<std::string, std::less<>> missing_;
    std::map<Key, Entry> cache_;
    ArtTexture dot_;
    uint64_t frame_ = 0;
    uint64_t framePixels_ = 0;
    double budgetMs_ = 4;
    double spentMs_ = 0;
    int rasterisedThisFrame_ = 0;
};

}  // namespace isle
