/*
 * Shows a vector of load records in a grid. Row 0 holds the column titles, rows 1..n each show one
 * load, and row n+1 is an empty entry row where a typed non-zero or non-empty value creates a new
 * load. WriteRow copies a load into its cells and opens or blanks cells by the type's mask.
 * ExchangeData(true) copies only the focus cell back into its load, while ExchangeData(false)
 * rewrites every row. Cell and menu events run under EditGuard so that column widths hold still
 * while a row is edited, and FitColumnsToTexts shares the grid's width among the columns by their
 * measured texts.
 */
#include "dialogs/LoadGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "dialogs/SimpleImportDlg.h"
#include "input/LoadGridTables.h"
#include "platform/lingo/lingo.h"
#include "platform/winsys/winsys.h"

namespace {

// Column indices of the grid. Column 0 shows the row number, and the six value columns run from
// kFirstValue to kColumns - 1 (11..16).
constexpr int kAction = 1, kCases = 2, kText = 3, kType = 4, kNode = 5, kOffset = 6, kLength = 7, kEy = 8, kEz = 9,
              kDirection = 10, kFirstValue = 11;

// A function-local static, made on first use. While it is empty, RunLoadValueImport shows its own
// dialog.
LoadValueImportRunner& Runner() {
    static LoadValueImportRunner runner;
    return runner;
}

std::string NodeText(const std::string& format, int number, double x) {
    // The page's format takes the node number and its x; any other shape
    // falls back to the usual one.
    const bool usable = format.find("%d") != std::string::npos && format.find("lf") != std::string::npos &&
                        format.find("%d") < format.find("lf") &&
                        std::count(format.begin(), format.end(), '%') == 2;
    char buffer[256];
    // The check needs %d before lf and exactly two percent signs, so a format with a literal %% or
    // a third conversion is rejected. Example: number 3 and x 1.5 with the fallback give "3
    // (x=1.50 m)". snprintf cuts the text at 255 characters.
    std::snprintf(buffer, sizeof buffer, usable ? format.c_str() : "%d (x=%.2lf m)", number, x);
    return buffer;
}

// Maps a column to the formula member it edits: dx, length, eY, eZ or one of the six m_val
// entries. Every other column gives nullptr, which callers use to tell formula columns from the
// rest.
CFormulaValue* FieldOf(CLoadDef& load, int col) {
    switch (col) {
    case kOffset: return &load.m_offset;
    case kLength: return &load.m_length;
    case kEy: return &load.m_ey;
    case kEz: return &load.m_ez;
    // Example: column 13 gives m_val[2]. Column 17 or beyond gives nullptr.
    default: return col >= kFirstValue && col < kFirstValue + 6 ? &load.m_val[col - kFirstValue] : nullptr;
    }
}

// A value set to 0, still bound to the variable table it had.
void ZeroKeepingTable(CFormulaValue& v) {
    // The table is read before the assignment so that it can be set again on the new value.
    CVariableTable* table = v.GetVariableTable();
    v = CFormulaValue(0.0);
    if (table) v.SetVariableTable(table);
}

}  // namespace

// While the user edits a row the columns keep their widths: a longer text
// chosen in one cell would otherwise widen its column and move the others
// under the next click.
struct CLoadGrid::EditGuard {
    // Nested guards share one depth counter. Only the outermost guard records the widths.
    explicit EditGuard(CLoadGrid& g) : grid(g) {
        if (grid.m_nEditDepth++ == 0)
            for (int c = 0; c < grid.GetColumnCount(); ++c) widths.push_back(grid.GetColumnWidth(c));
    }
    ~EditGuard() {
        // Only the outermost guard restores widths, and only while the column count still matches
        // the recorded widths.
        if (--grid.m_nEditDepth != 0 || int(widths.size()) != grid.GetColumnCount()) return;
        // The rows the edit added were laid out by the grid's own fit.
        bool moved = false;
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            if (grid.GetColumnWidth(c) != widths[size_t(c)]) {
                grid.SetColumnWidth(c, widths[size_t(c)]);
                moved = true;
            }
        // When no width changed, the guard skips the relayout and repaint.
        if (!moved) return;
        grid.FitHeadRows();
        grid.UpdateScrollBars();
        grid.Refresh();
    }
    CLoadGrid& grid;
    std::vector<int> widths;
};

