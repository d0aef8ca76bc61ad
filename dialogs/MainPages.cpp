#include "crane/CraneOperations.h"
#include "dialogs/MainPages.h"

#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dialogs/LKDlg.h"
#include "dialogs/PageTemplates.h"
#include "dialogs/SectionDlg.h"
#include "dialogs/TakeOverDlg.h"
#include "input/LoadTakeOver.h"
#include "formula/ImportValueList.h"
#include "module/frame/ModuleMessages.h"
#include "module/ModuleDataDialog.h"
#include "platform/wl/templates.h"
#include "platform/wl/translate.h"

namespace {

using wl::Kind;

constexpr const char* kSectionRigel = "velor_i_rigel";
constexpr const char* kNodeFormat = "%d (x=%.2lf m)";

// A page of one grid: the grid fills the page below its strip of group titles.
wl::DialogTemplate GridPageTemplate(int id, int gridId) {
    return page_templates::Page(id, {{gridId, Kind::Custom, "", 5, 17, 570, 308, 0, {}, "RigelGridCtrl"}});
}

const wl::TemplateRegistrar kTemplates({
    GridPageTemplate(IDD_SYSTEM_PAGE, IDC_SYSTEM_GRID),
    GridPageTemplate(IDD_SUPPORTS_PAGE, IDC_SUPPORTS_GRID),
    // The hinges page says under its grid where a hinge acts.
    page_templates::Page(IDD_HINGES_PAGE,
                         {{IDC_HINGES_GRID, Kind::Custom, "", 5, 17, 570, 284, 0, {}, "RigelGridCtrl"},
                          {IDC_HINGES_NOTE, Kind::Static,
                           "Ein Gelenk wirkt an dem Knoten, den die Spalte 'Knoten' nennt. Für ein Gelenk zwischen "
                           "zwei Knoten auf der Seite 'System' dort ein Feldende einfügen: die Felder enden an den "
                           "Knoten.",
                           5, 305, 570, 20}}),
    GridPageTemplate(IDD_LOADS_PAGE, IDC_LOADS_GRID),
});

ActionsDialogRunner& ActionsRunner() {
    static ActionsDialogRunner runner;
    return runner;
}

// A formula value of a record changes only when it differs by 0.0001 or
// more, or by its text; it keeps its variable table.
bool TakeFormula(CFormulaValue& field, const CFormulaValue& value) {
    if (std::fabs(value.GetValue() - field.GetValue()) < 0.0001 && value.GetText() == field.GetText()) return false;
    CVariableTable* table = field.GetVariableTable();
    field = value;
    if (table && !field.GetVariableTable()) field.SetVariableTable(table);
    return true;
}

void RedrawSketch(CModuleData* data) {
    if (!data) return;
    data->DrawSystem2D(0);
    data->DrawSystem3D(1);
}

}  // namespace

std::vector<double> NodePositions(const CModuleData& data) {
    std::vector<double> x;
    double sum = 0.0;
    for (size_t i = 0; i < data.m_fieldLengths.size(); ++i) {
        if (i > 0) sum += data.m_fieldLengths[i].GetValue();
        x.push_back(sum);
    }
    return x;
}

void SetActionsDialogRunner(ActionsDialogRunner runner) { ActionsRunner() = std::move(runner); }

// ---- pages ------------------------------------------------------------------------------------

QWidget* CSlotPage::MakeWidget(QWidget* parent, bool child, bool /*modal*/) {
    auto* w = new QWidget(parent, child || parent ? Qt::Widget : Qt::Dialog);
    w->setAutoFillBackground(true);
    return w;
}

bool CGridPage::OnInitDialog() {
    wl::DataExchange dx(*this, false);
    wl::DDX_Control(dx, m_nGridId, m_gridRef);
    InitPageGrid();
    const wl::Rect c = GetClientRect();
    OnSize(wl::SIZE_RESTORED, c.Width(), c.Height());
    return true;
}

void CGridPage::OnSize(unsigned type, int cx, int cy) {
    wl::Dialog::OnSize(type, cx, cy);
    if (!m_gridRef.IsWindow()) return;
    if (m_resizer.GetCount() == 0) {
        wl::Rect r;
        GetChildRectInParent(this, &m_gridRef, r);
        const int m = r.left;
        const int h = m_gridRef.GetGroupHeaderHeight();
        // A note under the grid keeps its height at the bottom.
        wl::Window* note = GetDlgItem(kNoteId);
        int reserve = 0;
        if (note) {
            wl::Rect n;
            GetChildRectInParent(this, note, n);
            reserve = n.bottom - n.top + m;
            m_resizer.AddControl(note, 0, 100, 100, 100, m, -m - (n.bottom - n.top), -m, -m);
        }
        m_resizer.AddControl(&m_gridRef, 0, 0, 100, 100, m, m + h, -m, -m - reserve);
    }
    m_resizer.Layout(GetClientRect());
    m_gridRef.FitColumnsToWidth();
}

// ---- system -----------------------------------------------------------------------------------

