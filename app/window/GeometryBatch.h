#pragma once
// Triangles on their way to SDL_RenderGeometry. Consecutive shapes with the same texture and
// blend mode go out in one call; a change of either, or Flush, sends what is queued. Screen
// coordinates are SDL's: pixels from the top-left of the drawable.

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace isle {

class GeometryBatch {
  public:
    explicit GeometryBatch(SDL_Renderer* renderer) : renderer_(renderer) {}

    // A quadrilateral with corners in order around it (top-left, top-right, bottom-right,
    // bottom-left for an unturned quad) and texture coordinates to match.
    void AddQuad(SDL_Texture* texture, SDL_BlendMode blend, const SDL_FPoint corners[4],
                 const SDL_FPoint uv[4], SDL_Color color);
    // An axis-aligned solid rectangle.
    void AddRect(SDL_FRect rect, SDL_Color color);
    // Raw triangles; `indices` refer to `vertices` (three per triangle).
    void AddTriangles(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex* vertices,
                      int vertexCount, const int* indices, int indexCount);

    void Flush();
    // SDL_RenderGeometry calls made since the last ResetStats, for the benchmark.
    int drawCalls() const { return drawCalls_; }
    void ResetStats() { drawCalls_ = 0; }

  private:
    void Switch(SDL_Texture* texture, SDL_BlendMode blend);

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    SDL_BlendMode blend_ = SDL_BLENDMODE_BLEND;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int drawCalls_ = 0;
    bool reported_ = false;  // a refused call is logged once, not every frame
};

}  // namespace isle
