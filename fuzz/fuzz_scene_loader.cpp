// Feeds arbitrary bytes to the scene loader: it must refuse or accept, never crash.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static isle::Engine* engine = [] {
        isle::Log::SetSink([](isle::LogLevel, std::string_view) {});
        return new isle::Engine();
    }();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (engine->scenes().LoadSceneFromText(text, "fuzz.json", &error)) {
        // A scene that loads also runs a frame and copies its templates.
        engine->Step(1.0f / 60.0f);
        for (const auto& t : engine->scenes().active().templates())
            engine->Instantiate(*t);
        engine->Step(1.0f / 60.0f);
    }
    return 0;
}
