// The take-over dialog reached from the loads page: a girder takes a beam's
// end support over as a point load, made in the dialog, saved through the
// host's "GetData" and calculated by the host program; the girder's support
// reaction is the hand value. The dialog's window is grabbed and checked.
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <map>

#include "dialogs/TakeOverDlg.h"
#include "input/LoadTakeOver.h"
#include "module/tests/moddata_fixture.h"
#include "support/main_dlg_session.h"
#include "testsupport/host_process.h"

namespace {

using wl::guitest::ScriptedUi;

// Beam "balken": one span L1 under g1 and q1; the girder: one span L2 under
// g2 and q2, the beam's end support at a.
constexpr double kL1 = 5.0, kG1 = 2.0, kQ1 = 3.0;
constexpr double kL2 = 6.0, kG2 = 3.0, kQ2 = 4.0, kA = 2.0;

void WriteBeam(const std::filesystem::path& file, double span, double g, double q) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    ZVDOC doc = ZEVUD_CreateDoc(file.string().c_str());
    ASSERT_NE(doc, 0u);
    {
        CModuleData d;
        d.m_hDoc = doc;
        moddatatest::MakeBeam(d, {span}, g, q);
        d.m_vorvSettings.m_ausmitte = 2.4;  // the bow a span up to 6 m demands (2 x L/500)
        d.WriteData(doc);
        d.RemoveTempSectionFile();
    }
    ASSERT_TRUE(ZEVUD_SaveDoc(doc));
    ZEVUD_CloseDoc(doc);
}

void CollectExports(ZVELEM e, std::map<std::string, double>& out) {
    for (ZVELEM c = ZEVUD_GetFirstChild(e); c; c = ZEVUD_GetNextChild(c)) {
        if (zevud::GetElementName(c) == "value") out[zevud::GetString(c, "varName")] = ZEVUD_GetDouble(c, "val");
        CollectExports(c, out);
    }
}

class TakeOverWindow : public dialogtest::MainDlgSession {
protected:
    TakeOverWindow() : dialogtest::MainDlgSession("Einfeldtraeger.vkx", "takeover_window_", 900, 600) {}
    void SetUp() override {
        dialogtest::MainDlgSession::SetUp();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir);  // the project folder
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        dialogtest::MainDlgSession::TearDown();
    }
    std::filesystem::path previous_;
};

