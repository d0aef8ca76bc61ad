// The crane-runway pages and their dialogs in the main dialog on the crane
// example: control values and the calculation-control editors, system and
// rail, cranes with the player and the load dialogs, notch cases, results,
// output, the progress window, a whole scripted session and the pictures.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTest>
#include <QCheckBox>
#include <QColor>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "crane/VaduProgress.h"
#include "dialogs/CraneDialogs.h"
#include "dialogs/core/ResultPaths.h"
#include "dialogs/GeneralSettingsDlg.h"
#include "dialogs/MainDlg.h"
#include "dialogs/PlauCtrl.h"
#include "dialogs/VorvWiz.h"
#include "graphics/PreviewDlg.h"
#include "graphics/TreePaths.h"
#include "module/frame/CommandDocument.h"
#include "module/frame/RegSettings.h"
#include "platform/winsys/winsys.h"
#include "platform/zevud/conveniences.h"
#include "platform/wl/progress_window.h"
#include "platform/wl/testing/gui_test.h"
#include "support/main_dlg_session.h"
#include "testsupport/host_process.h"
#include "testsupport/underhung_runway.h"

namespace {

namespace fs = std::filesystem;
using wl::guitest::ScriptedUi;
using namespace cranepages;

using dialogtest::Edit;
using dialogtest::Send;
using dialogtest::Value;

std::vector<unsigned char> Fingerprint(ZVDOC doc) {
    return zevud::GetBinData(ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc), "info"), "input_fingerprint");
}

bool Shown(wl::Window& page, int id) {
    wl::Window* w = page.GetDlgItem(id);
    return w && w->IsWindowVisible();
}

// An entry as the user makes it: a click on the grid's cell, the text typed
// into the editor that opens, Enter.
void ClickAndType(CGridCtrl& g, int row, int col, const std::string& text) {
    QWidget* client = g.GetClientWidget();
    ASSERT_NE(client, nullptr);
    wl::Rect r;
    ASSERT_TRUE(g.GetCellRect(row, col, r));
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    QApplication::processEvents();
    ASSERT_TRUE(wl::guitest::TypeIntoFocusAndEnter(text));
    QApplication::processEvents();
}

// The crane example and a host window of 1000 x 640.
class CranePages : public dialogtest::MainDlgSession {
protected:
    CranePages() : dialogtest::MainDlgSession("Kranbahntraeger.vkx", "cranepages_", 1000, 640) {}
    void TearDown() override {
        dialogtest::MainDlgSession::TearDown();
        wl::SetMainWindow(nullptr);
    }
    void Choose(DIzevoViv* dlg, int pageId) {
        dialogtest::MainDlgSession::Choose(dlg, pageId);
        QApplication::processEvents();
    }
    // The example opened in a new dialog.
    DIzevoViv* Opened() {
        DIzevoViv* dlg = Create();
        doc = Open();
        SetData(dlg, doc);
        QApplication::processEvents();
        return dlg;
    }
    // The preview with the sketch beside the dialog, as the host makes it.
    CPreviewDlg* Preview(DIzevoViv* dlg) {
        sketchHost.Widget()->show();
        const int64_t v = Send("CreatePreviewDlg", {{"CWnd*", static_cast<int64_t>(sketchHost.GetSafeHwnd())},
                                                    {"CWnd*", Value(dlg)},
                                                    {"BOOL", 1}});
        auto* preview = dynamic_cast<CPreviewDlg*>(reinterpret_cast<CPreviewDialogBase*>(static_cast<uintptr_t>(v)));
        if (preview) preview->MoveWindow(0, 0, 700, 500);
        QApplication::processEvents();
        return preview;
    }
    void Shot(const std::string& name) {
        QApplication::processEvents();
        const QImage img = wl::guitest::GrabToPng(host.Widget(), name);
        EXPECT_FALSE(img.isNull()) << name;
    }

    ZVDOC doc = 0;
    dialogtest::Parent sketchHost{700, 500};
};

// ---- control values ----------------------------------------------------------------------------

TEST_F(CranePages, SettingsEditorsRowsAndOk) {
    DIzevoViv* dlg = Opened();
    CModuleData& d = dlg->m_data;
    ASSERT_EQ(d.m_info.m_nNorm, kCodeEN1993);
    ScriptedUi ui;
    struct Case {
        int mode, annex;
        int rows;
        bool reduceShown;
    };
    const Case cases[] = {{MODE_ULS, 1, 14, false}, {MODE_ULS, 0, 14, true}, {MODE_SLS, 0, 17, true},
                          {MODE_FATIGUE, 0, 6, true}};
    for (const Case& c : cases) {
        d.m_info.m_nCountryCode = c.annex;
        d.m_craneSettings.m_resultType[0] = 3;
        d.m_craneSettings.m_sResultPos[0] = "2,5";
        d.m_craneSettings.m_bOutputLC[0] = 1;
        d.m_craneSettings.m_resultType[1] = d.m_craneSettings.m_resultType[2] = 0;
        bool ran = false;
        ui.OnModal(CCraneSettingsDlg::kTemplateId, [&](wl::Dialog& w) {
            auto& s = dynamic_cast<CCraneSettingsDlg&>(w);
            EXPECT_EQ(s.Grid().GetRowCount(), c.rows);
            if (c.mode == MODE_ULS) {
                EXPECT_EQ(s.Grid().GetItemText(4, 0), "Auflagerreaktionen abmindern(phi-0.1)");
                EXPECT_EQ(s.Grid().IsRowShown(4), c.reduceShown);
            }
            wl::guitest::GrabToPng(s.Widget(), "crane_settings_mode_" + std::to_string(c.mode));
            ran = true;
            wl::guitest::Click(s, wl::IDOK);
        });
        dlg->VaduCtrlPage().OnSettings(c.mode);
        EXPECT_TRUE(ran);
        // OK in every mode copies check 0's display to checks 1 and 2.
        for (int k : {1, 2}) {
            EXPECT_EQ(d.m_craneSettings.m_resultType[k], 3) << c.mode;
            EXPECT_EQ(d.m_craneSettings.m_sResultPos[k], "2,5") << c.mode;
        }
    }
    ZEVUD_CloseDoc(doc);
}

TEST_F(CranePages, ControlPageAutoPointsAnnexAndBitmaps) {
    DIzevoViv* dlg = Opened();
    CModuleData& d = dlg->m_data;
    Choose(dlg, PAGE_CONTROL);
    CVaduCtrlDlg& page = dlg->VaduCtrlPage();
    EXPECT_FALSE(page.GetDlgItem(CVaduCtrlDlg::IDC_CODE_EN)->IsWindowEnabled());
    EXPECT_TRUE(Shown(page, CVaduCtrlDlg::IDC_ANNEX_DE_BITMAP));
    EXPECT_FALSE(Shown(page, CVaduCtrlDlg::IDC_ANNEX_FR_BITMAP));
    Shot("crane_page_control");

    // Clearing the automatic points: the message, the points stay.
    const size_t points = d.m_notchCases.size();
    d.m_notchCases.push_back(CNotchCase());
    sink.messages.clear();
    wl::guitest::Click(page, CVaduCtrlDlg::IDC_AUTO_POINTS);
    EXPECT_EQ(d.m_craneSettings.m_autoPOI, 0);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "Prüfen Sie bitte die Lage der Systempunkte im Kapitel 'Einzelpunkte'.");
    EXPECT_EQ(d.m_notchCases.size(), points + 1);
    // Setting it places the points anew: the extra user point without a
    // name is dropped or kept by the placement, the generated ones return.
    d.m_notchCases.erase(d.m_notchCases.begin(), d.m_notchCases.end());
    wl::guitest::Click(page, CVaduCtrlDlg::IDC_AUTO_POINTS);
    EXPECT_EQ(d.m_craneSettings.m_autoPOI, 1);
    EXPECT_FALSE(d.m_notchCases.empty());

    // An annex change (also to the same entry) clears the fingerprint.
    const std::vector<unsigned char> zero(16, 0);
    for (int annex : {1, 1, 0}) {
        d.StoreInputFingerprint();
        ASSERT_NE(Fingerprint(doc), zero);
        if (wl::guitest::ChooseComboItem(page, CVaduCtrlDlg::IDC_ANNEX, annex) && annex == d.m_info.m_nCountryCode)
            page.OnAnnexChanged();  // the same entry chosen again
        EXPECT_EQ(Fingerprint(doc), zero) << annex;
        EXPECT_EQ(d.m_info.m_nCountryCode, annex);
        EXPECT_EQ(Shown(page, CVaduCtrlDlg::IDC_ANNEX_DE_BITMAP), annex == 0);
        EXPECT_EQ(Shown(page, CVaduCtrlDlg::IDC_ANNEX_FR_BITMAP), annex == 1);
    }
    ZEVUD_CloseDoc(doc);
}

// "Allgemeines" edits the position's report settings, "Vorverformung" on
// the loads page runs the imperfection aid for a bow affine to the buckling
// mode; Cancel changes nothing in either.
TEST_F(CranePages, GeneralSettingsAndImperfectionAidReachTheData) {
    DIzevoViv* dlg = Opened();
    CModuleData& d = dlg->m_data;
    ScriptedUi ui;
    Choose(dlg, PAGE_CONTROL);
    for (int button : {wl::IDCANCEL, wl::IDOK}) {
        ui.OnModal(CGeneralSettingsDlg::kTemplateId, [&](wl::Dialog& w) {
            wl::guitest::TypeText(w, CGeneralSettingsDlg::IDC_FREE_TEXT, "Halle 3, Achse B");
            wl::guitest::Click(w, button);
        });
        const std::string before = d.m_strFreeText;
        wl::guitest::Click(dlg->VaduCtrlPage(), CVaduCtrlDlg::IDC_GENERAL);
        EXPECT_EQ(d.m_strFreeText, button == wl::IDOK ? "Halle 3, Achse B" : before) << button;
    }

    Choose(dlg, PAGE_LOADS);
    CKranloadGeneralGrid& g = dlg->KranloadPage().GeneralGrid();
    const CGridCellId cell = g.ValueCell(3);
    // The example's bow affine to the buckling mode: 1.5 cm.
    EXPECT_EQ(g.GetItemText(cell.row, cell.col), "1.5 cm");
    ASSERT_EQ(d.m_info.m_nNorm, kCodeEN1993);
    // DIN EN 1993-1-1/NA, elastic-elastic, flexural buckling, curve c:
    // e0 = L / 250 = 5.5 m / 250 = 2.2 cm.
    for (int button : {wl::IDCANCEL, wl::IDOK}) {
        bool ran = false;
        ui.OnModal(CVorvWiz::kTemplateId, [&](wl::Dialog& w) {
            auto& wiz = dynamic_cast<CVorvWiz&>(w);
            EXPECT_TRUE(wiz.m_bBowOnly);
            EXPECT_FALSE(Shown(wiz, CVorvWiz::IDC_KIND_SWAY));
            EXPECT_FALSE(Shown(wiz, CVorvWiz::IDC_FIELDWISE));
            wl::guitest::TypeText(w, CVorvWiz::IDC_LENGTH, "5.5");
            wl::guitest::ChooseComboItem(w, CVorvWiz::IDC_CURVE, 2);
            if (button == wl::IDOK) wl::guitest::GrabToPng(w.Widget(), "crane_imperfection_aid");
            ran = true;
            wl::guitest::Click(w, button);
        });
        const CImperfectionSettings before = d.m_vorvSettings;
        g.OnButtonCellClicked(cell.row, cell.col);
        EXPECT_TRUE(ran);
        const CImperfectionSettings& v = d.m_vorvSettings;
        if (button == wl::IDCANCEL) {
            EXPECT_EQ(v.m_ausmitte, before.m_ausmitte);
            EXPECT_EQ(v.m_vw_len, before.m_vw_len);
            EXPECT_EQ(v.m_vw_ksl, before.m_vw_ksl);
            EXPECT_EQ(g.GetItemText(cell.row, cell.col), "1.5 cm");
            continue;
        }
        EXPECT_EQ(v.m_vorvType, 2);
        EXPECT_EQ(v.m_ausmitteDirekt, 0);
        EXPECT_NEAR(v.m_ausmitte, 2.2, 1e-9);
        EXPECT_EQ(v.m_vw_len, 5.5);
        EXPECT_EQ(v.m_vw_ksl, 2);
        EXPECT_EQ(v.m_vw_typ, 1);
        EXPECT_EQ(v.m_vw_ktyp, 0);
        EXPECT_EQ(g.GetItemText(cell.row, cell.col), "2.2 cm");
    }
    ZEVUD_CloseDoc(doc);
}

// ---- system and rail -------------------------------------------------------------------------

