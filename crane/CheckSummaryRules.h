// What the check summaries of a crane runway state beside the envelopes:
// whether the test-load check has a test load to prove, and the rail weld's
// governing results (over the whole runway and per place along it), taken
// from the rail-weld table of the calculation.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "module/CraneTables.h"

class CModuleData;

// Why the test-load check ("Tragsicherheit Prüflast") proves nothing: no
// crane carries a test load QT, or none with the dynamic factor phi 6 that
// makes it act (EN 1991-3 2.10), or an axle's test load falls short of
// the test the crane is made with (TestLoadTooSmallReason). Empty when
// the test loads prove.
std::string TestLoadMissingReason(const CModuleData& d);
// Why the test loads entered fall short of the test the crane is made
// with; empty when every axle's test load reaches it.
std::string TestLoadTooSmallReason(const CModuleData& d);

// One result of the rail-weld table with the place it was checked at.
struct CRailWeldRow {
    double x = 0.0;    // m, the crane's place at its crane position
    // m, the place on the girder of the wheel whose weld was checked: the
    // crane's place and the wheel's offset from it (no number when the
    // table names a crane the position does not hold).
    double wheelX = 0.0;
    int position = 0;  // crane position, from 0
    int crane = 0;
    int group = 0;
    int axle = 0;
    std::array<double, CRailWeldTable::kRecordValues> values{};  // aw, Pz, ... as stored
    std::array<double, CRailWeldTable::kDetailValues> detail{};  // l, l_c, V, H, ... as stored
    double Utilisation() const { return values[10]; }
    // The weld cannot be shown to carry this wheel.
    bool Unproven() const { return detail[CRailWeldTable::kStatus] > 0; }
};

// A value below its limit as a message prints it: with the decimals that
// show it below the limit (2.99 mm, never "3.0 mm < 3 mm"), one at least.
std::string BelowLimitText(double value, double limit);

// Why a rail weld cannot be shown to carry, with its clause, from the detail
// of its entry (CRailWeldTable::kDetailValues values); empty when it
// carries.
std::string RailWeldNotCarriedReason(const double* detail);

// The governing result of every place along the runway, in the order of x:
// results at places closer than 0.01 m to the first of a place count as one
// place, whose row is the result with the largest utilisation (the first of
// equal ones; a weld that cannot be shown to carry governs). Places without
// a utilisation above 0.0001 (and without such a weld) give no row.
std::vector<CRailWeldRow> RailWeldRowsByX(const CModuleData& d);

// The result with the largest utilisation of the whole table (the first of
// equal ones; the first weld that cannot be shown to carry governs any
// utilisation); false when no result has a utilisation above 0.0001 and
// none is unproven.
bool RailWeldGoverning(const CModuleData& d, CRailWeldRow& out);
