#pragma once
// F1 in the window: Dear ImGui panels over the game showing the loaded scenes' object tree and,
// for the object picked in it, every component with each field of its field table (the same
// table scene loading uses), read live every frame. While it has the pointer or the keyboard
// the game does not get them.

#include <SDL.h>

#include "app/window/FramePainter.h"
#include "platform/core/Handle.h"

namespace isle {

class Engine;
class GameObject;

class SceneBrowser {
  public:
    SceneBrowser(SDL_Window* window, SDL_Renderer* renderer)
        : window_(window), renderer_(renderer) {}
    ~SceneBrowser();
    SceneBrowser(const SceneBrowser&) = delete;
    SceneBrowser& operator=(const SceneBrowser&) = delete;

    void Toggle();
    bool visible() const { return visible_; }
    // Passes the event to ImGui when shown; true when ImGui keeps it from the game.
    bool Handle(const SDL_Event& e);
    // Draws the panels (call after the game's picture, before presenting).
    void Draw(Engine& engine, const FramePainter::Stats& stats, float frameMs);

  private:
    void Tree(GameObject& object);
    void Details(GameObject& object);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool visible_ = false;
    bool started_ = false;
    Ref<GameObject> selected_;
};

}  // namespace isle
