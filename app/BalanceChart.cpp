/*
 * Draws one run as an SVG picture: balance, island progress and purchases over a shared time axis.
 * BalanceChartSvg writes the elements in painting order, since later SVG shapes cover earlier
 * ones: first a band per island visit with its own coin scale, then the frame and axes, the
 * progress line and the purchase lanes. X maps frames and Y maps shares from 0 to 1, so all the
 * layers line up. The helpers above it escape names and keep scales and labels readable.
 */
#include "app/BalanceChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <sstream>

#include "app/ReportFormats.h"

namespace isle {

namespace {

constexpr long kFramesPerSecond = 60;
// Turns frame counts into axis minutes: 36 000 frames are 10 minutes.
constexpr long kFramesPerMinute = 60 * kFramesPerSecond;

// Text safe inside SVG markup.
std::string Escape(const std::string& s) {
    std::string out;
    // Each source character is replaced once and the result is not scanned again, so the "&" of an
    // added "&lt;" is not escaped a second time.
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// 1 250 -> "1.25k", 3 000 000 -> "3M": tick labels stay short however rich the island.
std::string Short(double v) {
    const char* units[] = {"", "k", "M", "G", "T", "P", "E"};
    size_t u = 0;
    // Stops at the last unit even if the value is still 1000 or more, so `u` stays inside the
    // table. E stands for 10^18, enough for the largest 64-bit balance, about 9.22E.
    while (std::fabs(v) >= 1000 && u + 1 < std::size(units)) {
        v /= 1000;
        ++u;
    }
    char out[32];
    std::snprintf(out, sizeof out, "%.3g%s", v, units[u]);
    return out;
}

// The smallest 1, 2 or 5 times a power of ten that makes `top` in at most four steps.
double TickStep(double top) {
    // Starts at the power of ten at or below a quarter of `top`. For 2300, a quarter is 575, so
    // the base is 100; steps of 100, 200 and 500 need more than four, and 1000 is taken. The floor
    // of 1 keeps the logarithm defined for an empty wallet, which gets a step of 0.1.
    double step = std::pow(10.0, std::floor(std::log10(std::max(top, 1.0) / 4)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (top / (step * m) <= 4) return step * m;
    return step * 10;
}

}  // namespace

std::string BalanceChartSvg(const RunFigures& run) {
    // Islands differ a hundredfold in coins, and a player who spends well empties the wallet
    // at every purchase: on one shared scale either the late islands flatten the first or the
    // saw-tooth of purchases fills the picture. So each island visit is a band with a linear
    // scale of its own, the balance a light area, and the best balance held so far on that
    // island a line that only rises: how much the island lets the player save up.
    const double W = 1200, H = 660, left = 140, right = 70, top = 56, plotH = 400;
    const double plotW = W - left - right, lanesTop = top + plotH + 44, laneH = 22;
    // At least 1, because X divides by it: a run without frames still gives a valid picture.
    const long end = std::max<long>(run.frames, 1);
    auto X = [&](long frame) { return left + plotW * static_cast<double>(frame) / end; };
    // SVG y grows downwards, so the share is turned over: 0 lands at 456, the bottom of the plot,
    // and 1 at 56, its top.
    auto Y = [&](double share) { return top + plotH * (1 - share); };
    char buf[512];
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H
        << "\" viewBox=\"0 0 " << W << " " << H
        << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
        << "<text x=\"" << left
        << "\" y=\"26\" font-size=\"18\" font-weight=\"bold\">Balance, island "
           "progress and purchases over game time</text>\n";

    const char* bands[] = {"#eaf6ff", "#fff6e0"};
    for (size_t i = 0; i < run.islands.size(); ++i) {
        const IslandFigures& isl = run.islands[i];
        const double x0 = X(isl.enteredFrame);
        // A negative `leftFrame` means the island was never left, so its band runs to the end of
        // the run.
        const double x1 = X(isl.leftFrame >= 0 ? isl.leftFrame : run.frames);
        std::snprintf(buf, sizeof buf,
                      "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\">"
                      "<title>%s</title></rect>\n",
                      x0, top, std::max(0.5, x1 - x0), plotH, bands[i % 2],
                      Escape(isl.scene).c_str());
        svg << buf;

        // The band's own scale: up to the richest moment of the visit, ticks in 1-2-5 steps.
        int64_t most = 0;
        // A sample belongs to a visit by its index in `run.islands`, not by its frame.
        for (const BalanceSample& s : run.samples)
            if (s.island == static_cast<int>(i)) most = std::max(most, s.balance);
        const double step = TickStep(static_cast<double>(most));
        // Rounds the richest moment up to a whole step: 2300 with a step of 1000 gives 3000, with
        // ticks at 1000, 2000 and 3000. An island without coins gets one step, so B does not
        // divide by zero.
        const double ceiling = std::max(step, std::ceil(static_cast<double>(most) / step) * step);
        auto B = [&](int64_t balance) {
            return std::clamp(static_cast<double>(balance) / ceiling, 0.0, 1.0);
        };
        if (x1 - x0 >= 40)  // a visit too short for its ticks keeps its picture only
            for (double v = step; v <= ceiling * 1.0001; v += step) {
                std::snprintf(buf, sizeof buf,
                              "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" "
                              "stroke=\"#e3d3a0\"/><text x=\"%.1f\" y=\"%.1f\" "
                              "fill=\"#9a7410\" font-size=\"11\">%s</text>\n",
                              x0, Y(v / ceiling), x1, Y(v / ceiling), x0 + 3, Y(v / ceiling) + 12,
                              Short(v).c_str());
                svg << buf;
            }
        std::ostringstream area, best;
        // The area starts on the baseline at the band's left edge, and the point added after the
        // loop brings it back down under the last sample. SVG then closes the outline along the
        // bottom.
        std::snprintf(buf, sizeof buf, "%.1f,%.1f ", x0, Y(0));
        area << buf;
        int64_t held = 0;
        double lastX = x0;
        for (const BalanceSample& s : run.samples) {
            if (s.island != static_cast<int>(i)) continue;
            // A running maximum, so samples must come in frame order. Balances of 100, 400 and 50
            // draw the area at those values and the line at 100, 400 and 400.
            held = std::max(held, s.balance);
            lastX = X(s.frame);
            std::snprintf(buf, sizeof buf, "%.1f,%.1f ", lastX, Y(B(s.balance)));
            area << buf;
            std::snprintf(buf, sizeof buf, "%.1f,%.1f ", lastX, Y(B(held)));
            best << buf;
        }
        std::snprintf(buf, sizeof buf, "%.1f,%.1f", lastX, Y(0));
        area << buf;
        svg << "<polygon fill=\"#f3d77a\" fill-opacity=\"0.55\" stroke=\"#d4a017\" "
               "stroke-width=\"0.8\" points=\""
            << area.str() << "\"/>\n"
            << "<polyline fill=\"none\" stroke=\"#9a7410\" stroke-width=\"2\" points=\""
            << best.str() << "\"/>\n";
        // The number is the visit's place in the run, counted from 1; a visit without a title
        // shows its scene name.
        std::snprintf(buf, sizeof buf,
                      "<text x=\"%.1f\" y=\"%.1f\" font-weight=\"bold\">%zu %s</text>\n", x0 + 4,
                      top - 8, i + 1, Escape(isl.title.empty() ? isl.scene : isl.title).c_str());
        svg << buf;
    }

    // The frame, game minutes along the bottom, progress on the right.
    svg << "<g stroke=\"#888\" fill=\"none\"><rect x=\"" << left << "\" y=\"" << top
        << "\" width=\"" << plotW << "\" height=\"" << plotH << "\"/></g>\n";
    const long minutes = end / kFramesPerMinute;
    // Wider steps for longer runs keep the labels apart: 100 minutes are marked every 15, from 0
    // to 90. A run shorter than a minute gets the 0 mark alone.
    const long step = minutes <= 30 ? 5 : minutes <= 120 ? 15 : minutes <= 480 ? 30 : 120;
    for (long m = 0; m <= minutes; m += step) {
        double x = X(m * kFramesPerMinute);
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#ddd\"/>"
                      "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%ld</text>\n",
                      x, top, x, top + plotH, x, top + plotH + 16, m);
        svg << buf;
    }
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">game minutes</text>\n",
                  left + plotW / 2, top + plotH + 32);
    svg << buf;
    // Five labels a quarter apart, placed with the same Y as the progress line, so the line can be
    // read against them.
    for (int k = 0; k <= 4; ++k) {
        std::snprintf(buf, sizeof buf, "<text x=\"%.1f\" y=\"%.1f\" fill=\"#2e8b57\">%d%%</text>\n",
                      left + plotW + 6, Y(k / 4.0) + 4, k * 25);
        svg << buf;
    }
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\" fill=\"#9a7410\">balance</text>"
                  "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\" fill=\"#9a7410\" "
                  "font-size=\"10\">(coins, a scale</text>"
                  "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\" fill=\"#9a7410\" "
                  "font-size=\"10\">per island)</text>\n",
                  left - 8, top + 14, left - 8, top + 28, left - 8, top + 40);
    svg << buf;
    svg << "<polyline fill=\"none\" stroke=\"#2e8b57\" stroke-width=\"2\" points=\"";
    // One line across all the islands, on the shared 0 to 1 scale and not on the coin scales.
    // Samples taken outside an island (negative index) are drawn at 0.
    for (const BalanceSample& s : run.samples) {
        std::snprintf(buf, sizeof buf, "%.1f,%.1f ", X(s.frame),
                      Y(s.island >= 0 ? s.progress : 0.0));
        svg << buf;
    }
    svg << "\"/>\n";

