/*
 * Keeps a typed record (kind, scan and print formats, factor, formula) for each non-text cell of a
 * CGridCtrl in m_KindMap under CellKey(row, col), and converts between those types and the cell's
 * item text in the typed getters and setters. Editing runs through OnEditCell, which prepares the
 * editor text, and OnEndEditCell, which reformats numbers, evaluates formulas and resolves the
 * cells marked in m_refused; those marks are painted over the grid after each draw. Setup must run
 * before the layout code: it sets m_bSetup, without which FitColumnsToWidth does nothing, and may
 * create the group-title strip that PlaceStrip later keeps above the grid. Column widths come from
 * relative widths and the longest word of each head, and FitHeadRows wraps heads that are too
 * wide. Tab and focus handlers move the focus cell in and out of the grid along the dialog's focus
 * chain.
 */
#include "grid/ExtGridCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QWidget>

#include "formula/ExpressionParser.h"
#include "formula/UnseenVariables.h"
#include "formula/VariableTable.h"
#include "platform/winsys/winsys.h"
#include "graphics/PopupMenuBuilder.h"

namespace {

// Why a formula typed into a cell cannot be calculated: the messages of its
// evaluation (a name no variable defines, a syntax error, a division by
// zero), joined; empty when it can be, or when it is a plain number.
// A name that unseen defines is said to be one of the module's variables,
// which this cell does not see.
std::string WhyNotCalculable(const CFormulaValue& value, const CVariableTable* unseen) {
    // A plain value, or a value without a variable table, has nothing to evaluate and so yields an
    // empty reason.
    CVariableTable* table = value.GetVariableTable();
    if (value.IsPlain() || !table) return {};
    double result = 0;
    // Evaluate reports success by a nonzero return and writes into result; the messages read below
    // come from this evaluation.
    const bool evaluated = table->Evaluate(value.GetFormula(), result) != 0;
    std::string why;
    // Messages with the overwritten code are left out of the reason; every other message text is
    // joined into it.
    for (const CFormulaMessage& m : table->GetMessages()) {
        if (m.m_nCode == kFormulaOverwritten) continue;
        std::string text = m.m_strText;
        // For an undefined name, the name is read between the leading quote and the next quote,
        // e.g. "'abc' ..." gives abc; without a second quote, the rest of the text is taken.
        if (m.m_nCode == kFormulaUndefined && unseen && text.size() > 1 && text[0] == '\'') {
            const std::string name = text.substr(1, text.find('\'', 1) - 1);
            // Only a name that the unseen table defines itself gets the longer German sentence,
            // which carries that variable's description.
            if (const CVariableEntry* e = unseen->FindOwn(name))
                text = "'" + name + "' (" + e->m_strDescription +
                       ") ist eine Variable des Moduls; die Variablendefinitionen sehen sie nicht";
        }
        // Several messages are joined with "; " in the order the table lists them.
        if (!why.empty()) why += "; ";
        why += text;
    }
    // A failed or non-finite evaluation with no message of its own still gets a non-empty reason
    // ("kein Zahlenwert", no numeric value), so callers can test for emptiness alone.
    if (why.empty() && (!evaluated || !std::isfinite(result))) why = "kein Zahlenwert";
    // The message is set into a sentence that ends with its own full stop.
    while (!why.empty() && why.back() == '.') why.pop_back();
    return why;
}

// DrawText-style flags added to every alignment set by SetCellAlignment: one vertically centred
// line, no prefix processing, and an ellipsis when the text is too long.
constexpr unsigned kAlignFlags = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;

// The conversion character of a one-number format ("%ld", "%.2lf"), 0 when
// the format holds none or more than one.
char Conversion(const std::string& format) {
    // Holds the single conversion found so far; finding a second one returns 0.
    char conv = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        // "%%" is a literal percent sign: both characters are skipped and count as no conversion,
        // so "%d%%" gives 'd'.
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        // A second conversion, as in "%d %d", makes the format unusable for one number.
        if (conv) return 0;
        size_t j = i + 1;
        while (j < format.size() && std::string("-+ #0123456789.lhLqjzt").find(format[j]) != std::string::npos) ++j;
        // A format that ends right after '%' and its modifiers has no conversion character.
        if (j >= format.size()) return 0;
        conv = format[j];
        // Only integer and floating conversions are accepted; "%s" or "%x" give 0, so PrintNumber
        // falls back to its own formats.
        if (std::string("diufFeEgG").find(conv) == std::string::npos) return 0;
        i = j;
    }
    return conv;
}

// Integer conversions decide whether PrintNumber and ScanNumber work with a whole number.
bool IsIntegerConversion(char c) { return c == 'd' || c == 'i' || c == 'u'; }

}  // namespace

// ---- construction ----------------------------------------------------------------------------

CExtGridCtrl::CExtGridCtrl() {
    SetTabHook(true);
    SetSingleClickEdit(true);
}

CExtGridCtrl::~CExtGridCtrl() = default;

// ---- records ------------------------------------------------------------------------------------

CExtGridCtrl::CellRecord* CExtGridCtrl::Record(int row, int col) {
    // Cells without a record are plain text cells; nullptr tells callers exactly that.
    auto it = m_KindMap.find(CellKey(row, col));
    return it == m_KindMap.end() ? nullptr : it->second.get();
}

const CExtGridCtrl::CellRecord* CExtGridCtrl::Record(int row, int col) const {
    auto it = m_KindMap.find(CellKey(row, col));
    return it == m_KindMap.end() ? nullptr : it->second.get();
}

const CExtGridCtrl::CellRecord* CExtGridCtrl::GetCellRecord(int row, int col) const { return Record(row, col); }

// Returns the record only when its kind is one of those listed, so each typed getter and setter
// falls back to its default result on a cell of another kind.
CExtGridCtrl::CellRecord* CExtGridCtrl::RecordOfKind(int row, int col, std::initializer_list<int> kinds) {
    CellRecord* r = Record(row, col);
    if (!r) return nullptr;
    for (int k : kinds)
        if (r->kind == k) return r;
    return nullptr;
}

int CExtGridCtrl::GetCellKind(int row, int col) const {
    const CellRecord* r = Record(row, col);
    // No record means a text cell, since SetCellType erases the record of a cell made KIND_TEXT.
    return r ? r->kind : KIND_TEXT;
}

// Formats one number through a user-given format, checked by Conversion first so that snprintf
// gets an argument that matches the format's conversion.
std::string CExtGridCtrl::PrintNumber(const std::string& format, double value, bool integer) {
    const char conv = Conversion(format);
    char buffer[512];
    // Without one usable conversion the number is printed as a rounded long ("%ld") for integers,
    // else with "%lg"; e.g. 2.6 gives "3" or "2.6".
    if (conv == 0) {
        if (integer) std::snprintf(buffer, sizeof buffer, "%ld", long(std::lround(value)));
        else std::snprintf(buffer, sizeof buffer, "%lg", value);
        return buffer;
    }
    if (IsIntegerConversion(conv)) {
        // The argument follows the format's length: long with "l", else int.
        const long n = long(std::llround(std::clamp(value, -2147483648.0, 2147483647.0)));
        // An 'l' anywhere in the format selects the long argument, e.g. "%5ld" with 3.6 prints "
        // 4"; otherwise an int is passed, as "%d" expects.
        if (format.find('l') != std::string::npos)
            std::snprintf(buffer, sizeof buffer, format.c_str(), n);
        else
            std::snprintf(buffer, sizeof buffer, format.c_str(), int(n));
    } else {
        // Floating conversions get the double itself; snprintf cuts the result to the 512-byte
        // buffer.
        std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    }
    return buffer;
}

bool CExtGridCtrl::ScanNumber(const CellRecord& r, std::string text, double& value) {
    // The text is a copy, so turning commas into dots lets "1,5" read as 1.5 without touching the
    // caller's string.
    std::replace(text.begin(), text.end(), ',', '.');
    // An empty scan format reads as "%lf"; only the conversion character of the format matters,
    // never the rest of it.
    const char conv = Conversion(r.scanFormat.empty() ? std::string("%lf") : r.scanFormat);
    if (IsIntegerConversion(conv)) {
        long n = 0;
        // Integer cells read with "%ld", so "2.7" gives 2 and "12abc" gives 12; a text with no
        // leading number fails and value is left unchanged.
        if (std::sscanf(text.c_str(), "%ld", &n) != 1) return false;
        value = double(n);
        return true;
    }
    double d = 0;
    if (std::sscanf(text.c_str(), "%lf", &d) != 1) return false;
    value = d;
    return true;
}

