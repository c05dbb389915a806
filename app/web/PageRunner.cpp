// The game in a browser page: the same loop object as the desktop window, its frames called by
// the browser's animation frames instead of a loop of our own (a page must return to the
// browser to be drawn at all). main() returns once the game has started; the loop lives on.
//
// The save folder is an IndexedDB-backed folder the page mounted before main (web/pre.js). The
// store writes to it in memory on the frame loop; after each flush, and when the page is hidden
// or closed, the page copies it to IndexedDB.

#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/WindowRunner.h"
#include "app/window/WindowLoop.h"
#include "platform/Engine.h"
#include "platform/core/Scene.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/PreferenceStore.h"

namespace isle {

namespace {

std::unique_ptr<WindowLoop> page;
uint64_t syncedFlushes = 0;

// The page's copy of the save folder to IndexedDB; it runs one copy at a time and coalesces.
EM_JS(void, SyncSaveFolder, (), {
    if (Module.isleSyncSave) Module.isleSyncSave();
});

void SyncAfterFlush() {
    const uint64_t flushes = page->engine().prefs().flushCount();
    if (flushes == syncedFlushes) return;
    syncedFlushes = flushes;
    SyncSaveFolder();
}

// What the page's tests and a curious player read (Module.isleFrames in the console): when the
// first frame was drawn, how long the latest frames took on the page's thread, and the scene.
EM_JS(void, NoteFrame, (double ms, const char* scene), {
    var f = Module.isleFrames || (Module.isleFrames = {count: 0, ms: []});
    if (f.count === 0) f.firstAt = performance.now();
    if (f.ms.length < 4096) f.ms.push(ms); else f.ms[f.count % 4096] = ms;
    f.count++;
    if (scene) f.scene = UTF8ToString(scene);
});

std::string shownScene;

void PageFrame() {
    const double start = emscripten_get_now();
    const bool running = page->Frame();
    SyncAfterFlush();
    const std::string& scene = page->engine().scenes().active().name;
    const bool changed = scene != shownScene;
    if (changed) shownScene = scene;
    NoteFrame(emscripten_get_now() - start, changed ? scene.c_str() : nullptr);
    if (running) return;
    emscripten_cancel_main_loop();
    page->Finish();
    page.reset();  // the engine saves the store as it closes
    SyncSaveFolder();
}

}  // namespace

int RunWindow(const Options& options) {
    page = std::make_unique<WindowLoop>(options);
    if (!page->Open()) {
        const int status = page->exitCode();
        page.reset();
        return status;
    }
    // 0 frames a second: the browser's own pace (requestAnimationFrame), the display's rate.
    emscripten_set_main_loop(PageFrame, 0, false);
    return 0;
}

}  // namespace isle

// The page was hidden or is going away (web/pre.js): the game goes to the background, and its
// flush is written before the page copies the folder.
extern "C" EMSCRIPTEN_KEEPALIVE void isle_page_hidden() {
    if (!isle::page) return;
    isle::page->ToBackground();
    isle::SyncAfterFlush();
}
