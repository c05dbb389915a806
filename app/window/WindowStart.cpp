/*
 * Opens the window, then creates its renderer on the calling thread while a worker builds the
 * engine, the sound and the first scene.
 */
#include "app/window/WindowStart.h"

#include "app/HeadlessRunner.h"
#include "platform/base/WorkerThread.h"

namespace isle {

bool WindowStart::Open(const Options& options, const GameWindow::Settings& settings,
                       std::string& error, bool& noDisplay) {
    window = GameWindow::OpenWithoutRenderer(settings, error, noDisplay);
    if (!window) return false;
    const EngineOptions eo = EngineOptionsFor(options, store);
    haptics.emplace(RumbleHaptics::Install());  // before any scene can ask for an impact

    const Vector2 pixels = window->windowPixels();
    bool opened = false;
    // The worker has its own message because CreateRenderer may write `error` at the same time.
    std::string sceneError;
    WorkerThread loader([&] {
        engine = std::make_unique<Engine>(eo);
        engine->input().screenSize = pixels;
        sound.emplace(engine->audio());
        opened = OpenFirstScene(*engine, options, sceneError);
    });
    const bool drawing = window->CreateRenderer(settings, error);
    // Joined even when the renderer failed: the worker writes to this function's locals.
    loader.join();
    if (!drawing) return false;
    if (!opened) error = sceneError;
    return opened;
}

}  // namespace isle
