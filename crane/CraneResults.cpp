// Results of the crane-runway checks after the superposition: node
// stresses of a combination, the envelope of the local wheel-load values by
// their magnitude, plate buckling per field and the export of the extreme
// support reactions.
#include <algorithm>
#include <cmath>

#include "crane/CraneOperations.h"
#include "crane/CraneResults.h"
#include "crane/RunPreparation.h"
#include "platform/lingo/lingo.h"
#include "formula/Exports.h"
#include "module/CraneChoices.h"
#include "module/ModuleData.h"
#include "platform/ferrum/plate_buckling.h"
#include "platform/winsys/winsys.h"

namespace {

// Section forces 11..17 to kN and cm: N, Vy, Vz in kN; Mx, My, Mz from kNm
// to kNcm; the bimoment from kNm² to kNcm².
constexpr double kForceFactors[7] = {1.0, 1.0, 1.0, 100.0, 100.0, 100.0, 10000.0};

}  // namespace

namespace crane_ids {

// The check points the input takes keep their codes apart from the plates'
// (126 points at the most: the last five codes of a 127th point are the
// first plates' codes, and the superposition would read those plates'
// stresses as the point's values).
static_assert(crane_choices::kMostCheckPoints <= kMostPointsBelowPlateCodes,
              "the check points' result codes would reach the plates' codes");

std::vector<int32_t> ResultCodes(int points, int plates) {
    std::vector<int32_t> codes = {0x1001, 0,      0,      0,      0,      0x2001, 0,       0,      0,
                                  0,      0x802,  0x803,  0x1003, 0x2003, 0x804,  0x1004,  0x2004, 0x4004,
                                  0x805,  0x1005, 0x2005, 0x806,  0x1006, 0x2006, 0x1007,  0x2007, 0x807,
                                  0x8007, 0x10007, 8,     9,      10,     11,     12};
    for (int u = 0; u < points; ++u)
        for (int k = 0; k < kIdsPerPoint; ++k) codes.push_back(kFirstPointCode + kIdsPerPoint * u + k);
    for (int p = 0; p < plates; ++p)
        for (int k = 0; k < kIdsPerPlate; ++k) codes.push_back(kFirstPlateCode + kIdsPerPlate * p + k);
    return codes;
}

}  // namespace crane_ids

void CalcNodeStresses(CModuleData& d, CResultTable& table, int slot) {
    using namespace crane_ids;
    if (!table.HasValue(kNormalForce) || !table.HasValue(kMinSigma)) return;
    const int32_t nodes = table.GetNumNodes();
    if (nodes < 1 || nodes != d.m_stressPoints.GetNumNodes() || slot < 0 || slot >= table.GetNumLoadCases()) return;
    const int32_t values = d.m_stressPoints.GetNumColumns();
    const double* esp = d.m_stressPoints.GetBlock(0);
    const int32_t points = esp ? values / kEspGroup : 0;
    for (int32_t i = 0; i < nodes; ++i) {
        double F[7];
        for (int k = 0; k < 7; ++k) F[k] = table.GetValue(slot, i, kNormalForce + k) * kForceFactors[k];
        double minSigma = 0.0, maxSigma = 0.0, maxTau = 0.0;
        for (int32_t g = 0; g < points; ++g) {
            const double* e = esp + static_cast<size_t>(i) * values + static_cast<size_t>(g) * kEspGroup;
            // kN/cm² -> N/mm².
            const double sigma = 10.0 * (e[0] * F[0] + e[1] * F[4] + e[2] * F[5] + e[3] * F[6]);
            const double tau = 10.0 * (e[4] * F[3] + e[5] * F[1] + e[6] * F[2]);
            minSigma = std::min(minSigma, sigma);
            maxSigma = std::max(maxSigma, sigma);
            maxTau = std::max(maxTau, std::fabs(tau));
        }
        table.SetValue(slot, i, kMinSigma, minSigma);
        table.SetValue(slot, i, kMaxSigma, maxSigma);
        table.SetValue(slot, i, kMaxTau, maxTau);
    }
}