void CRigelSysGrid::InitGrid() {
    CStabSysGrid::InitGrid();
    for (int c : {0, int(COL_BEDDING), int(COL_WIDTH), int(COL_KIND)}) SetColumnVisible(c, false, false);
    SetColumnVisible(COL_SECTION, true, false);
    SetColumnVisible(COL_BUCKLING, m_pData && m_pData->IsCraneRunway(), false);
    for (int c = COL_FIRST_FIXITY; c <= COL_SPRINGS; ++c) SetColumnVisible(c, true, false);
    FitColumnsToWidth();
}

void CRigelSysGrid::InitRow(int row) {
    CStabSysGrid::InitRow(row);
    CVariableTable* table = m_pData ? &m_pData->m_varTable : nullptr;
    for (int c : {int(COL_LENGTH), int(COL_WIDTH)}) {
        CFormulaValue empty;
        empty.SetVariableTable(table);
        SetFormulaCell(row, c, empty);
        SetItemText(row, c, {});
    }
}

void CRigelSysGrid::NumberSections() {
    for (size_t i = 0; i < m_Sections.size(); ++i) {
        m_Sections[i].m_pOwner = m_pData;
        m_Sections[i].m_iField = int(i);
    }
}

void CRigelSysGrid::SetData(int n) {
    CStabSysGrid::SetData(n);
    if (n < 0) return;
    const size_t old = m_Sections.size();
    if (size_t(n) < old) m_Sections.resize(size_t(n));
    while (m_Sections.size() < size_t(n)) {
        CSection s;
        if (!m_Sections.empty()) s = m_Sections.back();
        // A section made anew takes the position's code and the default
        // grade of its list (its own default is of DIN 18800).
        else if (m_pData) UpdateSectionMaterialForNorm(s, m_pData->m_info.m_nNorm, m_pData->m_matBB, true);
        m_Sections.push_back(s);
    }
    NumberSections();
}

void CRigelSysGrid::LoadFromData() {
    if (!m_pData) return;
    CModuleData& d = *m_pData;
    {
        const int spans = std::max(0, int(d.m_fieldLengths.size()) - 1);
        SetData(spans);
        for (int i = 1; i <= spans; ++i) {
            Lengths()[size_t(i - 1)] = d.m_fieldLengths[size_t(i)];
            if (size_t(i - 1) < d.m_sections.size()) m_Sections[size_t(i - 1)] = d.m_sections[size_t(i - 1)];
            if (d.IsCraneRunway() && size_t(i) < d.m_bucklFields.size())
                Buckling()[size_t(i - 1)] = d.m_bucklFields[size_t(i)];
        }
        for (size_t k = 0; k < d.m_supports.size() && k < Supports().size(); ++k) Supports()[k] = d.m_supports[k];
        NumberSections();
        SetColumnVisible(COL_BUCKLING, d.IsCraneRunway() && d.m_craneSettings.m_bBuckling != 0, true);
        CStabSysGrid::ExchangeData(false);
    }
}

bool CRigelSysGrid::ExchangeData(bool save) {
    if (!save || !m_pData) return CStabSysGrid::ExchangeData(save);
    CModuleData& d = *m_pData;
    CStabSysGrid::ExchangeData(true);
    const int nodes = FieldCount() + 1;
    // A grid that was never filled holds no supports: nothing to take.
    if (int(Supports().size()) != nodes || int(m_Sections.size()) != nodes - 1) return false;
    d.m_fieldLengths.resize(size_t(nodes));
    if (d.IsCraneRunway()) d.m_bucklFields.resize(size_t(nodes));
    d.m_supports.resize(size_t(nodes));
    d.m_sections.resize(size_t(nodes - 1));
    for (int i = 0; i < nodes; ++i) {
        if (i == 0) {
            d.m_fieldLengths[0] = CFormulaValue(0.0);
            if (d.IsCraneRunway()) d.m_bucklFields[0] = 0;
        } else {
            d.m_fieldLengths[size_t(i)] = Lengths()[size_t(i - 1)];
            if (d.IsCraneRunway()) d.m_bucklFields[size_t(i)] = Buckling()[size_t(i - 1)];
            d.m_sections[size_t(i - 1)] = m_Sections[size_t(i - 1)];
        }
        d.m_supports[size_t(i)] = Supports()[size_t(i)];
    }
    d.DefineVariables();
    return true;
}

void CRigelSysGrid::OnContextMenuCommand(int row, int col, int id) {
    const int n = FieldCount();
    const int span = row - 2;
    if (row >= 2 && span < n && n >= 2) {
        if (id == CMD_DELETE) {
            m_Sections.erase(m_Sections.begin() + span);
        } else if (id == CMD_COPY) {
            const CSection copy = m_Sections[size_t(span)];
            m_Sections.insert(m_Sections.begin() + span + 1, copy);
        }
        NumberSections();
    } else if (row >= 2 && span < n) {
        return;  // a single span is neither deleted nor copied here
    }
    CStabSysGrid::OnContextMenuCommand(row, col, id);
}

