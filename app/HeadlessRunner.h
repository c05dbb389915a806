#pragma once
// The program's two window-less modes: a run on fixed frames with a report, and the scene
// checker.

#include <string>

#include "app/Options.h"

namespace isle {

class Engine;

// Opens the start-up scene (or --scene) in `engine`; false with a message if it cannot.
bool OpenFirstScene(Engine& engine, const Options& options, std::string& error);

int RunHeadless(const Options& options);
int RunCheck(const std::string& dir);

}  // namespace isle
