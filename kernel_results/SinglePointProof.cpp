// Single-point proofs through the section extension.
#include "kernel_results/SinglePointProof.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

#include "kernel/fe/FeSection.h"
#include "kernel/fe/FeSolver.h"
#include "kernel/section/SectionCache.h"
#include "kernel_results/ClassCheck.h"
#include "platform/lingo/lingo.h"
#include "platform/winsys/winsys.h"
#include "platform/zadevoz/zadevoz.h"
#include "platform/zidezaz/proofs.h"

namespace tovik::checks {

namespace {

std::string Tr(const std::string& text) { return lingo::Translate("VKT Ausgabe", "velor_o_rigel", "Calc", text); }

double PointX(const results::SeriesDefinition& d, int32_t point) {
    return point >= 0 && point < static_cast<int32_t>(d.xPositions.size())
               ? static_cast<double>(d.xPositions[static_cast<size_t>(point)])
               : 0.0;
}

// Opens a proof document, kept in memory until it is stored in the
// document, and writes its title. False when it cannot be opened.
bool OpenProof(double x) {
    if (zadevoz::RtfOpenMemoryDocument(0, 1, 0, "nologo\0\0") != 1) return false;
    const std::string title = "Einzelpunktnachweis für Maximum Ausnutzung bei x=%.2lfm";
    zadevoz::RtfWriteText(-3, lingo::FormatTranslated(title, Tr(title), x));
    return true;
}

void StoreProof(ZVELEM element, const std::string& attr) {
    zadevoz::RtfCloseDocument(0);
    std::string rtf;
    if (zadevoz::RtfTakeMemoryDocument(rtf))
        ZEVUD_SetBinData(element, attr.c_str(), static_cast<int>(rtf.size()), rtf.data(), 1);
}

}  // namespace

double AnalysisAxesAngle(RunState& run, int32_t point, int32_t handle) {
    const fe::FeState& st = fe::State(run);
    const int32_t e = point / 2;
    if (st.constants && point >= 0 && e < static_cast<int32_t>(st.constants->values.size()))
        return st.constants->values[static_cast<size_t>(e)].alpha;
    // Without the run's element values: the same principal axes from the
    // section's own values, by the analysis' helper.
    SektGqs g{};
    if (SEKT_PRO_GetResultGqs(handle, &g) != 0) return 0.0;
    fe::FeSectionValues v;
    v.Ayy = g.Ayy;
    v.Azz = g.Azz;
    v.Ayz = g.Ayz;
    return fe::ToPrincipalAxes(v).alpha;
}

// The analysis' principal axes are the pair nearest the section's own axes
// (angle alpha); the section library names the major principal axis y
// (angle phi). Both are principal axes of one section, so phi - alpha is a
// whole number of quarter turns (to round-off): the forces are handed over
// as they come, with the axes renamed, never turned by an angle. Shear
// forces and moments are vectors in the section's plane: a quarter turn
// makes (My, Mz) into (Mz, -My).
void ForcesToSectionAxes(double alpha, int32_t handle, double forces[8]) {
    SektGqs g{};
    if (SEKT_PRO_GetResultGqs(handle, &g) != 0) return;
    const long quarters = std::lround((g.phi - alpha) / (0.5 * std::numbers::pi));
    for (long k = 0; k < ((quarters % 4) + 4) % 4; ++k) {
        const double vy = forces[1], my = forces[4];
        forces[1] = forces[2];
        forces[2] = -vy;
        forces[4] = forces[5];
        forces[5] = -my;
    }
}

double DesignStrength(RunState& run, int32_t lk, int32_t material, double thickestPlate) {
    double fy = 0, g1 = 0, gA = 0, ms = 0;
    if (!DesignMaterial(run, fy, g1, gA, ms, material, thickestPlate)) return 0;
    const auto& kat = run.combos.LkKat;
    const bool accidental = lk >= 0 && lk < static_cast<int32_t>(kat.size()) && kat[static_cast<size_t>(lk)] == "Ed,A";
    return fy / (accidental ? gA : g1);
}

double PlasticProofAt(int32_t handle, double fd, const double forces[8], double x, ZVELEM element) {
    double u = ZAZUZER_PlasticUtilisation(handle, fd, forces);
    if (!element) return u;
    if (!OpenProof(x)) return u;
    ZAZUZER_WritePlasticProof(handle, &u, fd, forces, Tr("Querschnittswerte und Schnittgrößen").c_str(),
                              Tr("Plastische Ausnutzung").c_str());
    StoreProof(element, "rtfFile");
    return u;
}

int32_t ElasticProofAt(int32_t handle, double fd, const double forces[8], double minStress, double x, ZVELEM element) {
    if (!element) return 0;
    const int32_t bases[2] = {211, 111};
    int32_t tables = 0;
    for (int32_t k = 0; k < 2; ++k) {
        if (!OpenProof(x)) continue;
        const double strength[5] = {fd, 0, 0, 0, 0};
        const std::string util = Tr("Ausnutzung");
        const double r1 = ZAZUZER_StressTable(handle, bases[k] - 1, 5.0, strength, forces,
                                              Tr("Normalspannungen").c_str(), util.c_str());
        const double r2 = ZAZUZER_StressTable(handle, bases[k], 5.0, strength, forces, Tr("Schub").c_str(), util.c_str());
        int32_t n = 2;
        if (r1 >= minStress && r2 >= minStress) {
            ZAZUZER_StressTable(handle, bases[k] + 1, 5.0, strength, forces, Tr("Vergleichsspannung").c_str(),
                                util.c_str());
            n = 3;
        }
        if (k == 0) tables = n;
        StoreProof(element, winsys::FormatC("rtfFile_%d", k));
    }
    return tables;
}

double WritePlasticProofRtf(RunState& run, const results::SeriesDefinition& d, int32_t lk, int32_t point,
                            ZVELEM element) {
    const int32_t handle = section::Sections(run).ElementEndProfile(point);
    double forces[8];
    EndForces(run, lk, point, forces);
    ForcesToSectionAxes(AnalysisAxesAngle(run, point, handle), handle, forces);
    // The point is proven with the material of its own element.
    const double t = section::Sections(run).ThickestPlate(handle);
    return PlasticProofAt(handle, DesignStrength(run, lk, MaterialOfPoint(run, point), t), forces, PointX(d, point),
                          element);
}

void WriteElasticProofRtf(RunState& run, const results::SeriesDefinition& d, int32_t lk, int32_t point,
                          ZVELEM element) {
    if (!element) return;
    const int32_t handle = section::Sections(run).ElementEndProfile(point);
    const int32_t material = MaterialOfPoint(run, point);
    double fy = 0, g1 = 0, gA = 0, minStress = 0;
    DesignMaterial(run, fy, g1, gA, minStress, material);
    double forces[8];
    EndForces(run, lk, point, forces);
    ForcesToSectionAxes(AnalysisAxesAngle(run, point, handle), handle, forces);
    ElasticProofAt(handle, DesignStrength(run, lk, material, section::Sections(run).ThickestPlate(handle)), forces,
                   minStress, PointX(d, point), element);
}


}  // namespace tovik::checks