void CRigelSysGrid::OnButtonCellClicked(int row, int col) {
    if (col != COL_SECTION || row < 2 || row - 2 >= FieldCount() || !m_pData) {
        CStabSysGrid::OnButtonCellClicked(row, col);
        return;
    }
    CModuleData& d = *m_pData;
    const size_t span = size_t(row - 2);
    while (m_Sections.size() <= span) m_Sections.push_back(m_Sections.empty() ? CSection() : m_Sections.back());
    NumberSections();
    CSection& section = m_Sections[span];
    // A new section (of another norm) whose grade the position's list does
    // not hold starts with the list's default; a section as read keeps its
    // grade (the dialog shows it as not in the list).
    UpdateSectionMaterialForNorm(section, d.m_info.m_nNorm, d.m_matBB, section.m_iNorm != d.m_info.m_nNorm);
    CSectionDlg dlg(&section, &d);
    if (dlg.DoModal() != wl::IDOK) return;
    if (d.m_bAllFieldsLikeThis)
        for (size_t i = 0; i < m_Sections.size(); ++i)
            if (i != span) m_Sections[i] = section;
    NumberSections();
    d.m_nProfileAxis = dlg.Grid().Axis();
    // The section file is built anew from the sections with the next save.
    d.RemoveTempSectionFile();
    OnAfterChange();
}

void CRigelSysGrid::OnAfterChange() {
    ExchangeData(true);
    if (m_pData && m_pData->IsCraneRunway()) CalcCraneLocalEffects(*m_pData);
    RedrawSketch(m_pData);
}

// ---- bedding and single springs -----------------------------------------------------------------

CRigelSupportGrid::CRigelSupportGrid() {
    SetGroupHeaderStrip(true);
    SetRowHighlighting(true);
}

void CRigelSupportGrid::InitGrid() {
    Setup(2, kColumns, 1, 0);
    const int widths[kColumns] = {15, 15, 10, 10, 10, 10, 15, 15, 15, 15};
    const char* titles[kColumns] = {"Typ", "Knoten", "Abstand", "Länge", "Ey", "Ez", "Cx", "CMx", "Cy", "Cz"};
    for (int c = 0; c < kColumns; ++c) {
        SetColumnRelWidth(c, widths[c]);
        SetCenteredText(0, c, lingo::Translate(rigel::kAppInput, kSectionRigel, "RigelSupportGrid", titles[c]));
    }
    SetColumnGroupTitle(0, lingo::Translate(rigel::kAppInput, kSectionRigel, "RigelSupportGrid", "Position X-Richtung"));
    SetColumnGroupTitle(COL_EY, lingo::Translate(rigel::kAppInput, kSectionRigel, "RigelSupportGrid", "Exzentrizität"));
    SetColumnGroupTitle(COL_CX, lingo::Translate(rigel::kAppInput, kSectionRigel, "RigelSupportGrid", "Federwerte"));
    FitColumnsToWidth();
}

void CRigelSupportGrid::SetRowFormats(int row, int kind) {
    const bool spring = kind == 1;
    SetNumberCellFormat(row, COL_DISTANCE, "%lf", "%.2lf m", 1.0);
    SetNumberCellFormat(row, COL_LENGTH, "%lf", "%.2lf m", 1.0);
    SetNumberCellFormat(row, COL_EY, "%lf", "%.1lf cm", 1.0);
    SetNumberCellFormat(row, COL_EZ, "%lf", "%.1lf cm", 1.0);
    for (int c : {int(COL_CX), int(COL_CY), int(COL_CZ)})
        SetNumberCellFormat(row, c, "%lf", spring ? "%.4g kN/m" : "%.4g kN/m/m", 1.0);
    SetNumberCellFormat(row, COL_CMX, "%lf", spring ? "%.4g kNm/rad" : "%.4g kNm/rad/m", 1.0);
}

void CRigelSupportGrid::InitRow(int row) {
    if (row < 1) return;
    SetCellType(row, COL_KIND, KIND_COMBO_INDEX);
    SetComboCellChoices(row, COL_KIND,
                        {lingo::Translate(rigel::kAppInput, kSectionRigel, "RigelSupportGrid", "Bettung"),
                         lingo::Translate(rigel::kAppInput, kSectionRigel, "RigelSupportGrid", "Einzelfeder")});
    SetComboCellIndex(row, COL_KIND, -1);
    SetCellType(row, COL_NODE, KIND_COMBO_INDEX);
    SetComboCellChoices(row, COL_NODE, m_NodeTexts);
    SetComboCellIndex(row, COL_NODE, -1);
    CVariableTable* table = m_pData ? &m_pData->m_moduleVars : nullptr;
    for (int c = COL_DISTANCE; c < kColumns; ++c) {
        SetCellType(row, c, KIND_FORMULA);
        CFormulaValue empty;
        empty.SetVariableTable(table);
        SetFormulaCell(row, c, empty);
        SetItemText(row, c, {});
        EnableCell(row, c, true);
    }
    SetRowFormats(row, 0);
    BuildContextMenu();
    Refresh();
}

