// isle: the game in a window, the headless runner and the scene checker.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/BalanceSweep.h"
#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "app/WindowRunner.h"

namespace {

// The folder of the running program, wherever it was installed or copied to.
std::filesystem::path ProgramDir(const char* argv0) {
#ifdef __EMSCRIPTEN__
    (void)argv0;
    return "/";  // the browser build's scenes and art are packed at the root of its files
#else
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path();
#endif
}

int Run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = isle::ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "isle: %s\n\n%s", error.c_str(), isle::UsageText().c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s", isle::UsageText().c_str());
        return 0;
    }
    if (options->checkDir) return isle::RunCheck(*options->checkDir);
    if (!options->mergeFiles.empty()) return isle::RunMerge(*options);
    options->dataRoot = isle::FindDataRoot(*options, ProgramDir(argv[0]), error);
    if (options->dataRoot.empty() || !isle::PrepareDataDir(*options, error)) {
        std::fprintf(stderr, "isle: %s\n", error.c_str());
        return 2;
    }
    if (options->sweep) return isle::RunSweep(*options);
    if (options->headless) return isle::RunHeadless(*options);
    if (options->recordDir) {
        // Fail before recording anything, not at the first frame.
        std::error_code ec;
        std::filesystem::create_directories(*options->recordDir, ec);
        if (ec || !std::filesystem::is_directory(*options->recordDir, ec)) {
            std::fprintf(stderr, "isle: --record: cannot make the folder \"%s\"%s\n",
                         options->recordDir->c_str(),
                         ec ? (" (" + ec.message() + ")").c_str() : " (a file is in the way)");
            return 2;
        }
    }
    return isle::RunWindow(*options);
}

}  // namespace

int main(int argc, char** argv) {
    int status = 1;
    // A last net: whatever slipped through gets a message and a failing status, not an abort.
    try {
        status = Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "isle: %s\n", e.what());
    }
#ifdef __EMSCRIPTEN__
    // Under Node the program ends with main, with its status; in a page the game plays on.
    if (EM_ASM_INT({ return typeof window == 'undefined'; })) emscripten_force_exit(status);
#endif
    return status;
}