// Turns a cell into one kind, switching its cell class as needed and creating or erasing its
// record; returns the kind the cell ends up with, which is KIND_TEXT for an invalid cell.
int CExtGridCtrl::SetCellType(int row, int col, int kind) {
    if (!IsValidCell(row, col)) return KIND_TEXT;
    CGridCellBase* cell = GetCell(row, col);
    const CGridRuntimeClass* cls = cell ? cell->GetRuntimeClass() : nullptr;
    // Creates the record on first use and stores row and col in it, which Setup and SetRowCount
    // use to prune records; an existing record keeps its formats and only its kind changes.
    auto makeRecord = [&]() -> CellRecord& {
        auto& slot = m_KindMap[CellKey(row, col)];
        if (!slot) {
            slot = std::make_unique<CellRecord>();
            slot->row = row;
            slot->col = col;
        }
        slot->kind = kind;
        return *slot;
    };
    // Switches the cell class only when it differs and reports whether it did, so one-time styling
    // below is applied only on a real change.
    auto changeClass = [&](const CGridRuntimeClass* to) {
        if (cls == to) return false;
        SetCellClass(row, col, to);
        // The cell is fetched again so later steps, such as the combo style, work on the cell of
        // the new class.
        cell = GetCell(row, col);
        return true;
    };
    switch (kind) {
    case KIND_TEXT:
    case KIND_INT:
    case KIND_DOUBLE:
    case KIND_FORMULA: {
        changeClass(GRID_RUNTIME_CLASS(CGridCell));
        if (kind == KIND_TEXT) {
            // Text cells keep no record; erasing it also drops any formats and formula stored for
            // the cell.
            m_KindMap.erase(CellKey(row, col));
            break;
        }
        CellRecord& r = makeRecord();
        // An integer cell always gets "%ld" for both formats, replacing any format set before this
        // call.
        if (kind == KIND_INT) r.scanFormat = r.printFormat = "%ld";
        // The formula object is created once and kept if the cell is made a formula cell again.
        if (kind == KIND_FORMULA && !r.formula) r.formula = std::make_unique<CFormulaValue>();
        if (kind == KIND_DOUBLE || kind == KIND_FORMULA) {
            // Defaults are filled only into empty formats, so formats already in the record stay.
            if (r.printFormat.empty()) r.printFormat = "%lg";
            if (r.scanFormat.empty()) r.scanFormat = "%lf";
        }
        break;
    }
    case KIND_CHECK:
    case KIND_RADIO:
        // Check and radio cells become read-only with the read-only background only when their
        // class changes, so a later call does not undo styling changed since.
        if (changeClass(kind == KIND_CHECK ? GRID_RUNTIME_CLASS(CGridCellCheck) : GRID_RUNTIME_CLASS(CVKTGridCellRadio))) {
            SetItemState(row, col, GIS_READONLY);
            SetItemBackColor(row, col, kReadOnlyBack);
        }
        makeRecord();
        break;
    case KIND_COMBO_TEXT:
    case KIND_COMBO_INDEX:
        changeClass(GRID_RUNTIME_CLASS(CGridCellCombo));
        // The text kind gets an editable drop-down, the index kind a list-only one.
        if (auto* combo = dynamic_cast<CGridCellCombo*>(cell))
            combo->SetStyle(kind == KIND_COMBO_TEXT ? CGridCellCombo::CBS_DROPDOWN : CGridCellCombo::CBS_DROPDOWNLIST);
        makeRecord();
        break;
    case KIND_BUTTON:
        // A new button cell is read-only as text, centred and drawn on the default background.
        if (changeClass(GRID_RUNTIME_CLASS(CGridCellButton))) {
            SetItemState(row, col, GIS_READONLY);
            SetItemFormat(row, col, kCentred);
            SetItemBackColor(row, col, CLR_DEFAULT);
        }
        makeRecord();
        break;
    case KIND_RICH:
        changeClass(GRID_RUNTIME_CLASS(CVKTGridCellRich));
        makeRecord();
        break;
    // An unknown kind changes nothing, and the cell's current kind is returned.
    default: break;
    }
    return GetCellKind(row, col);
}

// ---- typed values ----------------------------------------------------------------------------------

std::string CExtGridCtrl::SetTextCell(int row, int col, const std::string& text) {
    // Works on any cell, whatever its kind, and returns the text it replaced.
    const std::string old = GetItemText(row, col);
    SetItemText(row, col, text);
    return old;
}

std::string CExtGridCtrl::GetTextCell(int row, int col) {
    // Ending the edit first commits text still in an open editor, so the value read is what the
    // user typed.
    EndEditing();
    // A cell with a record is not a text cell and reads as empty.
    if (Record(row, col)) return {};
    return GetItemText(row, col);
}

int CExtGridCtrl::SetIntCell(int row, int col, int n) {
    CellRecord* r = RecordOfKind(row, col, {KIND_INT});
    if (!r) return 0;
    // The old value is read through GetIntCell, which also ends any open edit before the text is
    // replaced.
    const int old = GetIntCell(row, col);
    SetItemText(row, col, PrintNumber(r->printFormat, double(n), true));
    return old;
}

int CExtGridCtrl::GetIntCell(int row, int col) {
    EndEditing();
    CellRecord* r = RecordOfKind(row, col, {KIND_INT});
    double value = 0;
    if (!r || !ScanNumber(*r, GetItemText(row, col), value)) return 0;
    // The scanned long can exceed int; clamping keeps the result in int range.
    return int(std::clamp(value, -2147483648.0, 2147483647.0));
}

double CExtGridCtrl::SetDoubleCell(int row, int col, double x) {
    CellRecord* r = RecordOfKind(row, col, {KIND_DOUBLE});
    if (!r) return 0.0;
    const double old = GetDoubleCell(row, col);
    // The text holds x multiplied by Factor(*r); e.g. when Factor gives 100, 0.25 is shown as "25"
    // with "%lg", and GetDoubleCell divides it back.
    SetItemText(row, col, PrintNumber(r->printFormat, x * Factor(*r), false));
    return old;
}

double CExtGridCtrl::GetDoubleCell(int row, int col) {
    EndEditing();
    CellRecord* r = RecordOfKind(row, col, {KIND_DOUBLE});
    double value = 0;
    if (!r || !ScanNumber(*r, GetItemText(row, col), value)) return 0.0;
    // Reverses the scaling that SetDoubleCell applied.
    return value / Factor(*r);
}

CFormulaValue CExtGridCtrl::SetFormulaCell(int row, int col, const CFormulaValue& value) {
    CellRecord* r = RecordOfKind(row, col, {KIND_FORMULA});
    if (!r) return CFormulaValue(0.0);
    // The previous formula is copied out before being overwritten; a formula cell without a
    // formula object reports 0.
    CFormulaValue old = r->formula ? *r->formula : CFormulaValue(0.0);
    // An existing formula object is assigned into rather than replaced, so the record keeps the
    // same object.
    if (r->formula)
        *r->formula = value;
    else
        r->formula = std::make_unique<CFormulaValue>(value);
    // The cell's text, colour and underline are refreshed from the new formula.
    ShowFormula(row, col, *r);
    return old;
}

void CExtGridCtrl::ShowFormula(int row, int col, CellRecord& r) {
    // A formula that gives no value (a value taken over whose source is
    // gone, a name no longer defined) shows itself in red: its 0 is no
    // value, and the formula stays for when its names are there again.
    const bool unavailable =
        !r.formula->IsPlain() && !WhyNotCalculable(*r.formula, UnseenVariablesOf(r.formula->GetVariableTable())).empty();
    // A formula that cannot be calculated shows its own text; a calculable one shows its value
    // through the cell's print format.
    SetItemText(row, col,
                unavailable ? r.formula->GetFormula() : PrintNumber(r.printFormat, r.formula->GetValue(), false));
    SetItemTextColor(row, col, unavailable ? kUnavailableText : CLR_DEFAULT);
    // Starts from the cell's current font so only the underline changes; a cell that is gone
    // yields a default font.
    QFont font = GetCell(row, col) ? GetCell(row, col)->GetFontObject() : QFont();
    // Underlining marks a cell whose value comes from a formula rather than a plain number.
    font.setUnderline(!r.formula->IsPlain());
    SetItemFont(row, col, &font);
}

CFormulaValue CExtGridCtrl::GetFormulaCell(int row, int col) {
    EndEditing();
    CellRecord* r = RecordOfKind(row, col, {KIND_FORMULA});
    if (!r) return CFormulaValue(0.0);
    // The stored formula is returned as a copy, so callers cannot change the record through it.
    if (r->formula) return *r->formula;
    double value = 0;
    // Without a formula object the text is read as a plain number; unreadable text gives 0.
    ScanNumber(*r, GetItemText(row, col), value);
    return CFormulaValue(value);
}