CFormulaValue* CRigelSupportGrid::FieldOf(CSupport& s, int col) {
    switch (col) {
    case COL_DISTANCE: return &s.m_posX;
    case COL_LENGTH: return &s.m_length;
    case COL_EY: return &s.m_ey;
    case COL_EZ: return &s.m_ez;
    case COL_CX: return &s.m_cx;
    case COL_CMX: return &s.m_cmx;
    case COL_CY: return &s.m_cy;
    case COL_CZ: return &s.m_cz;
    default: return nullptr;
    }
}

void CRigelSupportGrid::WriteRow(int row) {
    CSupport& s = m_Springs[size_t(row - 1)];
    const int shownKind = m_Kinds[size_t(row - 1)];
    SetComboCellIndex(row, COL_KIND, shownKind);
    SetComboCellIndex(row, COL_NODE, s.m_iNode);
    SetRowFormats(row, shownKind);
    for (int c = COL_DISTANCE; c < kColumns; ++c) {
        const bool beddingOnly = c == COL_LENGTH || c == COL_CX || c == COL_CMX;
        EnableCell(row, c, !(beddingOnly && shownKind == 1));
        if (beddingOnly && shownKind == 1) {
            SetItemText(row, c, {});
            continue;
        }
        SetFormulaCell(row, c, *FieldOf(s, c));
    }
}

void CRigelSupportGrid::ExchangeDataKeepingKinds() {
    const std::vector<int> kinds = m_Kinds;
    ExchangeData(false);
    if (kinds.size() == m_Kinds.size()) {
        m_Kinds = kinds;
        for (int row = 1; row <= int(m_Springs.size()); ++row) WriteRow(row);
    }
}

bool CRigelSupportGrid::ExchangeData(bool save) {
    if (!save) {
        m_NodeTexts.clear();
        if (m_pData) {
            const std::vector<double> x = NodePositions(*m_pData);
            for (size_t i = 0; i < x.size(); ++i) {
                char buffer[64];
                std::snprintf(buffer, sizeof buffer, "%ld (x=%.2lf m)", long(i + 1), x[i]);
                m_NodeTexts.push_back(buffer);
            }
            m_Springs = m_pData->m_springs;
        }
        m_Kinds.clear();
        for (const CSupport& s : m_Springs) m_Kinds.push_back(s.m_length.GetValue() != 0.0 ? 0 : 1);
        const int n = int(m_Springs.size());
        SetRowCount(n + 2);
        for (int row = 1; row <= n + 1; ++row) InitRow(row);
        for (int row = 1; row <= n; ++row) WriteRow(row);
        BuildContextMenu();
        Refresh();
        return true;
    }
    TakeFocusCell();
    StoreIntoData();
    return true;
}

bool CRigelSupportGrid::TakeFocusCell() {
    int row = -1, col = -1;
    if (!GetFocusRowCol(row, col) || row < 1 || row > int(m_Springs.size())) return false;
    CSupport& s = m_Springs[size_t(row - 1)];
    if (col == COL_KIND) {
        const int kind = std::max(0, GetComboCellIndex(row, col));
        const bool changed = kind != m_Kinds[size_t(row - 1)];
        m_Kinds[size_t(row - 1)] = kind;
        return changed;
    }
    if (col == COL_NODE) {
        const int node = GetComboCellIndex(row, col);
        const bool changed = node != s.m_iNode;
        s.m_iNode = node;
        return changed;
    }
    CFormulaValue* field = FieldOf(s, col);
    if (!field || !IsCellEnabled(row, col)) return false;
    return TakeFormula(*field, GetFormulaCell(row, col));
}

void CRigelSupportGrid::StoreIntoData() {
    if (m_pData) m_pData->m_springs = m_Springs;
}

void CRigelSupportGrid::UpdateViews() {
    ExchangeData(true);
    if (m_pData) m_pData->UpdateViews(0);
}

void CRigelSupportGrid::OnComboCellSelChanged(int row, int col, int index) {
    if (col == COL_KIND && row >= 1 && row <= int(m_Springs.size())) {
        const bool bedding = index == 0;
        for (int c : {int(COL_LENGTH), int(COL_CX), int(COL_CMX)}) EnableCellAndBlank(row, c, bedding, true);
        CSupport& s = m_Springs[size_t(row - 1)];
        m_Kinds[size_t(row - 1)] = bedding ? 0 : 1;
        if (!bedding) {
            // A single spring has no length and no bedding values.
            for (CFormulaValue* v : {&s.m_length, &s.m_cx, &s.m_cmx}) {
                CVariableTable* table = v->GetVariableTable();
                *v = CFormulaValue(0.0);
                v->SetVariableTable(table);
            }
        }
        SetRowFormats(row, m_Kinds[size_t(row - 1)]);
        StoreIntoData();
        Refresh();
        return;
    }
    OnCellValueChanged(row, col, KIND_COMBO_INDEX);
}