// Passing an empty function brings back the built-in dialog.
void SetLoadValueImportRunner(LoadValueImportRunner runner) { Runner() = std::move(runner); }

std::optional<LoadValueImport> RunLoadValueImport(wl::Window* owner, const std::string& ownFile) {
    // With a runner set, ownFile is not passed on; the runner alone makes the answer.
    if (Runner()) return Runner()(owner);
    // The choice of one value exported by a position of the project.
    CDlgSimpleImportVal dlg;
    dlg.SetOwnFile(ownFile);
    if (dlg.DoModal() != wl::IDOK) return std::nullopt;
    // The generated variable name becomes the cell text and stays inside the kept import.
    return LoadValueImport{dlg.m_result.m_strVarName, dlg.m_result};
}

CLoadGrid::CLoadGrid() { SetRowHighlighting(true); }
CLoadGrid::~CLoadGrid() = default;

// Lists types in ascending order. A type's position in this vector is its combo index in the type
// column, and WriteRow and ExchangeData both translate through it.
std::vector<int> CLoadGrid::EnabledTypes() const {
    std::vector<int> types;
    for (int t = 0; t < LOAD_TYPE_COUNT; ++t)
        if (m_bTypeEnabled[t]) types.push_back(t);
    return types;
}

// Lists directions in ascending order. All three start enabled; a direction's position here is its
// combo index in the direction column.
std::vector<int> CLoadGrid::EnabledDirections() const {
    std::vector<int> dirs;
    for (int d = 0; d < 3; ++d)
        if (m_bDirectionEnabled[d]) dirs.push_back(d);
    return dirs;
}

// Every type starts disabled, so the type column offers nothing until types are enabled.
// Out-of-range indices are ignored.
void CLoadGrid::EnableLoadType(int type, bool enable) {
    if (type >= 0 && type < LOAD_TYPE_COUNT) m_bTypeEnabled[type] = enable;
}

void CLoadGrid::EnableDirection(int direction, bool enable) {
    if (direction >= 0 && direction < 3) m_bDirectionEnabled[direction] = enable;
}

// The menu is rebuilt because the take-over items exist only while a list is set; nullptr removes
// them.
void CLoadGrid::SetImportValues(std::vector<CImportValue>* list) {
    m_pImportValues = list;
    BuildContextMenu();
}

void CLoadGrid::InitGrid() {
    Setup(2, kColumns, 1, 1);
    // Relative widths for the grid's fit to its width, which FitColumnsToTexts starts from. The
    // action column is narrow when it shows numbers.
    const int widths[kColumns] = {0, m_bActionsAsNumbers ? 5 : 15, 10, 15, 15, 15, 10, 10, 10, 10, 15, 10, 10, 10, 10, 10, 10};
    for (int c = 0; c < kColumns; ++c) SetColumnRelWidth(c, widths[c]);
    // The value titles start empty; UpdateHeader fills them and the length title for a load type.
    const char* titles[kColumns] = {"", "Einwirkung", "Lastfälle", "Lasttext", "Typ", "Knoten", "dx", "Länge",
                                    "eY ab S", "eZ ab S",
                                    "Richtung", "", "", "", "", "", ""};
    for (int c = 0; c < kColumns; ++c) SetCenteredText(0, c, titles[c]);
    // With no loads yet, index 0 falls back to the heads of a uniform load without direction.
    UpdateHeader(0);
    FitColumnsToTexts();
}

// An index outside the loads gives the heads of a uniform load shown by components (direction -1).
void CLoadGrid::UpdateHeader(int loadIndex) {
    int type = LOAD_UNIFORM, direction = -1;
    bool withDirection = false;
    if (loadIndex >= 0 && loadIndex < LoadCount()) {
        const CLoadDef& l = m_Loads[size_t(loadIndex)];
        type = l.m_iLoadType;
        withDirection = ShowsDirection(l);
        direction = l.m_iDirection;
    }
    const loadgrid::Header h = loadgrid::Headers(type, withDirection, direction);
    SetCenteredText(0, kLength, h.length);
    for (int i = 0; i < 6; ++i) SetCenteredText(0, kFirstValue + i, h.values[size_t(i)]);
    FitHeadRows();
    Refresh();
}

