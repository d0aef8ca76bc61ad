// A beam's support reaction taken over by a second beam, calculated through
// the installed host program: the default mode (all variable actions into
// one) keeps the permanent part in a permanent action, and gives the same
// loads and results as the mode that takes the source over action by
// action. A source that does not export its permanent part is taken over
// action by action in the default mode.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <regex>

#include "input/LoadTakeOver.h"
#include "moddata_fixture.h"
#include "takeover_positions.h"
#include "testsupport/host_calc.h"

namespace {

using namespace moddatatest;
using namespace takeovertest;

// Source: 6 m IPE 300 under g = 3 kN/m (action 1, permanent) and q = 4 kN/m
// (action 2, imposed category A): support 2 takes G = g L / 2 = 9 kN and
// Q = q L / 2 = 12 kN.
constexpr double kLs = 6.0, kG = 3.0, kQ = 4.0;
constexpr double kRG = kG * kLs / 2, kRQ = kQ * kLs / 2;
// Destination: 5 m IPE 300 without loads of its own; the reaction stands at
// midspan.
constexpr double kLd = 5.0, kAd = 2.5;

double Attribute(const fs::path& file, const std::string& name) {
    const std::string text = test_support::ReadFileBytes(file);
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(name + "=\"([^\"]*)\""))) return -1.0;
    return std::stod(m[1].str());
}

// Deletes the source's exported permanent parts, as a source that cannot
// give them exports its reactions.
void DropPermanentParts(ZVELEM e) {
    std::vector<ZVELEM> drop;
    for (ZVELEM c = ZEVUD_GetFirstChild(e); c; c = ZEVUD_GetNextChild(c)) {
        const std::string desc = zevud::GetString(c, "desc");
        if (zevud::GetElementName(c) == "value" && desc.find("-g)") != std::string::npos) drop.push_back(c);
        else if (zevud::GetElementName(c) == "value" && desc.find("(g)") != std::string::npos) drop.push_back(c);
        else DropPermanentParts(c);
    }
    for (ZVELEM c : drop) ZEVUD_DeleteElement(c);
}

void MakeDestination(CModuleData& d, int mode) {
    MakeBeam(d, {kLd}, 0.0, 0.0);
    d.m_loads.clear();
    d.m_calcSettings.m_gebrNachweis = 2;  // quasi-permanent
    auto rec = std::make_unique<LUData>();
    rec->m_strPosition = "quelle";
    rec->m_strAuflager = "Auflager 2";
    rec->m_iEinwModus = mode;
    rec->m_xa.SetValue(kAd);
    d.TakeOvers().m_records.push_back(std::move(rec));
    d.TakeOvers().SetOwner(&d);
    d.TakeOvers().Recalc();
}

class TakeOverModes : public test_support::HostCalcTest {
protected:
    static void SetUpTestSuite() { UseBuildRoot(); }
    void SetUp() override { SetUpScratch("takeover_modes", false); }
    // "velor2005 calc file": its exit code; what it printed is added to out.
    int RunCalc(const fs::path& file) {
        const test_support::HostCalcRun r = Calc(file);
        out += r.all();
        return r.code;
    }
    // The take-over loads of a destination as read: per action's group
    // (0 permanent, 1 variable) the sum of the forces.
    std::map<int, double> LoadsByGroup(const fs::path& file) {
        std::map<int, double> byGroup;
        ZVDOC doc = ZEVUD_OpenDoc(file.string().c_str());
        if (!doc) return byGroup;
        CModuleData d;
        d.m_hDoc = doc;
        d.ReadData(doc);
        for (const CLoadDef& l : d.GetTakeOverLoads()) {
            const CActionRecord& a = d.LK().m_actions.at(static_cast<size_t>(l.m_iLoadCase - 1));
            byGroup[a.m_nFullGroup == 0 || a.m_nFullGroup == 4 ? 0 : 1] += std::fabs(l.m_val[0].GetValue());
        }
        d.RemoveTempSectionFile();
        ZEVUD_CloseDoc(doc);
        return byGroup;
    }
    std::string out;
    winsys::ScopedRecordingSink sink;
};