void CRigelSupportGrid::OnCellValueChanged(int row, int col, int /*kind*/) {
    const int n = int(m_Springs.size());
    if (row == n + 1) {
        bool add = false;
        if (col == COL_KIND || col == COL_NODE)
            add = GetComboCellIndex(row, col) >= 0;
        else if (col > COL_NODE && col < kColumns)
            add = GetFormulaCell(row, col).GetValue() != 0.0;
        if (!add) return;
        CSupport s;
        const int kind = std::max(0, GetComboCellIndex(row, COL_KIND));
        s.m_iNode = std::max(0, GetComboCellIndex(row, COL_NODE));
        if (m_pData) s.SetVariableTable(&m_pData->m_moduleVars);
        if (CFormulaValue* field = FieldOf(s, col)) TakeFormula(*field, GetFormulaCell(row, col));
        m_Springs.push_back(s);
        m_Kinds.push_back(kind);
        StoreIntoData();
        if (m_pData) m_pData->DefineVariables();
        ExchangeDataKeepingKinds();
        SetFocusCell(row, col);
        UpdateViews();
        return;
    }
    if (row < 1 || row > n || col == COL_KIND) return;
    SetFocusCell(row, col);
    if (TakeFocusCell()) {
        StoreIntoData();
        UpdateViews();
    }
}

void CRigelSupportGrid::BuildContextMenu() {
    ClearContextMenuItems();
    const int n = int(m_Springs.size());
    if (n == 0) return;
    const CGridCellRange range(1, 0, n, kColumns - 1);
    AddContextMenuItem(range, lingo::Translate(rigel::kAppInput, kSectionRigel, "RigelSupportGrid", "Zeile löschen"),
                       CMD_DELETE);
    AddContextMenuItem(range, lingo::Translate(rigel::kAppInput, kSectionRigel, "RigelSupportGrid", "Zeile kopieren"),
                       CMD_COPY);
}

void CRigelSupportGrid::OnContextMenuCommand(int row, int /*col*/, int id) {
    const int n = int(m_Springs.size());
    if (row < 1 || row > n) return;
    ExchangeData(true);
    if (id == CMD_DELETE)
        m_Springs.erase(m_Springs.begin() + (row - 1));
    else if (id == CMD_COPY)
        m_Springs.insert(m_Springs.begin() + row, CSupport(m_Springs[size_t(row - 1)]));
    else
        return;
    if (id == CMD_DELETE)
        m_Kinds.erase(m_Kinds.begin() + (row - 1));
    else
        m_Kinds.insert(m_Kinds.begin() + row, m_Kinds[size_t(row - 1)]);
    StoreIntoData();
    ExchangeDataKeepingKinds();
    UpdateViews();
}

void CSupportsPage::SetModuleData(CModuleData* data) {
    CMainPage::SetModuleData(data);
    m_grid.SetModuleData(data);
}

void CSupportsPage::InitPageGrid() {
    m_grid.InitGrid();
    m_grid.ExchangeData(false);
}

void CSupportsPage::ExchangeData(bool save) {
    if (!IsWindow()) return;
    m_grid.ExchangeData(save);
    UpdateData(save);
}

// ---- hinges -------------------------------------------------------------------------------------

void CRigelGelenkGrid::InitGrid() {
    CGelenkGrid::InitGrid();
    SetColumnVisible(2, false, false);  // hinges sit at nodes
    FitColumnsToWidth();
}

void CRigelGelenkGrid::InitRow(int row) {
    CGelenkGrid::InitRow(row);
    CFormulaValue empty;
    if (m_pData) empty.SetVariableTable(&m_pData->m_moduleVars);
    SetFormulaCell(row, 2, empty);
    SetItemText(row, 2, {});
}

void CRigelGelenkGrid::InitNewRecord(CHinge& hinge) {
    const std::vector<CHinge>& all = Hinges();
    const ptrdiff_t index = &hinge - all.data();
    if (index > 0 && size_t(index) <= all.size()) {
        const CHinge& above = all[size_t(index - 1)];
        hinge.m_iNode = above.m_iNode;
        hinge.m_offset = above.m_offset;
        hinge.m_strDesc = above.m_strDesc;
    } else {
        hinge.m_iNode = 0;
        hinge.m_offset = CFormulaValue(0.0);
        hinge.m_strDesc.clear();
    }
    if (m_pData) hinge.SetVariableTable(&m_pData->m_moduleVars);
}

void CRigelGelenkGrid::LoadFromData() {
    if (!m_pData) return;
    SetNodeChoices(kNodeFormat, NodePositions(*m_pData));
    Hinges() = m_pData->m_hinges;
    CGelenkGrid::ExchangeData(false);
    MarkRefusedPlaces();
    // The distance column stays hidden while every hinge sits at its node.
    // A distance (a sketch drag, an older document) is refused by the
    // calculation: the column shows it then, so that it can be set back to 0.
    const std::vector<CHinge>& hinges = m_pData->m_hinges;
    SetColumnVisible(2, std::any_of(hinges.begin(), hinges.end(),
                                    [](const CHinge& h) { return h.LiesAwayFromItsNode(); }));
}