TEST_F(TakeOverWindow, ARecordMadeInTheDialogCarriesTheBeamsReaction) {
    const std::filesystem::path beam = dir / "balken.vkx";
    WriteBeam(beam, kL1, kG1, kQ1);
    const test_support::HostProcessRun source = test_support::RunHostProcess({"calc", beam.string()});
    ASSERT_EQ(source.code, 0) << source.out;
    // The girder in place of the example.
    WriteBeam(file, kL2, kG2, kQ2);

    DIzevoViv* dlg = Create();
    ASSERT_NE(dlg, nullptr);
    ZVDOC doc = Open();
    SetData(dlg, doc);
    Choose(dlg, PAGE_LOADS);
    QApplication::processEvents();

    ScriptedUi ui;
    bool shown = false;
    ui.OnModal(IDD_TAKE_OVER, [&](wl::Dialog& d) {
        auto& to = static_cast<CDlgLoadTakeOver&>(d);
        // The open position is no source: only the beam is offered.
        EXPECT_EQ(to.Positions(), std::vector<std::string>{"balken"});
        ASSERT_TRUE(to.Entries().empty());
        wl::guitest::Click(to, CDlgLoadTakeOver::IDC_NEW);
        ASSERT_EQ(to.Entries().size(), 1u);
        EXPECT_EQ(to.Entries()[0].position, "balken");
        ASSERT_TRUE(wl::guitest::ChooseComboItem(to, CDlgLoadTakeOver::IDC_POSITION, 0));
        ASSERT_TRUE(wl::guitest::TypeText(to, CDlgLoadTakeOver::IDC_SUPPORT, "Auflager 2"));
        EXPECT_EQ(to.Entries()[0].support, "Auflager 2");  // the row on the left follows
        ASSERT_TRUE(wl::guitest::ChooseComboItem(to, CDlgLoadTakeOver::IDC_MODE, 1));
        ASSERT_TRUE(wl::guitest::TypeText(to, CDlgLoadTakeOver::IDC_XA, "2"));
        QApplication::processEvents();
        const QImage img = wl::guitest::GrabToPng(to, "take_over_dialog");
        ASSERT_FALSE(img.isNull());
        // The list on the left names the take-over, the fields on the right
        // are drawn: ink in both halves.
        const QRgb background = img.pixel(img.width() - 3, 3);
        EXPECT_GT(wl::guitest::CountInk(img, QRect(0, 0, img.width() / 3, img.height() * 3 / 4), background), 200);
        EXPECT_GT(wl::guitest::CountInk(img, QRect(img.width() / 3, 0, img.width() * 2 / 3, img.height() * 3 / 4),
                                        background),
                  1000);
        shown = true;
        wl::guitest::Click(to, wl::IDOK);
    });
    // Reached from the loads page: the grid's context menu.
    CRigelLoadGrid& grid = dlg->LoadsPage().Grid();
    wl::Rect cell;
    grid.GetCellRect(1, 3, cell);
    ui.menuAnswers.push_back(CRigelLoadGrid::CMD_SUPPORT_TAKE_OVER);
    grid.OnRButtonUp(0, {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    ASSERT_EQ(ui.menus.size(), 1u);
    const auto& items = ui.menus[0].items;
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const auto& i) {
        return i.text == "Auflagerkräfte einer Position übernehmen ...";
    }));
    ASSERT_TRUE(shown);

    // The record is calculated at once: the beam's reactions of support 2
    // as point loads at a, one per action.
    LUDataList& list = dlg->m_data.TakeOvers();
    ASSERT_EQ(list.m_records.size(), 1u);
    const LUData& r = *list.m_records[0];
    EXPECT_EQ(r.m_strPosition, "balken");
    EXPECT_EQ(r.m_strAuflager, "Auflager 2");
    EXPECT_EQ(r.m_iEinwModus, 1);
    EXPECT_DOUBLE_EQ(r.m_xa.GetValue(), kA);
    ASSERT_EQ(r.m_loads.size(), 2u);
    double sum = 0.0;
    for (const CLoadDef& l : r.m_loads) sum += std::fabs(l.m_val[2].GetValue()) + std::fabs(l.m_val[0].GetValue());
    EXPECT_NEAR(sum, (kG1 + kQ1) * kL1 / 2, 1e-6);

    GetData(dlg, doc);
    ASSERT_TRUE(ZEVUD_SaveDoc(doc));
    ZEVUD_CloseDoc(doc);

    const test_support::HostProcessRun girder = test_support::RunHostProcess({"calc", file.string()});
    ASSERT_TRUE(girder.code == 0 || girder.code == 4) << girder.out;
    std::map<std::string, double> ex;
    ZVDOC saved = Open();
    CollectExports(ZEVUD_FindFirstChild(ZEVUD_GetRootElement(saved), "exports"), ex);
    ZEVUD_CloseDoc(saved);
    // Hand value: the girder's supports take w L2 / 2 of its own loads, the
    // beam's reaction R = (g1 + q1) L1 / 2 = 12.5 kN at a = 2 m gives
    // R (L2 - a) / L2 = 8.333 kN at the start and R a / L2 = 4.167 kN at
    // the end: A1 = 7 * 3 + 8.333 = 29.333 kN, A2 = 21 + 4.167 = 25.167 kN.
    const double r1 = (kG1 + kQ1) * kL1 / 2;
    ASSERT_TRUE(ex.count("A1_maxAz_extr_c")) << girder.out;
    EXPECT_NEAR(std::fabs(ex["A1_maxAz_extr_c"]), (kG2 + kQ2) * kL2 / 2 + r1 * (kL2 - kA) / kL2, 1e-3);
    EXPECT_NEAR(std::fabs(ex["A2_maxAz_extr_c"]), (kG2 + kQ2) * kL2 / 2 + r1 * kA / kL2, 1e-3);

    // The beam goes: the window's prompt names it and the reason when the
    // girder is opened again, and the stored loads stay.
    std::filesystem::rename(beam, dir / "balken.weg");
    sink.Clear();
    ZVDOC again = Open();
    DIzevoViv* reopened = Create();
    ASSERT_NE(reopened, nullptr);
    SetData(reopened, again);
    const bool said = std::any_of(sink.messages.begin(), sink.messages.end(), [](const winsys::Message& m) {
        return m.text.find("Übernommene Werte nicht aktuell") != std::string::npos &&
               m.text.find("Pos. 'balken': fehlt - Lastübernahme Auflager 'Auflager 2', gespeicherte Lasten: ") !=
                   std::string::npos;
    });
    EXPECT_TRUE(said);
    ASSERT_EQ(reopened->m_data.TakeOvers().m_records.size(), 1u);
    EXPECT_EQ(reopened->m_data.TakeOvers().m_records[0]->m_loads.size(), 2u);
    ZEVUD_CloseDoc(again);
}

