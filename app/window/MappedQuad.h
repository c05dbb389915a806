#pragma once
// A picture's place on screen: a parallelogram given by three corners, with points inside it
// named by (s, t) from its top-left (0, 0) to its bottom-right (1, 1). Sprites, images and
// their variants (nine-slice, tiles, partial fills, radial arcs, a bending top) are all grids
// or fans of texture coordinates laid onto one of these.

#include <SDL.h>

#include <vector>

namespace isle {

class GeometryBatch;

class MappedQuad {
  public:
    MappedQuad(SDL_FPoint topLeft, SDL_FPoint topRight, SDL_FPoint bottomLeft)
        : o_(topLeft),
          s_{topRight.x - topLeft.x, topRight.y - topLeft.y},
          t_{bottomLeft.x - topLeft.x, bottomLeft.y - topLeft.y} {}

    SDL_FPoint At(float s, float t) const {
        return {o_.x + s_.x * s + t_.x * t, o_.y + s_.y * s + t_.y * t};
    }
    float width() const;   // length of the top edge, pixels
    float height() const;  // length of the left edge, pixels

    // The part of this quad from (s0, t0) to (s1, t1).
    MappedQuad Sub(float s0, float t0, float s1, float t1) const;
    // The largest part with the given width/height ratio, centred.
    MappedQuad Fit(float aspect) const;

    // One line of a grid: positions along the side (0..1) and the texture coordinates there.
    struct Stop {
        float at;
        float uv;
    };
    // A grid of quads: every cell between neighbouring stops. `bend` pushes points sideways
    // (along the top edge) by bend × (1 − t)², as a tree sways from its foot.
    void EmitGrid(GeometryBatch& batch, SDL_Texture* texture, SDL_BlendMode blend,
                  const std::vector<Stop>& sStops, const std::vector<Stop>& tStops, SDL_Color color,
                  float bendPixels = 0) const;
    // The whole quad with texture coordinates u0..u1, v0..v1 (swapped ones mirror it).
    void Emit(GeometryBatch& batch, SDL_Texture* texture, SDL_BlendMode blend, SDL_Color color,
              float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) const;
    // A pie slice of the inscribed ellipse: from `startDeg` (0 is the top, 90 the right) through
    // `sweepDeg` degrees, clockwise on screen when positive.
    void EmitFan(GeometryBatch& batch, SDL_Texture* texture, SDL_BlendMode blend, SDL_Color color,
                 float startDeg, float sweepDeg, bool mirrorU = false, bool mirrorV = false,
                 float radius = 0.5f) const;
    // A pie slice that covers the whole quad (corners included), for radial fills.
    void EmitRadialFill(GeometryBatch& batch, SDL_Texture* texture, SDL_BlendMode blend,
                        SDL_Color color, float startDeg, float sweepDeg) const;

  private:
    SDL_FPoint o_, s_, t_;
};

}  // namespace isle