// A new row gets its cells, then the columns refit unless a row is being edited.
void CLoadGrid::InitRow(int row) {
    InitRowCells(row);
    RefitColumns();
}

void CLoadGrid::RefitColumns() {
    // Inside an EditGuard the fit is skipped, so the widths stay as the guard recorded them.
    if (m_nEditDepth == 0) FitColumnsToTexts();
}

void CLoadGrid::UpdateHeaderOfFocusRow() {
    int row = -1, col = -1;
    // A focus row 1..n maps to load row-1. The header, the entry row or no focus leave the heads
    // as they are.
    if (GetFocusRowCol(row, col) && row >= 1 && row <= LoadCount()) UpdateHeader(row - 1);
}

void CLoadGrid::FitColumnsToTexts() {
    // The grid's own fit runs first; its widths add up to the total that is then shared out. The
    // row count includes the header, so a single row is enough to measure the titles.
    FitColumnsToWidth();
    const int cols = GetColumnCount(), rows = GetRowCount();
    if (cols != kColumns || rows < 1) return;
    // What each shown column needs for its title and its texts (a choice
    // also for its button); the value columns are served first.
    constexpr int kComboButton = 18;
    std::vector<int> need(size_t(cols), 0), title(size_t(cols), 0);
    std::vector<bool> shown(size_t(cols), false), value(size_t(cols), false);
    int total = 0, last = -1;
    for (int c = 0; c < cols; ++c) {
        total += GetColumnWidth(c);
        if (!IsColumnVisible(c) || GetColumnWidth(c) <= 0) continue;
        shown[size_t(c)] = true;
        last = c;
        // Value columns are dx through eZ and the six values.
        value[size_t(c)] = (c >= kOffset && c <= kEz) || c >= kFirstValue;
        for (int r = 0; r < rows; ++r) {
            CGridCellBase* cell = GetCell(r, c);
            if (!cell) continue;
            int w = cell->GetTextExtent(GetItemText(r, c), nullptr).cx;
            const int kind = GetCellKind(r, c);
            // Header cells get no allowance. Combo cells in data rows add 18 for the drop button.
            if (r > 0 && (kind == KIND_COMBO_INDEX || kind == KIND_COMBO_TEXT)) w += kComboButton;
            need[size_t(c)] = std::max(need[size_t(c)], w);
            if (r == 0) title[size_t(c)] = w;
        }
    }
    // With nothing shown or no width, the grid's own fit stays.
    if (last < 0 || total <= 0) return;
    long long sumNeed = 0, valueNeed = 0, textNeed = 0, textTitles = 0;
    for (int c = 0; c < cols; ++c) {
        if (!shown[size_t(c)]) continue;
        sumNeed += need[size_t(c)];
        if (value[size_t(c)]) {
            valueNeed += need[size_t(c)];
        } else {
            textNeed += need[size_t(c)];
            textTitles += title[size_t(c)];
        }
    }
    if (sumNeed <= 0) return;
    std::vector<int> width(size_t(cols), 0);
    // rest is the width left once every value column has its full need; it may be negative.
    const long long rest = total - valueNeed;
    for (int c = 0; c < cols; ++c) {
        if (!shown[size_t(c)]) continue;
        const double n = need[size_t(c)];
        double w = 0;
        // Example: with total 1000 and sumNeed 900, a column needing 90 gets 90 + 100*90/900 =
        // 100.
        if (sumNeed <= total) {
            // Room for everything: the spare width shared by need.
            w = n + double(total - sumNeed) * n / double(sumNeed);
        } else if (rest >= textTitles) {
            // The values in full; the other columns share the rest, each
            // keeping its title.
            const double t = title[size_t(c)];
            // Example: total 700, rest 100, textTitles 80, textNeed 300. A text column with title
            // 20 and need 60 gets 20 + 20*40/220 ≈ 23.6, floored to 23.
            w = value[size_t(c)] ? n
                                 : t + (textNeed > textTitles ? double(rest - textTitles) * (n - t) /
                                                                    double(textNeed - textTitles)
                                                              : 0.0);
        } else {
            // Example: with total 500 and sumNeed 900, every column is scaled by 5/9.
            w = n * double(total) / double(sumNeed);
        }
        // A head is never broken inside a word: its longest word fits.
        width[size_t(c)] = std::max(int(std::floor(w)), HeadWordWidth(c));
    }
    // Flooring and the head-word minimum can leave the sum below or above total.
    int used = 0;
    for (int w : width) used += w;
    // The last column takes what is left (a grid too narrow for every head
    // scrolls sideways instead).
    if (total > used) width[size_t(last)] += total - used;
    for (int c = 0; c < cols; ++c) SetColumnWidth(c, width[size_t(c)]);
    // Heads are refit for the new widths, and the scroll bars cover a sum wider than the grid.
    FitHeadRows();
    UpdateScrollBars();
}

