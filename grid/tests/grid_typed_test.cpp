// The grid with typed cells: kinds, formats, layout, looks, Tab and the
// right-click menu.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include "formula/VariableTable.h"
#include "grid/ExtGridCtrl.h"
#include "platform/winsys/winsys.h"
#include "platform/wl/testing/gui_test.h"
#include "support/grid_fixture.h"

using gridtest::GridFixtureT;
using K = CExtGridCtrl;

namespace {

class TypedGrid : public CExtGridCtrl {
public:
    std::vector<int> initRows;
    std::vector<std::tuple<int, int, int>> changed;
    void InitRow(int row) override { initRows.push_back(row); }
    void OnCellValueChanged(int row, int col, int kind) override { changed.emplace_back(row, col, kind); }
};

// A shown typed grid of rows x cols (one fixed row) filling its parent.
struct Typed : GridFixtureT<TypedGrid> {
    explicit Typed(int rows = 5, int cols = 3, int fixedRows = 1) : GridFixtureT<TypedGrid>(1, 1, 0, 0, 420, 200) {
        grid.Setup(rows, cols, fixedRows, 0);
    }
};

}  // namespace

TEST(TypedGrid, KindsFormatsAndFactors) {
    Typed f;
    auto& g = f.grid;
    EXPECT_EQ(g.SetCellType(1, 0, K::KIND_INT), K::KIND_INT);
    g.SetIntCell(1, 0, 42);
    EXPECT_EQ(g.GetItemText(1, 0), "42");
    EXPECT_EQ(g.GetIntCell(1, 0), 42);
    EXPECT_EQ(g.GetDoubleCell(1, 0), 0.0);  // wrong kind
    EXPECT_EQ(g.GetTextCell(1, 0), "");      // a typed cell has no plain text

    g.SetCellType(2, 0, K::KIND_DOUBLE);
    g.SetNumberCellFormat(2, 0, "%lf", "%.1lf", 100.0);
    g.SetDoubleCell(2, 0, 0.25);
    EXPECT_EQ(g.GetItemText(2, 0), "25.0");
    g.OnEndEditCell(2, 0, "25,0");  // typed by the user with a decimal comma
    EXPECT_EQ(g.GetItemText(2, 0), "25.0");
    EXPECT_DOUBLE_EQ(g.GetDoubleCell(2, 0), 0.25);
    g.SetItemText(2, 0, "abc");
    EXPECT_EQ(g.GetDoubleCell(2, 0), 0.0);  // text that does not scan
    EXPECT_EQ(g.GetItemText(2, 0), "abc");

    SCOPED_TRACE("a factor of 0 counts as 1");
    g.SetNumberCellFormat(2, 0, "%lf", "%lg", 0.0);
    g.SetDoubleCell(2, 0, 2.5);
    EXPECT_EQ(g.GetItemText(2, 0), "2.5");
    EXPECT_DOUBLE_EQ(g.GetDoubleCell(2, 0), 2.5);

    SCOPED_TRACE("kind 8 changes nothing; kind 0 deletes the record");
    EXPECT_EQ(g.SetCellType(1, 0, K::KIND_HEADER), K::KIND_INT);
    EXPECT_EQ(g.SetCellType(3, 0, K::KIND_HEADER), K::KIND_TEXT);
    EXPECT_EQ(g.SetCellType(1, 0, K::KIND_TEXT), K::KIND_TEXT);
    EXPECT_EQ(g.GetCellRecord(1, 0), nullptr);
    EXPECT_EQ(g.GetTextCell(1, 0), "42");
    EXPECT_EQ(g.SetCellType(99, 0, K::KIND_INT), K::KIND_TEXT);  // outside: no record

    SCOPED_TRACE("combo: two equal texts give the later index");
    g.SetCellType(3, 1, K::KIND_COMBO_INDEX);
    g.SetComboCellChoices(3, 1, {"A", "B", "A"});
    EXPECT_EQ(g.SetComboCellIndex(3, 1, 2), -1);
    EXPECT_EQ(g.GetComboCellText(3, 1), "A");
    EXPECT_EQ(g.GetComboCellIndex(3, 1), 2);
    EXPECT_EQ(g.SetComboCellIndex(3, 1, 7), 2);  // out of range: unchanged
    EXPECT_EQ(g.GetComboCellText(3, 1), "A");
    g.SetComboCellIndex(3, 1, -1);
    EXPECT_EQ(g.GetComboCellText(3, 1), "");
    ASSERT_NE(dynamic_cast<CGridCellCombo*>(g.GetCell(3, 1)), nullptr);
    EXPECT_EQ(dynamic_cast<CGridCellCombo*>(g.GetCell(3, 1))->GetStyle(), CGridCellCombo::CBS_DROPDOWNLIST);

    SCOPED_TRACE("check and button looks");
    g.SetCellType(4, 0, K::KIND_CHECK);
    EXPECT_EQ(g.GetItemBackColor(4, 0), K::kReadOnlyBack);
    EXPECT_EQ(g.SetCheckCell(4, 0, 1), 0);
    EXPECT_EQ(g.GetCheckCell(4, 0), 1);
    g.SetCellType(4, 1, K::KIND_BUTTON);
    EXPECT_EQ(g.GetItemFormat(4, 1), 37u);
    EXPECT_TRUE(g.GetItemState(4, 1) & GIS_READONLY);
}