TEST_F(CranePages, CraneSystemRowsFollowTypeCheckAndPoints) {
    DIzevoViv* dlg = Opened();
    Choose(dlg, PAGE_SYSTEM);
    CVaduSysGrid& g = dlg->VaduSysPage().CraneGrid();
    auto shown = [&] {
        std::array<bool, kSysRows> s{};
        for (int r = 0; r < kSysRows; ++r) s[size_t(r)] = g.IsRowShown(r);
        return s;
    };
    // "Laufkran": check set and hidden, spacing and rail shown.
    EXPECT_EQ(shown(), (std::array<bool, kSysRows>{true, false, true, false, true, true, true}));
    g.SetComboCellIndex(0, 1, 1);
    g.SetCheckCell(1, 1, 0);
    g.OnComboCellSelChanged(0, 1, 1);
    EXPECT_EQ(shown(), (std::array<bool, kSysRows>{true, true, false, true, true, true, false}));
    g.SetCheckCell(1, 1, 1);
    g.OnCheckCellClicked(1, 1);
    EXPECT_TRUE(g.IsRowShown(SYS_SPACING));
    g.SetComboCellIndex(0, 1, 0);
    g.SetCheckCell(1, 1, 0);
    g.OnComboCellSelChanged(0, 1, 0);
    EXPECT_EQ(g.GetCheckCell(1, 1), 1);
    Shot("crane_page_system");
    ZEVUD_CloseDoc(doc);
}