// The default mode carries the maxima only (the permanent part and the
// maximum without it); the text below the modes says so and names the mode
// that carries the minima, and follows the mode chosen.
TEST_F(TakeOverWindow, TheDefaultModeSaysItCarriesTheMaximaOnly) {
    WriteBeam(dir / "balken.vkx", kL1, kG1, kQ1);
    LUDataList list;
    ScriptedUi ui;
    bool shown = false;
    ui.OnModal(IDD_TAKE_OVER, [&](wl::Dialog& d) {
        auto& to = static_cast<CDlgLoadTakeOver&>(d);
        EXPECT_EQ(to.GetDlgItemText(CDlgLoadTakeOver::IDC_MODE_INFO), "");  // no take-over yet
        wl::guitest::Click(to, CDlgLoadTakeOver::IDC_NEW);
        ASSERT_EQ(to.Entries().size(), 1u);
        ASSERT_TRUE(wl::guitest::ChooseComboItem(to, CDlgLoadTakeOver::IDC_POSITION, 0));
        ASSERT_TRUE(wl::guitest::TypeText(to, CDlgLoadTakeOver::IDC_SUPPORT, "Auflager 2"));
        ASSERT_TRUE(wl::guitest::ChooseComboItem(to, CDlgLoadTakeOver::IDC_MODE, 0));
        const std::string info = to.GetDlgItemText(CDlgLoadTakeOver::IDC_MODE_INFO);
        EXPECT_NE(info.find("nur die Maximalwerte"), std::string::npos) << info;
        EXPECT_NE(info.find("keine Minimalwerte"), std::string::npos) << info;
        EXPECT_NE(info.find("\"Je Einwirkung Minimal- und Maximalwerte getrennt\""), std::string::npos) << info;
        QApplication::processEvents();
        const QImage img = wl::guitest::GrabToPng(to, "take_over_dialog_mode_0");
        ASSERT_FALSE(img.isNull());
        // The text stands between the modes and the load kind, apart from
        // both, and is drawn.
        QWidget* root = to.Widget();
        const QRect mode = wl::guitest::RectIn(to.GetDlgItem(CDlgLoadTakeOver::IDC_MODE)->Widget(), root);
        const QRect text = wl::guitest::RectIn(to.GetDlgItem(CDlgLoadTakeOver::IDC_MODE_INFO)->Widget(), root);
        const QRect point = wl::guitest::RectIn(to.GetDlgItem(CDlgLoadTakeOver::IDC_POINT)->Widget(), root);
        EXPECT_GE(text.top(), mode.bottom());
        EXPECT_LE(text.bottom(), point.top());
        const QRgb background = img.pixel(img.width() - 3, 3);
        EXPECT_GT(wl::guitest::CountInk(img, text, background), 300);
        // Another mode, another text.
        ASSERT_TRUE(wl::guitest::ChooseComboItem(to, CDlgLoadTakeOver::IDC_MODE, 3));
        EXPECT_EQ(to.GetDlgItemText(CDlgLoadTakeOver::IDC_MODE_INFO).find("keine Minimalwerte"), std::string::npos);
        shown = true;
        wl::guitest::Click(to, wl::IDCANCEL);
    });
    EXPECT_FALSE(RunLoadTakeOverDialog(list, file.string(), nullptr));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(list.m_records.empty());
}

}  // namespace
