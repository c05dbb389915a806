#pragma once
// A run's figures as the headless program prints them: text for people, JSON for scripts.

#include <string>

#include "app/GameReport.h"

namespace isle {

class Autoplayer;

// `player` adds the autoplayer's taps, holds and drags; null when nobody played.
std::string ReportText(const RunFigures& run, const Autoplayer* player);
std::string ReportJson(const RunFigures& run, const Autoplayer* player);

// h:mm:ss of a number of frames of the run.
std::string GameClock(long frames);
// A purchase's kind as the report names it: "station", "level", "star", "upgrade", "next island".
const char* KindName(Purchase::Kind kind);

// Frames of the longest wait from the island's entry, through its purchases, to its finish (or
// to when it was left or the run ended): what a player who saves up for things waits.
long LongestBetweenPurchases(const IslandFigures& isl, long runFrames);

}  // namespace isle
