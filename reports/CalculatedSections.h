// The sections as the calculation used them, from the "querschnitte" of the
// position's "result": each field's section turned and mirrored as it was
// calculated, with its principal angle and its wall lines, so that the
// report's section values and axis notes show what was calculated.
#pragma once

#include <string>
#include <vector>

#include "platform/zevud/zevud.h"
#include "platform/zidezaz/zidezaz.h"

namespace report_sections {

struct CalculatedSection {
    int field = 0;         // 1-based
    int end = 0;           // 0 start, 1 end of a haunch
    std::string name;
    double rotAngle = 0;   // degrees
    int mirror = 0;        // the calculation's mirror code
    double phi = 0;        // principal angle of the section values, degrees
    double alpha = 0;      // the axes of the calculated forces against the member's y, z, degrees
    double Iy = 0, Iz = 0; // second moments about those axes, cm⁴
    // The stress check's limit: fy (N/mm², 0 when the result does not say)
    // and the partial factors it divides by.
    double fy = 0, gammaM = 0, gammaMA = 0;
    std::vector<SektWLine> lines;
};

// The sections of the result element (empty for a result written without
// them).
std::vector<CalculatedSection> ReadCalculatedSections(ZVELEM result);

// A principal angle that turns the axes: not a multiple of 180 degrees.
bool TurnsAxes(double phiDeg);

}  // namespace report_sections