TEST_F(TakeOverModes, SourceExportsThePermanentPartOfEachSupportReaction) {
    const fs::path src = dir_ / "quelle.vkx";
    WritePosition(src, [](CModuleData& d) { MakeBeam(d, {kLs}, kG, kQ); });
    ASSERT_EQ(RunCalc(src), 0) << out;
    const std::map<std::string, double> ex = Exports(src);
    // Characteristic envelope at support 2: max G + Q = 21, min G = 9; the
    // permanent part G = 9, the extremes without it Q = 12 and 0.
    const struct {
        const char* name;
        double value;
    } cases[] = {{"A2_maxAz_extr_c", kRG + kRQ}, {"A2_minAz_extr_c", kRG},  {"A2_gAz_extr_c", kRG},
                 {"A2_maxgAz_extr_c", kRQ},      {"A2_mingAz_extr_c", 0.0}, {"A1_gAz_extr_c", kRG}};
    for (const auto& c : cases) {
        auto it = ex.find(c.name);
        ASSERT_NE(it, ex.end()) << c.name;
        EXPECT_NEAR(it->second, c.value, 1e-3) << c.name;
    }
}

// Hand values of the destination (5 m span, point load at midspan, IPE 300:
// I = 8356 cm^4, E = 210000 N/mm^2, EI = 17547.6 kNm^2):
//   quasi-permanent load DIN EN 1990 6.5.3 (2) c), psi2 = 0.3 (category A,
//   DIN EN 1990/NA Table NA.A.1.1): P = 9 + 0.3 * 12 = 12.6 kN
//   w = P L^3 / (48 EI) = 12.6 * 125 / (48 * 17547.6) = 1.870 mm
//   utilisation against L / 300 = 16.67 mm: 0.1122
//   supports: A = P / 2 per action: G 4.5 kN, Q 6 kN.
TEST_F(TakeOverModes, DefaultModeKeepsThePermanentPartAndEqualsActionByAction) {
    const fs::path src = dir_ / "quelle.vkx";
    WritePosition(src, [](CModuleData& d) { MakeBeam(d, {kLs}, kG, kQ); });
    ASSERT_EQ(RunCalc(src), 0) << out;
    ZVDOC noG = 0;
    const struct {
        const char* name;
        int mode;
        bool dropPermanentPart;
    } cases[] = {{"merged", 0, false}, {"byaction", 1, false}, {"merged_without_g", 0, true}};
    std::map<std::string, double> reference;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.dropPermanentPart) {
            // The source exports no permanent part: the default mode takes
            // its loads over action by action and so still keeps G apart.
            noG = ZEVUD_OpenDoc(src.string().c_str());
            ASSERT_NE(noG, 0u);
            DropPermanentParts(ZEVUD_FindFirstChild(ZEVUD_GetRootElement(noG), "exports"));
            ASSERT_TRUE(ZEVUD_SaveDoc(noG));
            ZEVUD_CloseDoc(noG);
        }
        const fs::path dest = dir_ / (std::string(c.name) + ".vkx");
        WritePosition(dest, [&](CModuleData& d) { MakeDestination(d, c.mode); });
        const std::map<int, double> groups = LoadsByGroup(dest);
        EXPECT_NEAR(groups.count(0) ? groups.at(0) : 0.0, kRG, 1e-3) << "permanent";
        EXPECT_NEAR(groups.count(1) ? groups.at(1) : 0.0, kRQ, 1e-3) << "variable";
        RunCalc(dest);
        const double EI = 210000e3 * 8356e-8;
        const double w = (kRG + 0.3 * kRQ) * std::pow(kLd, 3) / (48.0 * EI);
        EXPECT_NEAR(w * 1000.0, 1.870, 0.0005);
        EXPECT_NEAR(Attribute(dest, "dMaxAusGebr"), w / (kLd / 300.0), 0.005 * w / (kLd / 300.0)) << out;
        const std::map<std::string, double> ex = Exports(dest);
        for (const auto& [name, value] : std::map<std::string, double>{{"A1_Az_EW1_c", kRG / 2},
                                                                        {"A1_Az_EW2_c", kRQ / 2},
                                                                        {"A2_gAz_extr_c", kRG / 2}}) {
            auto it = ex.find(name);
            ASSERT_NE(it, ex.end()) << name;
            EXPECT_NEAR(it->second, value, 1e-3) << name;
        }
        const double utilisation = Attribute(dest, "dMaxAusTragSV");
        if (reference.empty()) reference["tragSV"] = utilisation;
        EXPECT_NEAR(utilisation, reference["tragSV"], 1e-6);
    }
}