void CRigelGelenkGrid::MarkRefusedPlaces() {
    ClearRefusedMarks();
    if (!m_pData) return;
    const int n = int(Hinges().size());
    // Each place at the row of its own hinge, wherever the hinge stands now.
    for (const CRefusedPlaces::Refusal& r : m_pData->PendingRefusedPlaces())
        for (int row = 1; row <= n; ++row) {
            if (!r.id || Hinges()[size_t(row - 1)].m_nReadId != r.id) continue;
            // A hinge the document lacks with nothing to enter: marked at its node.
            const int col = r.key.empty() || r.key.rfind("numOf", 0) == 0 ? ColumnOfKey("node") : ColumnOfKey(r.key);
            if (col >= 0 && !IsRefusedCell(row, col)) MarkRefusedCell(row, col, r.Line(), r.value);
        }
}

void CRigelGelenkGrid::OnRefusedCellEntered(int row, int col) {
    if (m_pData && row >= 1 && size_t(row) <= Hinges().size())
        m_pData->m_pRefusedPlaces->Entered(Hinges()[size_t(row - 1)].m_nReadId, KeyOfColumn(col));
}

void CRigelGelenkGrid::OnCheckCellClicked(int row, int col) {
    // A release ticked or cleared at a marked cell is the user's entry.
    if (IsRefusedCell(row, col)) {
        UnmarkRefusedCell(row, col);
        OnRefusedCellEntered(row, col);
    }
    CGelenkGrid::OnCheckCellClicked(row, col);
}

void CRigelGelenkGrid::OnContextMenuCommand(int row, int col, int id) {
    const bool copy = id == CMD_COPY && row >= 1 && size_t(row) <= Hinges().size();
    const int original = copy ? Hinges()[size_t(row - 1)].m_nReadId : 0;
    CGelenkGrid::OnContextMenuCommand(row, col, id);
    // The copy (behind its original) lacks what its original lacks: refused
    // the same way, never written with the stand-in.
    if (!copy || !m_pData || !original || size_t(row) >= Hinges().size()) return;
    Hinges()[size_t(row)].m_nReadId = m_pData->CopyRefusedRecord(original);
    OnAfterChange();
}

bool CRigelGelenkGrid::ExchangeData(bool save) {
    if (!save || !m_pData) return CGelenkGrid::ExchangeData(save);
    CGelenkGrid::ExchangeData(true);
    m_pData->m_hinges = Hinges();
    return true;
}

void CRigelGelenkGrid::OnAfterChange() {
    ExchangeData(true);
    // What is still refused follows the entries (a hinge the document
    // lacked loses the mark of each place entered).
    MarkRefusedPlaces();
    RedrawSketch(m_pData);
}

// ---- loads --------------------------------------------------------------------------------------

void CRigelLoadGrid::InitGrid() {
    const bool types[12] = {true, true, false, false, true, true, true, true, false, false, true, true};
    for (int t = 0; t < 12; ++t) EnableLoadType(t, types[t]);
    SetEditableLoadCases(true);
    SetSelfWeightDefault(kSpecificWeight);
    // The value take-over ("Lastübernahme" in the menu of the position and
    // value cells) works on the position's imported values.
    SetImportValues(&m_imports);
    CLoadGrid::InitGrid();
    SetColumnVisible(0, false, false);
    for (int c = 13; c <= 16; ++c) SetColumnVisible(c, false, false);
    for (int c = 8; c <= 10; ++c) SetColumnVisible(c, true, false);
    FitColumnsToWidth();
}

void CRigelLoadGrid::InitNewRecord(CLoadDef& load) {
    const std::vector<CLoadDef>& all = Loads();
    ptrdiff_t index = &load - all.data();
    // The load above of the user's (a taken-over row lends nothing).
    while (index > 0 && size_t(index) <= all.size() && IsTakenOver(size_t(index - 1))) --index;
    const CLoadDef* above = index > 0 && size_t(index) <= all.size() ? &all[size_t(index - 1)] : nullptr;
    load.m_iLoadType = LOAD_UNIFORM;
    load.m_iDirection = 2;
    load.m_bHasDirection = 0;
    load.m_offset = CFormulaValue(0.0);
    load.m_length = CFormulaValue(0.0);
    load.m_iLoadCase = above ? above->m_iLoadCase : 1;
    load.m_LCGen.m_strText = above ? above->m_LCGen.m_strText : "1";
    load.m_LCGen.Parse();
    load.m_strDesc = "tl";
    load.m_ey = CFormulaValue(0.0);
    load.m_ez = CFormulaValue(0.0);
    // Its values start at 0: a value (or formula) of the load above would
    // make a plausible but wrong load of a row whose type is changed next.
    for (CFormulaValue& v : load.m_val) v = CFormulaValue(0.0);
    load.m_length = CFormulaValue(FieldLengthFrom(load.m_iNode));
    if (m_pData) load.SetVariableTable(&m_pData->m_moduleVars);
}

double CRigelLoadGrid::FieldLengthFrom(int node) const {
    if (!m_pData || node < 0 || size_t(node) + 1 >= m_pData->m_fieldLengths.size()) return 0.0;
    return m_pData->m_fieldLengths[size_t(node) + 1].GetValue();
}