int CExtGridCtrl::SetCheckCell(int row, int col, int state) {
    if (!RecordOfKind(row, col, {KIND_CHECK})) return 0;
    auto* cell = dynamic_cast<CGridCellCheck*>(GetCell(row, col));
    if (!cell) return 0;
    // Returns 1 when the check cell's SetCheck returns true, else 0; a non-check cell also gives
    // 0.
    return cell->SetCheck(state != 0) ? 1 : 0;
}

int CExtGridCtrl::GetCheckCell(int row, int col) {
    EndEditing();
    if (!RecordOfKind(row, col, {KIND_CHECK})) return 0;
    auto* cell = dynamic_cast<CGridCellCheck*>(GetCell(row, col));
    return cell && cell->GetCheck() ? 1 : 0;
}

void CExtGridCtrl::SetComboCellChoices(int row, int col, const std::vector<std::string>& choices) {
    if (!RecordOfKind(row, col, {KIND_COMBO_TEXT, KIND_COMBO_INDEX})) return;
    // The choices live in the combo cell itself; the index getters and setters compare the cell
    // text against them.
    if (auto* cell = dynamic_cast<CGridCellCombo*>(GetCell(row, col))) cell->SetOptions(choices);
}

int CExtGridCtrl::SetComboCellIndex(int row, int col, int index) {
    if (!RecordOfKind(row, col, {KIND_COMBO_TEXT, KIND_COMBO_INDEX})) return -1;
    auto* cell = dynamic_cast<CGridCellCombo*>(GetCell(row, col));
    if (!cell) return -1;
    // The previous index is read before any change and is the return value.
    const int old = GetComboCellIndex(row, col);
    const auto& choices = cell->GetOptions();
    // Index -1 clears the text; any other index outside the choices leaves the text as it was.
    if (index == -1)
        SetItemText(row, col, {});
    else if (index >= 0 && index < int(choices.size()))
        SetItemText(row, col, choices[size_t(index)]);
    return old;
}

// Sets the text without checking it against the choices, so a text matching none later reads back
// as index -1.
std::string CExtGridCtrl::SetComboCellTextRaw(int row, int col, const std::string& text) {
    if (!RecordOfKind(row, col, {KIND_COMBO_TEXT, KIND_COMBO_INDEX})) return {};
    const std::string old = GetItemText(row, col);
    SetItemText(row, col, text);
    return old;
}

std::string CExtGridCtrl::GetComboCellText(int row, int col) {
    EndEditing();
    if (!RecordOfKind(row, col, {KIND_COMBO_TEXT, KIND_COMBO_INDEX})) return {};
    return GetItemText(row, col);
}

int CExtGridCtrl::GetComboCellIndex(int row, int col) {
    EndEditing();
    if (!RecordOfKind(row, col, {KIND_COMBO_TEXT, KIND_COMBO_INDEX})) return -1;
    auto* cell = dynamic_cast<CGridCellCombo*>(GetCell(row, col));
    if (!cell) return -1;
    const std::string text = GetItemText(row, col);
    int found = -1;
    const auto& choices = cell->GetOptions();
    // The loop runs to the end, so with duplicate choices the last match wins; e.g. choices
    // {"a","b","a"} and text "a" give 2.
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i] == text) found = int(i);
    return found;
}

std::string CExtGridCtrl::SetButtonCellText(int row, int col, const std::string& caption) {
    if (!RecordOfKind(row, col, {KIND_BUTTON})) return {};
    const std::string old = GetItemText(row, col);
    SetItemText(row, col, caption);
    return old;
}

// The formats are stored as given; one without a single numeric conversion is handled by
// PrintNumber's fallback. A later SetCellType(KIND_INT) resets both formats to "%ld".
void CExtGridCtrl::SetNumberCellFormat(int row, int col, const std::string& scan, const std::string& print,
                                       double factor) {
    CellRecord* r = RecordOfKind(row, col, {KIND_INT, KIND_DOUBLE, KIND_FORMULA});
    if (!r) return;
    r->scanFormat = scan;
    r->printFormat = print;
    r->factor = factor;
}

// With check set, a disabled integer cell is blanked instead of written.
void CExtGridCtrl::SetIntCellOrBlank(int row, int col, const int& n, bool check) {
    if (!RecordOfKind(row, col, {KIND_INT})) return;
    if (check && !IsCellEnabled(row, col))
        SetItemText(row, col, {});
    else
        SetIntCell(row, col, n);
}

// Unlike the integer variant, this works on a cell of any kind.
void CExtGridCtrl::SetTextCellOrBlank(int row, int col, const std::string& text, bool check) {
    if (check && !IsCellEnabled(row, col))
        SetItemText(row, col, {});
    else
        SetTextCell(row, col, text);
}

void CExtGridCtrl::SetComboCellIndexIfEnabled(int row, int col, int index, bool check) {
    if (check && !IsCellEnabled(row, col)) return;
    SetComboCellIndex(row, col, index);
}

// n is left unchanged when the cell is not an integer cell, or when check is set and the cell is
// disabled.
void CExtGridCtrl::GetIntCellIfEnabled(int row, int col, int& n, bool check) {
    if (!RecordOfKind(row, col, {KIND_INT})) return;
    if (check && !IsCellEnabled(row, col)) return;
    n = GetIntCell(row, col);
}

// ---- looks ---------------------------------------------------------------------------------------------

void CExtGridCtrl::SetCellFont(int row, int col, const std::string& face, bool italic, bool underline, int height,
                               int weight) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return;
    // The new font starts from the cell's current one, so attributes not passed in, such as the
    // height when -1 is given, stay as they are.
    wl::LogFont lf = wl::FromQFont(cell->GetFontObject());
    lf.faceName = face;
    lf.italic = italic;
    lf.underline = underline;
    if (height != -1) lf.height = height;
    // The weight is always replaced, unlike the height.
    lf.weight = weight;
    const QFont font = wl::ToQFont(lf);
    SetItemFont(row, col, &font);
}

void CExtGridCtrl::SetCellAlignment(int row, int col, int align) {
    // Index 0 is left, 1 centre and 2 right; any other value leaves the format unchanged.
    static const unsigned kAlign[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    if (align < 0 || align > 2) return;
    SetItemFormat(row, col, kAlign[align] | kAlignFlags);
}

void CExtGridCtrl::SetCenteredText(int row, int col, const std::string& text) {
    SetItemFormat(row, col, kCentred);
    SetItemText(row, col, text);
}

void CExtGridCtrl::SetSymbolTextCell(int row, int col, const std::string& text, bool symbol) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return;
    // Changes only the face: not italic, not underlined, weight 400, and the current height kept.
    SetCellFont(row, col, symbol ? "Symbol" : "Verdana", false, false, -1, 400);
    SetItemText(row, col, text);
}

void CExtGridCtrl::SetCenteredSymbolText(int row, int col, const std::string& text, bool symbol) {
    SetItemFormat(row, col, kCentred);
    SetSymbolTextCell(row, col, text, symbol);
}

void CExtGridCtrl::SetCellReadOnly(int row, int col, bool readOnly) {
    if (!IsValidCell(row, col)) return;
    // Each kind has its own read-only mechanism: check and radio cells use their disabled flag,
    // while other cells use the item state and background colour.
    switch (GetCellKind(row, col)) {
    case KIND_CHECK:
    case KIND_RADIO:
        if (auto* cell = dynamic_cast<CGridCellCheck*>(GetCell(row, col))) cell->SetDisabled(readOnly);
        break;
    case KIND_BUTTON:
        SetItemBackColor(row, col, CLR_DEFAULT);
        // Only the text colour differs for a read-only button; its background and read-only state
        // are the same either way.
        SetItemTextColor(row, col, readOnly ? kDisabledText : 0);
        SetItemState(row, col, GIS_READONLY);  // a button is never edited as text
        break;
    default:
        // Other kinds switch between the read-only background with GIS_READONLY and white with no
        // state.
        SetItemBackColor(row, col, readOnly ? kReadOnlyBack : kWhite);
        SetItemState(row, col, readOnly ? GIS_READONLY : 0);
        break;
    }
}

void CExtGridCtrl::EnableCell(int row, int col, bool enable) {
    if (!IsValidCell(row, col)) return;
    const int kind = GetCellKind(row, col);
    // These kinds show their state through SetCellReadOnly alone; the other kinds also get the
    // disabled text colour below.
    if (kind == KIND_CHECK || kind == KIND_BUTTON || kind == KIND_RADIO) {
        SetCellReadOnly(row, col, !enable);
        return;
    }
    SetItemBackColor(row, col, enable ? kWhite : kReadOnlyBack);
    SetItemTextColor(row, col, enable ? 0 : kDisabledText);
    SetItemState(row, col, enable ? 0 : GIS_READONLY);
}

void CExtGridCtrl::EnableCellAndBlank(int row, int col, bool enable, bool blank) {
    EnableCell(row, col, enable);
    // Blanking happens only on disabling, and only when asked for.
    if (!enable && blank) SetItemText(row, col, {});
}

