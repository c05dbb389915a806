#pragma once
// A run's figures as a picture for the people who tune islands: the balance and the island's
// progress over game time, one band per island visit, the purchases in lanes below.

#include <string>

#include "app/GameReport.h"

namespace isle {

std::string BalanceChartSvg(const RunFigures& run);

}  // namespace isle
