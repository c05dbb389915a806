/*
 * Composes one frame back to front: the world over the camera's background colour, then the
 * interface through the same geometry batch. The per-frame state of the art, text and batch is
 * reset before drawing, and the statistics are gathered from the painters along the way.
 */
#include "app/window/FramePainter.h"

#include <algorithm>
#include <cmath>

#include "app/window/ViewProjector.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderRegistry.h"

namespace isle {

// `art_` and `text_` must stay declared ahead of the painters that receive them here, since
// members are built in declaration order.
FramePainter::FramePainter(SDL_Renderer* renderer, std::filesystem::path spriteDir)
    : renderer_(renderer),
      art_(renderer, std::move(spriteDir)),
      text_(renderer),
      batch_(renderer),
      world_(art_, text_),
      ui_(art_, text_) {}

void FramePainter::RememberPoses(Engine& engine) {
    world_.RememberPoses(RenderRegistry::For(&engine), engine.time().time);
}

void FramePainter::Draw(Engine& engine, float between) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    engine.input().screenSize = {static_cast<float>(w), static_cast<float>(h)};
    art_.BeginFrame();
    text_.BeginFrame();
    batch_.ResetStats();

    Camera* camera = Camera::main();
    Color bg = camera ? camera->backgroundColor : Color{0.42f, 0.78f, 0.86f, 1};
    // Clamping comes first so that 1.2 gives 255 instead of wrapping round; 0.42 gives 107.
    auto byte = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    SDL_Color background{byte(bg.r), byte(bg.g), byte(bg.b), 255};

    stats_ = {};
    if (camera) {
        ViewProjector view(*camera, static_cast<float>(w), static_cast<float>(h));
        world_.Draw(renderer_, batch_, RenderRegistry::For(&engine), view, background,
                    engine.time().time, between);
        stats_.world = world_.drawnCount();
        stats_.culled = world_.culledCount();
        stats_.groundReused = world_.groundReused();
    } else {
        // Without a camera the screen is still cleared, or the interface would be drawn over old
        // pixels.
        SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
        SDL_RenderClear(renderer_);
    }
    ui_.Draw(batch_, engine.ui(), static_cast<float>(h));
    // Sends the last queued shapes; the draw calls are counted only after this.
    batch_.Flush();
    stats_.ui = ui_.drawnCount();
    stats_.drawCalls = batch_.drawCalls();
    stats_.rasterised = art_.rasterisedThisFrame();
}

}  // namespace isle