bool PlateEdgeStresses(const CModuleData& d, const CResultTable& table, int slot, int node, int plate, double& start,
                       double& end) {
    using namespace crane_ids;
    start = end = 0.0;
    const CResultTable& sp = d.m_stressPoints;
    const int32_t values = sp.GetNumColumns();
    const size_t groups = values > 0 ? static_cast<size_t>(values / kEspGroup) : 0;
    if (groups == 0 || d.m_stressPointPlate.size() != groups || d.m_stressPointPlace.size() != groups) return false;
    if (node < 0 || node >= table.GetNumNodes() || node >= sp.GetNumNodes() || slot < 0 ||
        slot >= table.GetNumLoadCases() || !table.HasValue(kNormalForce))
        return false;
    const double* esp = sp.GetBlock(0);
    if (!esp) return false;
    double F[7];
    for (int k = 0; k < 7; ++k)
        F[k] = table.HasValue(kNormalForce + k) ? table.GetValue(slot, node, kNormalForce + k) * kForceFactors[k] : 0.0;
    // The plate's points at the smallest and the largest place along its
    // line; of the two faces of a place the more compressed counts (as the
    // plate's smallest stress does).
    double tMin = 1e300, tMax = -1e300;
    for (size_t g = 0; g < groups; ++g) {
        if (d.m_stressPointPlate[g] != plate) continue;
        tMin = std::min(tMin, d.m_stressPointPlace[g]);
        tMax = std::max(tMax, d.m_stressPointPlace[g]);
    }
    if (!(tMax - tMin > 1e-6)) return false;
    double sMin = 1e300, sMax = 1e300;
    for (size_t g = 0; g < groups; ++g) {
        if (d.m_stressPointPlate[g] != plate) continue;
        const double* e = esp + static_cast<size_t>(node) * values + g * kEspGroup;
        // kN/cm² -> N/mm², as the node stresses.
        const double sigma = 10.0 * (e[0] * F[0] + e[1] * F[4] + e[2] * F[5] + e[3] * F[6]);
        const double t = d.m_stressPointPlace[g];
        if (std::fabs(t - tMin) < 1e-6) sMin = std::min(sMin, sigma);
        if (std::fabs(t - tMax) < 1e-6) sMax = std::min(sMax, sigma);
    }
    // Linear along the straight line: at its start (0) and end (1).
    const double slope = (sMax - sMin) / (tMax - tMin);
    start = sMin + slope * (0.0 - tMin);
    end = sMin + slope * (1.0 - tMin);
    return true;
}

namespace {

// Two stresses (N/mm²) equal up to the rounding of the superposition.
bool SameStress(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(std::fabs(a), std::fabs(b)) + 1e-9; }

}  // namespace