// Sets each cell's kind and choices in one row. OnCellSelected calls it again, so the choices
// follow the current action names, enabled types, node texts and directions.
void CLoadGrid::InitRowCells(int row) {
    if (m_bActionsAsNumbers) {
        SetCellType(row, kAction, KIND_INT);
    } else {
        SetCellType(row, kAction, KIND_COMBO_INDEX);
        SetComboCellChoices(row, kAction, m_ActionNames);
    }
    SetCellType(row, kCases, KIND_TEXT);
    SetCellType(row, kText, KIND_TEXT);
    SetCellType(row, kType, KIND_COMBO_INDEX);
    std::vector<std::string> types;
    for (int t : EnabledTypes()) types.push_back(GetLoadTypeName(t));
    SetComboCellChoices(row, kType, types);
    SetCellType(row, kNode, KIND_COMBO_INDEX);
    SetComboCellChoices(row, kNode, m_NodeTexts);
    // Display formats for dx, length, eY and eZ, in that order, indexed by the column minus
    // kOffset.
    const char* formats[] = {"%.2lf m", "%.2lf m", "%.1lf cm", "%.1lf cm"};
    for (int c = kOffset; c <= kEz; ++c) {
        SetCellType(row, c, KIND_FORMULA);
        SetNumberCellFormat(row, c, "%lf", formats[c - kOffset], 1.0);
    }
    SetCellType(row, kDirection, KIND_COMBO_INDEX);
    std::vector<std::string> dirs;
    for (int d : EnabledDirections()) dirs.push_back(GetLoadDirectionName(d));
    SetComboCellChoices(row, kDirection, dirs);
    // The value cells get a generic format here; WriteRow replaces it with the type's format.
    for (int c = kFirstValue; c < kColumns; ++c) {
        SetCellType(row, c, KIND_FORMULA);
        SetNumberCellFormat(row, c, "%lf", "%lg", 1.0);
    }
    OnRowCellsMade(row);
}