TEST_F(CranePages, RailDialogFlatBarSingleNormCancelAndReopening) {
    DIzevoViv* dlg = Opened();
    CModuleData& d = dlg->m_data;
    Choose(dlg, PAGE_SYSTEM);
    CVaduSysGrid& g = dlg->VaduSysPage().CraneGrid();
    ScriptedUi ui;
    // The stored rail (a catalogue flat bar, name index 3) reopens with its
    // norm and name; the only norm is read-only. Cancel.
    d.m_rail.m_iObj = 3;
    d.m_rail.m_sObj = "Fl 60x40";
    bool ran = false;
    ui.OnModal(CVaduRailDlg::kTemplateId, [&](wl::Dialog& w) {
        auto& r = dynamic_cast<CVaduRailDlg&>(w);
        CVaduRailGrid& rg = r.Grid();
        EXPECT_EQ(rg.TypeIndex(), 1);
        EXPECT_EQ(rg.NormIndex(), 0);
        EXPECT_EQ(rg.NameIndex(), 3);
        EXPECT_EQ(rg.GetComboCellText(RAIL_NAME, 1), "Fl 60x40");
        EXPECT_FALSE(rg.IsCellEnabled(RAIL_NORM, 1));
        EXPECT_FALSE(rg.IsRowShown(RAIL_WIDTH));
        wl::guitest::GrabToPng(r.Widget(), "crane_rail_dialog");
        ran = true;
        d.m_rail.m_sObj = "geändert";  // Cancel still reloads the grid from the data
        wl::guitest::Click(r, wl::IDCANCEL);
    });
    g.OnButtonCellClicked(SYS_RAIL, 1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(g.GetItemText(SYS_RAIL, 1), "geändert");

    // OK unchanged writes the same rail back; a flat bar 40 x 20 mm.
    d.m_rail.m_sObj = "Fl 60x40";
    ui.OnModal(CVaduRailDlg::kTemplateId, [&](wl::Dialog& w) { wl::guitest::Click(w, wl::IDOK); });
    g.OnButtonCellClicked(SYS_RAIL, 1);
    EXPECT_EQ(d.m_rail.m_iTyp, 2);
    EXPECT_EQ(d.m_rail.m_iObj, 3);
    EXPECT_EQ(d.m_rail.m_sObj, "Fl 60x40");
    EXPECT_EQ(d.m_rail.m_strSkwDir, "\\Kranschienen\\Flachstahlschienen");
    ui.OnModal(CVaduRailDlg::kTemplateId, [&](wl::Dialog& w) {
        auto& rg = dynamic_cast<CVaduRailDlg&>(w).Grid();
        rg.SetComboCellIndex(RAIL_TYPE, 1, 0);
        rg.OnComboCellSelChanged(RAIL_TYPE, 1, 0);
        EXPECT_TRUE(rg.IsRowShown(RAIL_WIDTH));
        EXPECT_FALSE(rg.IsRowShown(RAIL_NORM));
        Edit(rg, RAIL_WIDTH, 1, "40");
        Edit(rg, RAIL_HEIGHT, 1, "20");
        wl::guitest::Click(w, wl::IDOK);
    });
    g.OnButtonCellClicked(SYS_RAIL, 1);
    EXPECT_EQ(d.m_rail.m_iTyp, 1);
    EXPECT_EQ(g.GetItemText(SYS_RAIL, 1), "FL 40.0x20.0");
    ZEVUD_CloseDoc(doc);
}

// ---- loads -----------------------------------------------------------------------------------

TEST_F(CranePages, PlayerShowsStepsAndStops) {
    DIzevoViv* dlg = Opened();
    CModuleData& d = dlg->m_data;
    Choose(dlg, PAGE_LOADS);
    CKranloadDlg& page = dlg->KranloadPage();
    const int n = int(d.m_cranePositions.size() / d.m_cranes.size());
    ASSERT_GE(n, 3);
    EXPECT_EQ(page.SliderMax(), n - 1);
    EXPECT_EQ(page.GetDlgItem(CKranloadDlg::IDC_STOP)->GetWindowText(), "[1]");
    Shot("crane_page_loads_position_0");
    // The sketch follows the player: positions 0 and 1 draw the crane at
    // different places.
    ASSERT_NE(Preview(dlg), nullptr);
    const QImage at0 = wl::guitest::GrabToPng(sketchHost.Widget(), "crane_sketch_position_0");
    page.OnStep(1);
    QApplication::processEvents();
    const QImage at1 = wl::guitest::GrabToPng(sketchHost.Widget(), "crane_sketch_position_1");
    ASSERT_EQ(at0.size(), at1.size());
    int changed = 0;
    for (int y = 0; y < at0.height(); ++y)
        for (int x = 0; x < at0.width(); ++x) changed += at0.pixel(x, y) != at1.pixel(x, y);
    EXPECT_GT(changed, 50);
    page.OnStep(-1);
    // Play starts at 0 without drawing it; the first tick shows position 1.
    page.OnStep(2);
    page.OnPlay();
    EXPECT_TRUE(page.IsPlaying());
    EXPECT_EQ(d.m_nCurCranePos, 0);
    page.OnPlayerTimer();
    EXPECT_EQ(d.m_nCurCranePos, 1);
    EXPECT_EQ(page.GetDlgItem(CKranloadDlg::IDC_STOP)->GetWindowText(), "[2]");
    Shot("crane_page_loads_position_1");
    for (int i = 0; i < n + 2 && page.IsPlaying(); ++i) page.OnPlayerTimer();
    EXPECT_FALSE(page.IsPlaying());
    EXPECT_EQ(d.m_nCurCranePos, n - 1);
    // ">>" at the end stays at the end; "[X]" stops a running player.
    page.OnStep(1);
    EXPECT_EQ(d.m_nCurCranePos, n - 1);
    page.OnPlay();
    page.OnStopButton();
    EXPECT_FALSE(page.IsPlaying());
    ZEVUD_CloseDoc(doc);
}

TEST_F(CranePages, CraneCountAxlesSpacingAndAxleCopy) {
    DIzevoViv* dlg = Opened();
    CModuleData& d = dlg->m_data;
    Choose(dlg, PAGE_LOADS);
    CKranloadDlg& page = dlg->KranloadPage();
    CKranloadGeneralGrid& g = page.GeneralGrid();
    ASSERT_EQ(d.m_cranes.size(), 1u);
    g.SetComboCellIndex(0, 1, 2);
    g.OnComboCellSelChanged(0, 1, 2);
    ASSERT_EQ(d.m_cranes.size(), 3u);
    EXPECT_EQ(d.m_cranes[2].GetAxisValue(1, 1), d.m_cranes[0].GetAxisValue(1, 1));
    EXPECT_EQ(page.CraneGrid().GetRowCount(), 4);
    g.SetComboCellIndex(0, 1, 0);
    g.OnComboCellSelChanged(0, 1, 0);
    EXPECT_EQ(d.m_cranes.size(), 1u);

    // One axle entered: two.
    Edit(page.CraneGrid(), 1, CKranloadGrid::COL_AXLES, "1");
    page.ExchangeData(true);
    EXPECT_EQ(d.m_cranes[0].m_numOfAxis, 2);

    // A count the file held outside the range (shown as 64) stays held
    // while the cell is left alone, and gives way to the user's own count.
    d.m_cranes[0].m_heldAxisCount = "4294967296";
    d.m_cranes[0].m_numOfAxis = CCrane::kMaxAxes;
    d.m_cranes[0].SetAxisCount();
    page.ExchangeData(false);
    page.ExchangeData(true);
    EXPECT_EQ(d.m_cranes[0].m_heldAxisCount, "4294967296");
    Edit(page.CraneGrid(), 1, CKranloadGrid::COL_AXLES, "3");
    page.ExchangeData(true);
    EXPECT_EQ(d.m_cranes[0].m_numOfAxis, 3);
    EXPECT_TRUE(d.m_cranes[0].m_heldAxisCount.empty());
    Edit(page.CraneGrid(), 1, CKranloadGrid::COL_AXLES, "2");
    page.ExchangeData(true);

    // A crane the file gave no axles keeps none while the cell is left
    // alone (the calculation refuses it by name); two axles without loads
    // were made of it and calculated. An entry is taken as entered.
    d.m_cranes[0].m_numOfAxis = 0;
    d.m_cranes[0].SetAxisCount();
    page.ExchangeData(false);
    page.ExchangeData(true);
    EXPECT_EQ(d.m_cranes[0].m_numOfAxis, 0);
    Edit(page.CraneGrid(), 1, CKranloadGrid::COL_AXLES, "1");
    page.ExchangeData(true);
    EXPECT_EQ(d.m_cranes[0].m_numOfAxis, 2);

    // The same spacing (value and text) does not regenerate the positions.
    d.m_cranePositions.push_back(-7.0);
    const size_t marked = d.m_cranePositions.size();
    const CFormulaValue spacing = d.m_craneSettings.m_craneMaxDist;
    g.SetFormulaCell(1, 1, spacing);
    g.OnCellValueChanged(1, 1, CExtGridCtrl::KIND_FORMULA);
    EXPECT_EQ(d.m_cranePositions.size(), marked);
    Edit(g, 1, 1, "0,75");
    EXPECT_DOUBLE_EQ(d.m_craneSettings.m_craneMaxDist.GetValue(), 0.75);
    EXPECT_NE(d.m_cranePositions.back(), -7.0);

    // "Lastwerte setzen wie Achse 2" on axle 1 in the wheel-load editor.
    ScriptedUi ui;
    CCrane& crane = d.m_cranes[0];
    crane.AxisValue(1, 10)->SetValue(12.5);
    const double spacing0 = crane.GetAxisValue(0, 0);
    // phi1 = 1.1 and phi2 = 1.2, phi_fat,1 not given, phi_fat,2 = 1.40: the
    // fatigue group uses (1 + 1.1)/2 = 1.05 and 1.40 (EN 1991-3 2.12.1 (7)).
    crane.m_phi[0].SetValue(1.1);
    crane.m_phi[1].SetValue(1.2);
    crane.m_phi[7].SetValue(0.0);
    crane.m_phi[8].SetValue(1.4);
    ui.OnModal(CVaduEditDlg::kTemplateId, [&](wl::Dialog& w) {
        auto& e = dynamic_cast<CVaduEditDlg&>(w);
        EXPECT_FALSE(e.GetDlgItem(CVaduEditDlg::IDC_COPY)->IsWindowVisible());  // the only crane
        CParamGridCtrl& f = e.FactorGrid();
        ASSERT_EQ(f.GetFieldCount(), 11);
        auto used = [&](int k) {
            const CGridCellId c = f.ValueCell(9 + k);
            return f.GetItemText(c.row, c.col);
        };
        EXPECT_EQ(used(0), "1.05 = (1 + phi 1)/2");
        EXPECT_EQ(used(1), "1.40");
        // phi1 changed to 1.3: (1 + 1.3)/2 = 1.15 at once.
        const CGridCellId phi1 = f.ValueCell(0);
        Edit(f, phi1.row, phi1.col, "1.3");
        EXPECT_EQ(used(0), "1.15 = (1 + phi 1)/2");
        const CGridCellId last = f.NameCell(10);
        f.EnsureVisible(last.row, last.col);
        wl::guitest::GrabToPng(e.Widget(), "crane_wheel_load_dialog_fatigue_factors");
        e.LoadGrid().OnContextMenuCommand(1, 3, AxleCopyCommand(0, 1));
        wl::guitest::GrabToPng(e.Widget(), "crane_wheel_load_dialog");
        wl::guitest::Click(e, wl::IDOK);
    });
    page.CraneGrid().OnButtonCellClicked(1, CKranloadGrid::COL_LOADS);
    EXPECT_DOUBLE_EQ(d.m_cranes[0].GetAxisValue(0, 10), 12.5);
    EXPECT_DOUBLE_EQ(d.m_cranes[0].GetAxisValue(0, 0), spacing0);
    ZEVUD_CloseDoc(doc);
}

// The wheel's horizontal eccentricity on the rail head ("b/4" of the
// example's 60 mm flat bar: 6.0 cm / 4) shows its unit.
TEST_F(CranePages, HorizontalEccentricityShowsItsUnit) {
    DIzevoViv* dlg = Opened();
    Choose(dlg, PAGE_LOADS);
    CKranloadDlg& page = dlg->KranloadPage();
    CKranloadGeneralGrid& g = page.GeneralGrid();
    const CGridCellId name = g.NameCell(4), value = g.ValueCell(4);
    EXPECT_EQ(g.GetItemText(name.row, name.col), "Hor. Exzentrizität");
    EXPECT_EQ(g.GetItemText(value.row, value.col), "1.50 cm");
    QApplication::processEvents();
    const QImage img = wl::guitest::GrabToPng(page.Widget(), "crane_page_loads_eccentricity");
    ASSERT_FALSE(img.isNull());
    const QRect cell = wl::guitest::RectIn(g.Widget(), page.Widget());
    EXPECT_TRUE(img.rect().contains(cell));
    EXPECT_GT(wl::guitest::CountInk(img, cell, qRgb(255, 255, 255)), 200);
    ZEVUD_CloseDoc(doc);
}

TEST_F(CranePages, LoadGroupsDialogShowsDashes) {
    DIzevoViv* dlg = Opened();
    CModuleData& d = dlg->m_data;
    Choose(dlg, PAGE_LOADS);
    d.m_craneSettings.m_bSecondBeam = 0;
    ScriptedUi ui;
    bool ran = false;
    ui.OnModal(CKranloadGroupsDlg::kTemplateId, [&](wl::Dialog& w) {
        auto& gd = dynamic_cast<CKranloadGroupsDlg&>(w);
        CKranloadGroupsGrid& g = gd.Grid();
        const CCrane& c = gd.Crane();
        for (int group = 0; group < CCrane::kGroups; ++group) {
            const bool dashes = g.GetItemText(group + 1, 1) == "---";
            EXPECT_EQ(dashes, !IsLoadGroupShown(c, d, 0, group)) << group;
        }
        for (int group : {12, 13, 16, 17}) EXPECT_EQ(g.GetItemText(group + 1, 2), "---") << group;
        EXPECT_EQ(gd.Tree().GetCount(), c.m_numOfAxis);
        wl::guitest::GrabToPng(gd.Widget(), "crane_load_groups_dialog");
        ran = true;
        wl::guitest::Click(gd, wl::IDOK);
    });
    dlg->KranloadPage().CraneGrid().OnButtonCellClicked(1, CKranloadGrid::COL_GROUPS);
    EXPECT_TRUE(ran);
    ZEVUD_CloseDoc(doc);
}

// ---- notch cases -----------------------------------------------------------------------------

// The heads of "Einzelpunkte" and of the girder's grid on "System" stand
// whole in their columns, wrapped where a column is narrow, and every
// column lies inside the grid (no scroll bar hides "CWölb"): at the width
// the input dialog has in a window of 1280 x 800 and in a wider one, with
// the plate-buckling column shown.
TEST_F(CranePages, GridHeadsStandWholeInTheirColumns) {
    DIzevoViv* dlg = Opened();
    dlg->m_data.m_craneSettings.m_bBuckling = 1;
    dlg->ExchangeData(0);
    for (int width : {680, 1000}) {
        dlg->MoveWindow(0, 0, width, 640);
        for (int page : {PAGE_POINTS, PAGE_SYSTEM}) {
            SCOPED_TRACE(std::to_string(width) + " page " + std::to_string(page));
            Choose(dlg, page);
            CExtGridCtrl* grid = dlg->GridOfPage(page);
            ASSERT_NE(grid, nullptr);
            QApplication::processEvents();
            const QFontMetrics metrics(grid->GetCell(0, 1)->GetFontObject());
            int used = 0, heads = 0;
            for (int c = 0; c < grid->GetColumnCount(); ++c) {
                used += grid->GetColumnWidth(c);
                if (grid->GetColumnWidth(c) == 0) continue;
                const QString head = QString::fromStdString(grid->GetItemText(0, c));
                if (head.isEmpty()) continue;
                ++heads;
                for (const QString& line : head.split('\n'))
                    EXPECT_LE(metrics.horizontalAdvance(line), grid->GetColumnWidth(c))
                        << "column " << c << " \"" << line.toStdString() << "\"";
            }
            EXPECT_GE(heads, page == PAGE_POINTS ? 11 : 12);
            EXPECT_LE(used, grid->GetGridClientRect().Width());
            auto* area = qobject_cast<QAbstractScrollArea*>(grid->Widget());
            if (area) EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
            Shot("crane_grid_heads_" + std::to_string(page) + "_" + std::to_string(width));
        }
    }
    ZEVUD_CloseDoc(doc);
}

TEST_F(CranePages, NotchGridRowsEnablingAndThickness) {
    DIzevoViv* dlg = Opened();
    CModuleData& d = dlg->m_data;
    Choose(dlg, PAGE_POINTS);
    CKerbfallGrid& g = dlg->PointsPage().Grid();
    const int count = int(d.m_notchCases.size());
    ASSERT_EQ(g.GetRowCount(), count + 2);
    EXPECT_EQ(g.GetItemText(count + 1, CKerbfallGrid::COL_NAME), "");
    // A name typed into the last row appends a copy of the last record.
    Edit(g, count + 1, CKerbfallGrid::COL_NAME, "Naht oben");
    ASSERT_EQ(int(d.m_notchCases.size()), count + 1);
    EXPECT_EQ(d.m_notchCases.back().m_strName, "Naht oben");
    EXPECT_EQ(d.m_notchCases.back().m_bSystem, 0);
    EXPECT_EQ(g.GetRowCount(), count + 3);
    const int row = count + 1;
    // Geometry "Durchgängig": x, weld thickness and weld category blank and disabled.
    g.SetComboCellIndex(row, CKerbfallGrid::COL_GEOMETRY, GEOM_CONTINUOUS);
    g.OnComboCellSelChanged(row, CKerbfallGrid::COL_GEOMETRY, GEOM_CONTINUOUS);
    for (int col : {int(CKerbfallGrid::COL_X), int(CKerbfallGrid::COL_WELD), int(CKerbfallGrid::COL_WELD_CATEGORY)}) {
        EXPECT_FALSE(g.IsCellEnabled(row, col)) << col;
        EXPECT_EQ(g.GetItemText(row, col), "") << col;
    }
    g.SetComboCellIndex(row, CKerbfallGrid::COL_GEOMETRY, GEOM_WELD);
    g.OnComboCellSelChanged(row, CKerbfallGrid::COL_GEOMETRY, GEOM_WELD);
    EXPECT_TRUE(g.IsCellEnabled(row, CKerbfallGrid::COL_WELD));
    // A generated point keeps its name and geometry.
    d.m_notchCases.back().m_bSystem = 1;
    g.ExchangeData(false);
    EXPECT_FALSE(g.IsCellEnabled(row, CKerbfallGrid::COL_NAME));
    EXPECT_FALSE(g.IsCellEnabled(row, CKerbfallGrid::COL_GEOMETRY));
    // A plate beyond the section's plates keeps the stored thickness.
    d.m_notchCases.back().m_tqe = 99;
    d.m_notchCases.back().m_thickness.SetValue(7.0);
    g.ExchangeData(false);
    EXPECT_EQ(g.GetItemText(row, CKerbfallGrid::COL_THICKNESS), "7.0 mm");
    Shot("crane_page_points");
    ZEVUD_CloseDoc(doc);
}

// "Einzelpunkte" as a user fills it: one click on a cell, typing, Enter.
// The name of the user point "Quersteife" and the weld throat of the rail
// connection "Schienenanschluss rechts" (a formula, 2 x 1.25 = 2.5 mm) are
// taken, kept when the position is saved and opened anew, and the saved
// position, calculated by the host, has a rail weld of 2.5 mm < 3 mm "nicht
// nachgewiesen" (DIN EN 1993-1-8 4.5.2 (2)); the template's 5 mm weld passes.
TEST_F(CranePages, NotchGridTakesTypedNameAndWeldThroatAndSavesThem) {
    DIzevoViv* dlg = Opened();
    CModuleData& d = dlg->m_data;
    Choose(dlg, PAGE_POINTS);
    CKerbfallGrid& g = dlg->PointsPage().Grid();
    auto rowOf = [&](const std::string& name) {
        for (size_t i = 0; i < d.m_notchCases.size(); ++i)
            if (d.m_notchCases[i].m_strName == name) return int(i) + 1;
        return -1;
    };
    const int user = rowOf("Quersteife"), weld = rowOf("Schienenanschluss rechts");
    ASSERT_GE(user, 1);
    ASSERT_GE(weld, 1);
    ASSERT_EQ(d.m_notchCases[size_t(weld - 1)].m_geomType, GEOM_WELD);
    ASSERT_DOUBLE_EQ(d.m_notchCases[size_t(weld - 1)].m_tWeld.GetValue(), 5.0);
    host.Widget()->activateWindow();
    QApplication::setActiveWindow(host.Widget());
    QApplication::processEvents();
    QWidget* client = g.GetClientWidget();
    ASSERT_NE(client, nullptr);
    auto clickAndType = [&](int row, int col, const char* text) {
        g.EnsureVisible(row, col);
        QApplication::processEvents();
        wl::Rect r;
        ASSERT_TRUE(g.GetCellRect(row, col, r));
        const QPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QTest::mouseClick(client, Qt::LeftButton, {}, centre);
        QApplication::processEvents();
        ASSERT_TRUE(g.IsItemEditing(row, col)) << row << " " << col;
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    };
    clickAndType(user, CKerbfallGrid::COL_NAME, "Quersteife Feldmitte");
    clickAndType(weld, CKerbfallGrid::COL_WELD, "2*1.25");
    g.EndEditing();
    QApplication::processEvents();
    EXPECT_EQ(d.m_notchCases[size_t(user - 1)].m_strName, "Quersteife Feldmitte");
    EXPECT_DOUBLE_EQ(d.m_notchCases[size_t(weld - 1)].m_tWeld.GetValue(), 2.5);
    EXPECT_EQ(g.GetItemText(user, CKerbfallGrid::COL_NAME), "Quersteife Feldmitte");
    EXPECT_EQ(g.GetItemText(weld, CKerbfallGrid::COL_WELD), "2.5 mm");
    // The picture: the edited cells as the user sees them.
    QApplication::processEvents();
    const QImage img = wl::guitest::GrabToPng(host.Widget(), "crane_points_name_and_throat_typed");
    ASSERT_FALSE(img.isNull());
    for (const auto& [row, col] : {std::pair{user, int(CKerbfallGrid::COL_NAME)}, std::pair{weld, int(CKerbfallGrid::COL_WELD)}}) {
        wl::Rect r;
        ASSERT_TRUE(g.GetCellRect(row, col, r));
        const QRect cell(wl::guitest::RectIn(client, host.Widget()).topLeft() + QPoint(r.left, r.top),
                         QSize(r.right - r.left, r.bottom - r.top));
        ASSERT_TRUE(img.rect().contains(cell)) << row << " " << col;
        // Dark text on the white of an enabled cell.
        EXPECT_GT(wl::guitest::CountInk(img, cell.adjusted(2, 2, -2, -2), qRgb(255, 255, 255)), 20) << row << " " << col;
    }

    Choose(dlg, PAGE_CONTROL);
    GetData(dlg, doc);
    ASSERT_TRUE(ZEVUD_SaveDoc(doc));
    ZEVUD_CloseDoc(doc);
    doc = 0;
    {
        DIzevoViv* again = Opened();
        const CModuleData& s = again->m_data;
        bool named = false;
        const CNotchCase* rail = nullptr;
        for (const CNotchCase& n : s.m_notchCases) {
            named = named || n.m_strName == "Quersteife Feldmitte";
            if (n.m_strName == "Schienenanschluss rechts") rail = &n;
        }
        EXPECT_TRUE(named);
        ASSERT_NE(rail, nullptr);
        EXPECT_DOUBLE_EQ(rail->m_tWeld.GetValue(), 2.5);
        EXPECT_FALSE(rail->m_tWeld.IsPlain());  // the formula is kept as typed
        ZEVUD_CloseDoc(doc);
        doc = 0;
    }
    const test_support::HostProcessRun run = test_support::RunHostProcess({"calc", file.string()});
    EXPECT_EQ(run.code, 4) << run.out;
    const std::string reason = "Nahtdicke a = 2.5 mm < 3 mm, DIN EN 1993-1-8 4.5.2(2)";
    EXPECT_NE(run.out.find("Schienen-Schweißnaht: nicht erfüllt - nicht nachgewiesen: " + reason), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Ergebnis: Nachweis nicht erfüllt"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("alle Nachweise erfüllt"), std::string::npos) << run.out;
}

// ---- results, output, progress ----------------------------------------------------------------

TEST_F(CranePages, ResultTreeSelectsPositionAndResult) {
    DIzevoViv* dlg = Opened();
    CModuleData& d = dlg->m_data;
    CVaduResultDlg& page = dlg->VaduResultPage();
    d.StoreInputFingerprint();  // the results belong to the input, as after a calculation
    d.m_resultSets.resize(2);
    d.m_resultSets[0].m_strTitle = "Tragsicherheit\\Kranstellung\\4 @\\My";
    d.m_resultSets[0].m_strName = "My";
    d.m_resultSets[1].m_strTitle = "Tragsicherheit\\Extremal\\Mz";
    d.m_strMessage = "Tragsicherheit S/V\t0.53\terfüllt";
    page.ExchangeData(false);
    wl::TreeCtrl& tree = page.Tree();
    // By check and crane position: the check, its position and the extremes, the two records.
    ASSERT_EQ(tree.GetCount(), 5);
    HTREEITEM first = 0;
    ASSERT_TRUE(TreeFindPath(first, 0, "Tragsicherheit\\Kranstellung 4 @\\My", &tree, false));
    EXPECT_EQ(tree.GetItemData(first), 3 * 65536 + 1);
    EXPECT_EQ(tree.GetItemText(first), "My");
    HTREEITEM extremes = 0;
    ASSERT_TRUE(TreeFindPath(extremes, 0, "Tragsicherheit\\Extremal\\Mz", &tree, false));
    EXPECT_EQ(tree.GetItemData(extremes), 0 * 65536 + 2);
    tree.SelectItem(first);
    page.OnSelectionChanged();
    EXPECT_EQ(d.m_nCurrentIndex, 0);
    EXPECT_EQ(d.m_nCurCranePos, 3);
    tree.SelectItem(0);
    page.OnSelectionChanged();
    EXPECT_EQ(d.m_nCurrentIndex, -1);
    // The summary's cells two blanks apart.
    EXPECT_EQ(page.MessageText(), "Tragsicherheit S/V  0.53  erfüllt\r\n");
    EXPECT_EQ(page.GetDlgItemText(CVaduResultDlg::IDC_MESSAGE).rfind("Tragsicherheit S/V  0.53  erfüllt", 0), 0u);
    ZEVUD_CloseDoc(doc);
}

// The crane example calculated through its results tab: the records as a
// tree by check and crane position with readable names (no level holds a
// backslash path, the crane position reads "Kranstellung n (p %)"), the
// console's verdict above the check summary, whose columns line up in a
// fixed-pitch font; the picture of the page.
TEST_F(CranePages, ResultsOfTheExampleByCheckAndCranePosition) {
    DIzevoViv* dlg = Opened();
    CModuleData& d = dlg->m_data;
    Choose(dlg, PAGE_RESULTS);
    ASSERT_FALSE(d.m_resultSets.empty()) << d.m_strMessage;
    CVaduResultDlg& page = dlg->VaduResultPage();
    wl::TreeCtrl& tree = page.Tree();
    std::vector<std::string> checks;
    for (HTREEITEM c = tree.GetRootItem(); c; c = tree.GetNextSiblingItem(c)) checks.push_back(tree.GetItemText(c));
    // One top item per check, in the order of the calculation.
    ASSERT_FALSE(checks.empty());
    EXPECT_LE(checks.size(), 8u);
    EXPECT_EQ(checks.front(), "Tragsicherheit S/V");
    // Every record is a leaf of its path; the positions read as one level.
    size_t leaves = 0, positions = 0;
    std::vector<std::intptr_t> items;
    for (HTREEITEM c = tree.GetRootItem(); c; c = tree.GetNextSiblingItem(c)) TreeCollectItems(c, &tree, items, true);
    for (std::intptr_t i : items) {
        const HTREEITEM item = HTREEITEM(i);
        const std::string text = tree.GetItemText(item);
        EXPECT_EQ(text.find('\\'), std::string::npos) << text;
        EXPECT_NE(text, "Kranstellung");
        if (text.rfind("Kranstellung ", 0) == 0) ++positions;
        const long data = long(tree.GetItemData(item));
        if (data == 0) continue;
        ++leaves;
        int position = -1, index = -1;
        DecodeResultItem(data, int(d.m_resultSets.size()), position, index);
        ASSERT_GE(index, 0);
        EXPECT_EQ(position, ResultCranePosition(d.m_resultSets[size_t(index)].m_strTitle));
    }
    EXPECT_EQ(leaves, d.m_resultSets.size());
    EXPECT_GT(positions, 0u);
    // The verdict first, then the table: "Wert" ends where the values end.
    const std::string& text = page.MessageText();
    EXPECT_EQ(text.rfind("Ergebnis: alle Nachweise erfüllt\r\nKranbahn: max. Ausnutzung 0.", 0), 0u) << text;
    EXPECT_EQ(text.find('\t'), std::string::npos);
    const size_t header = text.find("Tragsicherheit S/V ");
    ASSERT_NE(header, std::string::npos);
    const size_t headerEnd = text.find("\r\n", header);
    const size_t wert = text.find("Wert", header) + 4 - header;
    const size_t row = headerEnd + 2, rowEnd = text.find("\r\n", row);
    // "Auflagerreaktion  Ay max  18.94  kN ..." (what the reactions are
    // stands on the next row, "(Bemessungswert, φ − 0,1)  Ay min ..."):
    // the value follows the label; columns count characters, not the bytes
    // of "φ" and "−".
    const std::string firstRow = text.substr(row, rowEnd - row);
    const size_t value = firstRow.find_first_of("0123456789", firstRow.find(" max "));
    ASSERT_NE(value, std::string::npos) << firstRow;
    auto characters = [](const std::string& s, size_t bytes) {
        size_t n = 0;
        for (size_t i = 0; i < bytes && i < s.size(); ++i) n += (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
        return n;
    };
    EXPECT_EQ(characters(firstRow, firstRow.find(' ', value)), wert) << firstRow;
    QWidget* message = page.GetDlgItemWidget(CVaduResultDlg::IDC_MESSAGE);
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(QFontInfo(message->font()).fixedPitch());
    // Every row of the table stays on one line of the box, however narrow
    // the page: a wrapped row would put its crane position under the name.
    message->resize(300, message->height());
    QApplication::processEvents();
    auto* plain = qobject_cast<QPlainTextEdit*>(message);
    ASSERT_NE(plain, nullptr);
    for (QTextBlock b = plain->document()->begin(); b.isValid(); b = b.next())
        EXPECT_LE(b.layout()->lineCount(), 1) << b.text().toStdString();

    Shot("crane_page_results");
    const QImage img = wl::guitest::GrabToPng(page.Widget(), "crane_page_results_tab");
    ASSERT_FALSE(img.isNull());
    // Tree and text side by side inside the page, both with ink; nothing in
    // red where every check is fulfilled.
    const QRect t = wl::guitest::RectIn(tree.Widget(), page.Widget());
    const QRect m = wl::guitest::RectIn(message, page.Widget());
    EXPECT_TRUE(img.rect().contains(t)) << t.x() << "," << t.y() << " " << t.width() << "x" << t.height();
    EXPECT_TRUE(img.rect().contains(m));
    EXPECT_LE(t.right(), m.left());
    EXPECT_GT(wl::guitest::CountInk(img, t, qRgb(255, 255, 255)), 200);
    EXPECT_GT(wl::guitest::CountInk(img, m, qRgb(255, 255, 255)), 500);
    EXPECT_EQ(wl::guitest::CountPixels(img, m, [](QRgb c) { return qRed(c) > 150 && qGreen(c) < 80 && qBlue(c) < 80; }), 0) << page.MessageText();
    ZEVUD_CloseDoc(doc);
}

// A rail weld that is not proven (throat 1 mm instead of 5 mm, below the
// least 3 mm of DIN EN 1993-1-8 4.5.2 (2)): its line stands in the results
// page's table with the reason, in red like the verdict's line that fails.
TEST_F(CranePages, RailWeldLineOfTheResultsPageIsRedWhenItFails) {
    {
        std::string text = test_support::ReadAllBytes(file);
        for (size_t at = text.find("tWeld=\"5\""); at != std::string::npos; at = text.find("tWeld=\"5\"", at))
            text.replace(at, 9, "tWeld=\"1\"");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    DIzevoViv* dlg = Opened();
    CModuleData& d = dlg->m_data;
    Choose(dlg, PAGE_RESULTS);
    ASSERT_FALSE(d.m_resultSets.empty()) << d.m_strMessage;
    CVaduResultDlg& page = dlg->VaduResultPage();
    const std::string& text = page.MessageText();
    EXPECT_EQ(text.rfind("Ergebnis: Nachweis nicht erfüllt\r\n", 0), 0u) << text;
    // The table's head "Schienen-Schweißnaht" on a line of its own.
    const size_t head = text.find("\nSchienen-Schweißnaht\r\n");
    ASSERT_NE(head, std::string::npos) << text;
    const size_t row = text.find("\r\n", head + 1) + 2;
    const std::string line = text.substr(row, text.find("\r\n", row) - row);
    ASSERT_EQ(line.rfind("nicht nachgewiesen", 0), 0u) << line << "\n" << text;
    EXPECT_NE(line.find("Nahtdicke a = 1.0 mm < 3 mm, DIN EN 1993-1-8 4.5.2(2)"), std::string::npos) << line;
    // The line's number within the text is one the page marks.
    const int lineNumber = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(row), '\n'));
    const std::vector<int> marked = UnfulfilledLines(text);
    EXPECT_NE(std::find(marked.begin(), marked.end(), lineNumber), marked.end()) << line;

    QWidget* message = page.GetDlgItemWidget(CVaduResultDlg::IDC_MESSAGE);
    ASSERT_NE(message, nullptr);
    auto* plain = qobject_cast<QPlainTextEdit*>(message);
    ASSERT_NE(plain, nullptr);
    plain->setCenterOnScroll(false);
    // The rail weld's line in view.
    QTextCursor cursor(plain->document()->findBlockByNumber(lineNumber));
    plain->setTextCursor(cursor);
    plain->ensureCursorVisible();
    QApplication::processEvents();
    const QImage img = wl::guitest::GrabToPng(page.Widget(), "crane_page_results_rail_weld_fails");
    ASSERT_FALSE(img.isNull());
    const QRect block = plain->cursorRect(cursor).translated(wl::guitest::RectIn(plain->viewport(), page.Widget()).topLeft());
    const QRect band(wl::guitest::RectIn(message, page.Widget()).left(), block.top(), message->width(), block.height());
    auto red = [](QRgb c) { return qRed(c) > 150 && qGreen(c) < 80 && qBlue(c) < 80; };
    EXPECT_GT(wl::guitest::CountPixels(img, band.intersected(img.rect()), red), 20);
    ZEVUD_CloseDoc(doc);
}

// The results tab of a calculated crane runway lists its records and the
// check summary. Once the input differs from the input the results were
// computed from (the crane-position spacing changed and taken into the
// document, the position saved that way and opened again, or the
// calculation stopped), the page says only that the position must be
// calculated again, with the reason of a stopped calculation below it; no
// record is listed and none is drawn.
TEST_F(CranePages, ResultsOfOtherInputAreNotShown) {
    DIzevoViv* dlg = Opened();
    CModuleData& d = dlg->m_data;
    CVaduResultDlg& page = dlg->VaduResultPage();
    Choose(dlg, PAGE_RESULTS);  // calculates
    ASSERT_FALSE(page.ShowsStaleResults());
    ASSERT_GT(page.Tree().GetCount(), 0);
    EXPECT_NE(page.GetDlgItemText(CVaduResultDlg::IDC_MESSAGE).find("Tragsicherheit S/V"), std::string::npos);
    // A record (a leaf of the tree) chosen: it is drawn.
    HTREEITEM record = page.Tree().GetRootItem();
    while (page.Tree().GetChildItem(record)) record = page.Tree().GetChildItem(record);
    page.Tree().SelectItem(record);
    page.OnSelectionChanged();
    EXPECT_GE(d.m_nCurrentIndex, 0);

    auto expectStale = [](CVaduResultDlg& p, const CModuleData& data) {
        EXPECT_TRUE(p.ShowsStaleResults());
        EXPECT_EQ(p.Tree().GetCount(), 0);
        const std::string text = p.GetDlgItemText(CVaduResultDlg::IDC_MESSAGE);
        EXPECT_EQ(text.rfind(CBaseData::StaleResultsText(), 0), 0u) << text;
        EXPECT_NE(text.find("muss neu berechnet werden"), std::string::npos);
        for (const char* result : {"Ausn.", "Tragsicherheit S/V", "kN"})
            EXPECT_EQ(text.find(result), std::string::npos) << result << "\n" << text;
        EXPECT_EQ(data.m_nCurrentIndex, -1);
    };
    {
        SCOPED_TRACE("input changed and taken into the document");
        Choose(dlg, PAGE_LOADS);
        Edit(dlg->KranloadPage().GeneralGrid(), 1, 1, "0,75");
        GetData(dlg, doc);
        page.ExchangeData(false);
        expectStale(page, d);
    }
    ASSERT_TRUE(ZEVUD_SaveDoc(doc));
    ZEVUD_CloseDoc(doc);

    DIzevoViv* again = Opened();
    CVaduResultDlg& reopened = again->VaduResultPage();
    {
        SCOPED_TRACE("the position saved that way and opened again");
        reopened.ExchangeData(false);
        expectStale(reopened, again->m_data);
    }
    {
        SCOPED_TRACE("the calculation stopped");
        wl::InstallProgressWindows();
        sink.scriptedAnswers = {winsys::IdYes};
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || w->windowTitle() != "VK-VADU Berechnung: Fortschrittsanzeige") continue;
                if (wl::Window* wnd = wl::Window::FromWidget(w)) wl::guitest::Click(*wnd, wl::IDCANCEL);
            }
        });
        timer.start(5);
        Choose(again, PAGE_RESULTS);
        timer.stop();
        wl::RemoveProgressWindows();
        expectStale(reopened, again->m_data);
        EXPECT_NE(reopened.GetDlgItemText(CVaduResultDlg::IDC_MESSAGE).find("Berechnung abgebrochen"),
                  std::string::npos);
    }

    // The tab as the user sees it: an empty tree and the text at the top of
    // its box.
    QApplication::processEvents();
    const QImage img = wl::guitest::GrabToPng(host.Widget(), "crane_results_stale");
    ASSERT_FALSE(img.isNull());
    ASSERT_TRUE(reopened.IsWindowVisible());
    const QRect tree = wl::guitest::RectIn(reopened.Tree().Widget(), host.Widget());
    const QRect box = wl::guitest::RectIn(reopened.GetDlgItemWidget(CVaduResultDlg::IDC_MESSAGE), host.Widget());
    auto ink = [&](const QRect& area) {
        const QRect inner = area.adjusted(4, 4, -4, -4);
        const QRgb bg = img.pixel(inner.right() - 1, inner.bottom() - 1);
        return wl::guitest::BoundingBox(img.copy(inner), [&](QRgb c) { return qGray(c) < qGray(bg) - 80; });
    };
    EXPECT_TRUE(ink(tree).isEmpty()) << "the tree is empty";
    const QRect text = ink(box);
    EXPECT_FALSE(text.isEmpty()) << "the box says why";
    EXPECT_LT(text.top(), 40) << "at the top of the box";
    ZEVUD_CloseDoc(doc);
}

