// The results table both benchmark programs print: each measured operation beside the floor it
// cannot beat, their ratio and the goal for that ratio, as a Markdown table.
// Plain C++ only: the Windows host program, which has no benchmark library, prints it too.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace benchtable {

struct Row {
    std::string what;
    double library = NAN;   // ns per call (per unit of `perWhat`)
    double floor = NAN;     // ns per call of the floor (or of the peer), NAN when the row has none
    double goal = NAN;      // the largest acceptable library / floor ratio, NAN when none
    std::string note;       // allocations, throughput, ...
};

inline std::string format(const char* fmt, double v) {
    if (std::isnan(v)) return "";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, fmt, v);
    return buffer;
}

// Prints the rows, with `other` naming what the library is measured against; returns the number
// of goals missed.
inline int print(const char* title, const std::vector<Row>& rows, const char* other = "floor") {
    int missed = 0;
    std::printf("\n%s\n\n", title);
    std::printf("| operation | library ns | %s ns | library / %s | goal | met | notes |\n", other, other);
    std::printf("|---|--:|--:|--:|--:|:-:|---|\n");
    for (const Row& r : rows) {
        double ratio = r.library / r.floor;
        std::string met;
        if (!std::isnan(r.goal) && !std::isnan(ratio)) {
            met = ratio <= r.goal ? "yes" : "**no**";
            if (ratio > r.goal) ++missed;
        }
        std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", r.what.c_str(), format("%.1f", r.library).c_str(),
                    format("%.1f", r.floor).c_str(), format("%.3f", ratio).c_str(),
                    format("<= %.2f", r.goal).c_str(), met.c_str(), r.note.c_str());
    }
    std::fflush(stdout);
    return missed;
}

}  // namespace benchtable