TEST(TypedGrid, RowCountKeepsRecordsInStepAndInitsNewRows) {
    Typed f(4, 2);
    f.grid.initRows.clear();
    f.grid.SetCellType(3, 1, K::KIND_INT);
    f.grid.SetRowCount(3);
    EXPECT_EQ(f.grid.GetCellRecord(3, 1), nullptr);
    f.grid.SetRowCount(6);
    EXPECT_EQ(f.grid.initRows, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(f.grid.GetCellKind(3, 1), K::KIND_TEXT);
}

TEST(TypedGrid, CellsBeyond65535RowsKeepTheirOwnKinds) {
    GridFixtureT<TypedGrid> f(1, 1, 0, 0, 200, 100);
    f.grid.Setup(65537, 1, 0, 0);
    f.grid.SetCellType(65536, 0, K::KIND_DOUBLE);
    f.grid.SetCellType(0, 0, K::KIND_INT);
    EXPECT_EQ(f.grid.GetCellKind(65536, 0), K::KIND_DOUBLE);
    EXPECT_EQ(f.grid.GetCellKind(0, 0), K::KIND_INT);
}

TEST(TypedGrid, FitColumnsToWidth) {
    struct Case {
        const char* name;
        std::vector<int> rel;
        std::vector<bool> visible;
        std::vector<int> expected;  // of a 400 px client width
    };
    const Case cases[] = {
        {"relative widths all 0 give equal shares", {0, 0, 0, 0}, {true, true, true, true}, {100, 100, 100, 100}},
        {"1:3", {100, 300}, {true, true}, {100, 300}},
        {"a hidden column gets 0", {100, 100, 100}, {true, false, true}, {200, 0, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridFixtureT<TypedGrid> f(1, 1, 0, 0, 400, 200);
        f.grid.Setup(3, int(c.rel.size()), 1, 0);
        for (size_t i = 0; i < c.rel.size(); ++i) {
            f.grid.SetColumnRelWidth(int(i), c.rel[i]);
            f.grid.SetColumnVisible(int(i), c.visible[i], false);
        }
        f.grid.FitColumnsToWidth();
        ASSERT_EQ(f.grid.GetGridClientRect().Width(), 400);
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(f.grid.GetColumnWidth(int(i)), c.expected[i]) << i;
    }
}

TEST(TypedGrid, EnabledReadOnlyAndHighlightedLooks) {
    Typed f;
    auto& g = f.grid;
    g.SetCellType(1, 1, K::KIND_INT);
    g.EnableCell(1, 1, false);
    EXPECT_EQ(g.GetItemBackColor(1, 1), K::kReadOnlyBack);
    EXPECT_EQ(g.GetItemTextColor(1, 1), K::kDisabledText);
    EXPECT_FALSE(g.IsCellEnabled(1, 1));
    g.SetIntCellOrBlank(1, 1, 5, true);
    EXPECT_EQ(g.GetItemText(1, 1), "");
    g.EnableCell(1, 1, true);
    EXPECT_TRUE(g.IsCellEnabled(1, 1));

    g.SetCellType(2, 2, K::KIND_CHECK);
    g.SetCellReadOnly(2, 2, true);
    EXPECT_FALSE(g.IsCellEnabled(2, 2));
    EXPECT_TRUE(dynamic_cast<CGridCellCheck*>(g.GetCell(2, 2))->IsDisabled());

    g.SetCellReadOnly(2, 0, true);
    g.HighlightRow(2);
    EXPECT_EQ(g.GetItemBackColor(2, 1), K::kHighlightBack);
    EXPECT_EQ(g.GetItemBackColor(2, 0), K::kHighlightReadOnlyBack);
    g.HighlightRow(3);
    EXPECT_EQ(g.GetItemBackColor(2, 1), K::kWhite);
    EXPECT_EQ(g.GetItemBackColor(2, 0), K::kReadOnlyBack);
    EXPECT_EQ(g.GetItemBackColor(2, 2), K::kReadOnlyBack);

    g.SetCellAlignment(1, 0, 2);
    EXPECT_EQ(g.GetItemFormat(1, 0), DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    g.SetCellAlignment(1, 0, 5);  // ignored
    EXPECT_EQ(g.GetItemFormat(1, 0) & DT_RIGHT, DT_RIGHT);
}

TEST(TypedGrid, TabLeavesForTheNextFocusableControlAndComesBackAtTheEnd) {
    gridtest::ParentWindow parent(500, 200);
    auto* before = new QLineEdit("x", parent.Widget());
    before->setGeometry(0, 0, 60, 20);
    TypedGrid grid;
    ASSERT_TRUE(grid.Create({70, 0, 370, 150}, &parent, 100));
    auto* disabled = new QPushButton("off", parent.Widget());
    disabled->setEnabled(false);
    auto* after = new QLineEdit(parent.Widget());  // empty: must still be reached
    after->setGeometry(380, 0, 60, 20);
    grid.Setup(3, 2, 1, 0);
    parent.Widget()->show();
    parent.Widget()->activateWindow();
    QApplication::setActiveWindow(parent.Widget());
    wl::guitest::ProcessEventsFor(20);

    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    wl::guitest::ProcessEventsFor(10);
    EXPECT_EQ(QApplication::focusWidget(), grid.Widget());
    EXPECT_EQ(grid.GetFocusCell(), CGridCellId(1, 0));

    grid.SetFocusCell(2, 1);  // the last editable cell
    QTest::keyClick(grid.Widget(), Qt::Key_Tab);
    wl::guitest::ProcessEventsFor(10);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_FALSE(grid.GetFocusCell().IsValid());

    QTest::keyClick(after, Qt::Key_Backtab);
    wl::guitest::ProcessEventsFor(10);
    EXPECT_EQ(QApplication::focusWidget(), grid.Widget());
    EXPECT_EQ(grid.GetFocusCell(), CGridCellId(2, 1));

    SCOPED_TRACE("Tab inside the grid stays in it");
    grid.SetFocusCell(1, 0);
    EXPECT_FALSE(grid.TabOutOfGrid(1, 0, false));
}

TEST(TypedGrid, VariablesMenuOfAFormulaCell) {
    struct Case {
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {{"L*2+", "L*2+L"}, {"(", "(L"}, {"2*a", "L"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        wl::guitest::ScriptedUi ui;
        Typed f;
        CVariableTable table;
        table.Define("L", "Länge", "m", 6.0);
        f.grid.SetCellType(1, 1, K::KIND_FORMULA);
        f.grid.AddContextMenuItem(CGridCellRange(1, 1, 1, 1), "Löschen", 500);
        CFormulaValue v;
        v.SetVariableTable(&table);
        v.SetFromText(c.typed);
        f.grid.SetFormulaCell(1, 1, v);
        ui.menuAnswers.push_back(501);  // the first variable after the item 500
        const QPoint p = f.Centre(1, 1);
        f.grid.OnRButtonUp(0, {p.x(), p.y()});
        ASSERT_EQ(ui.menus.size(), 1u);
        const auto& items = ui.menus[0].items;
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0].text, "Löschen");
        EXPECT_EQ(items[1].id, 0);  // the separator before the variables
        EXPECT_TRUE(items[1].text.empty());
        EXPECT_EQ(items[2].id, 501);
        f.grid.EndEditing();
        EXPECT_EQ(f.grid.GetFormulaCell(1, 1).GetText(), c.expected);
        ASSERT_FALSE(f.grid.changed.empty());
        EXPECT_EQ(f.grid.changed.front(), std::make_tuple(1, 1, int(K::KIND_FORMULA)));
    }
}

// A formula cell takes a formula over the table's variables and shows its
// value; a text it cannot calculate is refused with a message naming it,
// and the cell and its record keep what they held.
TEST(TypedGrid, FormulaCellTakesVariablesAndRefusesUndefinedNames) {
    Typed f;
    auto& g = f.grid;
    CVariableTable table;
    table.Define("L", "Spannweite", "m", 7.0);
    g.SetCellType(1, 1, K::KIND_FORMULA);
    g.SetNumberCellFormat(1, 1, "%lf", "%.2lf m", 1.0);
    CFormulaValue start(6.0);
    start.SetVariableTable(&table);
    g.SetFormulaCell(1, 1, start);
    EXPECT_EQ(g.GetItemText(1, 1), "6.00 m");

    winsys::ScopedRecordingSink sink;
    g.OnEndEditCell(1, 1, "L");
    EXPECT_EQ(g.GetItemText(1, 1), "7.00 m");
    EXPECT_EQ(g.GetFormulaCell(1, 1).GetFormula(), "L");
    EXPECT_DOUBLE_EQ(g.GetFormulaCell(1, 1).GetValue(), 7.0);
    ASSERT_EQ(g.changed.size(), 1u);
    EXPECT_TRUE(sink.messages.empty());

    struct Case {
        const char* typed;
        const char* named;
    } cases[] = {{"Lx", "'Lx' nicht definiert"}, {"2*b+L", "'b' nicht definiert"}, {"L/0", "Division"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        sink.Clear();
        g.changed.clear();
        g.OnEndEditCell(1, 1, c.typed);
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_NE(sink.messages[0].text.find(c.typed), std::string::npos) << sink.messages[0].text;
        EXPECT_NE(sink.messages[0].text.find(c.named), std::string::npos) << sink.messages[0].text;
        EXPECT_EQ(sink.messages[0].icon, winsys::Icon::Error);
        EXPECT_EQ(g.GetItemText(1, 1), "7.00 m");
        EXPECT_EQ(g.GetFormulaCell(1, 1).GetFormula(), "L");
        EXPECT_TRUE(g.changed.empty());
    }
    // The variable changes: the cell's formula follows it.
    table.Define("L", "Spannweite", "m", 7.5);
    EXPECT_DOUBLE_EQ(g.GetFormulaCell(1, 1).GetValue(), 7.5);
}

TEST(Screenshot, TypedGridWithEveryKind) {
    class StripGrid : public TypedGrid {
    public:
        StripGrid() {
            SetGroupHeaderStrip(true);
            SetRowHighlighting(true);
        }
    };
    GridFixtureT<StripGrid> f(1, 1, 0, 0, 520, 260);
    auto& g = f.grid;
    g.Setup(6, 5, 1, 0);
    const char* heads[] = {"Art", "Wert", "Einheit", "Auswahl", "Aktion"};
    for (int c = 0; c < 5; ++c) {
        g.SetCenteredText(0, c, heads[c]);
        g.SetColumnRelWidth(c, 100);
    }
    g.SetColumnGroupTitle(0, "Eingabe");
    g.SetColumnGroupTitle(3, "Steuerung");
    for (int r = 1; r < 6; ++r) g.SetItemText(r, 0, "Zeile " + std::to_string(r));
    g.SetCellReadOnly(1, 0, true);
    g.SetCellType(1, 1, K::KIND_INT);
    g.SetIntCell(1, 1, 42);
    g.SetCellType(2, 1, K::KIND_DOUBLE);
    g.SetNumberCellFormat(2, 1, "%lf", "%.2lf", 100.0);
    g.SetDoubleCell(2, 1, 0.0125);
    g.SetCellType(3, 1, K::KIND_FORMULA);
    g.SetFormulaCell(3, 1, CFormulaValue(3.5));
    g.SetCellType(1, 2, K::KIND_RICH);
    g.SetItemText(1, 2, "cm\\super 2\\super0 ");
    g.SetCellType(1, 3, K::KIND_CHECK);
    g.SetCheckCell(1, 3, 1);
    g.SetCellType(2, 3, K::KIND_RADIO);
    g.SetCellType(3, 3, K::KIND_COMBO_INDEX);
    g.SetComboCellChoices(3, 3, {"gelenkig", "eingespannt"});
    g.SetComboCellIndex(3, 3, 1);
    g.SetCellType(4, 3, K::KIND_COMBO_TEXT);
    g.SetComboCellTextRaw(4, 3, "frei");
    g.SetCellType(1, 4, K::KIND_BUTTON);
    g.SetButtonCellText(1, 4, "Mehr...");
    g.SetCellReadOnly(5, 1, true);
    g.FitColumnsToWidth();
    g.SelectCell(4, 1);
    EXPECT_EQ(g.GetHighlightedRow(), 4);
    wl::guitest::ProcessEventsFor(20);

    QImage img = wl::guitest::GrabToPng(f.parent, "grid_typed_every_kind");
    ASSERT_NE(g.GetHeaderStrip(), nullptr);
    const QRect strip = wl::guitest::RectIn(g.GetHeaderStrip()->Widget(), f.parent.Widget());
    const QRect grid = wl::guitest::RectIn(g.Widget(), f.parent.Widget());
    EXPECT_GT(strip.height(), 5);
    EXPECT_LT(strip.bottom(), grid.top());
    EXPECT_GT(wl::guitest::CountInk(img, strip, img.pixel(strip.center())), 10);  // the titles

    auto cellIn = [&](int r, int c) {
        wl::Rect rc;
        g.GetCellRect(r, c, rc);
        return QRect(grid.left() + rc.left + 2, grid.top() + rc.top + 2, rc.Width() - 4, rc.Height() - 4);
    };
    // The highlighted row is light blue, a read-only cell grey.
    const QRgb highlight = ToQColor(K::kHighlightBack).rgb();
    const QRgb grey = ToQColor(K::kReadOnlyBack).rgb();
    const QRect hl = cellIn(4, 2);
    EXPECT_GT(wl::guitest::CountPixels(img, hl, [&](QRgb p) { return wl::guitest::Near(p, highlight, 4); }),
              hl.width() * hl.height() / 2);
    const QRect ro = cellIn(5, 1);
    EXPECT_GT(wl::guitest::CountPixels(img, ro, [&](QRgb p) { return wl::guitest::Near(p, grey, 4); }),
              ro.width() * ro.height() / 2);
    // The superscript 2 of the rich cell stands above the base line of "cm".
    const QRect rich = cellIn(1, 2);
    EXPECT_GT(wl::guitest::CountInk(img, rich, qRgb(255, 255, 255)), 20);

    // The strip hides and shows with the grid.
    g.ShowWindow(wl::SW_HIDE);
    EXPECT_FALSE(g.GetHeaderStrip()->Widget()->isVisible());
    g.ShowWindow(wl::SW_SHOW);
    EXPECT_TRUE(g.GetHeaderStrip()->Widget()->isVisible());
}

// Heads wider than their columns wrap at their spaces, after a hyphen and
// before a bracket, each line within its column, and the title row grows
// to the lines; a column narrower than the longest word of its head gets
// that width from the others; columns wide enough show every head on one
// line again in a row of its first height. No column lies beyond the
// client width.
TEST(TypedGrid, HeadsWrapAndColumnsFitTheirWords) {
    Typed f(3, 5, 1);
    auto& g = f.grid;
    const char* heads[] = {"Bezeichnung der Stelle", "Rechnen?", "Blech-Nr", "Kerbfall(Naht)", "Nahtdicken"};
    const int rel[] = {80, 5, 5, 5, 5};
    for (int c = 0; c < 5; ++c) {
        g.SetColumnRelWidth(c, rel[c]);
        g.SetCenteredText(0, c, heads[c]);
    }
    const int oneLine = g.GetRowHeight(0);
    const QFontMetrics metrics(g.GetCell(0, 1)->GetFontObject());
    g.FitColumnsToWidth();
    int total = 0;
    for (int c = 0; c < 5; ++c) total += g.GetColumnWidth(c);
    EXPECT_EQ(total, g.GetGridClientRect().Width());
    struct Case {
        int col;
        const char* shown;  // the head as its lines show it
    } cases[] = {{1, "Rechnen?"}, {2, "Blech-\nNr"}, {3, "Kerbfall\n(Naht)"}, {4, "Nahtdicken"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(heads[c.col]);
        EXPECT_EQ(g.GetItemText(0, c.col), c.shown);
        // Each line, and so the longest word, lies within the column.
        for (const QString& line : QString::fromUtf8(c.shown).split('\n'))
            EXPECT_LE(metrics.horizontalAdvance(line), g.GetColumnWidth(c.col)) << line.toStdString();
    }
    EXPECT_GE(g.GetRowHeight(0), 2 * metrics.height());
    // A head set anew is wrapped anew; the widened grid shows them whole.
    g.SetCenteredText(0, 2, "Blech-Nr.");
    g.FitHeadRows();
    EXPECT_EQ(g.GetItemText(0, 2), "Blech-\nNr.");
    g.MoveWindow(0, 0, 1400, 200);
    for (int c = 0; c < 5; ++c) g.SetColumnRelWidth(c, 20);
    g.FitColumnsToWidth();
    EXPECT_EQ(g.GetItemText(0, 2), "Blech-Nr.");
    EXPECT_EQ(g.GetItemText(0, 3), "Kerbfall(Naht)");
    EXPECT_EQ(g.GetRowHeight(0), oneLine);
    EXPECT_EQ(g.GetItemFormat(0, 3), K::kCentred);
}

namespace {

// Remembers the cells at which a value was entered over a refused mark.
class RefusedGrid : public TypedGrid {
public:
    std::vector<std::pair<int, int>> entered;
    // The changes reported for a cell (Enter moves on and opens the next
    // cell's editor, whose end is a change of that cell).
    size_t ChangesOf(int row, int col) const {
        return size_t(std::count_if(changed.begin(), changed.end(), [&](const auto& c) {
            return std::get<0>(c) == row && std::get<1>(c) == col;
        }));
    }
    void OnRefusedCellEntered(int row, int col) override { entered.emplace_back(row, col); }
};

}  // namespace

// A cell whose value the document's reading refused is drawn marked (red
// ground, red frame) with the document's text (none for a missing value)
// and says why in its tool tip; the cell's own value stays the reader's.
// An edit that enters nothing (Enter on the empty editor, Escape, the
// refused text itself) leaves cell, value and mark; a typed value (mouse
// on the cell, keys, Enter) takes the mark away and is reported.
TEST(TypedGrid, RefusedCellIsMarkedUntilAValueIsEntered) {
    GridFixtureT<RefusedGrid> f(1, 1, 0, 0, 420, 200);
    auto& g = f.grid;
    g.Setup(4, 3, 1, 0);
    g.SetSingleClickEdit(true);
    for (int r = 1; r <= 2; ++r) {
        g.SetCellType(r, 1, K::KIND_FORMULA);
        g.SetNumberCellFormat(r, 1, "%lf", "%.2lf", 1.0);
        g.SetFormulaCell(r, 1, CFormulaValue(0.0));  // the reader's stand-in
    }
    g.FitColumnsToWidth();
    const std::string missing = "Last 2, val0 - fehlt; ohne diesen Wert wird nicht gerechnet";
    const std::string refused = "Kran 1, Achse 1, Qr,max: '-1' - ist kleiner als 0";
    g.MarkRefusedCell(1, 1, missing, "");
    g.MarkRefusedCell(2, 1, refused, "-1");
    EXPECT_TRUE(g.IsRefusedCell(1, 1));
    EXPECT_EQ(g.RefusedReason(1, 1), missing);
    EXPECT_EQ(g.GetCellToolTip(2, 1), refused);
    EXPECT_EQ(g.GetCellToolTip(1, 2), "");
    EXPECT_EQ(g.GetItemText(1, 1), "0.00");  // the value stays the reader's
    wl::guitest::ProcessEventsFor(20);

    const QImage img = wl::guitest::GrabToPng(f.parent, "grid_refused_cells");
    const QRect grid = wl::guitest::RectIn(g.Widget(), f.parent.Widget());
    auto cellIn = [&](int r, int c, int inset) {
        wl::Rect rc;
        g.GetCellRect(r, c, rc);
        return QRect(grid.left() + rc.left + inset, grid.top() + rc.top + inset, rc.Width() - 2 * inset,
                     rc.Height() - 2 * inset);
    };
    const QRgb back = ToQColor(K::kRefusedBack).rgb(), frame = ToQColor(K::kRefusedFrame).rgb();
    auto count = [&](const QRect& r, QRgb colour) {
        return wl::guitest::CountPixels(img, r, [&](QRgb p) { return wl::guitest::Near(p, colour, 8); });
    };
    const QRect empty = cellIn(1, 1, 3), held = cellIn(2, 1, 3);
    // The missing value's cell: all red ground, no "0.00" drawn.
    EXPECT_EQ(count(empty, back), empty.width() * empty.height());
    // The refused one: its red text "-1" on the red ground.
    EXPECT_GT(count(held, back), held.width() * held.height() / 2);
    EXPECT_GT(wl::guitest::CountPixels(img, held,
                                       [](QRgb p) { return qRed(p) > 150 && qGreen(p) < 120 && qBlue(p) < 120; }),
              5);
    // The frame: red on the cell's border; the unmarked cell beside is white.
    EXPECT_GT(count(cellIn(1, 1, 1), frame), 2 * empty.width());
    EXPECT_EQ(count(cellIn(1, 2, 2), back), 0);

    // The tool tip over the marked cell names why.
    {
        const QPoint at = f.Centre(1, 1);
        QHelpEvent help(QEvent::ToolTip, at, f.client()->mapToGlobal(at));
        QApplication::sendEvent(f.client(), &help);
        EXPECT_EQ(QToolTip::text().toStdString(), missing);
        QToolTip::hideText();
    }

    // Mouse on the missing value's cell: the editor starts empty (never the
    // stand-in's 0). Enter with nothing typed enters nothing.
    QTest::mouseClick(f.client(), Qt::LeftButton, {}, f.Centre(1, 1));
    ASSERT_TRUE(g.IsItemEditing(1, 1));
    QLineEdit* e = nullptr;
    for (QLineEdit* l : f.client()->findChildren<QLineEdit*>())
        if (l->isVisible()) e = l;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text(), QString());
    QTest::keyClick(e, Qt::Key_Return);
    g.EndEditing();
    gridtest::ProcessEvents();
    EXPECT_TRUE(g.IsRefusedCell(1, 1));
    EXPECT_EQ(g.GetItemText(1, 1), "0.00");
    EXPECT_EQ(g.ChangesOf(1, 1), 0u);
    EXPECT_TRUE(g.entered.empty());
    // The refused text typed again enters nothing either.
    g.OnEndEditCell(2, 1, "-1");
    EXPECT_TRUE(g.IsRefusedCell(2, 1));
    EXPECT_EQ(g.ChangesOf(2, 1), 0u);

    // A value typed: the mark goes, the value is the cell's.
    QTest::mouseClick(f.client(), Qt::LeftButton, {}, f.Centre(1, 1));
    ASSERT_TRUE(g.IsItemEditing(1, 1));
    e = nullptr;
    for (QLineEdit* l : f.client()->findChildren<QLineEdit*>())
        if (l->isVisible()) e = l;
    ASSERT_NE(e, nullptr);
    QTest::keyClicks(e, "0");  // an entered 0 is a value, not the stand-in
    QTest::keyClick(e, Qt::Key_Return);
    g.EndEditing();
    gridtest::ProcessEvents();
    EXPECT_FALSE(g.IsRefusedCell(1, 1));
    EXPECT_EQ(g.RefusedReason(1, 1), "");
    ASSERT_EQ(g.entered.size(), 1u);
    EXPECT_EQ(g.entered[0], std::make_pair(1, 1));
    EXPECT_EQ(g.ChangesOf(1, 1), 1u);
    EXPECT_DOUBLE_EQ(g.GetFormulaCell(1, 1).GetValue(), 0.0);
    EXPECT_EQ(g.GetItemText(1, 1), "0.00");
    EXPECT_TRUE(g.IsRefusedCell(2, 1));
    g.ClearRefusedMarks();
    EXPECT_FALSE(g.IsRefusedCell(2, 1));
}

// A text pasted with Ctrl+V (or Shift+Insert) is an entry as a typed one is:
// into a marked cell it takes the mark away and is reported, into a value
// cell it becomes the value behind the cell (as typed, the record is told of
// the change). Delete on a marked cell enters nothing: the mark stays. A
// check box takes no pasted text. Before, a pasted text only changed what
// the cell showed: the value behind it, and so what the page saved, stayed.
TEST(TypedGrid, PastedTextIsAnEntryAsATypedOne) {
    GridFixtureT<RefusedGrid> f(1, 1, 0, 0, 420, 200);
    auto& g = f.grid;
    g.Setup(4, 3, 1, 0);
    g.SetSingleClickEdit(false);
    for (int r = 1; r <= 2; ++r) {
        g.SetCellType(r, 1, K::KIND_FORMULA);
        g.SetNumberCellFormat(r, 1, "%lf", "%.2lf", 1.0);
        g.SetFormulaCell(r, 1, CFormulaValue(r == 1 ? 0.0 : 6.0));
    }
    g.SetCellType(3, 1, K::KIND_CHECK);
    g.FitColumnsToWidth();
    g.MarkRefusedCell(1, 1, "Last 2, val0 - fehlt", "");
    wl::guitest::ProcessEventsFor(20);
    // The text pasted on the focused cell, the next row reached with the
    // arrow key.
    auto pasteAt = [&](int row, const char* text, QKeyCombination keys) {
        QApplication::clipboard()->setText(text);
        if (row > 1) QTest::keyClick(f.client(), Qt::Key_Down);
        gridtest::ProcessEvents();
        ASSERT_EQ(g.GetFocusCell().row, row);
        ASSERT_FALSE(g.IsItemEditing(row, 1));
        QTest::keyClick(f.client(), keys.key(), keys.keyboardModifiers());
        gridtest::ProcessEvents();
    };
    // Delete on the marked cell: nothing entered.
    QTest::mouseClick(f.client(), Qt::LeftButton, {}, f.Centre(1, 1));
    gridtest::ProcessEvents();
    QTest::keyClick(f.client(), Qt::Key_Delete);
    gridtest::ProcessEvents();
    EXPECT_TRUE(g.IsRefusedCell(1, 1));
    EXPECT_TRUE(g.entered.empty());
    EXPECT_EQ(g.ChangesOf(1, 1), 0u);

    pasteAt(1, "4", Qt::ControlModifier | Qt::Key_V);
    EXPECT_FALSE(g.IsRefusedCell(1, 1));
    ASSERT_EQ(g.entered.size(), 1u);
    EXPECT_EQ(g.entered[0], std::make_pair(1, 1));
    EXPECT_EQ(g.ChangesOf(1, 1), 1u);
    EXPECT_DOUBLE_EQ(g.GetFormulaCell(1, 1).GetValue(), 4.0);
    EXPECT_EQ(g.GetItemText(1, 1), "4.00");

    pasteAt(2, "6.5", Qt::ShiftModifier | Qt::Key_Insert);
    EXPECT_EQ(g.ChangesOf(2, 1), 1u);
    EXPECT_DOUBLE_EQ(g.GetFormulaCell(2, 1).GetValue(), 6.5);
    EXPECT_EQ(g.GetItemText(2, 1), "6.50");

    const std::string box = g.GetItemText(3, 1);
    pasteAt(3, "1", Qt::ControlModifier | Qt::Key_V);
    EXPECT_EQ(g.GetItemText(3, 1), box);
    EXPECT_EQ(g.ChangesOf(3, 1), 0u);
}