TEST_F(CranePages, OutputSwitchesListAndHostCommand) {
    DIzevoViv* dlg = Opened();
    CModuleData& d = dlg->m_data;
    CVaduOutputDlg& page = dlg->VaduOutputPage();
    d.m_craneRtfOptions.assign(55, 1);
    d.m_craneRtfOptions[3] = 0;
    d.m_craneRtfOptions[54] = 0;
    d.m_dorIzi.m_strText = "1,3";
    page.ExchangeData(false);
    const auto& controls = ReportSwitchControls();
    for (size_t i = 0; i < 55; ++i)
        EXPECT_EQ(wl::guitest::Click(page, controls[i]), true) << i;  // every switch has its box
    page.ExchangeData(true);
    EXPECT_EQ(d.m_craneRtfOptions[3], 1);
    EXPECT_EQ(d.m_craneRtfOptions[0], 0);
    EXPECT_EQ(d.m_craneRtfOptions[54], 1);
    wl::guitest::TypeText(page, CVaduOutputDlg::IDC_LIST, "");
    page.ExchangeData(true);
    EXPECT_TRUE(d.m_dorIzi.m_numbers.empty());
    EXPECT_EQ(d.m_dorIzi.m_strText, "");
    // "Einstellungen": nothing without a main window, else 40055 to it.
    int sent = 0;
    host.MapCommand(40055, [&] { ++sent; });
    wl::guitest::Click(page, CVaduOutputDlg::IDC_SETTINGS);
    EXPECT_EQ(sent, 0);
    wl::SetMainWindow(&host);
    wl::guitest::Click(page, CVaduOutputDlg::IDC_SETTINGS);
    EXPECT_EQ(sent, 1);
    Choose(dlg, PAGE_CONTROL);
    page.ShowWindow(wl::SW_SHOW);
    Shot("crane_page_output");
    ZEVUD_CloseDoc(doc);
}