void CExtGridCtrl::EnableRow(int row, bool enable) {
    if (row < 0 || row >= GetRowCount()) return;
    // Only cells with a record change, so plain text cells in the row keep their look; the grid is
    // redrawn once, after the loop.
    for (int col = GetFixedColumnCount(); col < GetColumnCount(); ++col)
        if (Record(row, col)) EnableCell(row, col, enable);
    Refresh();
}

bool CExtGridCtrl::IsCellEnabled(int row, int col) const {
    const int kind = GetCellKind(row, col);
    // Check and radio cells are enabled by their disabled flag, all other kinds by the read-only
    // bit; a button, kept read-only by SetCellType and SetCellReadOnly, reads as not enabled here.
    if (kind == KIND_CHECK || kind == KIND_RADIO) {
        auto* cell = dynamic_cast<const CGridCellCheck*>(GetCell(row, col));
        return cell && !cell->IsDisabled();
    }
    return (GetItemState(row, col) & GIS_READONLY) == 0;
}

void CExtGridCtrl::SetColoursOfRow(int row, bool highlighted) {
    for (int col = GetFixedColumnCount(); col < GetColumnCount(); ++col) {
        const int kind = GetCellKind(row, col);
        // Buttons keep their own background whatever the highlight.
        if (kind == KIND_BUTTON) continue;
        const bool readOnly = (GetItemState(row, col) & GIS_READONLY) != 0;
        COLORREF back = kWhite;
        // A highlighted row has two backgrounds, one for read-only cells and one for the rest;
        // unhighlighted check and radio cells get the read-only background even when editable.
        if (highlighted)
            back = readOnly ? kHighlightReadOnlyBack : kHighlightBack;
        else if (kind == KIND_CHECK || kind == KIND_RADIO || readOnly)
            back = kReadOnlyBack;
        SetItemBackColor(row, col, back);
    }
}

void CExtGridCtrl::HighlightRow(int row) {
    const int fixed = GetFixedRowCount();
    // The previous row gets its normal colours back only while it is still a non-fixed row of the
    // grid.
    if (m_nHighlightedRow >= fixed && m_nHighlightedRow < GetRowCount()) SetColoursOfRow(m_nHighlightedRow, false);
    if (row >= fixed && row < GetRowCount()) SetColoursOfRow(row, true);
    // The row is stored even when invalid, so -1 clears the highlight and the next call restores
    // nothing.
    m_nHighlightedRow = row;
    Refresh();
}

// ---- layout ----------------------------------------------------------------------------------------------

void CExtGridCtrl::Setup(int rows, int cols, int fixedRows, int fixedCols) {
    QWidget* w = Widget();
    // The grid takes its parent's font before any row height is read below.
    if (w && w->parentWidget()) SetFont(w->parentWidget()->font());
    if (CGridDefaultCell* def = GetDefaultCell(false, false)) def->SetBackClr(kWhite);

    // The layout asked for is remembered; SetRowCount keeps m_nSetupRows current afterwards.
    m_nSetupRows = rows;
    m_nSetupCols = cols;
    m_nSetupFixedRows = fixedRows;
    m_nSetupFixedCols = fixedCols;
    // Relative widths start at 0, which FitColumnsToWidth turns into equal shares, and all columns
    // start visible.
    m_arRelWidths.assign(size_t(std::max(0, cols)), 0);
    m_arColVisible.assign(size_t(std::max(0, cols)), 1);
    // Records of cells that the new layout no longer has go.
    for (auto it = m_KindMap.begin(); it != m_KindMap.end();)
        it = it->second->row >= rows || it->second->col >= cols ? m_KindMap.erase(it) : std::next(it);

    CGridCtrl::SetRowCount(rows);
    CGridCtrl::SetColumnCount(cols);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
    SetHighlightFocusHeaders(false);
    EnableSelection(false);

    // Each row's height is remembered so ShowRow can restore a hidden row to it.
    m_arRowHeights.assign(size_t(std::max(0, GetRowCount())), 0);
    for (int r = 0; r < GetRowCount(); ++r) {
        if (r < GetFixedRowCount()) SetRowHeight(r, GetRowHeight(r));
        m_arRowHeights[size_t(r)] = GetRowHeight(r);
    }
    // Only non-fixed rows are initialised as data rows.
    for (int r = GetFixedRowCount(); r < GetRowCount(); ++r) InitRow(r);
    m_arGroupTitles.assign(size_t(std::max(0, cols)), std::string());

    // The strip is created only once, when group headers are on and the grid has a parent to hold
    // it.
    if (m_bGroupHeader && w && w->parentWidget() && !m_pStrip) {
        wl::Window* parent = wl::Window::FromWidgetPermanent(w->parentWidget());
        const QRect g = w->geometry();
        // The strip's height is the fixed row height, or else that of the first row with a nonzero
        // height.
        int height = GetFixedRowHeight();
        if (height == 0)
            for (int r = 0; r < GetRowCount() && height == 0; ++r) height = GetRowHeight(r);
        m_pStrip = std::make_unique<CGridCtrl>();
        m_pStrip->Create({g.left(), g.top(), g.left() + g.width(), g.top() + height}, parent, 0);
        if (QWidget* sw = m_pStrip->Widget()) {
            sw->setFont(w->parentWidget()->font());
            sw->setFocusPolicy(Qt::NoFocus);
        }
        m_pStrip->SetGridBkColor(GetSysColor(COLOR_BTNFACE));
        m_pStrip->SetEditable(false);
        m_pStrip->EnableSelection(false);
        m_pStrip->SetHighlightFocusHeaders(false);
        // m_rectStrip keeps the whole rectangle the grid had before it gave up its top part.
        m_rectStrip = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
        // The grid moves down below the strip; its bottom edge stays.
        w->setGeometry(g.left(), g.top() + height + 1, g.width(), std::max(0, g.height() - height - 1));
    }
    // From now on FitColumnsToWidth does its work.
    m_bSetup = true;
}

bool CExtGridCtrl::SetRowCount(int n) {
    const int old = GetRowCount();
    // A negative count or a failing base call changes nothing and returns false, and records are
    // pruned only after the base call succeeds.
    if (n < 0) return false;
    if (!CGridCtrl::SetRowCount(n)) return false;
    for (auto it = m_KindMap.begin(); it != m_KindMap.end();)
        it = it->second->row >= n ? m_KindMap.erase(it) : std::next(it);
    // The remembered layout is updated only when it already holds a count.
    if (m_nSetupRows >= 0) m_nSetupRows = n;
    // The remembered heights shrink with the grid, and each new row gets its current height and is
    // set up as a data row unless fixed.
    m_arRowHeights.resize(size_t(n), 0);
    for (int r = old; r < n; ++r) {
        m_arRowHeights[size_t(r)] = GetRowHeight(r);
        if (r >= GetFixedRowCount()) InitRow(r);
    }
    // Columns are refitted only when the number of rows actually changed.
    if (n != old) FitColumnsToWidth();
    return true;
}

void CExtGridCtrl::SetColumnRelWidth(int col, int width) {
    // Out-of-range columns are ignored; nothing is refitted here, so callers run FitColumnsToWidth
    // themselves.
    if (col >= 0 && col < int(m_arRelWidths.size())) m_arRelWidths[size_t(col)] = width;
}

void CExtGridCtrl::SetColumnVisible(int col, bool visible, bool refit) {
    if (col < 0 || col >= int(m_arColVisible.size())) return;
    // Refitting happens only when the visibility really changed and the caller asked for it.
    const bool changed = (m_arColVisible[size_t(col)] != 0) != visible;
    m_arColVisible[size_t(col)] = visible ? 1 : 0;
    if (changed && refit) FitColumnsToWidth();
}

bool CExtGridCtrl::IsColumnVisible(int col) const {
    return col >= 0 && col < int(m_arColVisible.size()) && m_arColVisible[size_t(col)] != 0;
}

void CExtGridCtrl::ShowRow(int row, bool show) {
    if (row < 0 || row >= GetRowCount()) return;
    // Hiding sets the height to 0 without touching the remembered height, so showing restores it;
    // a row without one keeps its current height.
    const int stored = row < int(m_arRowHeights.size()) ? m_arRowHeights[size_t(row)] : GetRowHeight(row);
    SetRowHeight(row, show ? stored : 0);
    UpdateScrollBars();
    Refresh();
}

void CExtGridCtrl::SetColumnGroupTitle(int col, const std::string& title) {
    if (col >= 0 && col < int(m_arGroupTitles.size())) m_arGroupTitles[size_t(col)] = title;
}

