#pragma once
// One picture of the running game: the camera's background, the world, then the user interface,
// at the renderer's output size. Reads the engine after Engine::Step; changes nothing in it.

#include <SDL.h>

#include <filesystem>

#include "app/window/ArtLibrary.h"
#include "app/window/GeometryBatch.h"
#include "app/window/TextPainter.h"
#include "app/window/UiPainter.h"
#include "app/window/WorldPainter.h"

namespace isle {

class Engine;

class FramePainter {
  public:
    FramePainter(SDL_Renderer* renderer, std::filesystem::path spriteDir);

    // `between` places moving things between their poses before and after the last step (0 the
    // one before, 1 the latest), for a screen that shows frames between steps.
    void Draw(Engine& engine, float between = 1);
    // Before the last step of a shown frame: the poses to draw from.
    void RememberPoses(Engine& engine);

    struct Stats {
        int world = 0;   // renderers drawn
        int culled = 0;  // renderers off screen
        int ui = 0;      // graphics drawn
        int drawCalls = 0;
        int rasterised = 0;         // sprites rasterised this frame
        bool groundReused = false;  // the solid ground came from the frame before
    };
    Stats stats() const { return stats_; }
    ArtLibrary& art() { return art_; }
    const WorldPainter& world() const { return world_; }

  private:
    SDL_Renderer* renderer_;
    ArtLibrary art_;
    TextPainter text_;
    GeometryBatch batch_;
    WorldPainter world_;
    UiPainter ui_;
    Stats stats_;
};

}  // namespace isle