void CLoadGrid::WriteRow(int row) {
    if (row < 1 || row >= GetRowCount()) return;
    // The entry row is blanked: no combo choice, and zero formulas bound to the formula table so
    // typed formulas can use the position's variables. All its cells stay editable except the load
    // cases when those are not editable.
    if (row == LoadCount() + 1) {
        for (int c = 0; c < kColumns; ++c) {
            const int kind = GetCellKind(row, c);
            if (kind == KIND_COMBO_INDEX || kind == KIND_COMBO_TEXT) SetComboCellIndex(row, c, -1);
            if (kind == KIND_FORMULA) {
                CFormulaValue empty(0.0);
                if (m_pFormulaTable) empty.SetVariableTable(m_pFormulaTable);
                SetFormulaCell(row, c, empty);
            }
            SetItemText(row, c, {});
            SetCellReadOnly(row, c, false);
        }
        SetCellReadOnly(row, kCases, !m_bEditableLoadCases);
        return;
    }
    const CLoadDef& l = m_Loads[size_t(row - 1)];
    SetItemText(row, 0, std::to_string(row));
    if (m_bActionsAsNumbers)
        SetIntCell(row, kAction, l.m_iLoadCase);
    else
        SetComboCellIndex(row, kAction, l.m_iLoadCase - 1);
    SetTextCell(row, kCases, l.m_LCGen.m_strText);
    SetTextCell(row, kText, l.m_strDesc);
    const std::vector<int> types = EnabledTypes();
    int typeIndex = -1;
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i] == l.m_iLoadType) typeIndex = int(i);
    SetComboCellIndex(row, kType, typeIndex);
    // The node index is stored as the combo index itself.
    SetComboCellIndex(row, kNode, l.m_iNode);
    for (int c = kOffset; c <= kEz; ++c) SetFormulaCell(row, c, *FieldOf(const_cast<CLoadDef&>(l), c));
    int dirIndex = -1;
    // The direction index stays -1 for a load shown by components.
    const bool withDirection = ShowsDirection(l);
    if (withDirection) {
        const std::vector<int> dirs = EnabledDirections();
        for (size_t i = 0; i < dirs.size(); ++i)
            if (dirs[i] == l.m_iDirection) dirIndex = int(i);
    }
    SetComboCellIndex(row, kDirection, dirIndex);
    // Value formats come from the table for the type and direction. Missing entries fall back to
    // %.2lf, and a derived grid may replace each one through GetValueFormat.
    const std::vector<std::string> formats = loadgrid::ValueFormats(l.m_iLoadType, withDirection);
    for (int i = 0; i < 6; ++i) {
        const std::string table = i < int(formats.size()) ? formats[size_t(i)] : std::string("%.2lf");
        SetNumberCellFormat(row, kFirstValue + i, "%lf", GetValueFormat(l.m_iLoadType, i, table), 1.0);
        SetFormulaCell(row, kFirstValue + i, l.m_val[i]);
    }
    // The mask holds one character per column. '1' opens a cell; any other character makes it
    // read-only and blanks its text.
    const std::string mask = loadgrid::CellMask(l.m_iLoadType, withDirection);
    for (int c = 1; c < kColumns; ++c) {
        const bool open = mask[size_t(c)] == '1';
        SetCellReadOnly(row, c, !open);
        if (!open) SetItemText(row, c, {});
    }
    // The load-case and lock rules come after the mask, so the mask cannot reopen those cells.
    if (!m_bEditableLoadCases) SetCellReadOnly(row, kCases, true);
    if (IsRowLocked(row))
        for (int c = 1; c < kColumns; ++c) SetCellReadOnly(row, c, true);
}

namespace {

// The document's attribute of a load shown by each column.
constexpr std::pair<int, const char*> kKeyColumns[] = {
    {kAction, "lc"},  {kCases, "LCGen"}, {kText, "desc"}, {kType, "ltype"},          {kNode, "node"},
    {kOffset, "offset"}, {kLength, "length"}, {kEy, "ey"}, {kEz, "ez"},           {kDirection, "direction"},
    {kFirstValue, "val0"}, {kFirstValue + 1, "val1"}, {kFirstValue + 2, "val2"}, {kFirstValue + 3, "val3"},
    {kFirstValue + 4, "val4"}, {kFirstValue + 5, "val5"}};

}  // namespace

// A linear search; an unknown key gives -1.
int CLoadGrid::ColumnOfKey(const std::string& key) {
    for (const auto& [col, name] : kKeyColumns)
        if (key == name) return col;
    return -1;
}

// An unknown column, column 0 included, gives an empty string.
std::string CLoadGrid::KeyOfColumn(int col) {
    for (const auto& [c, name] : kKeyColumns)
        if (c == col) return name;
    return {};
}

// Shrinking drops loads from the end, and growing calls InitNewRecord only on the added loads. The
// row count is the loads plus the header and the entry row.
void CLoadGrid::SetLoadCount(int n) {
    if (n < 0) return;
    const int old = LoadCount();
    m_Loads.resize(size_t(n));
    for (int i = old; i < n; ++i) InitNewRecord(m_Loads[size_t(i)]);
    SetRowCount(n + 2);
    BuildContextMenu();
}

void CLoadGrid::SetActionNames(const std::vector<std::string>& names) {
    // The names are stored even in number mode, for rows that InitRowCells builds later.
    m_ActionNames = names;
    if (m_bActionsAsNumbers) return;
    for (int row = 1; row < GetRowCount(); ++row) SetComboCellChoices(row, kAction, names);
}

void CLoadGrid::SetNodeChoices(const std::string& format, const std::vector<double>& positions) {
    m_NodeFormat = format;
    m_NodePositions = positions;
    m_NodeTexts.clear();
    // Node numbers count from 1 while the stored index counts from 0. Example: positions {0, 2.5}
    // give "1 (x=0.00 m)" and "2 (x=2.50 m)" with the fallback format.
    for (size_t i = 0; i < positions.size(); ++i) m_NodeTexts.push_back(NodeText(format, int(i) + 1, positions[i]));
    for (int row = 1; row < GetRowCount(); ++row) SetComboCellChoices(row, kNode, m_NodeTexts);
}

