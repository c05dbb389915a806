/*
 * Runs the windowed game frame by frame. Open() checks the scripted input, starts the window and
 * engine, then builds the painter, input feed, inspector and capture on the window's renderer; the
 * other methods use these without checking, so they may run only after Open() has returned true. A
 * frame passes from events to scripted taps, due steps, drawing, captures and the present, in that
 * order. The clock readings in previous_ and frameStart_ link frames to each other and to Pace(),
 * and exitCode_ gathers failures for Finish().
 */
#include "app/window/WindowLoop.h"

#include <algorithm>
#include <cstdio>

#include "Scripts/devtools/DebugControl.h"
#include "app/StepLoop.h"
#include "platform/Engine.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UiSystem.h"

namespace isle {

namespace {

// The ticks are unsigned, so a caller must subtract the earlier reading from the later one.
double Seconds(uint64_t ticks) {
    return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

// Input scripts are checked before the window opens, so a bad option ends the start with status 2
// and no window.
bool WindowLoop::Open() {
    std::string error;
    taps_ = TapInjector::FromEnvironment(error);
    // Parsed only when the taps were valid, so `error` still holds the first failure when the
    // check below finds either one empty.
    if (taps_) script_ = InputScript::Parse(options_.keys, options_.taps, error);
    if (script_ && !taps_->empty() && script_->scriptsPointer()) {
        // A scripted pointer takes no other: the injected events would be dropped unseen.
        error = "ISLE_INJECT_TAP and --taps both script the pointer: give one of them";
        script_.reset();
    }
    if (!taps_ || !script_) {
        std::fprintf(stderr, "isle: %s\n", error.c_str());
        exitCode_ = 2;
        return false;
    }
    capturing_ = options_.screenshot || options_.recordDir;

    bool noDisplay = false;
    GameWindow::Settings settings;
    settings.width = options_.width;
    settings.height = options_.height;
    settings.vsync = !capturing_;
    if (!start_.Open(options_, settings, error, noDisplay)) {
        if (noDisplay)
            std::fprintf(stderr,
                         "isle: there is no display to open a window on (%s); "
                         "run with --headless to play without one\n",
                         error.c_str());
        else
            std::fprintf(stderr, "isle: %s\n", error.c_str());
        exitCode_ = 2;
        return false;
    }
    GameWindow& window = *start_.window;
    // These take the window's renderer, so they can be built only once the start has succeeded.
    painter_.emplace(window.renderer(), options_.dataRoot.empty()
                                            ? ArtLibrary::DefaultSpriteDir()
                                            : options_.dataRoot / "assets" / "sprites");
    feed_.emplace(window.window(), window.renderer());
    inspector_.emplace(window.window(), window.renderer());
    capture_.emplace(window.renderer());
    // The clock starts after loading; otherwise the first frame would count the loading time as
    // game time that is due.
    previous_ = SDL_GetPerformanceCounter();
    return true;
}

void WindowLoop::ToBackground() {
    feed_->Release(engine().input());
    engine().prefs().Save();
}

// In the switch, `continue` uses an event up, while `break` passes it on to the inspector, the
// script filter and the feed. A quit returns at once and leaves later events unread.
bool WindowLoop::HandleEvents() {
    Engine& engine = *start_.engine;
    // Quitting, going to the background, the inspector (F1), the debug panel (F2), then the
    // game's input.
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_TERMINATING:
                ToBackground();
                continue;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                    e.window.event == SDL_WINDOWEVENT_HIDDEN)
                    ToBackground();
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
                    inspector_->Toggle();
                    // Events the inspector takes never reach the feed, so a key held while it
                    // opens could miss its release and stay down.
                    if (inspector_->visible()) feed_->Release(engine.input());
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
        if (inspector_->Handle(e)) continue;
        // A scripted run takes its keys or pointer from the script alone, so that it gives the
        // same frames whatever the mouse and keyboard do meanwhile.
        const bool isKey = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
        const bool isPointer = e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN ||
                               e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERDOWN ||
                               e.type == SDL_FINGERMOTION || e.type == SDL_FINGERUP;
        // Keys and pointer are filtered apart: a script of keys alone leaves the mouse working.
        // F1, F2 and the inspector come earlier and so work in scripted runs too.
        if ((isKey && script_->scriptsKeys()) || (isPointer && script_->scriptsPointer())) continue;
        feed_->Handle(e, engine.input());
    }
    return true;
}

bool WindowLoop::Frame() {
    Engine& engine = *start_.engine;
    GameWindow& window = *start_.window;
    frameStart_ = SDL_GetPerformanceCounter();
    if (!HandleEvents()) return false;
    taps_->Pump(engine.time().unscaledTime, window.id());

    // The game's steps due since the last shown frame; pictures for a recording are one step
    // apart, whatever the drawing costs.
    const double real = capturing_ ? steps_.stepSeconds() : Seconds(frameStart_ - previous_);
    previous_ = frameStart_;
    // Set before the steps, so that they already see a window resized since the last frame.
    engine.input().screenSize = window.drawableSize();
    StepHooks hooks;
    // The poses before the last step are one end of the blend that Draw makes with steps_.alpha().
    hooks.beforeLastStep = [&] { painter_->RememberPoses(engine); };
    RunDueSteps(engine, steps_, real, *script_, hooks);

    // The picture.
    bool running = true;
    // A capture keeps drawing while minimised, since its pictures are still wanted.
    hidden_ = window.minimised() && !capturing_;
    uint64_t drawStart = SDL_GetPerformanceCounter();
    if (!hidden_) {
        // With 1 the world is drawn exactly as the last step left it, which a repeatable capture
        // needs.
        painter_->Draw(engine, capturing_ ? 1.0f : steps_.alpha());
        inspector_->Draw(engine, painter_->stats(), frameMs_);
        // The inspector may edit the scene after the picture's layout.
        if (inspector_->visible()) engine.ui().ForgetPaintLayout();
    }
    std::string error;
    double gameSeconds = engine.time().unscaledTime;
    // Pictures are read before SDL_RenderPresent, after which the back buffer's content is
    // undefined. Numbering starts at 1.
    if (options_.recordDir && !capture_->Record(*options_.recordDir, ++recorded_, error)) {
        std::fprintf(stderr, "isle: --record: %s\n", error.c_str());
        exitCode_ = 1;
        running = false;
    }
    // The small allowance absorbs rounding: a time summed from 1/60 s steps may end a hair below 2
    // when 2 seconds were asked for.
    if (options_.screenshot && gameSeconds + 1e-6 >= options_.seconds) {
        if (capture_->SaveNow(*options_.screenshot, error)) {
            std::printf("isle: saved %s after %.2f s of game time\n", options_.screenshot->c_str(),
                        gameSeconds);
        } else {
            std::fprintf(stderr, "isle: --screenshot: %s\n", error.c_str());
            exitCode_ = 1;
        }
        running = false;
    }
    if (!options_.screenshot && options_.secondsGiven && gameSeconds + 1e-6 >= options_.seconds)
        running = false;
    if (!hidden_) SDL_RenderPresent(window.renderer());
    // Includes the captures and the present, so a wait for vsync counts too. The inspector shows
    // the figure one frame later.
    frameMs_ = static_cast<float>(Seconds(SDL_GetPerformanceCounter() - drawStart) * 1000.0);
    return running;
}

void WindowLoop::Pace() {
    // The target frame rate (60 by default), by vsync and by waiting out the rest.
    if (capturing_) return;
    int fps = engine().time().targetFrameRate > 0 ? engine().time().targetFrameRate : 60;
    // At 60 frames per second a frame that took 10 ms leaves about 6.7 ms, cut to a delay of 6 ms.
    // After an overrun the value is negative, and the test below keeps it from the unsigned cast.
    double left = 1.0 / fps - Seconds(SDL_GetPerformanceCounter() - frameStart_);
    // Nothing is presented while hidden, so vsync cannot slow the loop; this holds it to at most
    // 20 rounds a second.
    if (hidden_) left = std::max(left, 0.05);
    if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
}

int WindowLoop::Finish() {
    if (!options_.recordDir) return exitCode_;
    std::string error;
    // Also reached after a failed Record(), and a failure here sets the status to 1.
    if (!capture_->Finish(error)) {
        std::fprintf(stderr, "isle: --record: %s\n", error.c_str());
        exitCode_ = 1;
    } else {
        std::printf("isle: recorded %llu frames in %s\n",
                    static_cast<unsigned long long>(recorded_), options_.recordDir->c_str());
    }
    return exitCode_;
}

}  // namespace isle