int CExtGridCtrl::GetGroupHeaderHeight() const {
    if (!m_bGroupHeader) return 0;
    // With fixed rows, the height is that of the unwrapped title rows, so wrapped heads do not
    // enlarge the group header.
    if (GetFixedRowCount() > 0) return BaseFixedRowHeight();
    for (int r = 0; r < GetRowCount(); ++r)
        if (GetRowHeight(r) != 0) return GetRowHeight(r);
    return 0;
}

// The erase flag is ignored; the grid and the strip are both repainted.
void CExtGridCtrl::Refresh(bool /*erase*/) {
    if (QWidget* v = GetClientWidget()) v->update();
    if (m_pStrip)
        if (QWidget* sv = m_pStrip->GetClientWidget()) sv->update();
}

void CExtGridCtrl::SelectCell(int row, int col) {
    if (QWidget* w = Widget()) w->setFocus(Qt::OtherFocusReason);
    // A cell given as -1 is not scrolled to, but still becomes the focus cell, which clears it.
    if (row != -1 && col != -1) EnsureVisible(row, col);
    SetFocusCell(row, col);
    OnCellSelected(row, col);
    if (IsValidCell(row, col)) RedrawCell(row, col);
}

bool CExtGridCtrl::GetFocusRowCol(int& row, int& col) const {
    const CGridCellId focus = GetFocusCell();
    // row and col are written only for a valid focus cell.
    if (!IsValidCell(focus)) return false;
    row = focus.row;
    col = focus.col;
    return true;
}

void CExtGridCtrl::FitColumnsToWidth() {
    // Does nothing before Setup or with no rows, so column widths are not computed against a grid
    // that has no layout yet.
    if (!m_bSetup || GetRowCount() == 0) return;
    const int cols = GetColumnCount();
    long long total = 0;
    int visibleCount = 0;
    int lastVisible = -1;
    // Sums the relative widths of visible columns only and notes the last visible column, which
    // later takes up the remaining pixels.
    for (int c = 0; c < cols; ++c)
        if (IsColumnVisible(c)) {
            total += c < int(m_arRelWidths.size()) ? m_arRelWidths[size_t(c)] : 0;
            ++visibleCount;
            lastVisible = c;
        }
    int width = GetGridClientRect().Width();
    // A grid not shown yet has no laid-out client area: take its frame's.
    if (QWidget* w = Widget(); w && !w->isVisible()) width = w->contentsRect().width();
    std::vector<double> share(size_t(cols), 0.0);
    std::vector<int> need(size_t(cols), 0);
    long long needTotal = 0;
    for (int c = 0; c < cols; ++c) {
        if (!IsColumnVisible(c)) continue;
        // Relative widths that add up to nothing give equal shares.
        share[size_t(c)] = total > 0 ? double(m_arRelWidths[size_t(c)]) / double(total) : 1.0 / visibleCount;
        // A visible column with no share, such as one with relative width 0 while others have
        // more, is given no minimum.
        if (share[size_t(c)] > 0.0) need[size_t(c)] = HeadWordWidth(c);
        needTotal += need[size_t(c)];
    }
    // The columns whose share is narrower than the longest word of their
    // head get that width, taken from the others by their shares, as long
    // as the grid is wide enough for all of them.
    std::vector<double> widths(size_t(cols), 0.0);
    // E.g. width 400, shares 0.25 and 0.75, needs 120 and 50: the first pass gives 100 to the
    // first column, below 120, so it is fixed at 120; the second gives the other 280. Fixed
    // columns are never released, so the loop ends once no unfixed column falls below its need.
    if (needTotal > 0 && needTotal <= width) {
        std::vector<bool> fixed(size_t(cols), false);
        for (bool again = true; again;) {
            again = false;
            double rest = width, shares = 0.0;
            for (int c = 0; c < cols; ++c) {
                if (fixed[size_t(c)]) rest -= need[size_t(c)];
                else shares += share[size_t(c)];
            }
            for (int c = 0; c < cols; ++c) {
                if (fixed[size_t(c)]) {
                    widths[size_t(c)] = need[size_t(c)];
                    continue;
                }
                widths[size_t(c)] = shares > 0.0 ? share[size_t(c)] / shares * rest : 0.0;
                if (widths[size_t(c)] < need[size_t(c)]) {
                    fixed[size_t(c)] = true;
                    again = true;
                }
            }
        }
    } else if (needTotal > width) {
        // Too narrow for the words of all heads: every column keeps the
        // width of its head's longest word (a word is never broken), and
        // the grid scrolls sideways; a column without a head keeps a little.
        for (int c = 0; c < cols; ++c)
            widths[size_t(c)] = need[size_t(c)] > 0 ? double(need[size_t(c)]) : share[size_t(c)] * width * 0.5;
    } else {
        // Every head fits in its share, so widths are plain shares of the width.
        for (int c = 0; c < cols; ++c) widths[size_t(c)] = share[size_t(c)] * width;
    }
    for (int c = 0; c < cols; ++c) {
        // The last visible column starts at 1 pixel and is widened below to take whatever is left.
        if (!IsColumnVisible(c))
            SetColumnWidth(c, 0);
        else if (c == lastVisible)
            SetColumnWidth(c, 1);
        else
            SetColumnWidth(c, int(widths[size_t(c)] + 0.5));
    }
    // used includes the 1 pixel of the last column; e.g. width 400 and others at 300 make used
    // 301, so the last column gets 100 and the total is exactly 400.
    if (lastVisible >= 0) {
        long long used = 0;
        for (int c = 0; c < cols; ++c) used += GetColumnWidth(c);
        // The last column takes the rest; rounded shares that overshoot the
        // width take their pixels back from the widest columns, so that no
        // column ends behind the scroll bar.
        if (width - used > 0) {
            SetColumnWidth(lastVisible, std::max(int(1 + width - used), need[size_t(lastVisible)]));
        } else {
            // Never below the longest word of a column's head.
            SetColumnWidth(lastVisible, std::max(1, need[size_t(lastVisible)]));
            used += GetColumnWidth(lastVisible) - 1;
            // Takes back one pixel at a time from the widest column still above its head word
            // width; when no column can give, the rest stays and the grid scrolls.
            for (long long over = used - width; over > 0; --over) {
                int widest = -1;
                for (int c = 0; c < cols; ++c)
                    if (c != lastVisible && GetColumnWidth(c) > std::max(1, need[size_t(c)]) &&
                        (widest < 0 || GetColumnWidth(c) > GetColumnWidth(widest)))
                        widest = c;
                if (widest < 0) break;
                SetColumnWidth(widest, GetColumnWidth(widest) - 1);
            }
        }
    }
    // Head rows are rewrapped to the new widths before the scroll bars and the strip are updated.
    FitHeadRows();
    UpdateScrollBars();
    Refresh();
    if (m_pStrip) PlaceStrip();
}

namespace {

// The parts of a head between which a line may break: at a space (the
// space goes), after a hyphen and before an opening bracket. Each part
// says whether a space stood before it.
struct HeadPart {
    std::string text;
    bool spaceBefore = false;
};

// E.g. "Set-point (mm)" gives "Set-", "point" and "(mm)", with a space before only "(mm)"; a
// hyphen at the end or before a space does not split.
std::vector<HeadPart> HeadParts(const std::string& text) {
    std::vector<HeadPart> parts;
    HeadPart cur;
    bool space = false;
    auto flush = [&] {
        if (!cur.text.empty()) parts.push_back(cur);
        cur = HeadPart{};
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == ' ' || ch == '\n') {
            flush();
            space = true;
            continue;
        }
        // An opening bracket starts a new part only after other characters, so after a space it
        // does not make an extra empty part.
        if (ch == '(' && !cur.text.empty()) flush();
        if (cur.text.empty()) {
            // Spaces before the first part do not count, so the first part never has a space
            // before it.
            cur.spaceBefore = space && !parts.empty();
            space = false;
        }
        cur.text += ch;
        if (ch == '-' && i + 1 < text.size() && text[i + 1] != ' ') flush();
    }
    flush();
    return parts;
}

}  // namespace

int CExtGridCtrl::BaseFixedRowHeight() const {
    const int fixedRows = GetFixedRowCount();
    // Until FitHeadRows has recorded a height for each fixed row, the grid's fixed row height is
    // used.
    if (fixedRows <= 0 || int(m_arHeadHeights.size()) < fixedRows) return GetFixedRowHeight();
    int h = 0;
    // Recorded unwrapped heights are summed, with a row's current height standing in wherever none
    // is recorded.
    for (int r = 0; r < fixedRows; ++r) h += m_arHeadHeights[size_t(r)] > 0 ? m_arHeadHeights[size_t(r)] : GetRowHeight(r);
    return h;
}