void CLoadGrid::BuildContextMenu() {
    ClearContextMenuItems();
    const int n = LoadCount();
    // Its destructor runs on every return, the early one at zero loads included, so the derived
    // grid's items always follow the grid's own.
    struct OwnItems {
        CLoadGrid& grid;
        int n;
        ~OwnItems() { grid.AddOwnMenuItems(n); }
    } ownItems{*this, n};
    if (n == 0) return;
    const int lastCol = std::max(0, GetColumnCount() - 1);
    // Items apply by cell range, rows 1..n across all columns, so the entry row has no delete or
    // copy.
    AddContextMenuItem(CGridCellRange(1, 0, n, lastCol), "Last löschen", CMD_DELETE);
    AddContextMenuItem(CGridCellRange(1, 0, n, lastCol), "Last kopieren", CMD_COPY);
    if (m_pImportValues) {
        // The take-over is offered only on dx..eZ and on the value columns, each group after a
        // separator item with command 0.
        AddContextMenuItem(CGridCellRange(1, kOffset, n, kEz), "Separator1", 0);
        AddContextMenuItem(CGridCellRange(1, kOffset, n, kEz), "Lastübernahme", CMD_TAKE_OVER);
        AddContextMenuItem(CGridCellRange(1, kFirstValue, n, lastCol), "Separator2", 0);
        AddContextMenuItem(CGridCellRange(1, kFirstValue, n, lastCol), "Lastübernahme", CMD_TAKE_OVER);
    }
}

bool CLoadGrid::ExchangeData(bool save) {
    if (!save) {
        // The rows are resized first so that the entry row exists before WriteRow blanks it.
        SetRowCount(LoadCount() + 2);
        for (int row = 1; row <= LoadCount() + 1; ++row) WriteRow(row);
        BuildContextMenu();
        RefitColumns();
        UpdateHeaderOfFocusRow();
        Refresh();
        return true;
    }
    int row = -1, col = -1;
    // Only a focus on a data column of an unlocked load row is saved; otherwise only the menu is
    // rebuilt.
    if (GetFocusRowCol(row, col) && row >= 1 && row <= LoadCount() && col >= 1 && col < kColumns &&
        !IsRowLocked(row)) {
        CLoadDef& l = m_Loads[size_t(row - 1)];
        bool changed = false;
        // setInt marks a change only when the value differs, so choosing the same entry again does
        // not call OnAfterChange.
        auto setInt = [&changed](int& field, int value) {
            changed |= field != value;
            field = value;
        };
        switch (col) {
        case kAction:
            // An empty action choice (-1) gives action 0.
            setInt(l.m_iLoadCase, m_bActionsAsNumbers ? GetIntCell(row, col) : GetComboCellIndex(row, col) + 1);
            break;
        case kCases: {
            const std::string text = GetItemText(row, col);
            changed = text != l.m_LCGen.m_strText;
            l.m_LCGen.m_strText = text;
            // Parse runs on every save of this column, even for unchanged text.
            l.m_LCGen.Parse();
            break;
        }
        case kText: {
            const std::string text = GetItemText(row, col);
            changed = text != l.m_strDesc;
            l.m_strDesc = text;
            break;
        }
        case kType: {
            const int index = GetComboCellIndex(row, col);
            const std::vector<int> types = EnabledTypes();
            // An invalid index, or the type the load already has, changes nothing.
            if (index >= 0 && index < int(types.size()) && types[size_t(index)] != l.m_iLoadType) {
                // A value keeps its place only where the new type reads it
                // in the same unit: a point load's kN never becomes a
                // uniform load's kN/m.
                const bool withDirection = ShowsDirection(l);
                const std::vector<std::string> before = loadgrid::ValueFormats(l.m_iLoadType, withDirection);
                l.m_iLoadType = types[size_t(index)];
                const std::vector<std::string> after = loadgrid::ValueFormats(l.m_iLoadType, withDirection);
                for (size_t i = 0; i < std::size(l.m_val); ++i)
                    if (i >= before.size() || i >= after.size() || before[i] != after[i]) ZeroKeepingTable(l.m_val[i]);
                // A self-weight load gets the grid's self-weight default as its first value, which
                // keeps its table.
                if (l.m_iLoadType == LOAD_SELF_WEIGHT) {
                    CVariableTable* table = l.m_val[0].GetVariableTable();
                    l.m_val[0] = CFormulaValue(m_dSelfWeight);
                    if (table) l.m_val[0].SetVariableTable(table);
                }
                changed = true;
            }
            break;
        }
        case kNode: setInt(l.m_iNode, GetComboCellIndex(row, col)); break;
        case kDirection: {
            const int index = GetComboCellIndex(row, col);
            const std::vector<int> dirs = EnabledDirections();
            if (index < 0 || index >= int(dirs.size())) {
                // An empty direction choice switches the load to components and leaves
                // m_iDirection as it was.
                setInt(l.m_bHasDirection, 0);
            } else {
                setInt(l.m_bHasDirection, 1);
                setInt(l.m_iDirection, dirs[size_t(index)]);
            }
            break;
        }
        default:
            if (CFormulaValue* field = FieldOf(l, col)) {
                const CFormulaValue value = GetFormulaCell(row, col);
                // A change needs a value difference of at least 0.0001 or any text difference, so
                // tiny numeric noise under equal text is not a change.
                if (std::fabs(value.GetValue() - field->GetValue()) >= 0.0001 || value.GetText() != field->GetText()) {
                    CVariableTable* table = field->GetVariableTable();
                    *field = value;
                    // The old table is put back when the cell's value came without one.
                    if (table && !field->GetVariableTable()) field->SetVariableTable(table);
                    changed = true;
                }
            }
            break;
        }
        if (changed) OnAfterChange();
        SetFocusCell(row, col);
    }
    // The menu is rebuilt on every save, even when no cell was saved.
    BuildContextMenu();
    return true;
}