void CRigelLoadGrid::InitTypedNewLoad(CLoadDef& load, int col) {
    constexpr int kActionCol = 1, kNodeCol = 5;
    if (col == kNodeCol) {
        CVariableTable* table = load.m_length.GetVariableTable();
        load.m_length = CFormulaValue(FieldLengthFrom(load.m_iNode));
        load.m_length.SetVariableTable(table);
        return;
    }
    if (col != kActionCol) return;
    // The load cases of another load of the chosen action; an action no
    // load has yet gets the next load case.
    int next = 1;
    for (const CLoadDef& other : Loads()) {
        if (&other == &load || IsTakenOver(size_t(&other - Loads().data()))) continue;
        if (other.m_iLoadCase == load.m_iLoadCase && !other.m_LCGen.m_strText.empty()) {
            load.m_LCGen.m_strText = other.m_LCGen.m_strText;
            load.m_LCGen.Parse();
            return;
        }
        for (int n : other.m_LCGen.m_numbers) next = std::max(next, n + 1);
    }
    load.m_LCGen.m_strText = std::to_string(next);
    load.m_LCGen.Parse();
}

void CRigelLoadGrid::LoadFromData() {
    if (!m_pData) return;
    SetFormulaTable(&m_pData->m_moduleVars);
    SetNodeChoices(kNodeFormat, NodePositions(*m_pData));
    std::vector<std::string> actions;
    m_pData->LK().GetActionTexts(actions);
    SetActionNames(actions);
    m_pData->m_varDefs.GetImportedValues(m_imports);
    std::vector<CLoadDef> loads = m_pData->m_loads;
    m_nUserLoads = loads.size();
    // The take-overs' loads as the calculation takes them, named by their
    // source position and support.
    std::vector<size_t> sources;
    std::vector<CLoadDef> taken = m_pData->GetTakeOverLoads(sources);
    for (size_t k = 0; k < taken.size(); ++k) {
        const LUData& rec = *m_pData->TakeOvers().m_records[sources[k]];
        taken[k].m_strDesc = "Lastübernahme Pos. " + rec.m_strPosition + ", " + rec.m_strAuflager + ": " +
                             taken[k].m_strDesc;
        if (m_pData) taken[k].SetVariableTable(&m_pData->m_moduleVars);
        loads.push_back(std::move(taken[k]));
    }
    m_nTaken = taken.size();
    Loads() = loads;
    SetLoadCount(int(loads.size()));
    CLoadGrid::ExchangeData(false);
    MarkRefusedPlaces();
}

void CRigelLoadGrid::MarkRefusedPlaces() {
    ClearRefusedMarks();
    if (!m_pData) return;
    for (const CRefusedPlaces::Refusal& r : m_pData->PendingRefusedPlaces())
        for (size_t i = 0; i < m_nUserLoads && i < Loads().size(); ++i) {
            const int row = int(i) + 1;
            // Each place at the row of its own load, wherever the load stands now.
            if (!r.id || Loads()[i].m_nReadId != r.id) continue;
            // A load the document lacks with nothing to enter: marked at its type.
            const int col = r.key.empty() ? ColumnOfKey("ltype") : ColumnOfKey(r.key);
            if (col >= 0) MarkRefusedCell(row, col, r.Line(), r.value);
        }
}

void CRigelLoadGrid::OnRefusedCellEntered(int row, int col) {
    if (m_pData && row >= 1 && size_t(row) <= m_nUserLoads && size_t(row) <= Loads().size())
        m_pData->m_pRefusedPlaces->Entered(Loads()[size_t(row - 1)].m_nReadId, KeyOfColumn(col));
}

bool CRigelLoadGrid::ExchangeData(bool save) {
    if (!save || !m_pData) return CLoadGrid::ExchangeData(save);
    CLoadGrid::ExchangeData(true);
    // The user's loads (a new one stands behind the taken-over rows).
    std::vector<CLoadDef> user;
    for (size_t i = 0; i < Loads().size(); ++i)
        if (!IsTakenOver(i)) user.push_back(Loads()[i]);
    m_pData->m_loads = std::move(user);
    return true;
}

std::string CRigelLoadGrid::OwnPositionFile() const {
    return m_pData && m_pData->m_hDoc ? zevud::GetCompleteFileName(m_pData->m_hDoc) : std::string();
}

void CRigelLoadGrid::OnAfterChange() {
    ExchangeData(true);
    if (m_pData) {
        // A value taken over in the grid joins the position's imported
        // values (one of the same source path is renewed), and the variables
        // are defined again, so that the load that uses it gets its value.
        std::vector<CImportValue> present;
        m_pData->m_varDefs.GetImportedValues(present);
        bool added = false;
        for (const CImportValue& v : m_imports) {
            const bool known = std::any_of(present.begin(), present.end(), [&](const CImportValue& p) {
                return winsys::EqualsNoCase(p.m_strSourcePath, v.m_strSourcePath) && p.m_strVarName == v.m_strVarName;
            });
            if (known) continue;
            if (const std::string why = AddImportValueToList(m_pData->m_varDefs, v); !why.empty()) {
                winsys::MessageBox(why, "", winsys::Buttons::Ok, winsys::Icon::Warning);
                continue;
            }
            added = true;
        }
        if (added) m_pData->DefineVariables();
    }
    m_bChanged = true;
    if (m_pData) m_pData->UpdateViews(0);
    LoadFromData();
}