// The reported case: a two-span beam (spans 5 m and 5 m) under g and q over
// both spans, q arranged span by span; its middle support takes
// G = 1.25 g L = 27.68 kN and at most Q = 1.25 q L = 56.03 kN (continuous
// beam of two equal spans). A 5 m IPE 300 takes that support over at
// midspan in the mode "Minimal- und Maximalwerte getrennt": the maximum and
// the minimum of q are two actions of one alternative group, which the
// combinations honour whatever the switch for the user's own groups says
// (EN 1990 6.4.3.2: the extremes of one action never act together). By
// hand, characteristic (EN 1990 6.14b):
//   P = G + Qmax = 83.71 kN, supports P / 2 = 41.855 kN (not 50.92);
//   w = P L^3 / (48 EI) = 83.71 * 125 / (48 * 17547.6) = 12.42 mm,
//   against L / 300 = 16.67 mm: 0.745.
TEST_F(TakeOverModes, MaximumAndMinimumOfOneActionNeverActTogether) {
    constexpr double kL = 5.0, kGr = 27.68, kQr = 56.03;
    const fs::path src = dir_ / "traeger.vkx";
    WritePosition(src, [&](CModuleData& d) { MakeBeam(d, {kL, kL}, kGr / (1.25 * kL), kQr / (1.25 * kL)); });
    ASSERT_EQ(RunCalc(src), 0) << out;
    const std::map<std::string, double> sx = Exports(src);
    ASSERT_TRUE(sx.count("A2_maxAz_EW2_c") && sx.count("A2_minAz_EW2_c")) << out;
    EXPECT_NEAR(sx.at("A2_maxAz_EW2_c"), kQr, 1e-3 * kQr);
    // The minimum of q at the middle support (one span loaded, 0.625 q L):
    // without the alternative group it would be added to the maximum.
    EXPECT_GT(std::fabs(sx.at("A2_minAz_EW2_c")), 1.0);

    for (const bool switchOn : {false, true}) {
        SCOPED_TRACE(switchOn ? "alternative groups switched on" : "switched off (the template's default)");
        const fs::path dest = dir_ / (switchOn ? "quer_an.vkx" : "quer_aus.vkx");
        WritePosition(dest, [&](CModuleData& d) {
            MakeBeam(d, {kLd}, 0.0, 0.0);
            d.m_loads.clear();
            d.m_calcSettings.m_gebrNachweis = 0;  // characteristic
            d.LK().m_bAltGroups = switchOn;
            auto rec = std::make_unique<LUData>();
            rec->m_strPosition = "traeger";
            rec->m_strAuflager = "Auflager 2";
            rec->m_iEinwModus = 3;
            rec->m_xa.SetValue(kLd / 2);
            d.TakeOvers().m_records.push_back(std::move(rec));
            d.TakeOvers().SetOwner(&d);
            d.TakeOvers().Recalc();
        });
        out.clear();
        // Calculated; the ultimate limit state of the unbraced IPE 300 under
        // 1.35 G + 1.5 Q fails (exit code 4), which this case does not ask.
        const int code = RunCalc(dest);
        ASSERT_TRUE(code == 0 || code == 4) << out;
        const std::map<std::string, double> ex = Exports(dest);
        ASSERT_TRUE(ex.count("A1_maxAz_extr_c")) << out;
        const double p = kGr + kQr;
        EXPECT_NEAR(ex.at("A1_maxAz_extr_c"), p / 2, 0.005 * p / 2) << out;
        const double EI = 210000e3 * 8356e-8;
        const double w = p * std::pow(kLd, 3) / (48.0 * EI);
        EXPECT_NEAR(w / (kLd / 300.0), 0.745, 0.0005);
        EXPECT_NEAR(Attribute(dest, "dMaxAusGebr"), w / (kLd / 300.0), 0.005 * w / (kLd / 300.0)) << out;
    }
}

}  // namespace