TEST_F(CranePages, ProgressWindowCancelTwiceKeepsItOpen) {
    wl::InstallProgressWindows();
    {
        CVaduDlgProgress progress;
        progress.Create(host.GetSafeHwnd());
        progress.SetTotalRange(5);
        progress.SetPartRange(4);
        progress.StepPart();
        progress.StepPart();
        EXPECT_EQ(progress.PartPos(), 3);
        progress.StepTotal();
        EXPECT_EQ(progress.PartPos(), 1);  // a total step starts the part bar again
        progress.SetText("Ermüdung");
        QWidget* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "VK-VADU Berechnung: Fortschrittsanzeige") window = w;
        ASSERT_NE(window, nullptr);
        wl::guitest::GrabToPng(window, "crane_progress");
        wl::Window* wnd = wl::Window::FromWidget(window);
        ASSERT_NE(wnd, nullptr);
        for (int i = 0; i < 2; ++i) {
            wl::guitest::Click(*wnd, wl::IDCANCEL);
            EXPECT_TRUE(progress.IsCancelPressed()) << i;
            EXPECT_TRUE(window->isVisible()) << i;
        }
    }
    wl::RemoveProgressWindows();
}

// The results tab calculates; the progress window shows, "Berechnung
// abbrechen" asks, and "Ja" stops the run with nothing calculated.
TEST_F(CranePages, CalculationShowsProgressAndStopsOnCancel) {
    DIzevoViv* dlg = Opened();
    wl::InstallProgressWindows();
    sink.scriptedAnswers = {winsys::IdYes};
    bool seen = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w->windowTitle() != "VK-VADU Berechnung: Fortschrittsanzeige") continue;
            if (!seen) wl::guitest::GrabToPng(w, "crane_progress_running");
            seen = true;
            if (wl::Window* wnd = wl::Window::FromWidget(w)) wl::guitest::Click(*wnd, wl::IDCANCEL);
        }
    });
    timer.start(5);
    Choose(dlg, PAGE_RESULTS);
    timer.stop();
    wl::RemoveProgressWindows();
    EXPECT_TRUE(seen);
    bool asked = false;
    for (const auto& m : sink.messages) asked = asked || m.text == "Berechnung wirklich abbrechen?";
    EXPECT_TRUE(asked);
    EXPECT_EQ(dlg->m_data.m_strMessage, "Berechnung abgebrochen");
    EXPECT_TRUE(dlg->m_data.m_resultSets.empty());
    ZEVUD_CloseDoc(doc);
}

// A test load below 1.1 Qh (EN 1991-3 2.10 (4)) is an entry of the
// runway's plausibility list, shown once per cause and never as a box of its
// own: the list opens at the first calculation (typed in the wheel-load
// editor: Qh = 40 kN, QT = 30 kN < 1.1 x 40 = 44 kN); tab changes, the save
// (the report of the calculated position written again) and a calculation
// after another edit ask nothing again; a changed test load opens it again.
TEST_F(CranePages, TestLoadWarningIsListedOncePerCause) {
    ScriptedUi ui;
    DIzevoViv* dlg = Opened();
    CModuleData& d = dlg->m_data;
    ASSERT_TRUE(d.m_craneSettings.m_checkEnabled[2]) << "the example checks the test load";
    CKranloadDlg& page = dlg->KranloadPage();
    // The wheel loads as the user types them: rows are the load kinds + 1
    // (Qh: 3, QT: 12), columns the axles + 3.
    auto typeLoads = [&](const char* qh, const char* qt) {
        ui.OnModal(CVaduEditDlg::kTemplateId, [&](wl::Dialog& w) {
            auto& e = dynamic_cast<CVaduEditDlg&>(w);
            for (int a = 0; a < d.m_cranes[0].m_numOfAxis; ++a) {
                if (qh) Edit(e.LoadGrid(), 4, 3 + a, qh);
                Edit(e.LoadGrid(), 13, 3 + a, qt);
            }
            wl::guitest::Click(e, wl::IDOK);
        });
        Choose(dlg, PAGE_LOADS);
        page.CraneGrid().OnButtonCellClicked(1, CKranloadGrid::COL_LOADS);
    };
    std::vector<std::vector<std::string>> lists;  // the texts of each list opened
    ui.OnModal(IDD_PLAU_CTRL, [&](wl::Dialog& w) {
        auto& plau = dynamic_cast<CPlauCtrlV2&>(w);
        std::vector<std::string> texts;
        for (wl::TreeCtrl::Item i = plau.Tree().GetRootItem(); i; i = plau.Tree().GetNextSiblingItem(i))
            texts.push_back(plau.Tree().GetItemText(i));
        lists.push_back(texts);
        if (lists.size() == 1) {
            // The list as the user sees it: the entry with the warning icon,
            // "Berechnung starten" and no "Abbrechen" (no error).
            plau.Widget()->show();
            QApplication::processEvents();
            const QImage img = wl::guitest::GrabToPng(plau.Widget(), "crane_plausibility_list_test_load");
            ASSERT_FALSE(img.isNull());
            // The entry's warning icon (yellow) stands inside the tree.
            const QRect tree = wl::guitest::RectIn(plau.Tree().Widget(), plau.Widget());
            ASSERT_TRUE(QRect(QPoint(0, 0), img.size()).contains(tree));
            int yellow = 0;
            for (int y = tree.top(); y <= tree.bottom(); ++y)
                for (int x = tree.left(); x <= tree.right(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    yellow += c.red() - c.blue() > 80 && c.green() - c.blue() > 60;
                }
            EXPECT_GT(yellow, 20) << "no warning icon in the list";
            EXPECT_TRUE(plau.GetDlgItem(IDC_PLAU_START)->IsWindowVisible());
            EXPECT_FALSE(plau.GetDlgItem(wl::IDCANCEL)->IsWindowVisible());
            EXPECT_EQ(plau.GetDlgItemText(IDC_PLAU_WARNINGS), "1");
            EXPECT_EQ(plau.GetDlgItemText(IDC_PLAU_ERRORS), "0");
        }
        wl::guitest::Click(w, IDC_PLAU_START);
    });
    auto boxes = [&] {
        int n = 0;
        for (const auto& m : sink.messages) n += m.text.find("ist kleiner als 1.1 x Qh") != std::string::npos;
        return n;
    };
    typeLoads("40", "30");
    Choose(dlg, PAGE_RESULTS);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].size(), 1u);
    EXPECT_NE(lists[0][0].find("Achse 1: Die Prüflast QT = 30.000 kN ist kleiner als 1.1 x Qh = 44.000 kN, die "
                               "EN 1991-3, 2.10 (4) verlangt."),
              std::string::npos)
        << lists[0][0];
    EXPECT_FALSE(d.m_resultSets.empty()) << "calculated after 'Berechnung starten'";
    // Tab changes: the results stay, nothing is asked.
    Choose(dlg, PAGE_LOADS);
    Choose(dlg, PAGE_SYSTEM);
    Choose(dlg, PAGE_RESULTS);
    EXPECT_EQ(lists.size(), 1u);
    // Saved as the window saves: the dialog's data taken, the report of the
    // calculated position written, the file saved.
    GetData(dlg, doc);
    Send("SilentCalc", {{"int", doc}});
    ASSERT_TRUE(ZEVUD_SaveDoc(doc));
    EXPECT_EQ(lists.size(), 1u);
    // Another edit (the largest distance of the crane positions): calculated
    // again, the same cause asks nothing.
    Choose(dlg, PAGE_LOADS);
    Edit(page.GeneralGrid(), 1, 1, "0,75");
    d.m_resultSets.clear();
    Choose(dlg, PAGE_RESULTS);
    EXPECT_FALSE(d.m_resultSets.empty()) << "calculated again";
    EXPECT_EQ(lists.size(), 1u);
    // A changed test load is a new cause.
    typeLoads(nullptr, "31");
    Choose(dlg, PAGE_RESULTS);
    ASSERT_EQ(lists.size(), 2u);
    ASSERT_EQ(lists[1].size(), 1u);
    EXPECT_NE(lists[1][0].find("Die Prüflast QT = 31.000 kN ist kleiner als 1.1 x Qh = 44.000 kN"), std::string::npos)
        << lists[1][0];
    EXPECT_EQ(boxes(), 0) << "never a box of its own";
    ZEVUD_CloseDoc(doc);
}

// ---- a whole session -------------------------------------------------------------------------