void StoreGoverningPlateStresses(CModuleData& d, const CResultTable& w, int slot, int points, int check) {
    using namespace crane_ids;
    if (!d.m_craneSettings.m_bBuckling || check < 0 || check > 2 || d.m_numOfPlates < 1) return;
    if (!d.m_bucklRes.HasData()) {
        std::vector<double> lengths;
        for (size_t k = 1; k < d.m_fieldLengths.size(); ++k) lengths.push_back(d.m_fieldLengths[k].GetValue());
        d.m_bucklRes.Init(d.m_numOfPlates, 3, lengths);
    }
    const std::vector<double>& x = w.GetXData();
    const int nodes = std::min(w.GetNumNodes(), static_cast<int>(x.size()));
    for (int p = 0; p < d.m_numOfPlates; ++p) {
        const int32_t sid = PlateValue(points, p), tid = sid + 1;
        if (!w.HasValue(sid) || !w.HasValue(tid)) continue;
        for (int i = 0; i < nodes; ++i) {
            const double xi = x[static_cast<size_t>(i)];
            const int field = d.m_bucklRes.FieldAt(xi);
            if (field < 0) continue;
            const double sigma = w.GetValue(slot, i, sid), tau = std::fabs(w.GetValue(slot, i, tid));
            const double storedSigma = d.m_bucklRes.GetSigma(field, p, check);
            const double storedTau = d.m_bucklRes.GetTau(field, p, check);
            bool sigmaGoverns = sigma < storedSigma && !SameStress(sigma, storedSigma);
            bool tauGoverns = tau > storedTau && !SameStress(tau, storedTau);
            // sigma_x at the plate's two edges from this node and
            // combination, so that the check finds the plate's own stress
            // gradient (psi, EN 1993-1-5 4.4 Tables 4.1 and 4.2); without
            // the stress points' places both edges take the plate's
            // smallest stress (uniform compression, on the safe side).
            double start = sigma, end = sigma;
            bool edges = false;
            auto formEdges = [&] {
                if (edges) return;
                edges = true;
                if (!PlateEdgeStresses(d, w, slot, i, p, start, end)) start = end = sigma;
            };
            // Of equal stresses the worse state governs: a node under a
            // wheel or over a support is the end of two elements with the
            // same normal stress and different shear, and every crane
            // position that straddles a section with its wheels may give it
            // the same moment. The reduced stress method takes sigma_x and
            // tau of one point together (EN 1993-1-5 10(3), (10.5)): of equal
            // normal stresses the larger shear, of equal shear the more
            // compressed plate.
            const long entry = d.m_bucklRes.Entry(field, check, p);
            if (entry >= 0) {
                const size_t at = static_cast<size_t>(entry) * CPlateStressTable::kStateValues;
                if (!sigmaGoverns && storedSigma < 0.0 && SameStress(sigma, storedSigma) &&
                    at + 4 < d.m_bucklRes.m_valSx.size()) {
                    const double before = d.m_bucklRes.m_valSx[at + 4];
                    sigmaGoverns = tau > before && !SameStress(tau, before);
                }
                if (!tauGoverns && storedTau > 0.0 && SameStress(tau, storedTau) && at + 3 < d.m_bucklRes.m_valTau.size()) {
                    formEdges();
                    const double before = std::min(d.m_bucklRes.m_valTau[at + 2], d.m_bucklRes.m_valTau[at + 3]);
                    const double now = std::min(start, end);
                    tauGoverns = now < before && !SameStress(now, before);
                }
            }
            if (!sigmaGoverns && !tauGoverns) continue;
            const size_t bucklEntry = static_cast<size_t>(field) + 1;
            const int panels = bucklEntry < d.m_bucklFields.size() ? std::max(1, d.m_bucklFields[bucklEntry]) : 1;
            const double fieldEnd = d.m_bucklRes.m_field[static_cast<size_t>(field)];
            const double length = field == 0 ? fieldEnd : fieldEnd - d.m_bucklRes.m_field[static_cast<size_t>(field - 1)];
            formEdges();
            // The state: plate, sigma_x at both edges, tau, panel length (cm).
            const double state[7] = {static_cast<double>(p), start, end, tau, 100.0 * length / panels, 0, 0};
            if (sigmaGoverns) d.m_bucklRes.StoreSigma(p, sigma, xi, state, check, d.m_nCurCranePos);
            if (tauGoverns) d.m_bucklRes.StoreTau(p, tau, xi, state, check, d.m_nCurCranePos);
        }
    }
}