// The width of the widest unbreakable part of any head in the column, measured with each head
// cell's own font, is the narrowest the column may get.
int CExtGridCtrl::HeadWordWidth(int col) {
    int widest = 0;
    for (int r = 0; r < GetFixedRowCount() && r < GetRowCount(); ++r) {
        CGridCellBase* cell = GetCell(r, col);
        if (!cell) continue;
        std::string text = GetItemText(r, col);
        // While the cell still shows the wrapped text, the text as given is measured instead, so
        // wrapping does not change the result.
        if (auto it = m_HeadTexts.find(CellKey(r, col)); it != m_HeadTexts.end() && it->second.shown == text)
            text = it->second.given;
        for (const HeadPart& part : HeadParts(text))
            widest = std::max(widest, int(cell->GetTextExtent(part.text, nullptr).cx));
    }
    return widest;
}

void CExtGridCtrl::FitHeadRows() {
    const int fixedRows = std::min(GetFixedRowCount(), GetRowCount());
    // A recorded height is each fixed row's height before any wrapping, taken on first sight, so
    // later calls grow rows from it and not from a wrapped height.
    if (int(m_arHeadHeights.size()) < fixedRows) m_arHeadHeights.resize(size_t(fixedRows), 0);
    for (int r = 0; r < fixedRows; ++r) {
        if (m_arHeadHeights[size_t(r)] <= 0) m_arHeadHeights[size_t(r)] = GetRowHeight(r);
        const int base = m_arHeadHeights[size_t(r)];
        // A hidden title row stays hidden.
        if (base <= 0) continue;
        int height = base;
        for (int c = 0; c < GetColumnCount(); ++c) {
            CGridCellBase* cell = GetCell(r, c);
            if (!cell) continue;
            const std::uint64_t key = CellKey(r, c);
            const std::string current = GetItemText(r, c);
            auto it = m_HeadTexts.find(key);
            // A cell whose text was changed since it was wrapped drops its record, and its new
            // text becomes the text as given.
            if (it != m_HeadTexts.end() && it->second.shown != current) {
                m_HeadTexts.erase(it);
                it = m_HeadTexts.end();
            }
            const std::string given = it != m_HeadTexts.end() ? it->second.given : current;
            const unsigned format = it != m_HeadTexts.end() ? it->second.format : GetItemFormat(r, c);
            const int width = GetColumnWidth(c);
            std::string shown = given;
            // Only a single-line head wider than its column is wrapped; a head with its own line
            // breaks is left as written.
            if (width > 0 && !given.empty() && given.find('\n') == std::string::npos &&
                int(cell->GetTextExtent(given, nullptr).cx) > width) {
                // Greedy lines of parts, each as long as the column allows.
                shown.clear();
                std::string line;
                for (const HeadPart& part : HeadParts(given)) {
                    // Parts are joined with a space only where one stood; e.g. at width 60 "Length
                    // (mm)" is too wide, so it becomes "Length\n(mm)".
                    const std::string longer = line.empty() ? part.text : line + (part.spaceBefore ? " " : "") + part.text;
                    if (!line.empty() && int(cell->GetTextExtent(longer, nullptr).cx) > width) {
                        shown += (shown.empty() ? "" : "\n") + line;
                        line = part.text;
                    } else {
                        line = longer;
                    }
                }
                shown += (shown.empty() ? "" : "\n") + line;
            }
            // A head that fits again gets back its given text and format, and its record goes.
            if (shown == given) {
                if (it != m_HeadTexts.end()) {
                    SetItemText(r, c, given);
                    SetItemFormat(r, c, format);
                    m_HeadTexts.erase(it);
                }
                continue;
            }
            // The given text and format are kept so the head can be rewrapped or restored;
            // single-line, centring and ellipsis flags are dropped so the lines show.
            m_HeadTexts[key] = HeadText{given, shown, format};
            SetItemText(r, c, shown);
            SetItemFormat(r, c, (format & ~(DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS)));
            // The row grows to the tallest wrapped head and never shrinks below its recorded
            // height.
            height = std::max(height, int(cell->GetTextExtent(shown, nullptr).cy));
        }
        if (GetRowHeight(r) != height) SetRowHeight(r, height);
    }
}

void CExtGridCtrl::PlaceStrip() {
    QWidget* w = Widget();
    QWidget* sw = m_pStrip ? m_pStrip->Widget() : nullptr;
    if (!w || !sw) return;
    // The strip keeps the title row's own height when its heads wrap.
    int height = BaseFixedRowHeight();
    if (height == 0)
        for (int r = 0; r < GetRowCount() && height == 0; ++r) height = GetRowHeight(r);
    // The strip sits one pixel above the grid, matching the gap Setup left.
    sw->setGeometry(w->x(), w->y() - height - 1, w->width(), height);

    // Groups: a titled column starts one, an untitled one widens the group on its left.
    struct Group {
        std::string title;
        int width = 0;
    };
    std::vector<Group> groups;
    for (int c = 0; c < GetColumnCount(); ++c) {
        // Columns left of the first titled column belong to no group, and their widths are not
        // counted.
        const std::string& title = c < int(m_arGroupTitles.size()) ? m_arGroupTitles[size_t(c)] : std::string();
        if (!title.empty())
            groups.push_back({title, GetColumnWidth(c)});
        else if (!groups.empty())
            groups.back().width += GetColumnWidth(c);
    }
    // Once built, the strip only takes new widths; groups beyond its columns are ignored.
    if (m_pStrip->GetColumnCount() > 0) {
        for (int g = 0; g < int(groups.size()) && g < m_pStrip->GetColumnCount(); ++g)
            m_pStrip->SetColumnWidth(g, groups[size_t(g)].width);
    } else {
        // First call: one fixed row with a centred title for each group.
        m_pStrip->SetRowCount(1);
        m_pStrip->SetColumnCount(int(groups.size()));
        m_pStrip->SetFixedRowCount(1);
        m_pStrip->SetRowHeight(0, height);
        for (int g = 0; g < int(groups.size()); ++g) {
            m_pStrip->SetItemFormat(0, g, kCentred);
            m_pStrip->SetItemText(0, g, groups[size_t(g)].title);
            m_pStrip->SetColumnWidth(g, groups[size_t(g)].width);
        }
        // With two or more groups the last strip column is shrunk to 1 and then stretched to fill
        // the strip.
        if (groups.size() >= 2) {
            m_pStrip->SetColumnWidth(int(groups.size()) - 1, 1);
            m_pStrip->StretchLastColumn();
        }
    }
    m_pStrip->UpdateScrollBars();
    if (QWidget* sv = m_pStrip->GetClientWidget()) sv->update();
}

void CExtGridCtrl::OnShowWindow(bool show) {
    if (m_pStrip)
        if (QWidget* sw = m_pStrip->Widget()) sw->setVisible(show);
}

// ---- virtual operations ----------------------------------------------------------------------------------

void CExtGridCtrl::OnCellSelected(int row, int /*col*/) {
    if (m_bRowHighlight) HighlightRow(row);
}

void CExtGridCtrl::OnCellEditStarted(int row, int col, int /*kind*/) {
    // The edited cell becomes the focus cell and the grid counts as focused.
    SetFocusCell(row, col);
    m_bHasFocus = true;
}

void CExtGridCtrl::OnEditCell(int row, int col, wl::Point point, int key) {
    CellRecord* r = Record(row, col);
    const int kind = r ? r->kind : KIND_TEXT;
    // For a marked cell, the text before any rewrite below is saved, so OnEndEditCell can put it
    // back when nothing is entered.
    const auto mark = m_refused.find(CellKey(row, col));
    if (mark != m_refused.end()) {
        m_refusedEditKey = CellKey(row, col);
        m_refusedEditText = GetItemText(row, col);
    }
    if (r && (kind == KIND_DOUBLE || (kind == KIND_FORMULA && (!r->formula || r->formula->IsPlain())))) {
        // The editor shows the full number.
        double value = 0;
        // E.g. a "%.3lf" cell showing "2.500" opens with "2.5".
        if (ScanNumber(*r, GetItemText(row, col), value)) SetItemText(row, col, PrintNumber("%lg", value, false));
    }
    // Tab onto a combo or rich cell does not open an editor.
    if (key == VK_TAB && (kind == KIND_COMBO_TEXT || kind == KIND_COMBO_INDEX || kind == KIND_RICH)) return;
    // The editor of a calculated formula starts from the formula text, not from its value.
    if (r && kind == KIND_FORMULA && r->formula && !r->formula->IsPlain())
        SetItemText(row, col, r->formula->GetFormula());
    // The editor of a marked cell starts from what the mark shows: empty
    // for a missing value, never the reader's stand-in.
    if (mark != m_refused.end() && kind != KIND_CHECK && kind != KIND_RADIO && kind != KIND_BUTTON)
        SetItemText(row, col, mark->second.shown);
    // The base editor opens on the text prepared above.
    CGridCtrl::OnEditCell(row, col, point, key);
    OnCellEditStarted(row, col, kind);
}