TEST_F(CranePages, ScriptedSessionKeepsTheEditsInTheDocument) {
    DIzevoViv* dlg = Opened();
    ScriptedUi ui;
    // Rail: A rail, bolted.
    Choose(dlg, PAGE_SYSTEM);
    ui.OnModal(CVaduRailDlg::kTemplateId, [&](wl::Dialog& w) {
        auto& rg = dynamic_cast<CVaduRailDlg&>(w).Grid();
        rg.SetComboCellIndex(RAIL_TYPE, 1, 2);
        rg.OnComboCellSelChanged(RAIL_TYPE, 1, 2);
        rg.SetComboCellIndex(RAIL_FASTENING, 1, FASTEN_BOLTED);
        rg.OnComboCellSelChanged(RAIL_FASTENING, 1, FASTEN_BOLTED);
        EXPECT_TRUE(rg.IsRowShown(RAIL_BOLT));
        wl::guitest::Click(w, wl::IDOK);
    });
    dlg->VaduSysPage().CraneGrid().OnButtonCellClicked(SYS_RAIL, 1);
    // A second crane.
    Choose(dlg, PAGE_LOADS);
    CKranloadGeneralGrid& g = dlg->KranloadPage().GeneralGrid();
    g.SetComboCellIndex(0, 1, 1);
    g.OnComboCellSelChanged(0, 1, 1);
    Edit(dlg->KranloadPage().CraneGrid(), 2, CKranloadGrid::COL_NAME, "Kran 2");
    // A notch case.
    Choose(dlg, PAGE_POINTS);
    CKerbfallGrid& k = dlg->PointsPage().Grid();
    const int last = k.GetRowCount() - 1;
    Edit(k, last, CKerbfallGrid::COL_NAME, "Punkt A");
    Choose(dlg, PAGE_CONTROL);
    GetData(dlg, doc);
    ASSERT_TRUE(ZEVUD_SaveDoc(doc));
    ZEVUD_CloseDoc(doc);

    DIzevoViv* second = Opened();
    const CModuleData& d = second->m_data;
    EXPECT_EQ(d.m_rail.m_iTyp, 3);
    EXPECT_EQ(d.m_rail.m_sTyp, "A-Schienen");
    EXPECT_EQ(d.m_rail.m_connection, FASTEN_BOLTED);
    ASSERT_EQ(d.m_cranes.size(), 2u);
    EXPECT_EQ(d.m_cranes[1].m_strDesc, "Kran 2");
    bool found = false;
    for (const CNotchCase& n : d.m_notchCases) found = found || n.m_strName == "Punkt A";
    EXPECT_TRUE(found);
    EXPECT_EQ(second->KranloadPage().CraneGrid().GetItemText(2, CKranloadGrid::COL_NAME), "Kran 2");
    Choose(second, PAGE_SYSTEM);
    EXPECT_EQ(second->VaduSysPage().CraneGrid().GetItemText(SYS_RAIL, 1), d.m_rail.m_sObj);
    Shot("crane_session_system");
    ZEVUD_CloseDoc(doc);
}

// The example switched in the window to an underhung crane ("Unterflanschkran",
// n = 40 mm from the flange's edge) and saved: the window places the six
// bottom-flange points, and the saved position, calculated by the host, gives
// the same numbers as the same runway written into the position
// (test_support::UnderhungRunway, whose hand checks the host's tests make).
TEST_F(CranePages, UnderhungCraneSwitchedInTheWindowCalculatesAsTheWrittenOne) {
    DIzevoViv* dlg = Opened();
    Choose(dlg, PAGE_SYSTEM);
    CVaduSysGrid& g = dlg->VaduSysPage().CraneGrid();
    g.SetComboCellIndex(SYS_CRANE_TYPE, 1, 1);
    g.OnComboCellSelChanged(SYS_CRANE_TYPE, 1, 1);
    Edit(g, SYS_ECCENTRICITY, 1, "4");
    Choose(dlg, PAGE_POINTS);
    Shot("crane_underhung_points");
    Choose(dlg, PAGE_CONTROL);
    GetData(dlg, doc);
    ASSERT_TRUE(ZEVUD_SaveDoc(doc));
    ZEVUD_CloseDoc(doc);
    doc = 0;

    // The points the window placed, as the written runway has them.
    const std::string saved = test_support::ReadAllBytes(file);
    std::string points;
    for (size_t at = saved.find("<POI "); at != std::string::npos; at = saved.find("<POI ", at + 1)) {
        const std::string poi = saved.substr(at, saved.find("/>", at) + 2 - at);
        if (poi.find("bSystem=\"1\"") != std::string::npos) points += poi + "\n";
    }
    std::string expected;
    for (size_t at = std::string(test_support::kUnderhungPoints).find("<POI "); at != std::string::npos;
         at = std::string(test_support::kUnderhungPoints).find("<POI ", at + 1)) {
        const std::string all = test_support::kUnderhungPoints;
        expected += all.substr(at, all.find("/>", at) + 2 - at) + "\n";
    }
    EXPECT_EQ(points, expected);

    const fs::path written = dir / "Geschrieben.vkx";
    {
        const std::string example = test_support::ReadAllBytes(fs::path(RIGEL_SOURCE_DIR) / "examples" / "Kranbahntraeger.vkx");
        const std::string text = test_support::UnderhungRunway(example);
        ASSERT_FALSE(text.empty());
        std::ofstream(written, std::ios::binary) << text;
    }
    for (const fs::path& p : {file, written}) {
        const test_support::HostProcessRun run = test_support::RunHostProcess({"calc", p.string()});
        ASSERT_TRUE(run.code == 0 || run.code == 4) << p << "\n" << run.out;
    }
    auto results = [](const fs::path& p) {
        struct Stored {
            std::string message;
            double utilisation = -1;
            std::vector<test_support::StoredTable> tables;
            std::vector<double> fatigue;
        } s;
        const ZVDOC d = ZEVUD_OpenDocQuiet(p.string().c_str());
        if (!d) return s;
        const ZVELEM result = ZEVUD_FindFirstChild(ZEVUD_GetRootElement(d), "result");
        s.message = zevud::GetString(result, "message");
        s.utilisation = ZEVUD_GetDouble(result, "dMaxAusKran");
        for (int c = 0; c < 5; ++c) s.tables.push_back(test_support::ReadCheckTable(result, c, "craneResult"));
        if (ZVELEM f = ZEVUD_FindFirstChild(result, "fatDetailResult")) s.fatigue = zevud::GetDoubles(f, "val");
        ZEVUD_CloseDoc(d);
        return s;
    };
    const auto window = results(file), text = results(written);
    EXPECT_FALSE(window.message.empty());
    EXPECT_EQ(window.message, text.message);
    EXPECT_GT(window.utilisation, 0.0);
    EXPECT_DOUBLE_EQ(window.utilisation, text.utilisation);
    ASSERT_EQ(window.tables.size(), text.tables.size());
    for (size_t c = 0; c < window.tables.size(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_GT(window.tables[c].nodes, 0);
        EXPECT_EQ(window.tables[c].valIdx, text.tables[c].valIdx);
        ASSERT_EQ(window.tables[c].val.size(), text.tables[c].val.size());
        for (size_t i = 0; i < window.tables[c].val.size(); ++i)
            ASSERT_NEAR(window.tables[c].val[i], text.tables[c].val[i], 1e-9 * (1 + std::fabs(text.tables[c].val[i]))) << i;
    }
    ASSERT_FALSE(window.fatigue.empty());
    EXPECT_EQ(window.fatigue, text.fatigue);
}

// ---- the window changes only what the user changes ----------------------------------------

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The rail attributes of a position file.
std::string RailOf(const fs::path& file) {
    ZVDOC d = ZEVUD_OpenDocQuiet(file.string().c_str());
    if (!d) return "(no document)";
    ZVELEM e = ZEVUD_GetRootElement(d);
    for (const char* name : {"input", "rail"}) e = e ? ZEVUD_FindFirstChild(e, name) : 0;
    std::string out;
    for (const char* key : {"iTyp", "iNorm", "iObj", "sTyp", "sNorm", "sObj", "bCalculation", "bRigid", "connection"})
        out += std::string(key) + "=" + (e ? zevud::GetString(e, key) : "?") + " ";
    ZEVUD_CloseDoc(d);
    return out;
}

// The rail dialog shows the rail the position holds, found by its type,
// norm and name (the template and the example hold "Fl 60x40" with the
// list index 0, which is "Fl 50x30"; the catalogue rail "A 65" is stored
// with the index 0 of "A 45"), and OK without a change leaves the position
// byte for byte as it is saved without the dialog.
TEST_F(CranePages, RailDialogShowsTheStoredRailAndOkChangesNothing) {
    struct Case {
        const char* what;
        fs::path source;
        const char* type;
        const char* norm;
        const char* name;
        bool catalogueA65;
    } cases[] = {
        {"template", fs::path(RIGEL_SOURCE_DIR) / "data" / "Vorlagen" / "Vorlage VADU.vkx", "Flachstahlschienen",
         "DIN EN 10058", "Fl 60x40", false},
        {"example", fs::path(RIGEL_SOURCE_DIR) / "examples" / "Kranbahntraeger.vkx", "Flachstahlschienen",
         "DIN EN 10058", "Fl 60x40", false},
        {"catalogue rail", fs::path(RIGEL_SOURCE_DIR) / "examples" / "Kranbahntraeger.vkx", "A-Schienen", "DIN 536-1",
         "A 65", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        file = dir / ("rail_" + std::to_string(++n) + ".vkx");
        fs::copy_file(c.source, file);
        if (c.catalogueA65) {
            ZVDOC d = ZEVUD_OpenDoc(file.string().c_str());
            ZVELEM rail = ZEVUD_FindFirstChild(ZEVUD_FindFirstChild(ZEVUD_GetRootElement(d), "input"), "rail");
            ASSERT_NE(rail, 0u);
            ZEVUD_SetInt(rail, "iTyp", 3);
            ZEVUD_SetString(rail, "sTyp", "A-Schienen");
            ZEVUD_SetString(rail, "sNorm", "DIN 536-1");
            ZEVUD_SetString(rail, "sObj", "A 65");
            ZEVUD_SetInt(rail, "iObj", 0);
            ASSERT_EQ(ZEVUD_SaveDoc(d), 1);
            ZEVUD_CloseDoc(d);
        }
        const std::string railBefore = RailOf(file);
        ASSERT_NE(railBefore.find(std::string("sObj=") + c.name + " "), std::string::npos) << railBefore;
        DIzevoViv* dlg = Opened();
        Choose(dlg, PAGE_SYSTEM);
        CVaduSysGrid& g = dlg->VaduSysPage().CraneGrid();
        EXPECT_EQ(g.GetItemText(SYS_RAIL, 1), c.name);
        // Saved as the window takes it, without the dialog.
        GetData(dlg, doc);
        ASSERT_EQ(ZEVUD_SaveDoc(doc), 1);
        const std::string without = ReadBytes(file);

        ScriptedUi ui;
        bool ran = false;
        ui.OnModal(CVaduRailDlg::kTemplateId, [&](wl::Dialog& w) {
            auto& r = dynamic_cast<CVaduRailDlg&>(w);
            CVaduRailGrid& rg = r.Grid();
            EXPECT_EQ(rg.GetComboCellText(RAIL_TYPE, 1), c.type);
            EXPECT_EQ(rg.GetComboCellText(RAIL_NORM, 1), c.norm);
            EXPECT_EQ(rg.GetComboCellText(RAIL_NAME, 1), c.name);
            wl::guitest::GrabToPng(r.Widget(), std::string("crane_rail_dialog_shows_") +
                                                   (c.catalogueA65 ? "a65" : n == 1 ? "template" : "example"));
            ran = true;
            wl::guitest::Click(r, wl::IDOK);
        });
        g.OnButtonCellClicked(SYS_RAIL, 1);
        EXPECT_TRUE(ran);
        EXPECT_EQ(g.GetItemText(SYS_RAIL, 1), c.name);
        GetData(dlg, doc);
        ASSERT_EQ(ZEVUD_SaveDoc(doc), 1);
        EXPECT_TRUE(ReadBytes(file) == without) << "the rail dialog's OK changed the position";
        EXPECT_EQ(RailOf(file), railBefore);
        ZEVUD_CloseDoc(doc);
        doc = 0;
    }
}

// A list-backed choice the lists do not hold (a crane type 5, a fastening
// 7) shows no entry and stays as stored when the page and the rail dialog
// save; a choice the user makes is stored.
TEST_F(CranePages, ChoicesTheListsDoNotHoldStayAsStored) {
    DIzevoViv* dlg = Opened();
    CModuleData& d = dlg->m_data;
    d.m_rail.m_connection = 7;
    Choose(dlg, PAGE_SYSTEM);
    CVaduSysGrid& g = dlg->VaduSysPage().CraneGrid();
    ScriptedUi ui;
    ui.OnModal(CVaduRailDlg::kTemplateId, [&](wl::Dialog& w) {
        CVaduRailGrid& rg = dynamic_cast<CVaduRailDlg&>(w).Grid();
        EXPECT_EQ(rg.GetComboCellIndex(RAIL_FASTENING, 1), -1);
        wl::guitest::Click(w, wl::IDOK);
    });
    g.OnButtonCellClicked(SYS_RAIL, 1);
    EXPECT_EQ(d.m_rail.m_connection, 7);
    d.m_craneSettings.m_craneTyp = 5;
    dlg->ExchangeData(0);
    dlg->ExchangeData(1);
    EXPECT_EQ(d.m_craneSettings.m_craneTyp, 5);
    ui.OnModal(CVaduRailDlg::kTemplateId, [&](wl::Dialog& w) {
        CVaduRailGrid& rg = dynamic_cast<CVaduRailDlg&>(w).Grid();
        rg.SetComboCellIndex(RAIL_FASTENING, 1, FASTEN_BOLTED);
        rg.OnComboCellSelChanged(RAIL_FASTENING, 1, FASTEN_BOLTED);
        wl::guitest::Click(w, wl::IDOK);
    });
    g.OnButtonCellClicked(SYS_RAIL, 1);
    EXPECT_EQ(d.m_rail.m_connection, FASTEN_BOLTED);
    ZEVUD_CloseDoc(doc);
}

// In the wheel-load grid one click on "Qhmax" of axle 1 (23.75) and typing
// 40 replaces the value (not "23.7540"); Enter keeps the row captions in
// view, so that the next click lands on the cell aimed at, and typing 12
// there replaces that one. The fatigue factors used stand beside the given
// factors without scrolling.
TEST_F(CranePages, TypingIntoTheWheelLoadGridReplacesTheValue) {
    DIzevoViv* dlg = Opened();
    CModuleData& d = dlg->m_data;
    Choose(dlg, PAGE_LOADS);
    ASSERT_DOUBLE_EQ(d.m_cranes[0].GetAxisValue(0, 3), 23.75);
    ASSERT_DOUBLE_EQ(d.m_cranes[0].GetAxisValue(1, 1), 11.25);
    ScriptedUi ui;
    bool ran = false;
    ui.OnModal(CVaduEditDlg::kTemplateId, [&](wl::Dialog& w) {
        auto& e = dynamic_cast<CVaduEditDlg&>(w);
        e.Widget()->show();
        e.Widget()->activateWindow();
        QApplication::setActiveWindow(e.Widget());
        QApplication::processEvents();
        CVaduEditLoadGrid& g = e.LoadGrid();
        QWidget* client = g.GetClientWidget();
        ASSERT_NE(client, nullptr);
        auto hoistNotes = [&] {
            int n = 0;
            for (const auto& m : sink.messages)
                n += m.text.find("Die Radlast aus Hub der Achse 1 wurde geändert. Die Prüflast QT und die "
                                 "Horizontalkräfte") != std::string::npos;
            return n;
        };
        sink.messages.clear();
        ClickAndType(g, 4, 3, "40");  // Qhmax, axle 1
        EXPECT_EQ(g.GetItemText(4, 3), "40.00");
        // The test load and the horizontal forces are not derived from it:
        // the user is told they stay as entered.
        EXPECT_EQ(hoistNotes(), 1);
        // The row captions stay in view after Enter.
        EXPECT_EQ(g.GetScrollPosition(CGridCtrl::SB_HORZ), 0);
        wl::Rect caption;
        ASSERT_TRUE(g.GetCellRect(4, 0, caption));
        EXPECT_GE(caption.left, 0);
        ClickAndType(g, 2, 4, "12");  // Qcmax, axle 2
        EXPECT_EQ(g.GetItemText(2, 4), "12.00");
        EXPECT_EQ(hoistNotes(), 1) << "the crane's own weight says nothing of the hoist";
        EXPECT_EQ(g.GetItemText(4, 3), "40.00");
        // Every factor, the two used for fatigue included, without scrolling.
        CParamGridCtrl& f = e.FactorGrid();
        const wl::Rect area = f.GetGridClientRect();
        for (int field = 0; field < f.GetFieldCount(); ++field) {
            const CGridCellId cell = f.ValueCell(field);
            wl::Rect r;
            ASSERT_TRUE(f.GetCellRect(cell.row, cell.col, r)) << field;
            EXPECT_LE(r.bottom, area.bottom) << field;
        }
        wl::guitest::GrabToPng(e.Widget(), "crane_wheel_load_grid_typed");
        ran = true;
        e.Widget()->hide();
        wl::guitest::Click(e, wl::IDOK);
    });
    dlg->KranloadPage().CraneGrid().OnButtonCellClicked(1, CKranloadGrid::COL_LOADS);
    EXPECT_TRUE(ran);
    EXPECT_DOUBLE_EQ(d.m_cranes[0].GetAxisValue(0, 3), 40.0);
    EXPECT_DOUBLE_EQ(d.m_cranes[0].GetAxisValue(1, 1), 12.0);
    ZEVUD_CloseDoc(doc);
}

// A crane's axle value the document's reading refused (Qhmax of axle 1
// below 0, axle 2's Qcmax missing) is marked in the wheel-load dialog's
// cell: the refused text (nothing for the missing one) on a red ground,
// the line that named it on opening as its tool tip. The value typed there
// (mouse on the cell, keys, Enter) takes the mark away; OK makes it the
// user's: no longer refused, and the window's write keeps it. Cancel takes
// no entry.
TEST_F(CranePages, RefusedAxleValuesAreMarkedInTheWheelLoadGrid) {
    {
        std::ifstream in(file, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), {}};
        in.close();
        const size_t crane = text.find("<crane_0 ");
        ASSERT_NE(crane, std::string::npos);
        const std::string q = "axisVal_0_3=\"23.75\"", c2 = " axisVal_1_1=\"11.25\"";
        ASSERT_NE(text.find(q, crane), std::string::npos);
        text.replace(text.find(q, crane), q.size(), "axisVal_0_3=\"-1\"");
        ASSERT_NE(text.find(c2, crane), std::string::npos);
        text.erase(text.find(c2, crane), c2.size());
        std::ofstream(file, std::ios::binary) << text;
    }
    winsys::ScopedRecordingSink sink;
    DIzevoViv* dlg = Opened();
    CModuleData& d = dlg->m_data;
    Choose(dlg, PAGE_LOADS);
    auto pendingKeys = [&] {
        std::vector<std::string> keys;
        for (const CRefusedPlaces::Refusal& r : d.PendingRefusedPlaces())
            if (r.record == "Kran 1") keys.push_back(r.key);
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    ASSERT_EQ(pendingKeys(), (std::vector<std::string>{"axisVal_0_3", "axisVal_1_1"}));
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        ScriptedUi ui;
        bool ran = false;
        ui.OnModal(CVaduEditDlg::kTemplateId, [&](wl::Dialog& w) {
            auto& e = dynamic_cast<CVaduEditDlg&>(w);
            e.Widget()->show();
            e.Widget()->activateWindow();
            QApplication::setActiveWindow(e.Widget());
            QApplication::processEvents();
            CVaduEditLoadGrid& g = e.LoadGrid();
            QWidget* client = g.GetClientWidget();
            ASSERT_NE(client, nullptr);
            // Qhmax (row 4) of axle 1 (column 3), Qcmax (row 2) of axle 2.
            ASSERT_TRUE(g.IsRefusedCell(4, 3));
            ASSERT_TRUE(g.IsRefusedCell(2, 4));
            EXPECT_FALSE(g.IsRefusedCell(2, 3));
            EXPECT_NE(g.RefusedReason(4, 3).find("Kran 1, Achse 1, "), std::string::npos) << g.RefusedReason(4, 3);
            EXPECT_NE(g.RefusedReason(4, 3).find(": '-1' - ist kleiner als 0"), std::string::npos)
                << g.RefusedReason(4, 3);
            EXPECT_EQ(g.RefusedReason(2, 4), "Kran 1, axisVal_1_1 - fehlt; ohne diesen Wert wird nicht gerechnet "
                                             "(Element \"input\\cranes\\crane_0\", Attribut \"axisVal_1_1\")");
            const QImage img = wl::guitest::GrabToPng(e.Widget(), ok ? "crane_wheel_load_refused" : "crane_wheel_load_refused_cancel");
            const QRect grid = wl::guitest::RectIn(client, e.Widget());
            auto cellIn = [&](int row, int col) {
                wl::Rect r;
                g.GetCellRect(row, col, r);
                return QRect(grid.left() + r.left + 3, grid.top() + r.top + 3, r.Width() - 6, r.Height() - 6);
            };
            const QRgb back = ToQColor(CExtGridCtrl::kRefusedBack).rgb();
            for (const auto& [row, col] : {std::pair{4, 3}, std::pair{2, 4}}) {
                const QRect in = cellIn(row, col);
                EXPECT_GT(wl::guitest::CountPixels(img, in, [&](QRgb p) { return wl::guitest::Near(p, back, 8); }),
                          in.width() * in.height() / 2)
                    << row << "," << col;
            }
            ClickAndType(g, 4, 3, "23.75");
            ClickAndType(g, 2, 4, "11.25");
            g.EndEditing();
            EXPECT_FALSE(g.IsRefusedCell(4, 3));
            EXPECT_FALSE(g.IsRefusedCell(2, 4));
            ran = true;
            e.Widget()->hide();
            wl::guitest::Click(e, ok ? wl::IDOK : wl::IDCANCEL);
        });
        dlg->KranloadPage().CraneGrid().OnButtonCellClicked(1, CKranloadGrid::COL_LOADS);
        EXPECT_TRUE(ran);
        if (!ok) {
            // Nothing taken: still refused, the crane as read.
            EXPECT_EQ(pendingKeys(), (std::vector<std::string>{"axisVal_0_3", "axisVal_1_1"}));
            continue;
        }
        EXPECT_TRUE(pendingKeys().empty()) << ::testing::PrintToString(pendingKeys());
        EXPECT_DOUBLE_EQ(d.m_cranes[0].GetAxisValue(0, 3), 23.75);
        EXPECT_DOUBLE_EQ(d.m_cranes[0].GetAxisValue(1, 1), 11.25);
    }
    // The window's write holds the entered values.
    GetData(dlg, doc);
    const ZVELEM crane = ZEVUD_FindFirstChild(
        ZEVUD_FindFirstChild(ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc), "input"), "cranes"), "crane_0");
    ASSERT_NE(crane, 0u);
    EXPECT_EQ(zevud::GetString(crane, "axisVal_0_3"), "23.75");
    EXPECT_EQ(zevud::GetString(crane, "axisVal_1_1"), "11.25");
    ZEVUD_CloseDoc(doc);
}