namespace {

// Every node of the slot gets the value of largest magnitude of the slot
// (a later node wins only when strictly larger in magnitude).
void MaxAbsOverNodes(CResultTable& table, int slot, int32_t id) {
    if (!table.HasValue(id) || slot >= table.GetNumLoadCases()) return;
    double best = 0.0;
    for (int32_t i = 0; i < table.GetNumNodes(); ++i) {
        const double v = table.GetValue(slot, i, id);
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    for (int32_t i = 0; i < table.GetNumNodes(); ++i) table.SetValue(slot, i, id, best);
}

void MaxAbsEnvelope(CResultTable& table, const std::vector<CNotchCase>& points) {
    for (size_t u = 0; u < points.size(); ++u) {
        if (points[u].m_iPlace < 1) continue;
        for (int32_t id : {crane_ids::PointValue(static_cast<int>(u), 2), crane_ids::PointValue(static_cast<int>(u), 3)})
            for (int slot : {0, 1}) MaxAbsOverNodes(table, slot, id);
    }
}

}  // namespace

void TakeSupportReactionExtremes(CModuleData& d, int check) {
    if (check < 0 || check >= CModuleData::kCraneChecks || static_cast<size_t>(check) >= d.m_checkReactions.size())
        return;
    CResultTable& t = d.m_akResults[check];
    const CCraneReactions& r = d.m_checkReactions[static_cast<size_t>(check)];
    const int supports = std::clamp(r.nAufl, 0, CCraneReactions::kSupports);
    if (!t.IsValid() || t.GetNumLoadCases() < 2 || supports == 0) return;
    const std::vector<double> x = t.GetXData();
    auto at = [](int support, int extreme) { return (12 * support + extreme) * 4; };
    for (int32_t id = crane_ids::kReactionAx; id <= crane_ids::kReactionMz; ++id) {
        if (!t.HasValue(id)) continue;
        const int c = id - crane_ids::kReactionAx;
        for (int i = 0; i < t.GetNumNodes(); ++i) {
            double lo = 0.0, hi = 0.0;
            for (int s = 0; s < supports; ++s)
                if (r.seen[s] && std::fabs(x[static_cast<size_t>(i)] - r.xCoords[s]) < 0.001) {
                    hi = r.table[c][at(s, c)];
                    lo = r.table[c][at(s, 6 + c)];
                }
            t.SetValue(0, i, id, lo);
            t.SetValue(1, i, id, hi);
        }
    }
}

void ApplyMaxAbsEnvelope(CModuleData& d, int check) {
    if (check < 0 || check >= CModuleData::kCraneChecks) return;
    MaxAbsEnvelope(d.m_craneResults[check], d.m_notchCases);
    if (check == 4)
        for (CResultTable& t : d.m_fatResults) MaxAbsEnvelope(t, d.m_notchCases);
}

void CalcPlateBuckling(CModuleData& d) {
    CPlateStressTable& t = d.m_bucklRes;
    d.m_bBucklingUnproven = false;
    d.m_bucklingUnprovenReason.clear();
    auto unproven = [&d](const char* reason) {
        if (d.m_bBucklingUnproven) return;
        d.m_bBucklingUnproven = true;
        d.m_bucklingUnprovenReason = lingo::Translate("VKT Ausgabe", "velor_o_rigel", "VORIZiviREV", reason);
    };
    // Plates buckle under the ultimate checks 0..2 only.
    bool ultimate = false;
    for (int c = 0; c < 3 && c < CModuleData::kCraneChecks; ++c) ultimate = ultimate || d.m_craneSettings.m_checkEnabled[c];
    if (!ultimate) {
        unproven("kein Nachweis der Tragsicherheit gewählt");
        return;
    }
    if (!t.HasData() || std::none_of(t.m_plateEnabled.begin(), t.m_plateEnabled.end(), [](int32_t e) { return e != 0; })) {
        unproven("keine Blechspannungen aus der Berechnung");
        return;
    }
    const double fy = GirderYieldStrength(d);
    if (!(fy > 0)) {
        unproven("keine Streckgrenze des Querschnitts");
        return;
    }
    const int bottomFlange = d.m_craneSettings.m_craneTyp != 0 ? 1 : 0;
    const int railInSection = d.m_rail.m_bCalculation != 0 ? 1 : 0;
    // k of EN 1993-1-5 8(1): the checks of the runway use the elastic moment
    // resistance, the plastic one where the buckling check is plastic; the
    // global analysis is elastic, so no plastic rotation is used.
    const double fibFactor = d.m_craneSettings.m_plasticLTB != 0 ? ferrum::FlangeInducedBucklingFactor(ferrum::kFibPlasticMoment)
                                                                 : ferrum::FlangeInducedBucklingFactor(ferrum::kFibElastic);
    // The design wheel load of each ultimate check: the generated wheel
    // load (with its dynamic factors) times the partial factor of the
    // crane's action in that check, as the check's sigma_x and tau carry
    // theirs (EN 1990 6.4.3.2; EN 1993-6 5.7 and EN 1993-1-5 6: sigma_z,Ed
    // and F_Ed are design values).
    const std::vector<std::vector<double>> partial = CraneActionFactors(d);
    FER_VaduLocalSection points{};
    FillFER_VaduLocalResultWithPOI(d, points);
    const FER_VaduLocalSection* given = d.m_craneSettings.m_autoPOI != 0 ? nullptr : &points;
    // A girder end without a support in z is a free end without an end
    // stiffener (the position gives none): a wheel there loads the web as
    // type (c) of EN 1993-1-5 6.1, Figure 6.1, with the distance c to the
    // end. Per crane and axle the nearest its wheel comes to each free end
    // over the crane positions (wheels on the girder only).
    const int lastNode = static_cast<int>(d.m_fieldLengths.size()) - 1;
    const double girderEnd = t.m_numOfFields > 0 ? t.m_field[static_cast<size_t>(t.m_numOfFields - 1)] : 0.0;
    auto freeAt = [&d](int node) {
        return node >= 0 && static_cast<size_t>(node) < d.m_supports.size() &&
               d.m_supports[static_cast<size_t>(node)].m_cz.GetValue() == 0.0;
    };
    const bool freeStart = lastNode >= 1 && freeAt(0), freeEnd = lastNode >= 1 && freeAt(lastNode);
    const size_t K = d.m_cranes.size();
    // Nearest distance (m) of crane k's axle i to the free end at the start
    // (side 0) or the end (side 1); < 0 when none of its wheels stands on
    // the girder.
    auto nearest = [&](size_t k, int i, int side) {
        double best = -1.0;
        const CCrane& crane = d.m_cranes[k];
        for (size_t at = k; K > 0 && at < d.m_cranePositions.size(); at += K) {
            const double x = d.m_cranePositions[at] + crane.GetAxisOffset(i);
            if (x < -0.001 || x > girderEnd + 0.001) continue;
            const double dist = side == 0 ? std::max(0.0, x) : std::max(0.0, girderEnd - x);
            if (best < 0 || dist < best) best = dist;
        }
        return best;
    };
    for (int c = 0; c < t.m_numOfChecks && c < 3; ++c) {
        if (!d.m_craneSettings.m_checkEnabled[c]) continue;
        for (int f = 0; f < t.m_numOfFields; ++f) {
            // The free ends this field holds: 0 at its start, 1 at its end.
            std::vector<int> freeSides;
            if (f == 0 && freeStart) freeSides.push_back(0);
            if (f == t.m_numOfFields - 1 && freeEnd) freeSides.push_back(1);
            const double fieldEnd = t.m_field[static_cast<size_t>(f)];
            const double length = f == 0 ? fieldEnd : fieldEnd - t.m_field[static_cast<size_t>(f - 1)];
            const size_t bucklEntry = static_cast<size_t>(f) + 1;
            const double panels = bucklEntry < d.m_bucklFields.size() ? std::max(1, d.m_bucklFields[bucklEntry]) : 1;
            const size_t fc = static_cast<size_t>(t.m_numOfChecks) * f + c;
            for (int p = 0; p < t.m_numOfPlates; ++p) {
                if (static_cast<size_t>(p) >= t.m_plateEnabled.size() || !t.m_plateEnabled[static_cast<size_t>(p)])
                    continue;
                const long e = t.Entry(f, c, p);
                if (e < 0) continue;
                const auto entry = static_cast<size_t>(e);
                // The state of the governing normal stress, then that of the
                // governing shear stress: each alone, and with the wheel of
                // every axle of every crane group active in the check over
                // it (EN 1993-6 5.7.1, the transverse stress of the web).
                for (int from = 0; from < 2; ++from) {
                    const double* stored =
                        (from == 0 ? t.m_valSx : t.m_valTau).data() + entry * CPlateStressTable::kStateValues;
                    if (!(stored[5] > 0)) continue;  // no state stored for this field
                    double state[CPlateStressTable::kStateValues];
                    std::copy(stored, stored + CPlateStressTable::kStateValues, state);
                    state[6] = fibFactor;
                    const int h = d.m_steelSections.GetSteelCheckSectionHandle(state[0]);
                    auto check = [&](const FER_VaduLocalInput* wheel) {
                        FER_PlateBucklingResult r{};
                        if (FER_hCalc_PlateBuckling_RedStress(h, panels, fy, state, length * 100.0, bottomFlange,
                                                              railInSection, wheel, given, &r) != 0) {
                            unproven("der Querschnitt des Beulfelds konnte nicht berechnet werden");
                            return;
                        }
                        if (r.utilisation > t.m_util[entry]) {
                            t.m_util[entry] = r.utilisation;
                            t.m_maxFrom[entry] = from;
                        }
                        t.m_utilFib[fc] = std::max(t.m_utilFib[fc], r.utilFib);
                        if (r.utilFy > t.m_utilFy[fc]) {
                            t.m_utilFy[fc] = r.utilFy;
                            if (fc < t.m_utilFyType.size()) t.m_utilFyType[fc] = wheel ? wheel->patchType : 0;
                        }
                    };
                    check(nullptr);
                    for (size_t k = 0; k < d.m_cranes.size(); ++k) {
                        const CCrane& crane = d.m_cranes[k];
                        const double gammaQ = partial[static_cast<size_t>(c)][std::min<size_t>(k, 2)];
                        for (int j = 0; j < CModuleData::kCraneGroups; ++j) {
                            if (!(crane.m_groupClass[j] & (1 << c))) continue;
                            for (int i = 0; i < crane.m_numOfAxis; ++i) {
                                FER_VaduLocalInput in;
                                // Each axle with the next one, the last with the one before
                                // (closely spaced wheels, EN 1993-1-5 6.3 (2)).
                                FillVaduLocalInput(crane, d, in, j, i, i + 1 < crane.m_numOfAxis ? i + 1 : i - 1);
                                in.F *= gammaQ;
                                in.Fneighbour *= gammaQ;
                                // In the span (type (a)), and at each free end
                                // the wheel reaches (type (c)).
                                in.patchType = FER_PATCH_TYPE_A;
                                check(&in);
                                for (int side : freeSides) {
                                    const double dist = nearest(k, i, side);
                                    if (dist < 0) continue;
                                    FER_VaduLocalInput atEnd = in;
                                    atEnd.patchType = FER_PATCH_TYPE_C;
                                    atEnd.endDistance = 100.0 * dist;  // cm
                                    check(&atEnd);
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

void AddPlateBucklingResults(const CModuleData& d, int check, std::vector<CResultSet>& list) {
    const CPlateStressTable& t = d.m_bucklRes;
    if (check < 0 || check > 2 || !d.m_craneSettings.m_checkEnabled[check] || !t.HasData() || check >= t.m_numOfChecks)
        return;
    auto tr = [](const char* text) { return lingo::Translate("VKT Eingabe", "velor_i_rigel", "RigelData", text); };
    std::string checkName;
    GetCheckName(check, checkName);
    const int fields = t.m_numOfFields;
    // Two points per field: its start and its end with the field's value.
    auto add = [&](const std::string& title, const std::vector<double>& perField) {
        CResultSet set;
        set.m_type = 0;
        for (int f = 0; f < fields; ++f) {
            const double start = f == 0 ? 0.0 : t.m_field[static_cast<size_t>(f - 1)];
            const double end = t.m_field[static_cast<size_t>(f)];
            const double v = perField[static_cast<size_t>(f)];
            set.m_data.insert(set.m_data.end(),
                              {static_cast<float>(start), static_cast<float>(v), static_cast<float>(end),
                               static_cast<float>(v)});
        }
        set.m_strTitle = title;
        set.m_strName = tr("Ausnutzung");
        set.SetNumDigits(2);
        set.FindExtremes();
        set.InsertZeroCrossings();
        list.push_back(std::move(set));
    };
    std::vector<double> envelope(static_cast<size_t>(fields), 0.0);
    const char* plateFormat = "%s\\Beulen\\%s\\Ausnutzung";
    for (int p = 0; p < t.m_numOfPlates; ++p) {
        if (static_cast<size_t>(p) >= t.m_plateEnabled.size() || !t.m_plateEnabled[static_cast<size_t>(p)]) continue;
        std::vector<double> util(static_cast<size_t>(fields), 0.0);
        for (int f = 0; f < fields; ++f) {
            const long e = t.Entry(f, check, p);
            util[static_cast<size_t>(f)] = e < 0 ? 0.0 : t.m_util[static_cast<size_t>(e)];
            envelope[static_cast<size_t>(f)] = std::max(envelope[static_cast<size_t>(f)], util[static_cast<size_t>(f)]);
        }
        const std::string plate = lingo::FormatTranslated("Blech-%ld", tr("Blech-%ld"), static_cast<long>(p + 1));
        add(lingo::FormatTranslated(plateFormat, tr(plateFormat), checkName, plate), util);
    }
    const char* allFormat = "%s\\Beulen\\Ausnutzung";
    add(lingo::FormatTranslated(allFormat, tr(allFormat), checkName), envelope);
    const char* format = "%s\\Beulen\\%s";
    std::vector<double> fib(static_cast<size_t>(fields)), fy(static_cast<size_t>(fields));
    for (int f = 0; f < fields; ++f) {
        const size_t fc = static_cast<size_t>(t.m_numOfChecks) * f + check;
        fib[static_cast<size_t>(f)] = fc < t.m_utilFib.size() ? t.m_utilFib[fc] : 0.0;
        fy[static_cast<size_t>(f)] = fc < t.m_utilFy.size() ? t.m_utilFy[fc] : 0.0;
    }
    add(lingo::FormatTranslated(format, tr(format), checkName, tr("Durch Flansch induziertes Beulen")), fib);
    add(lingo::FormatTranslated(format, tr(format), checkName, tr("Quetschgrenze")), fy);
}

std::string SupportLetters(int n) {
    // Bijective base 26: 1 -> A, 26 -> Z, 27 -> AA, 28 -> AB ...
    std::string s;
    while (n > 0) {
        --n;
        s.insert(s.begin(), static_cast<char>('A' + n % 26));
        n /= 26;
    }
    return s;
}

std::vector<double> GetRestrainedSupportX(const CModuleData& d) {
    std::vector<double> xs;
    double x = 0.0;
    for (size_t k = 0; k < d.m_supports.size() && k < d.m_fieldLengths.size(); ++k) {
        x += d.m_fieldLengths[k].GetValue();
        const CSupport& s = d.m_supports[k];
        const CFormulaValue* v[7] = {&s.m_cx, &s.m_cy, &s.m_cz, &s.m_cmx, &s.m_cmy, &s.m_cmz, &s.m_cwoelb};
        if (std::any_of(std::begin(v), std::end(v), [](const CFormulaValue* f) { return f->GetValue() != 0.0; }))
            xs.push_back(x);
    }
    return xs;
}

bool ReactionsReduced(const CModuleData& d) {
    return d.m_craneSettings.m_bDecReactions != 0 && d.m_info.m_nCountryCode == 0;
}

std::string CraneReactionKind(bool reduced) {
    const char* text = reduced ? "charakteristisch, φ − 0,1" : "charakteristisch";
    return lingo::Translate("VKT Eingabe", "velor_i_rigel", "RigelData", text);
}

void ExportExtremalValues(ZVELEM exports, int check, int valueId, const CResultSet& curve,
                          const std::vector<double>& supportX, bool reduced) {
    static const char* const kParts[3] = {"\\", "\\Trag A\\", "\\Trag Prüflast\\"};
    static const char* const kNames[6] = {"Ax", "Ay", "Az", "Mx", "My", "Mz"};
    if (!exports || check < 0 || check > 2 || valueId < crane_ids::kReactionAx || valueId > crane_ids::kReactionMz)
        return;
    const char* name = kNames[valueId - crane_ids::kReactionAx];
    const std::string unit = valueId > crane_ids::kReactionAz ? "kNm" : "kN";
    const std::vector<float>& d = curve.m_data;
    for (size_t k = 0; k + 2 < d.size(); k += 3) {
        const double x = d[k], maximum = d[k + 1], minimum = d[k + 2];
        if (!(std::fabs(maximum) > 0.01 || std::fabs(minimum) > 0.01)) continue;
        // The letters name the support's place among the restrained
        // supports, whatever the component.
        int place = 0;
        for (size_t s = 0; s < supportX.size(); ++s)
            if (std::fabs(supportX[s] - x) < 0.001) place = static_cast<int>(s) + 1;
        if (place == 0) continue;
        const std::string letters = SupportLetters(place);
        const std::string folder = std::string("Extremal") + kParts[check] + letters + "\\";
        // The description says what the value is: "max Az (charakteristisch)";
        // it begins with "max" or "min", which the load take-over reads.
        const std::string kind = " (" + CraneReactionKind(reduced) + ")";
        if (std::fabs(maximum) > 0.01)
            WriteExportToFolder(exports, folder, winsys::FormatC("max %s", name) + kind, letters + "_max_" + name,
                                maximum, unit);
        if (std::fabs(minimum) > 0.01)
            WriteExportToFolder(exports, folder, winsys::FormatC("min %s", name) + kind, letters + "_min_" + name,
                                minimum, unit);
    }
}
