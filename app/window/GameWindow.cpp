/*
 * Brings up SDL video, SDL_ttf, SDL_image, the window and the renderer, and records each success
 * in a member. A failed step returns null, which destroys the half-built object, and the
 * destructor then undoes just the steps that were recorded. After OpenWithoutRenderer,
 * CreateRenderer has to succeed before anything that uses the renderer is called.
 */
#include "app/window/GameWindow.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include "app/window/InputFeed.h"

namespace isle {

std::unique_ptr<GameWindow> GameWindow::Open(const Settings& s, std::string& error,
                                             bool& noDisplay) {
    std::unique_ptr<GameWindow> w = OpenWithoutRenderer(s, error, noDisplay);
    if (!w || !w->CreateRenderer(s, error)) return nullptr;
    return w;
}

std::unique_ptr<GameWindow> GameWindow::OpenWithoutRenderer(const Settings& s, std::string& error,
                                                            bool& noDisplay) {
    noDisplay = false;
    // Hints go in before SDL starts and before the window and renderer exist, because SDL reads
    // many of them only while creating those.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // By default SDL asks X11 compositors to step aside for its windows; "0" turns that request
    // off.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    InputFeed::SetHints();

    std::unique_ptr<GameWindow> w(new GameWindow());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // The text is copied now, because returning null runs the destructor, which shuts SDL
        // down.
        error = SDL_GetError();
        noDisplay = true;
        return nullptr;
    }
    w->video_ = true;
    // SDL falls back to drawing off screen when there is no display; that is no window to play
    // in, unless asked for by name (SDL_VIDEODRIVER=offscreen, for tools).
    const char* driver = SDL_GetCurrentVideoDriver();
    // An empty variable counts as unset, so an off-screen driver is accepted only when the
    // variable holds some text.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!asked || !*asked) &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        error = std::string("SDL found only its \"") + driver + "\" video driver";
        noDisplay = true;
        return nullptr;
    }
    if (TTF_Init() != 0) {
        // From here on a failure leaves noDisplay false: a display was found and something else
        // went wrong.
        error = std::string("SDL2_ttf: ") + TTF_GetError();
        return nullptr;
    }
    w->ttf_ = true;
    IMG_Init(IMG_INIT_PNG);
    w->image_ = true;

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (s.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    w->window_ = SDL_CreateWindow(s.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                                  s.height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, 160, 240);
    return w;
}

// Tries an accelerated renderer first and falls back to SDL's software one, so it fails only when
// neither can be made.
bool GameWindow::CreateRenderer(const Settings& s, std::string& error) {
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (s.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, -1, rflags);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

// SDL_Quit shuts down every SDL subsystem still running, not only video, so other users of SDL,
// such as the audio device, must be closed before this object goes.
GameWindow::~GameWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (image_) IMG_Quit();
    if (ttf_) TTF_Quit();
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();
}

Vector2 GameWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vector2 GameWindow::windowPixels() const {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

std::string GameWindow::rendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "unknown";
    return info.name;
}

}  // namespace isle