    // Purchases, one lane per kind, each mark naming what was bought when.
    struct Lane {
        Purchase::Kind kind;
        const char* label;
        const char* colour;
    };
    // The table order is the order of the lanes from top to bottom, and a kind not listed here is
    // not drawn. The legend below counts on five lanes, so a new one must also move the legend and
    // may need a taller picture.
    const Lane lanes[] = {{Purchase::Kind::Station, "stations", "#1f77b4"},
                          {Purchase::Kind::Level, "levels", "#999999"},
                          {Purchase::Kind::Star, "stars", "#e6b800"},
                          {Purchase::Kind::Upgrade, "global upgrades", "#8e44ad"},
                          {Purchase::Kind::NextIsland, "next island", "#d62728"}};
    for (size_t l = 0; l < std::size(lanes); ++l) {
        double y = lanesTop + laneH * static_cast<double>(l);
        std::snprintf(buf, sizeof buf,
                      "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\" fill=\"%s\">%s</text>\n",
                      left - 8, y + 12, lanes[l].colour, lanes[l].label);
        svg << buf;
        for (const IslandFigures& isl : run.islands)
            for (const Purchase& p : isl.purchases) {
                if (p.kind != lanes[l].kind) continue;
                // The mark is 2 wide and starts 1 to the left, so its middle is the moment of
                // purchase: halfway through the run X gives 635 and the mark covers 634 to 636.
                // The title inside it shows as a tooltip in browsers.
                std::snprintf(buf, sizeof buf,
                              "<rect x=\"%.1f\" y=\"%.1f\" width=\"2\" height=\"16\" "
                              "fill=\"%s\"><title>%s %s</title></rect>\n",
                              X(p.frame) - 1, y, lanes[l].colour, GameClock(p.frame).c_str(),
                              Escape(p.what).c_str());
                svg << buf;
            }
    }
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%.1f\" y=\"%.1f\" fill=\"#9a7410\">"
                  "balance (area), the most held on the island so far (line)</text>"
                  "<text x=\"%.1f\" y=\"%.1f\" fill=\"#2e8b57\">"
                  "island progress (right scale)</text>\n",
                  left, lanesTop + laneH * 5 + 20, left + 400, lanesTop + laneH * 5 + 20);
    svg << buf << "</svg>\n";
    return svg.str();
}

}  // namespace isle
