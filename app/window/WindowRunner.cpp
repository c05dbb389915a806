// The game in an SDL2 window: events in, one engine frame, the picture out, paced to the
// target frame rate. The simulation never waits for drawing: each frame the engine steps first,
// then the painter reads what it left.
//
// With --screenshot or --record the frames are fixed 1/60 s steps, run as fast as the drawing
// allows, so the same scene and seed give the same pictures; otherwise the real frame time
// (clamped) drives the engine.

#include <algorithm>
#include <cstdio>
#include <string>

#include "Scripts/devtools/DebugControl.h"
#include "app/WindowRunner.h"
#include "app/window/FrameCapture.h"
#include "app/window/FramePainter.h"
#include "app/window/GameWindow.h"
#include "app/window/InputFeed.h"
#include "app/window/SceneBrowser.h"
#include "app/window/TapInjector.h"
#include "app/window/WindowStart.h"
#include "platform/Engine.h"
#include "platform/core/InputScript.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UiSystem.h"

namespace isle {

namespace {

constexpr float kFixedFrame = 1.0f / 60.0f;
constexpr float kLongestFrame = 0.25f;  // after a stall the game jumps at most this far

double Seconds(uint64_t ticks) {
    return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

int RunWindow(const Options& options) {
    std::string error;
    std::optional<TapInjector> taps = TapInjector::FromEnvironment(error);
    if (!taps) {
        std::fprintf(stderr, "isle: %s\n", error.c_str());
        return 2;
    }
    std::optional<InputScript> script = InputScript::Parse(options.keys, options.taps, error);
    if (!script) {
        std::fprintf(stderr, "isle: %s\n", error.c_str());
        return 2;
    }
    const bool capturing = options.screenshot || options.recordDir;

    bool noDisplay = false;
    GameWindow::Settings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.vsync = !capturing;
    WindowStart start;
    if (!start.Open(options, settings, error, noDisplay)) {
        if (noDisplay)
            std::fprintf(stderr,
                         "isle: there is no display to open a window on (%s); "
                         "run with --headless to play without one\n",
                         error.c_str());
        else
            std::fprintf(stderr, "isle: %s\n", error.c_str());
        return 2;
    }
    GameWindow* window = start.window.get();
    Engine& engine = *start.engine;

    FramePainter painter(window->renderer(), options.dataRoot.empty()
                                                 ? ArtLibrary::DefaultSpriteDir()
                                                 : options.dataRoot / "assets" / "sprites");
    InputFeed feed(window->window(), window->renderer());
    SceneBrowser inspector(window->window(), window->renderer());
    FrameCapture capture(window->renderer());

    uint64_t previous = SDL_GetPerformanceCounter();
    uint64_t recorded = 0;
    float frameMs = 0;
    bool running = true;
    int exitCode = 0;
    auto toBackground = [&] {
        feed.Release(engine.input());
        engine.prefs().Save();
    };

    while (running) {
        uint64_t frameStart = SDL_GetPerformanceCounter();

        // Events: quitting, going to the background, the inspector (F1), the debug panel (F2),
        // then the game's input.
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    running = false;
                    continue;
                case SDL_APP_WILLENTERBACKGROUND:
                case SDL_APP_TERMINATING:
                    toBackground();
                    continue;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                        e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                        e.window.event == SDL_WINDOWEVENT_HIDDEN)
                        toBackground();
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
                        inspector.Toggle();
                        if (inspector.visible()) feed.Release(engine.input());
                        continue;
                    }
                    if (e.key.keysym.sym == SDLK_F2 && !e.key.repeat) {
                        DebugControl::SetPanelShown(!DebugControl::showPanel);
                        engine.ui().ForgetPaintLayout();  // the panel switched on or off
                        continue;
                    }
                    break;
                default:
                    break;
            }
            if (inspector.Handle(e)) continue;
            // A scripted run takes its keys or pointer from the script alone, so that it gives
            // the same frames whatever the mouse and keyboard do meanwhile.
            const bool isKey = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
            const bool isPointer = e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN ||
                                   e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERDOWN ||
                                   e.type == SDL_FINGERMOTION || e.type == SDL_FINGERUP;
            if ((isKey && script->scriptsKeys()) || (isPointer && script->scriptsPointer()))
                continue;
            feed.Handle(e, engine.input());
        }
        if (!running) break;
        taps->Pump(engine.time().unscaledTime, window->id());

        // One engine frame.
        double real = Seconds(frameStart - previous);
        previous = frameStart;
        float dt =
            capturing ? kFixedFrame : std::clamp(static_cast<float>(real), 0.0f, kLongestFrame);
        engine.input().screenSize = window->drawableSize();
        script->Feed(engine.input(), engine.time().time, engine.input().screenSize.y);
        engine.Step(dt);

        // The picture.
        const bool hidden = window->minimised() && !capturing;
        uint64_t drawStart = SDL_GetPerformanceCounter();
        if (!hidden) {
            painter.Draw(engine);
            inspector.Draw(engine, painter.stats(), frameMs);
            // The inspector may edit the scene after the picture's layout.
            if (inspector.visible()) engine.ui().ForgetPaintLayout();
        }
        double gameSeconds = engine.time().unscaledTime;
        if (options.recordDir && !capture.Record(*options.recordDir, ++recorded, error)) {
            std::fprintf(stderr, "isle: --record: %s\n", error.c_str());
            exitCode = 1;
            running = false;
        }
        if (options.screenshot && gameSeconds + 1e-6 >= options.seconds) {
            if (capture.SaveNow(*options.screenshot, error)) {
                std::printf("isle: saved %s after %.2f s of game time\n",
                            options.screenshot->c_str(), gameSeconds);
            } else {
                std::fprintf(stderr, "isle: --screenshot: %s\n", error.c_str());
                exitCode = 1;
            }
            running = false;
        }
        if (!options.screenshot && options.secondsGiven && gameSeconds + 1e-6 >= options.seconds)
            running = false;
        if (!hidden) SDL_RenderPresent(window->renderer());
        frameMs = static_cast<float>(Seconds(SDL_GetPerformanceCounter() - drawStart) * 1000.0);

        // Pacing: the target frame rate (60 by default), by vsync and by waiting out the rest.
        if (!capturing) {
            int fps = engine.time().targetFrameRate > 0 ? engine.time().targetFrameRate : 60;
            double left = 1.0 / fps - Seconds(SDL_GetPerformanceCounter() - frameStart);
            if (hidden) left = std::max(left, 0.05);
            if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
        }
    }
    if (options.recordDir) {
        if (!capture.Finish(error)) {
            std::fprintf(stderr, "isle: --record: %s\n", error.c_str());
            exitCode = 1;
        } else {
            std::printf("isle: recorded %llu frames in %s\n",
                        static_cast<unsigned long long>(recorded), options.recordDir->c_str());
        }
    }
    return exitCode;  // the engine saves the store as it closes
}

}  // namespace isle
