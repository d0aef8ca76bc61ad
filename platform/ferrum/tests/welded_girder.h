// The welded I of the crane-runway detail tests (fatigue, local stresses),
// calculated as an on-the-fly section.
#pragma once

#include "platform/ferrum/ferrum.h"

namespace ferrum_test {

// A welded I (cm), flanges b x tf on their centre lines at z 0 (top) and
// 62.5 (bottom), web tw from centre line to centre line.
struct WeldedGirder {
    int h;
    WeldedGirder(double b, double tf, double tw) : h(FER_hStartOnTheFly("EC", 1, 1.0, 1.1, 1.25)) {
        FER_hAddLine(h, 0, -b / 2, 0, b / 2, 0, tf, tf, 0, 0, 0, 0);
        FER_hAddLine(h, 0, -b / 2, 62.5, b / 2, 62.5, tf, tf, 0, 0, 0, 0);
        FER_hAddLine(h, 0, 0, 0, 0, 62.5, tw, tw, 0, 0, 0, 0);
        FER_hCalculate(h);
    }
    ~WeldedGirder() { FER_hClose(h); }
};

}  // namespace ferrum_test