void CLoadGrid::SaveRow(int row, int col) {
    // The action before the save is kept only for an action column of a load row (0 otherwise), so
    // a change can go to OnLoadActionChanged.
    const bool load = row >= 1 && row <= LoadCount() && col == kAction;
    const int before = load ? m_Loads[size_t(row - 1)].m_iLoadCase : 0;
    ExchangeData(true);
    if (!load || row > LoadCount()) return;
    CLoadDef& l = m_Loads[size_t(row - 1)];
    if (l.m_iLoadCase == before) return;
    OnLoadActionChanged(l, before);
    ExchangeData(true);  // the new load cases into the data as well
}

void CLoadGrid::OnComboCellSelChanged(int row, int col, int /*index*/) {
    // The combo choice is saved at once; rewriting the row lets its mask, formats and heads follow
    // a new type or direction.
    const EditGuard editing(*this);
    SaveRow(row, col);
    if (row >= 1 && row <= LoadCount()) WriteRow(row);
    UpdateHeaderOfFocusRow();
    Refresh();
}

void CLoadGrid::OnCellSelected(int row, int col) {
    if (row >= 1 && row <= LoadCount()) {
        // The cells are rebuilt before they are written, so their choices are current; then the
        // heads follow the selected load.
        InitRowCells(row);
        WriteRow(row);
        UpdateHeader(row - 1);
    }
    CExtGridCtrl::OnCellSelected(row, col);
}