void CRigelLoadGrid::AddOwnMenuItems(int n) {
    const CGridCellRange all(1, 0, n + 1, std::max(0, GetColumnCount() - 1));
    if (n > 0) AddContextMenuItem(all, "Separator4", 0);
    AddContextMenuItem(all, "Auflagerkräfte einer Position übernehmen ...", CMD_SUPPORT_TAKE_OVER);
}

void CRigelLoadGrid::OnContextMenuCommand(int row, int col, int id) {
    if (id == CMD_SUPPORT_TAKE_OVER) {
        if (onSupportTakeOver) onSupportTakeOver();
        return;
    }
    if ((id == CMD_DELETE || id == CMD_COPY) && m_pData) {
        // Deleting and copying act on the user's loads themselves: the rows
        // behind them that the take-overs make are never deleted, never
        // copied into the user's loads, and keep their place however many
        // rows the user has (the grid's own row arithmetic would shift the
        // border between the two).
        if (row < 1 || static_cast<size_t>(row) > m_nUserLoads) return;
        ExchangeData(true);  // an edit still open in the focus cell first
        std::vector<CLoadDef>& loads = m_pData->m_loads;
        const size_t index = static_cast<size_t>(row - 1);
        if (index >= loads.size()) return;
        if (id == CMD_DELETE)
            loads.erase(loads.begin() + static_cast<std::ptrdiff_t>(index));
        else {
            loads.insert(loads.begin() + static_cast<std::ptrdiff_t>(index) + 1, CLoadDef(loads[index]));
            // The copy lacks what its original lacks: refused the same way.
            loads[index + 1].m_nReadId = m_pData->CopyRefusedRecord(loads[index].m_nReadId);
        }
        m_bChanged = true;
        LoadFromData();  // the grid shows the data before the views take it back
        m_pData->UpdateViews(0);
        LoadFromData();
        const int focus = std::min(row + (id == CMD_COPY ? 1 : 0), static_cast<int>(Loads().size()) + 1);
        SetFocusCell(focus, 3);
        return;
    }
    CLoadGrid::OnContextMenuCommand(row, col, id);
}

void CLoadsPage::OnSupportTakeOver() {
    if (!m_pData) return;
    ExchangeData(true);
    LUDataList& list = m_pData->TakeOvers();
    if (!RunLoadTakeOverDialog(list, m_grid.OwnPositionFile(), &m_pData->m_varTable)) return;
    // The loads follow the sources at once: the take-overs are calculated,
    // the actions they make join the position's settings.
    list.SetOwner(m_pData);
    list.Recalc();
    m_pData->DefineVariables();
    m_pData->UpdateViews(0);
    ExchangeData(false);
}

void CLoadsPage::OnEinwirkungen() {
    if (!m_pData) return;
    ExchangeData(true);
    std::string error;
    m_pData->CheckLoadCases(error);
    if (!error.empty()) {
        winsys::MessageBox(error, "", winsys::Buttons::Ok, winsys::Icon::Error);
        return;
    }
    m_pData->BuildLoadCaseActionTable();
    // The dialog edits the position's settings in place, from a backup of
    // them that its Cancel puts back; the rules are not editable there.
    CLKData& settings = m_pData->LK();
    std::vector<int> origin;
    if (ActionsRunner())
        ActionsRunner()(settings, this);
    else
        CLKDlg::Run(settings, ActionUsers(*m_pData), &origin);
    FollowActions(*m_pData, origin);
    ExchangeData(false);
}

ActionUsage ActionUsers(const CModuleData& data) {
    // The loads as they are when the dialog opens: it changes only actions.
    std::vector<std::pair<int, std::string>> users;  // action place + 1, text
    for (size_t i = 0; i < data.m_loads.size(); ++i)
        users.emplace_back(data.m_loads[i].m_iLoadCase,
                           winsys::FormatC("Last %d ('%s')", int(i + 1), data.m_loads[i].m_strDesc.c_str()));
    bool takeOver = false;
    for (const CLoadDef& l : data.GetTakeOverLoads()) {
        users.emplace_back(l.m_iLoadCase, std::string());
        takeOver = true;
    }
    return [users, takeOver](size_t place) {
        std::string text;
        bool byTakeOver = false;
        for (const auto& [action, name] : users) {
            if (action != int(place) + 1) continue;
            if (name.empty()) {
                byTakeOver = true;
                continue;
            }
            text += (text.empty() ? "" : ", ") + name;
        }
        if (byTakeOver && takeOver) text += std::string(text.empty() ? "" : ", ") + "Lasten der Lastübernahme";
        return text;
    };
}

void FollowActions(CModuleData& data, const std::vector<int>& origin) {
    // Each load keeps its action where the dialog moved it (an empty origin:
    // the dialog was cancelled or moved nothing).
    if (origin.empty()) return;
    for (CLoadDef& l : data.m_loads) {
        const auto it = std::find(origin.begin(), origin.end(), l.m_iLoadCase - 1);
        if (l.m_iLoadCase >= 1 && it != origin.end()) l.m_iLoadCase = int(it - origin.begin()) + 1;
    }
}
