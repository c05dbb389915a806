// The game in a browser page: the same loop object as the desktop window, its frames called by
// the browser's animation frames instead of a loop of our own (a page must return to the
// browser to be drawn at all). main() returns once the game has started; the loop lives on.
//
// The save folder is an IndexedDB-backed folder the page mounted before main (web/pre.js). The
// store writes to it in memory on the frame loop; after each flush, and when the page is hidden
// or closed, the page copies it to IndexedDB.

#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "Scripts/economy/ProductionUpgrade.h"
#include "app/WindowRunner.h"
#include "app/window/WindowLoop.h"
#include "platform/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace isle {

namespace {

std::unique_ptr<WindowLoop> page;
uint64_t syncedFlushes = 0;

// The page's copy of the save folder to IndexedDB; it runs one copy at a time and coalesces.
// clang-format off
EM_JS(void, SyncSaveFolder, (), {
    if (Module.isleSyncSave) Module.isleSyncSave();
});
// clang-format on

void SyncAfterFlush() {
    const uint64_t flushes = page->engine().prefs().flushCount();
    if (flushes == syncedFlushes) return;
    syncedFlushes = flushes;
    SyncSaveFolder();
}

// What the page's tests and a curious player read (Module.isleFrames in the console): when the
// first frame was drawn, how long the latest frames took on the page's thread, and the scene.
// clang-format off
EM_JS(void, NoteFrame, (double ms, const char* scene), {
    var f = Module.isleFrames || (Module.isleFrames = {count: 0, ms: []});
    if (f.count === 0) f.firstAt = performance.now();
    if (f.ms.length < 4096) f.ms.push(ms); else f.ms[f.count % 4096] = ms;
    f.count++;
    if (scene) f.scene = UTF8ToString(scene);
});
// clang-format on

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

// The page says why the game did not start, in place of its loading bar (app/web/index.html).
// clang-format off
EM_JS(void, ShowCannotStart, (int withoutWebGL), {
    if (typeof window !== 'undefined' && window.isleCannotStart) window.isleCannotStart(withoutWebGL);
});
// clang-format on

int RunWindow(const Options& options) {
    page = std::make_unique<WindowLoop>(options);
    // Without WebGL, SDL falls back to drawing every pixel on the page's thread: far too slow
    // for a phone's screen, so the page says what is wrong instead.
    const bool opened = page->Open();
    const bool withoutWebGL = opened && page->window().rendererName() == "software";
    if (!opened || withoutWebGL) {
        const int status = opened ? 1 : page->exitCode();
        if (withoutWebGL)
            std::fprintf(stderr, "isle: WebGL is not available; the game cannot draw\n");
        page.reset();
        ShowCannotStart(withoutWebGL);
        return status;
    }
    // 0 frames a second: the browser's own pace (requestAnimationFrame), the display's rate.
    emscripten_set_main_loop(PageFrame, 0, false);
    return 0;
}

}  // namespace isle

// Where a player touches next to buy the cheapest station not bought yet: its plot while its menu
// is closed, the menu's buy button once it is open. "x,y,width,height,cost" in the drawable's
// pixels from the top left (then the canvas's size and the station's price), or "" when there is
// none on screen. The page's
// tests touch it as a player would; nothing in the game calls it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* isle_station_touch_point() {
    static std::string text;
    text.clear();
    if (!isle::page) return text.c_str();
    using namespace isle;
    Engine& engine = page->engine();
    ProductionUpgrade* cheapest = nullptr;
    for (ProductionUpgrade* m : engine.FindObjectsOfType<ProductionUpgrade>(false))
        if (m->isUnlockMenu && m->enabled() && (!cheapest || m->unlockCost < cheapest->unlockCost))
            cheapest = m;
    std::optional<Vector2> point;
    if (cheapest && cheapest->isMenuShown) {
        if (const Image* button = cheapest->upgradeButtonImage.get())
            if (const auto* rect = button->gameObject().GetComponent<RectTransform>();
                rect && button->gameObject().activeInHierarchy()) {
                auto c = rect->screenCorners();
                point = Vector2{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
            }
    } else if (cheapest) {
        const BoxCollider* box = cheapest->tapDetectCollider.get();
        if (Camera* cam = Camera::main(); box && cam && box->isActiveAndEnabled()) {
            Vector3 s = cam->WorldToScreenPoint(box->transform().TransformPoint(box->center));
            if (s.z > 0) point = Vector2{s.x, s.y};
        }
    }
    const Vector2 size = engine.input().screenSize;
    if (point && point->x >= 0 && point->y >= 0 && point->x < size.x && point->y < size.y)
        text = std::to_string(point->x) + "," + std::to_string(size.y - point->y) + "," +
               std::to_string(size.x) + "," + std::to_string(size.y) + "," +
               std::to_string(cheapest->unlockCost);
    return text.c_str();
}

// The page was hidden or is going away (web/pre.js): the game goes to the background, and its
// flush is written before the page copies the folder.
extern "C" EMSCRIPTEN_KEEPALIVE void isle_page_hidden() {
    if (!isle::page) return;
    isle::page->ToBackground();
    isle::SyncAfterFlush();
}
