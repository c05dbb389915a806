#pragma once
// SDL's video, image and font libraries, the window (resizable, high-DPI aware) and its
// renderer, opened in that order (at once, or the renderer as a step of its own) and closed in
// reverse order.

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/base/Math.h"

namespace isle {

class GameWindow {
  public:
    struct Settings {
        int width = 540;  // window points
        int height = 960;
        bool vsync = true;
        bool hidden = false;
        const char* title = "Isle Stalls";
    };

    // nullptr with `error` set on failure; `noDisplay` tells that no video device exists at all.
    static std::unique_ptr<GameWindow> Open(const Settings& settings, std::string& error,
                                            bool& noDisplay);
    // Open in two steps, for work that can go on meanwhile: the window first (with no renderer
    // yet), then its renderer, which takes the longest (a GL context).
    static std::unique_ptr<GameWindow> OpenWithoutRenderer(const Settings& settings,
                                                           std::string& error, bool& noDisplay);
    bool CreateRenderer(const Settings& settings, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    Uint32 id() const { return SDL_GetWindowID(window_); }
    // Pixels of the drawable (more than the window's points on a high-DPI screen).
    Vector2 drawableSize() const;
    // The same from the window alone, before its renderer exists.
    Vector2 windowPixels() const;
    bool minimised() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }
    std::string rendererName() const;

  private:
    GameWindow() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool video_ = false, ttf_ = false, image_ = false;
};

}  // namespace isle