// A crane that numOfCranes counts but the file lacks: its axle values
// (no default; the two axles are the count's default) are marked in the
// wheel-load grid, empty. Values typed there and taken with OK are the
// user's before any save: they leave the refused list, and the window's
// write holds the crane with them and leaves out the values still not
// entered, so that calc names those. Before, the write left the whole crane
// out and the entries were lost.
TEST_F(CranePages, MissingCraneKeepsTheAxleValuesEnteredBeforeTheFirstSave) {
    {
        std::ifstream in(file, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), {}};
        in.close();
        const size_t from = text.find("<crane_0 ");
        ASSERT_NE(from, std::string::npos);
        text.erase(from, text.find("/>", from) + 2 - from);
        std::ofstream(file, std::ios::binary) << text;
    }
    winsys::ScopedRecordingSink sink;
    DIzevoViv* dlg = Opened();
    CModuleData& d = dlg->m_data;
    Choose(dlg, PAGE_LOADS);
    auto pendingKeys = [&] {
        std::vector<std::string> keys;
        for (const CRefusedPlaces::Refusal& r : d.PendingRefusedPlaces())
            if (r.record == "Kran 1") keys.push_back(r.key);
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    std::vector<std::string> all;
    for (int a = 0; a < 2; ++a)
        for (int k = 0; k < CCrane::kKinds; ++k) all.push_back("axisVal_" + std::to_string(a) + "_" + std::to_string(k));
    std::sort(all.begin(), all.end());
    ASSERT_EQ(pendingKeys(), all);
    ScriptedUi ui;
    bool ran = false;
    ui.OnModal(CVaduEditDlg::kTemplateId, [&](wl::Dialog& w) {
        auto& e = dynamic_cast<CVaduEditDlg&>(w);
        e.Widget()->show();
        e.Widget()->activateWindow();
        QApplication::setActiveWindow(e.Widget());
        QApplication::processEvents();
        CVaduEditLoadGrid& g = e.LoadGrid();
        QWidget* client = g.GetClientWidget();
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(g.IsRefusedCell(4, 3));
        ASSERT_TRUE(g.IsRefusedCell(2, 4));
        EXPECT_EQ(g.RefusedReason(2, 4), "Kran 1, axisVal_1_1 - fehlt; ohne diesen Wert wird nicht gerechnet "
                                         "(Element \"input\\cranes\\crane_0\", Attribut \"axisVal_1_1\")");
        wl::guitest::GrabToPng(e.Widget(), "crane_wheel_load_missing_crane");
        ClickAndType(g, 4, 3, "23.75");
        ClickAndType(g, 2, 4, "11.25");
        g.EndEditing();
        EXPECT_FALSE(g.IsRefusedCell(4, 3));
        EXPECT_FALSE(g.IsRefusedCell(2, 4));
        EXPECT_TRUE(g.IsRefusedCell(4, 4));
        ran = true;
        e.Widget()->hide();
        wl::guitest::Click(e, wl::IDOK);
    });
    dlg->KranloadPage().CraneGrid().OnButtonCellClicked(1, CKranloadGrid::COL_LOADS);
    EXPECT_TRUE(ran);
    std::vector<std::string> rest = all;
    rest.erase(std::remove(rest.begin(), rest.end(), "axisVal_0_3"), rest.end());
    rest.erase(std::remove(rest.begin(), rest.end(), "axisVal_1_1"), rest.end());
    EXPECT_EQ(pendingKeys(), rest);
    // The window's write: the crane with what was entered, the values still
    // refused left out, counted as before.
    GetData(dlg, doc);
    const ZVELEM cranes =
        ZEVUD_FindFirstChild(ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc), "input"), "cranes");
    ASSERT_NE(cranes, 0u);
    EXPECT_EQ(ZEVUD_GetInt(cranes, "numOfCranes"), 1);
    const ZVELEM crane = ZEVUD_FindFirstChild(cranes, "crane_0");
    ASSERT_NE(crane, 0u);
    EXPECT_EQ(zevud::GetString(crane, "axisVal_0_3"), "23.75");
    EXPECT_EQ(zevud::GetString(crane, "axisVal_1_1"), "11.25");
    for (const std::string& key : rest) EXPECT_FALSE(ZEVUD_HasAttr(crane, key.c_str())) << key;
    // A second write (a second "Speichern") keeps the same.
    GetData(dlg, doc);
    const ZVELEM again = ZEVUD_FindFirstChild(
        ZEVUD_FindFirstChild(ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc), "input"), "cranes"), "crane_0");
    ASSERT_NE(again, 0u);
    EXPECT_EQ(zevud::GetString(again, "axisVal_0_3"), "23.75");
    EXPECT_FALSE(ZEVUD_HasAttr(again, "axisVal_0_4"));
    ZEVUD_CloseDoc(doc);
}

