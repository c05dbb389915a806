// isle: the game in a window, the headless runner and the scene checker.

#include <cstdio>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "app/WindowRunner.h"

int main(int argc, char** argv) {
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
    if (options->headless) return isle::RunHeadless(*options);
    return isle::RunWindow(*options);
}