void CLoadGrid::OnCellValueChanged(int row, int col, int kind) {
    const EditGuard editing(*this);
    const int n = LoadCount();
    // In the entry row a value counts as typed when a combo has a choice, an int or formula is
    // non-zero, or the load cases or text are non-empty. Anything else falls through to SaveRow,
    // whose save ignores row n+1.
    if (row == n + 1 && col >= 1 && col < kColumns) {
        bool add = false;
        int chosen = -1;
        const std::string typed = GetItemText(row, col);
        if (kind == KIND_COMBO_INDEX || kind == KIND_COMBO_TEXT) {
            chosen = GetComboCellIndex(row, col);
            add = chosen != -1;
        } else if (kind == KIND_INT) {
            add = GetIntCell(row, col) != 0;
        } else if (kind == KIND_FORMULA) {
            add = GetFormulaCell(row, col).GetValue() != 0.0;
        } else {
            add = (col == kCases || col == kText) && !typed.empty();
        }
        if (add) {
            // The formula, combo choice and text are read before SetLoadCount and WriteRow, which
            // overwrite the cell with the new load's defaults.
            const CFormulaValue formula = kind == KIND_FORMULA ? GetFormulaCell(row, col) : CFormulaValue(0.0);
            // The former entry row becomes the new load's row, and a fresh entry row appears below
            // it.
            SetLoadCount(n + 1);
            WriteRow(row);
            // The typed value back into its cell, then into the new load.
            if (kind == KIND_COMBO_INDEX || kind == KIND_COMBO_TEXT)
                SetComboCellIndex(row, col, chosen);
            else if (kind == KIND_FORMULA)
                SetFormulaCell(row, col, formula);
            else
                SetItemText(row, col, typed);
            SetFocusCell(row, col);
            // The restored cell is saved into the new load, the derived hook completes the load,
            // and WriteRow shows the result.
            ExchangeData(true);
            if (row >= 1 && row <= LoadCount()) InitTypedNewLoad(m_Loads[size_t(row - 1)], col);
            WriteRow(row);
            OnAfterChange();
            UpdateHeaderOfFocusRow();
            return;
        }
    }
    SaveRow(row, col);
    // After an action change the row is rewritten, since its load cases may have followed the
    // action.
    if (col == kAction && row >= 1 && row <= LoadCount()) WriteRow(row);
    UpdateHeaderOfFocusRow();
}

void CLoadGrid::OnContextMenuCommand(int row, int col, int id) {
    const EditGuard editing(*this);
    const int n = LoadCount();
    // Locked rows and rows outside the loads do nothing.
    if (row < 1 || row > n || IsRowLocked(row)) return;
    // Focus goes to the text column, so the take-over's ExchangeData(true) saves that column and
    // not the target cell it then overwrites.
    SetFocusCell(row, kText);
    switch (id) {
    case CMD_DELETE:
        // After the erase every row is rewritten and the grid loses one row.
        m_Loads.erase(m_Loads.begin() + (row - 1));
        ExchangeData(false);
        OnAfterChange();
        break;
    case CMD_COPY: {
        const CLoadDef copy = m_Loads[size_t(row - 1)];
        // The copy goes directly below the original.
        m_Loads.insert(m_Loads.begin() + row, copy);
        ExchangeData(false);
        OnAfterChange();
        break;
    }
    case CMD_TAKE_OVER: {
        // Only formula columns take a value.
        if (!m_pImportValues || !FieldOf(m_Loads[size_t(row - 1)], col)) return;
        std::optional<LoadValueImport> answer = RunLoadValueImport(this, OwnPositionFile());
        if (!answer) return;
        // A value of another source path under the same name would define
        // one variable for both: the name is qualified by the folders, or
        // the value is not taken.
        const std::string generated = answer->import.m_strVarName;
        const std::string unique = UniqueGeneratedImportName(answer->import, *m_pImportValues);
        // An empty unique name for a non-empty generated name refuses the value, with a warning
        // that names the source path and the generated name.
        if (unique.empty() && !generated.empty()) {
            const char* format = "Der Wert '%s' wird nicht übernommen: sein Name '%s' ist schon vergeben.";
            winsys::MessageBox(lingo::FormatTranslated(format,
                                                       lingo::Translate("VKT Eingabe", "velor_i_common",
                                                                        "DlgImportVal", format),
                                                       answer->import.m_strSourcePath, generated),
                               "", winsys::Buttons::Ok, winsys::Icon::Warning);
            return;
        }
        answer->import.m_strVarName = unique;
        // The cell text is renamed only when it was exactly the generated name; any other text
        // from a runner stays as given.
        if (answer->variableText == generated) answer->variableText = unique;
        ExchangeData(true);
        m_pImportValues->push_back(answer->import);
        // The cell's formula is the starting point, and its text is set to the variable text
        // before it goes into the load field.
        CFormulaValue value = GetFormulaCell(row, col);
        value.SetFromText(answer->variableText.c_str());
        *FieldOf(m_Loads[size_t(row - 1)], col) = value;
        WriteRow(row);
        SetFocusCell(row, col);
        OnAfterChange();
        break;
    }
    default: break;
    }
}