void CExtGridCtrl::OnEndEditCell(int row, int col, const std::string& typed) {
    // A nested call made while an end of edit is still being handled returns at once.
    if (m_bInEndEdit) return;
    m_bInEndEdit = true;
    std::string text = typed;
    CellRecord* r = Record(row, col);
    const int kind = r ? r->kind : KIND_TEXT;
    if (const auto mark = m_refused.find(CellKey(row, col)); mark != m_refused.end()) {
        // The text saved by OnEditCell is used only for the same cell; the key is then reset so it
        // is used once.
        const std::string before = m_refusedEditKey == CellKey(row, col) ? m_refusedEditText : GetItemText(row, col);
        m_refusedEditKey = ~std::uint64_t(0);
        if (typed.empty() || typed == mark->second.shown) {
            // Nothing entered: the cell keeps its text, its record is not
            // told of a change, and the mark stays.
            CGridCtrl::OnEndEditCell(row, col, before);
            m_bInEndEdit = false;
            RedrawCell(row, col);
            return;
        }
        m_refused.erase(mark);
        // Entering a value clears the mark, and OnRefusedCellEntered is told before the value is
        // handled.
        OnRefusedCellEntered(row, col);
    }
    if (kind == KIND_DOUBLE) {
        std::string t = text;
        std::replace(t.begin(), t.end(), ',', '.');
        double value = 0;
        // A typed number is reformatted with the print format as typed, without Factor; text that
        // is not a number stays as typed.
        if (std::sscanf(t.c_str(), "%lf", &value) == 1) text = PrintNumber(r->printFormat, value, false);
    } else if (kind == KIND_FORMULA) {
        if (text.empty()) {
            // Emptying a formula cell sets its value to 0.
            if (r->formula) r->formula->SetValue(0.0);
        } else if (r->formula) {
            // The formula before the entry is kept so a refused entry can restore it.
            const CFormulaValue before = *r->formula;
            r->formula->SetFromText(text.c_str());
            if (const std::string why = WhyNotCalculable(*r->formula, UnseenVariablesOf(r->formula->GetVariableTable())); !why.empty()) {
                // Refused at the cell: the cell keeps what it held, and the
                // record behind it is not told of any change.
                *r->formula = before;
                // The cell gets the old value and appearance back; m_bInEndEdit is cleared before
                // the message box, so the guard does not block edits made while it is open.
                CGridCtrl::OnEndEditCell(row, col, PrintNumber(r->printFormat, before.GetValue(), false));
                ShowFormula(row, col, *r);
                m_bInEndEdit = false;
                winsys::MessageBox(winsys::FormatC("Die Eingabe '%s' kann nicht berechnet werden: %s. Der Wert "
                                                   "bleibt, wie er war.",
                                                   text.c_str(), why.c_str()),
                                   "", winsys::Buttons::Ok, winsys::Icon::Error);
                return;
            }
            const double value = r->formula->GetValue();
            QFont font = GetCell(row, col) ? GetCell(row, col)->GetFontObject() : QFont();
            font.setUnderline(!r->formula->IsPlain());
            SetItemFont(row, col, &font);
            // A calculable entry clears any unavailable colour and shows its value through the
            // print format.
            SetItemTextColor(row, col, CLR_DEFAULT);
            text = PrintNumber(r->printFormat, value, false);
        } else {
            double value = 0;
            // With no formula object, the entry is read as a plain number.
            if (ScanNumber(*r, text, value)) text = PrintNumber(r->printFormat, value, false);
        }
    }
    CGridCtrl::OnEndEditCell(row, col, text);
    // The listener is told only after the base has stored the text.
    OnCellValueChanged(row, col, kind);
    m_bInEndEdit = false;
}

bool CExtGridCtrl::ReplaceCellText(int row, int col, const std::string& text) {
    const CellRecord* r = Record(row, col);
    const int kind = r ? r->kind : KIND_TEXT;
    // Only text, integer, double and formula cells take replaced text; other kinds refuse.
    if (kind != KIND_TEXT && kind != KIND_INT && kind != KIND_DOUBLE && kind != KIND_FORMULA) return false;
    CGridCellBase* cell = GetCell(row, col);
    // A cell being edited takes the text in its editor (OnEditPaste).
    if (!cell || cell->IsEditing()) return CGridCtrl::ReplaceCellText(row, col, text);
    if (!IsCellEditable(row, col)) return false;
    // The parent can refuse the change with a negative reply.
    if (SendMessageToParent(row, col, GN_BEGINLABELEDIT) < 0) return false;
    const std::string old = GetItemText(row, col);
    const bool marked = IsRefusedCell(row, col);
    // The text passes through OnEndEditCell as if typed, so formatting, formula checks and marks
    // apply; true means the text or the mark changed.
    OnEndEditCell(row, col, text);
    return GetItemText(row, col) != old || marked != IsRefusedCell(row, col);
}

void CExtGridCtrl::OnDraw(QPainter* dc, const wl::Rect& clip) {
    for (int r = GetFixedRowCount(); r < GetRowCount(); ++r)
        for (int c = GetFixedColumnCount(); c < GetColumnCount(); ++c)
            if (auto* rich = dynamic_cast<CVKTGridCellRich*>(GetCell(r, c))) rich->HideRich();
    CGridCtrl::OnDraw(dc, clip);
    DrawRefusedMarks(dc);
}

// ---- refused places ---------------------------------------------------------------------------------

void CExtGridCtrl::MarkRefusedCell(int row, int col, const std::string& why, const std::string& shown) {
    if (!IsValidCell(row, col)) return;
    // A second mark on a cell replaces the first.
    m_refused[CellKey(row, col)] = {why, shown};
    RedrawCell(row, col);
}

void CExtGridCtrl::ClearRefusedMarks() {
    // Nothing is repainted when there were no marks.
    if (m_refused.empty()) return;
    m_refused.clear();
    RepaintGrid();
}

void CExtGridCtrl::UnmarkRefusedCell(int row, int col) {
    if (m_refused.erase(CellKey(row, col))) RedrawCell(row, col);
}

std::string CExtGridCtrl::RefusedReason(int row, int col) const {
    const auto mark = m_refused.find(CellKey(row, col));
    return mark == m_refused.end() ? std::string() : mark->second.why;
}

// The tooltip of a cell is its refusal reason, empty when unmarked.
std::string CExtGridCtrl::GetCellToolTip(int row, int col) { return RefusedReason(row, col); }