// A crane the file lacks, on a runway whose settings hide rows of the
// wheel-load grid: an underhung crane on one girder (craneTyp 1, bSecondBeam
// 0), whose associated values of the second girder (kinds 2, 4, 6, 8, rows 3,
// 5, 7, 9) every write sets to 0, without the accidental check (buffer and
// tilting forces, rows 14 to 16) and the test-load check (the test load, row
// 13). The reading demands no value the write sets to 0 (24 of the 32 axle
// values are refused, those rows stay hidden); the other rows the settings
// hide are shown while they hold a refused value. Each refused value is typed
// on its cell (mouse, keys, Enter) and taken with OK: nothing of the crane is
// refused any more, and the window's write holds all 32 (the eight of the
// second girder as 0). Before, the hidden rows could not be entered and the
// position could never be calculated without deleting the crane. Opened
// again, the settings hide the rows.
TEST_F(CranePages, MissingCraneShowsTheRowsItsSettingsHideWhileTheyAreRefused) {
    {
        std::ifstream in(file, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), {}};
        in.close();
        const size_t from = text.find("<crane_0 ");
        ASSERT_NE(from, std::string::npos);
        text.erase(from, text.find("/>", from) + 2 - from);
        for (const auto& [a, b] : {std::pair<std::string, std::string>{"bSecondBeam=\"1\"", "bSecondBeam=\"0\""},
                                   {"craneTyp=\"0\"", "craneTyp=\"1\""},
                                   {"checkEnabled_1=\"1\"", "checkEnabled_1=\"0\""},
                                   {"checkEnabled_2=\"1\"", "checkEnabled_2=\"0\""}}) {
            const size_t at = text.find(a);
            ASSERT_NE(at, std::string::npos) << a;
            text.replace(at, a.size(), b);
        }
        std::ofstream(file, std::ios::binary) << text;
    }
    winsys::ScopedRecordingSink sink;
    DIzevoViv* dlg = Opened();
    CModuleData& d = dlg->m_data;
    Choose(dlg, PAGE_LOADS);
    auto pending = [&] {
        size_t n = 0;
        for (const CRefusedPlaces::Refusal& r : d.PendingRefusedPlaces()) n += r.record == "Kran 1";
        return n;
    };
    ASSERT_EQ(pending(), size_t(2 * CCrane::kKinds - 8));
    const std::vector<int> secondGirder{3, 5, 7, 9};
    const std::vector<int> hidden{3, 5, 7, 9, 13, 14, 15, 16};
    auto in = [](const std::vector<int>& rows, int row) { return std::find(rows.begin(), rows.end(), row) != rows.end(); };
    // The value typed for kind k (row k + 1) of axle a: 2.5 m spacing of
    // the second axle, else a load of 10 + k kN (the first axle's spacing 0).
    auto typed = [](int a, int k) {
        return k == 0 ? std::string(a == 0 ? "0" : "2.5") : std::to_string(10 + k);
    };
    {
        ScriptedUi ui;
        bool ran = false;
        ui.OnModal(CVaduEditDlg::kTemplateId, [&](wl::Dialog& w) {
            auto& e = dynamic_cast<CVaduEditDlg&>(w);
            e.Widget()->show();
            e.Widget()->activateWindow();
            QApplication::setActiveWindow(e.Widget());
            QApplication::processEvents();
            CVaduEditLoadGrid& g = e.LoadGrid();
            QWidget* client = g.GetClientWidget();
            ASSERT_NE(client, nullptr);
            for (int row = 1; row <= CCrane::kKinds; ++row) {
                EXPECT_EQ(g.IsRowShown(row), !in(secondGirder, row)) << "row " << row;
                for (int col : {3, 4}) EXPECT_EQ(g.IsRefusedCell(row, col), !in(secondGirder, row)) << row << "," << col;
            }
            const QImage img = wl::guitest::GrabToPng(e.Widget(), "crane_wheel_load_missing_crane_hidden_rows");
            const QRect grid = wl::guitest::RectIn(client, e.Widget());
            const QRgb back = ToQColor(CExtGridCtrl::kRefusedBack).rgb();
            for (int row : {13, 14, 15, 16}) {
                wl::Rect r;
                ASSERT_TRUE(g.GetCellRect(row, 3, r));
                const QRect in(grid.left() + r.left + 3, grid.top() + r.top + 3, r.Width() - 6, r.Height() - 6);
                EXPECT_GT(wl::guitest::CountPixels(img, in, [&](QRgb p) { return wl::guitest::Near(p, back, 8); }),
                          in.width() * in.height() / 2)
                    << "row " << row << " drawn marked";
            }
            for (int row = 1; row <= CCrane::kKinds; ++row)
                for (int col : {3, 4}) {
                    if (in(secondGirder, row)) continue;
                    ClickAndType(g, row, col, typed(col - 3, row - 1));
                }
            g.EndEditing();
            for (int row = 1; row <= CCrane::kKinds; ++row)
                for (int col : {3, 4}) EXPECT_FALSE(g.IsRefusedCell(row, col)) << row << "," << col;
            ran = true;
            e.Widget()->hide();
            wl::guitest::Click(e, wl::IDOK);
        });
        dlg->KranloadPage().CraneGrid().OnButtonCellClicked(1, CKranloadGrid::COL_LOADS);
        EXPECT_TRUE(ran);
    }
    EXPECT_EQ(pending(), 0u);
    GetData(dlg, doc);
    const ZVELEM crane = ZEVUD_FindFirstChild(
        ZEVUD_FindFirstChild(ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc), "input"), "cranes"), "crane_0");
    ASSERT_NE(crane, 0u);
    for (int a = 0; a < 2; ++a)
        for (int k = 0; k < CCrane::kKinds; ++k) {
            const std::string key = "axisVal_" + std::to_string(a) + "_" + std::to_string(k);
            ASSERT_TRUE(ZEVUD_HasAttr(crane, key.c_str())) << key;
            EXPECT_DOUBLE_EQ(ZEVUD_GetDouble(crane, key.c_str()), in(secondGirder, k + 1) ? 0.0 : std::stod(typed(a, k)))
                << key;
        }
    // Nothing refused any more: the settings decide which rows are shown.
    ScriptedUi ui;
    bool ran = false;
    ui.OnModal(CVaduEditDlg::kTemplateId, [&](wl::Dialog& w) {
        auto& e = dynamic_cast<CVaduEditDlg&>(w);
        for (int row = 1; row <= CCrane::kKinds; ++row)
            EXPECT_EQ(e.LoadGrid().IsRowShown(row), !in(hidden, row)) << "row " << row;
        ran = true;
        wl::guitest::Click(e, wl::IDCANCEL);
    });
    dlg->KranloadPage().CraneGrid().OnButtonCellClicked(1, CKranloadGrid::COL_LOADS);
    EXPECT_TRUE(ran);
    ZEVUD_CloseDoc(doc);
}

// "Daten von vorherigem Vadu übernehmen" makes the crane a copy of the one
// before it: the copy lacks what that crane lacks, so a value refused there
// is refused for the copy as well, never written with the window's stand-in,
// and the crane copied keeps its own refusal.
TEST_F(CranePages, CopyOfTheCraneBeforeLacksWhatThatCraneLacks) {
    {
        std::ifstream in(file, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), {}};
        in.close();
        const size_t from = text.find("<crane_0 ");
        ASSERT_NE(from, std::string::npos);
        const size_t end = text.find("/>", from) + 2;
        std::string second = text.substr(from, end - from);
        second.replace(0, 9, "<crane_1 ");
        text.insert(end, "\n" + second);
        const size_t gap = text.find(" axisVal_1_1=\"", from);
        ASSERT_LT(gap, end);
        text.erase(gap, text.find('"', text.find('"', gap) + 1) + 1 - gap);
        const size_t count = text.find("numOfCranes=\"1\"");
        ASSERT_NE(count, std::string::npos);
        text.replace(count, 15, "numOfCranes=\"2\"");
        std::ofstream(file, std::ios::binary) << text;
    }
    winsys::ScopedRecordingSink sink;
    DIzevoViv* dlg = Opened();
    CModuleData& d = dlg->m_data;
    ASSERT_EQ(d.m_cranes.size(), 2u);
    Choose(dlg, PAGE_LOADS);
    auto pending = [&] {
        std::vector<std::string> lines;
        for (const CRefusedPlaces::Refusal& r : d.PendingRefusedPlaces()) lines.push_back(r.record + ", " + r.key);
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    ASSERT_EQ(pending(), std::vector<std::string>{"Kran 1, axisVal_1_1"});
    ScriptedUi ui;
    bool ran = false;
    ui.OnModal(CVaduEditDlg::kTemplateId, [&](wl::Dialog& w) {
        auto& e = dynamic_cast<CVaduEditDlg&>(w);
        wl::guitest::Click(e, CVaduEditDlg::IDC_COPY);
        ran = true;
        wl::guitest::Click(e, wl::IDOK);
    });
    dlg->KranloadPage().CraneGrid().OnButtonCellClicked(2, CKranloadGrid::COL_LOADS);
    ASSERT_TRUE(ran);
    EXPECT_EQ(pending(), (std::vector<std::string>{"Kran 1, axisVal_1_1", "Kran 2, axisVal_1_1"}));
    GetData(dlg, doc);
    const ZVELEM cranes = ZEVUD_FindFirstChild(ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc), "input"), "cranes");
    ASSERT_NE(cranes, 0u);
    for (const char* name : {"crane_0", "crane_1"}) {
        const ZVELEM crane = ZEVUD_FindFirstChild(cranes, name);
        ASSERT_NE(crane, 0u) << name;
        EXPECT_FALSE(ZEVUD_HasAttr(crane, "axisVal_1_1")) << name;
        EXPECT_EQ(zevud::GetString(crane, "axisVal_0_3"), "23.75") << name;
    }
    ZEVUD_CloseDoc(doc);
}

// "Gemäß EC3 generieren" ticked and OK: ticked when the dialog opens again,
// and after the position is saved and opened anew; Cancel keeps the crane's
// tick as it was.
TEST_F(CranePages, EC3TickIsKeptWithThePosition) {
    auto checked = [](wl::Dialog& w) {
        auto* box = qobject_cast<QCheckBox*>(w.GetDlgItemWidget(CKranloadGroupsDlg::IDC_EC3));
        return box && box->isChecked();
    };
    {
        DIzevoViv* dlg = Opened();
        Choose(dlg, PAGE_LOADS);
        ScriptedUi ui;
        ui.OnModal(CKranloadGroupsDlg::kTemplateId, [&](wl::Dialog& w) {
            EXPECT_FALSE(checked(w));
            wl::guitest::Click(w, CKranloadGroupsDlg::IDC_EC3);
            EXPECT_TRUE(checked(w));
            wl::guitest::Click(w, wl::IDOK);
        });
        dlg->KranloadPage().CraneGrid().OnButtonCellClicked(1, CKranloadGrid::COL_GROUPS);
        EXPECT_EQ(dlg->m_data.m_cranes[0].m_bGenerateEC3, 1);
        // Cancel after clearing it: the tick stays.
        ui.OnModal(CKranloadGroupsDlg::kTemplateId, [&](wl::Dialog& w) {
            EXPECT_TRUE(checked(w));
            wl::guitest::Click(w, CKranloadGroupsDlg::IDC_EC3);
            wl::guitest::Click(w, wl::IDCANCEL);
        });
        dlg->KranloadPage().CraneGrid().OnButtonCellClicked(1, CKranloadGrid::COL_GROUPS);
        EXPECT_EQ(dlg->m_data.m_cranes[0].m_bGenerateEC3, 1);
        GetData(dlg, doc);
        ASSERT_EQ(ZEVUD_SaveDoc(doc), 1);
        ZEVUD_CloseDoc(doc);
    }
    DIzevoViv* again = Opened();
    Choose(again, PAGE_LOADS);
    ScriptedUi ui;
    bool ran = false;
    ui.OnModal(CKranloadGroupsDlg::kTemplateId, [&](wl::Dialog& w) {
        EXPECT_TRUE(checked(w));
        wl::guitest::GrabToPng(w, "crane_load_groups_ec3_ticked");
        ran = true;
        wl::guitest::Click(w, wl::IDCANCEL);
    });
    again->KranloadPage().CraneGrid().OnButtonCellClicked(1, CKranloadGrid::COL_GROUPS);
    EXPECT_TRUE(ran);
    ZEVUD_CloseDoc(doc);
}

}  // namespace