void CExtGridCtrl::DrawRefusedMarks(QPainter* dc) {
    if (m_refused.empty() || !dc) return;
    for (const auto& [key, mark] : m_refused) {
        // The key is read back with the row in its high 32 bits and the column in its low 32.
        const int row = int(std::uint32_t(key >> 32)), col = int(std::uint32_t(key));
        wl::Rect rect;
        if (!IsValidCell(row, col) || !IsCellVisible(row, col) || !GetCellRect(row, col, rect)) continue;
        const QRect r(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        // Cells too small for the frame and the inset text are skipped.
        if (r.width() <= 4 || r.height() <= 4) continue;
        dc->save();
        // The fill covers the cell's own text; the mark's text, if any, is drawn 4 pixels in, and
        // a 2-pixel frame 1 pixel in.
        dc->fillRect(r, ToQColor(kRefusedBack));
        const QColor red = ToQColor(kRefusedFrame);
        if (!mark.shown.empty()) {
            if (CGridCellBase* cell = GetCell(row, col)) dc->setFont(cell->GetFontObject());
            dc->setPen(red);
            dc->drawText(r.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromStdString(mark.shown));
        }
        dc->setPen(QPen(red, 2));
        dc->setBrush(Qt::NoBrush);
        dc->drawRect(r.adjusted(1, 1, -1, -1));
        dc->restore();
    }
}

// Items are kept in order of adding and shown for cells in their range.
void CExtGridCtrl::AddContextMenuItem(const CGridCellRange& range, const std::string& text, int id, int checked) {
    MenuItem item;
    item.range = range;
    item.text = text;
    item.id = id;
    item.checked = checked;
    m_MenuItems.push_back(item);
}

void CExtGridCtrl::OnRButtonUp(unsigned flags, wl::Point p) {
    const CGridCellId cell = GetCellFromPoint(p);
    if (!IsValidCell(cell)) return;
    CPopupMenuBuilder menu;
    int maxId = 0;
    bool added = false;
    for (const MenuItem& item : m_MenuItems) {
        if (!item.range.InRange(cell)) continue;
        // An item whose text contains "Separator" is added as a separator.
        const bool separator = item.text.find("Separator") != std::string::npos;
        menu.AddItem(item.text, item.id, separator, item.checked != 0);
        maxId = std::max(maxId, item.id);
        added = true;
    }
    std::map<int, std::string> variables;
    CellRecord* r = Record(cell.row, cell.col);
    if (r && r->kind == KIND_FORMULA && r->formula && r->formula->GetVariableTable()) {
        std::vector<std::string> lines, names;
        r->formula->GetVariableTable()->ListVariables(lines, names);
        if (added && !lines.empty()) menu.AddItem("Separator1", 0, true);
        for (size_t i = 0; i < lines.size() && i < names.size(); ++i) {
            // Variable entries get ids above the highest item id, so they cannot clash with items;
            // e.g. items 5 and 7 make the variables 8, 9 and so on.
            const int id = maxId + 1 + int(i);
            menu.AddItem(lines[i], id);
            variables[id] = names[i];
        }
    }
    // The clicked row is highlighted even when no menu follows.
    HighlightRow(cell.row);
    Refresh();
    if (menu.Items().empty()) return;
    QPoint screen(p.x, p.y);
    if (QWidget* v = GetClientWidget()) screen = v->mapToGlobal(screen);
    const int id = menu.Track(screen.x(), screen.y(), this);
    // Id 0 means nothing was chosen.
    if (id == 0) return;
    if (auto it = variables.find(id); it != variables.end()) {
        ApplyVariable(cell.row, cell.col, it->second);
        return;
    }
    // The base handler runs as a mouse click before the command is passed on.
    m_bMouseClick = true;
    CGridCtrl::OnRButtonUp(flags, p);
    m_bMouseClick = false;
    OnContextMenuCommand(cell.row, cell.col, id);
}

void CExtGridCtrl::ApplyVariable(int row, int col, const std::string& name) {
    CGridCellBase* cell = GetCell(row, col);
    const bool wasEditing = cell && cell->IsEditing();
    if (wasEditing) EndEditing();
    CFormulaValue value = GetFormulaCell(row, col);
    std::string text = value.GetText();
    const char last = text.empty() ? '\0' : text.back();
    // A formula ending in an operator or '(' gets the name appended, e.g. "a+" becomes "a+b";
    // otherwise the name replaces it.
    if (last == '+' || last == '-' || last == '*' || last == '/' || last == '(')
        text += name;
    else
        text = name;
    value.SetFromText(text.c_str());
    SetFormulaCell(row, col, value);
    // After storing and notifying, the cell's editor is opened if it is not open.
    OnCellValueChanged(row, col, KIND_FORMULA);
    cell = GetCell(row, col);
    if (cell && !cell->IsEditing()) OnEditCell(row, col, {-1, -1}, VK_LBUTTON);
}

// ---- mouse -----------------------------------------------------------------------------------------------

void CExtGridCtrl::OnLButtonDown(unsigned flags, wl::Point p) {
    // m_bMouseClick is set around the base handlers, so a focus change they cause is treated as a
    // mouse focus by OnSetFocus.
    m_bMouseClick = true;
    CGridCtrl::OnLButtonDown(flags, p);
    m_bMouseClick = false;
}

void CExtGridCtrl::OnLButtonUp(unsigned flags, wl::Point p) {
    m_bMouseClick = true;
    CGridCtrl::OnLButtonUp(flags, p);
    m_bMouseClick = false;
    const CGridCellId cell = GetCellFromPoint(p);
    // Cell clicks are reported after the release, only over a valid cell.
    if (IsValidCell(cell)) OnCellClicked(cell.row, cell.col);
}

void CExtGridCtrl::OnRButtonDown(unsigned flags, wl::Point p) {
    m_bMouseClick = true;
    CGridCtrl::OnRButtonDown(flags, p);
    m_bMouseClick = false;
}

// ---- Tab and focus ---------------------------------------------------------------------------------------

CGridCellId CExtGridCtrl::FirstEditableCell() const {
    // Rows of height 0 and columns of width 0 are skipped; with no editable cell, the first shown
    // cell is returned, and an invalid id when none is shown.
    CGridCellId shown;
    for (int r = GetFixedRowCount(); r < GetRowCount(); ++r)
        for (int c = GetFixedColumnCount(); c < GetColumnCount(); ++c) {
            if (GetRowHeight(r) == 0 || GetColumnWidth(c) == 0) continue;
            if (!shown.IsValid()) shown = {r, c};
            CGridCellBase* cell = GetCell(r, c);
            if (cell && cell->IsEditable()) return {r, c};
        }
    return shown;
}

CGridCellId CExtGridCtrl::LastEditableCell() const {
    CGridCellId shown;
    for (int r = GetRowCount() - 1; r >= GetFixedRowCount(); --r)
        for (int c = GetColumnCount() - 1; c >= GetFixedColumnCount(); --c) {
            if (GetRowHeight(r) == 0 || GetColumnWidth(c) == 0) continue;
            if (!shown.IsValid()) shown = {r, c};
            CGridCellBase* cell = GetCell(r, c);
            if (cell && cell->IsEditable()) return {r, c};
        }
    return shown;
}

namespace {
// Uses the same visibility and editability test as FirstEditableCell.
bool HasEditable(const CGridCtrl& g) {
    for (int r = g.GetFixedRowCount(); r < g.GetRowCount(); ++r)
        for (int c = g.GetFixedColumnCount(); c < g.GetColumnCount(); ++c) {
            CGridCellBase* cell = g.GetCell(r, c);
            if (g.GetRowHeight(r) && g.GetColumnWidth(c) && cell && cell->IsEditable()) return true;
        }
    return false;
}

// A control that can take the focus by Tab.
bool TakesTabFocus(QWidget* w) {
    // Visible within its window, enabled, taking Tab focus, and not passing its focus on to
    // another widget.
    return w->isVisibleTo(w->window()) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
           !w->focusProxy();
}
}  // namespace

bool CExtGridCtrl::TabOutOfGrid(int row, int col, bool backwards) {
    const CGridCellId here(row, col);
    const bool any = HasEditable(*this);
    // Tab stays inside the grid unless the cell is the last editable one going forward, the first
    // going back, or the grid has no editable cell.
    if (any && !(backwards ? here == FirstEditableCell() : here == LastEditableCell())) return false;
    QWidget* self = Widget();
    if (!self) return false;
    // Walk the dialog's tab order; controls that cannot take the focus are
    // passed over (an empty edit can).
    QWidget* w = self;
    // The guard stops the walk if the focus chain never leads back to the grid.
    for (int guard = 0; guard < 10000; ++guard) {
        w = backwards ? w->previousInFocusChain() : w->nextInFocusChain();
        if (!w || w == self) return false;
        // The grid's own children and widgets of other windows are passed over.
        if (self->isAncestorOf(w) || w->window() != self->window()) continue;
        if (!TakesTabFocus(w)) continue;
        HighlightRow(-1);
        SetFocusCell(-1, -1);
        Refresh();
        if (backwards)
            if (auto* grid = dynamic_cast<CExtGridCtrl*>(wl::Window::FromWidget(w))) grid->SetEnteredBackwards(true);
        w->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
    return false;
}

void CExtGridCtrl::OnSetFocus(int reason) {
    // A mouse focus keeps the current focus cell instead of choosing one.
    if (reason == Qt::MouseFocusReason || m_bMouseClick) {
        const CGridCellId focus = GetFocusCell();
        if (IsValidCell(focus)) SetFocusCell(focus);
        m_bHasFocus = true;
        return;
    }
    // Focus from a popup or window activation changes nothing, and the backwards flag stays set.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return;
    if (!IsValidCell(GetFocusCell())) {
        // Keyboard entry without a focus cell goes to the last editable cell when entering
        // backwards, else to the first.
        const bool last = m_bEnteredBackwards || reason == Qt::BacktabFocusReason;
        const CGridCellId target = last ? LastEditableCell() : FirstEditableCell();
        if (target.IsValid()) {
            EnsureVisible(target.row, target.col);
            SetFocusCell(target);
            OnCellSelected(target.row, target.col);
            RedrawCell(target.row, target.col);
        }
    }
    m_bEnteredBackwards = false;
    m_bHasFocus = true;
}

void CExtGridCtrl::OnKillFocus(QWidget* next) {
    QWidget* self = Widget();
    // Focus moving to the grid's own children, or to no widget, keeps the focus cell.
    if (!self || !next || self->isAncestorOf(next)) return;
    // Editors (the in-place one included) keep the grid's focus cell.
    if (qobject_cast<QLineEdit*>(next) || qobject_cast<QComboBox*>(next)) return;
    // Only a widget beside the grid, under the same parent, clears the highlight and the focus
    // cell.
    if (next->parentWidget() != self->parentWidget()) return;
    m_bHasFocus = false;
    HighlightRow(-1);
    SetFocusCell(-1, -1);
    Refresh();
}
