/*
 * Keeps a by-name registry of cell class records and implements the grid's plain cells: a base
 * cell that paints and measures itself from its properties, a concrete cell that stores those
 * properties, and the default cell they fall back on. A property left at CLR_DEFAULT, unsigned(-1)
 * or a null font is read from the default cell that the grid returns for the cell's fixed-row and
 * fixed-column state. Without a grid there is no default cell, and the fallbacks apply instead.
 * Draw and PrintCell fill the background and then hand over to DrawContents, which draws the 3-D
 * frame, the sort arrow and the clipped text.
 */
#include "grid/GridCell.h"

#include <algorithm>
#include <map>

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QStringList>

#include "grid/GridCtrl.h"

// ---- run-time class records ------------------------------------------------------

namespace {
// Function-local so the map exists before the first registrar built during static initialisation
// uses it, whichever translation unit runs first.
std::map<std::string, const CGridRuntimeClass*>& ClassRegistry() {
    static std::map<std::string, const CGridRuntimeClass*> registry;
    return registry;
}
}  // namespace

// Walks the chain of base records starting at this one, so a class counts as derived from itself;
// the walk stops at a null base, as classCGridCellBase has.
bool CGridRuntimeClass::IsDerivedFrom(const CGridRuntimeClass* base) const {
    for (const CGridRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base) return true;
    return false;
}

CGridRuntimeClassRegistrar::CGridRuntimeClassRegistrar(const CGridRuntimeClass* cls) {
    // A second record under the same name replaces the first.
    ClassRegistry()[cls->m_lpszClassName] = cls;
}

const CGridRuntimeClass* FindGridCellClass(const std::string& name) {
    auto it = ClassRegistry().find(name);
    // An unknown name yields nullptr without adding an entry, which operator[] would do.
    return it == ClassRegistry().end() ? nullptr : it->second;
}

// The root record is written out by hand with a null base, and registered with its own registrar.
const CGridRuntimeClass CGridCellBase::classCGridCellBase{"CGridCellBase", nullptr, nullptr};
static const CGridRuntimeClassRegistrar registrar_CGridCellBase(&CGridCellBase::classCGridCellBase);
GRID_IMPLEMENT_CELL(CGridCell, CGridCellBase)
GRID_IMPLEMENT_CELL(CGridDefaultCell, CGridCell)

// ---- CGridCellBase ----------------------------------------------------------------

namespace {
QFont FontOf(const CGridCellBase& cell) { return cell.GetFontObject(); }

// Moves each edge inwards by dx or dy; negative values grow the rectangle.
wl::Rect Shrunk(wl::Rect r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right - dx, r.bottom - dy}; }
}  // namespace

CGridDefaultCell* CGridCellBase::GetDefaultCell() const {
    CGridCtrl* grid = GetGrid();
    if (!grid) return nullptr;
    // Fixed rows and columns can have their own default cells, so the choice follows the cell's
    // fixed state.
    return grid->GetDefaultCell(IsFixedRow(), IsFixedCol());
}

void CGridCellBase::CopyFrom(const CGridCellBase& cell) {
    // Copying a cell onto itself changes nothing.
    if (&cell == this) return;
    SetGrid(cell.GetGrid());
    SetText(cell.GetText());
    SetImage(cell.GetImage());
    SetData(cell.GetData());
    SetState(cell.GetState());
    SetFormat(cell.GetFormat());
    SetTextClr(cell.GetTextClr());
    SetBackClr(cell.GetBackClr());
    // A cell that takes the default font passes on null, so the copy keeps following the default
    // cell instead of holding a snapshot of its font.
    SetFont(cell.IsDefaultFont() ? nullptr : cell.GetFont());
    SetMargin(cell.GetMargin());
}

// Paints in order: frame, font and margins, sort arrow, text; each step narrows rect for the next.
// Right and bottom edges are inclusive, hence the +1 wherever rect becomes a fill or clip area.
// When printing, the focus-header look and the sort arrow are left out.
bool CGridCellBase::DrawContents(QPainter& p, int row, int col, wl::Rect rect, COLORREF textClr, bool printing) {
    CGridCtrl* grid = GetGrid();
    // Fixed cells in 3-D: raised, or sunken as the headers of the focus cell.
    if (IsFixed() && grid->GetFixed3D()) {
        // Sunken swaps the light and dark edges; a fixed row matches on the focus cell's column, a
        // fixed column on its row.
        bool sunken = false;
        if (!printing && grid->GetHighlightFocusHeaders()) {
            const CGridCellId focus = grid->GetFocusCell();
            if (grid->IsValidCell(focus) && ((IsFixedRow() && focus.col == col) || (IsFixedCol() && focus.row == row)))
                sunken = true;
        }
        const COLORREF light = GetSysColor(COLOR_3DHIGHLIGHT);
        const COLORREF dark = GetSysColor(COLOR_3DSHADOW);
        wl::Draw3dRect(p, {rect.left, rect.top, rect.right + 1, rect.bottom + 1}, sunken ? dark : light,
                       sunken ? light : dark);
        // Keeps the contents inside the one-pixel 3-D border.
        rect = Shrunk(rect, 1, 1);
    }
    const QFont font = FontOf(*this);
    p.setFont(font);
    // The margin is applied only at left and right here; GetTextRect may trim further.
    const int margin = int(GetMargin());
    rect.left += margin;
    rect.right -= margin;

    // Sort arrow at the right end of the sort column's header in row 0.
    if (!printing && row == 0 && IsFixedRow() && col == grid->GetSortColumn()) {
        const QFontMetrics fm(font);
        // The arrow fits both the font and the cell, less 4 pixels, and is no taller than an M.
        // With a 16-pixel font in a 20-pixel cell and an M 11 pixels high, size is min(12, 16, 11)
        // = 11, left is rect.right - 11 and top is rect.top + (20 - 11) / 2 = rect.top + 4.
        int size = std::min(fm.height() - 4, (rect.bottom - rect.top) - 4);
        size = std::min(size, fm.boundingRect(QLatin1Char('M')).height());
        const int left = rect.right - size;
        // An arrow of 2 pixels or less, or one reaching the left margin, is not drawn, and the
        // text keeps its full width.
        if (size > 2 && left > rect.left) {
            const int top = rect.top + ((rect.bottom - rect.top) - size) / 2;
            const QColor shadow = ToQColor(GetSysColor(COLOR_BTNSHADOW));
            const QColor light = ToQColor(GetSysColor(COLOR_3DHIGHLIGHT));
            const int mid = left + size / 2;
            QPolygon tri;
            // Ascending points up, descending points down.
            if (grid->GetSortAscending())
                tri << QPoint(mid, top) << QPoint(left + size, top + size) << QPoint(left, top + size);
            else
                tri << QPoint(left, top) << QPoint(left + size, top) << QPoint(mid, top + size);
            p.save();
            p.setPen(Qt::NoPen);
            p.setBrush(shadow);
            p.drawPolygon(tri);
            p.setPen(light);
            // A light line along one edge gives the shaded triangle a lit side.
            p.drawLine(tri[1], tri[2]);
            p.restore();
            // The text then ends one pixel left of the arrow.
            rect.right = left - 1;
        }
    }

    wl::Rect textRect = rect;
    GetTextRect(textRect);
    p.setPen(ToQColor(textClr));
    wl::Rect box{textRect.left, textRect.top, textRect.right + 1, textRect.bottom + 1};
    // An empty or inverted box draws no text; the clip keeps long text out of neighbouring cells.
    if (box.right > box.left && box.bottom > box.top) {
        p.save();
        p.setClipRect(QRect(box.left, box.top, box.Width(), box.Height()), Qt::IntersectClip);
        // DT_NOPREFIX is added to whatever format the cell has.
        wl::DrawText(p, GetText(), box, GetFormat() | DT_NOPREFIX);
        p.restore();
    }
    return true;
}

bool CGridCellBase::Draw(QPainter* dc, int row, int col, wl::Rect rect, bool erase) {
    CGridCtrl* grid = GetGrid();
    // Returns false with nothing drawn when there is no grid or painter, or when rect is inverted.
    if (!grid || !dc || rect.right < rect.left || rect.bottom < rect.top) return false;
    CGridDefaultCell* def = GetDefaultCell();
    dc->save();
    // CLR_DEFAULT falls back to the default cell's colour; with no default cell it stays
    // CLR_DEFAULT.
    COLORREF textClr = GetTextClr() == CLR_DEFAULT && def ? def->GetTextClr() : GetTextClr();
    COLORREF backClr = GetBackClr() == CLR_DEFAULT && def ? def->GetBackClr() : GetBackClr();
    // A cell with its own background always paints it, whatever the caller asked.
    if (GetBackClr() != CLR_DEFAULT) erase = true;
    const wl::Rect grown{rect.left, rect.top, rect.right + 1, rect.bottom + 1};

    // Not focused and not drop-highlighted: a selection is filled with the highlight colour even
    // when erase is false. Otherwise a selection forces erase with the highlight colours, and a
    // frame in the text colour is added when the grid asks for one.
    if (!IsFocused() && !IsDropHighlighted()) {
        if (IsSelected()) {
            FillSolidRect(*dc, grown, GetSysColor(COLOR_HIGHLIGHT));
            textClr = GetSysColor(COLOR_HIGHLIGHTTEXT);
        } else if (erase) {
            FillSolidRect(*dc, rect, backClr);
        }
    } else {
        if (IsSelected()) {
            backClr = GetSysColor(COLOR_HIGHLIGHT);
            textClr = GetSysColor(COLOR_HIGHLIGHTTEXT);
            erase = true;
        }
        if (erase) FillSolidRect(*dc, grown, backClr);
        if (grid->GetFrameFocusCell()) {
            dc->setPen(ToQColor(textClr));
            dc->setBrush(Qt::NoBrush);
            dc->drawRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
        }
    }
    DrawContents(*dc, row, col, rect, textClr, false);
    dc->restore();
    return true;
}

bool CGridCellBase::PrintCell(QPainter* dc, int row, int col, wl::Rect rect) {
    CGridCtrl* grid = GetGrid();
    if (!grid || !dc || rect.right < rect.left || rect.bottom < rect.top) return false;
    CGridDefaultCell* def = GetDefaultCell();
    dc->save();
    // Without GetPrintCellFonts nothing is filled and the text prints in colour 0.
    COLORREF textClr = 0;  // black on white unless the cells' own colours print
    if (grid->GetPrintCellFonts()) {
        textClr = GetTextClr() == CLR_DEFAULT && def ? def->GetTextClr() : GetTextClr();
        const COLORREF backClr = GetBackClr() == CLR_DEFAULT && def ? def->GetBackClr() : GetBackClr();
        FillSolidRect(*dc, {rect.left, rect.top, rect.right + 1, rect.bottom + 1}, backClr);
    }
    DrawContents(*dc, row, col, rect, textClr, true);
    dc->restore();
    return true;
}

// Hands rect back as given; derived cells override this to make room for boxes or borders.
bool CGridCellBase::GetTextRect(wl::Rect& /*rect*/) {
    CGridCtrl* grid = GetGrid();
    if (GetImage() >= 0 && grid && grid->HasImageList()) {
        // No image list exists in this control; nothing to move past.
    }
    return true;
}

wl::Size CGridCellBase::GetTextExtent(const std::string& text, QPainter* dc) {
    CGridDefaultCell* def = GetDefaultCell();
    // Without a painter, empty text measures as the default cell's size, or as zero when there is
    // no default cell.
    if (!dc && text.empty()) return def ? wl::Size{def->GetWidth(), def->GetHeight()} : wl::Size{};
    const QFontMetrics metrics = dc && dc->device() ? QFontMetrics(GetFontObject(), dc->device())
                                                    : QFontMetrics(GetFontObject());
    const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const unsigned format = GetFormat();
    int width = 0;
    int height = 0;
    // DT_SINGLELINE measures the whole string on one line even when it holds newlines. Otherwise
    // each line counts: the widest sets the width, and line spacing times the line count sets the
    // height.
    if ((format & DT_SINGLELINE) || !s.contains(QLatin1Char('\n'))) {
        width = metrics.horizontalAdvance(s);
        height = metrics.height();
    } else {
        const QStringList lines = s.split(QLatin1Char('\n'));
        for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
        height = metrics.lineSpacing() * int(lines.size());
    }
    const int margin = int(GetMargin());
    // Four margins across and two down: text 50 by 16 with a margin of 3 gives 62 by 22.
    return {width + 4 * margin, height + 2 * margin};
}

wl::Size CGridCellBase::GetCellExtent(QPainter* dc) { return GetTextExtent(GetText(), dc); }

bool CGridCellBase::OnSetCursor() {
    if (CGridCtrl* grid = GetGrid(); grid && grid->GetClientWidget())
        grid->GetClientWidget()->setCursor(Qt::ArrowCursor);
    return true;
}

// ---- CGridCell -----------------------------------------------------------------------

CGridCell::CGridCell() = default;

CGridCell::~CGridCell() {
    // An editor still open over a cell that goes away is closed without report.
    if (m_pEditWnd) delete m_pEditWnd.data();
}

void CGridCell::SetFont(const QFont* font) {
    // Null drops the cell's own font, so GetFont and GetFontObject fall back to the default cell.
    if (!font) {
        m_plfFont.reset();
        return;
    }
    // Reuses the QFont already held when there is one.
    if (!m_plfFont)
        m_plfFont = std::make_unique<QFont>(*font);
    else
        *m_plfFont = *font;
}

unsigned CGridCell::GetFormat() const {
    // unsigned(-1) means the format comes from the default cell, or is 0 without one; GetMargin
    // follows the same rule.
    if (m_nFormat == unsigned(-1)) {
        CGridDefaultCell* def = GetDefaultCell();
        return def ? def->GetFormat() : 0;
    }
    return m_nFormat;
}

const QFont* CGridCell::GetFont() const {
    if (m_plfFont) return m_plfFont.get();
    CGridDefaultCell* def = GetDefaultCell();
    // Can be null when the cell has neither its own font nor a default cell; GetFontObject falls
    // back to the application font instead.
    return def ? def->GetFont() : nullptr;
}

QFont CGridCell::GetFontObject() const {
    if (m_plfFont) return *m_plfFont;
    CGridDefaultCell* def = GetDefaultCell();
    return def ? def->GetFontObject() : QApplication::font();
}

unsigned CGridCell::GetMargin() const {
    if (m_nMargin == unsigned(-1)) {
        CGridDefaultCell* def = GetDefaultCell();
        return def ? def->GetMargin() : 0;
    }
    return m_nMargin;
}

// Returns every property to its inherit-from-default value and drops the links to grid and editor;
// the editor window is not deleted here.
void CGridCell::Reset() {
    CGridCellBase::Reset();
    m_strText.clear();
    m_nImage = -1;
    m_nFormat = unsigned(-1);
    m_nMargin = unsigned(-1);
    m_crFgClr = CLR_DEFAULT;
    m_crBkClr = CLR_DEFAULT;
    m_lParam = 0;
    m_bEditing = false;
    m_pGrid = nullptr;
    m_pEditWnd = nullptr;
    m_plfFont.reset();
}

bool CGridCell::Edit(int row, int col, wl::Rect rect, wl::Point /*point*/, int id, int ch) {
    // The first call opens the editor, returning false only without a grid or client widget. Later
    // calls while editing pass ch on to the open editor as a key press.
    if (!m_bEditing) {
        if (!m_pGrid || !m_pGrid->GetClientWidget()) return false;
        const unsigned format = GetFormat();
        // Right wins over centre, and centre over left.
        const unsigned align = (format & DT_RIGHT) ? DT_RIGHT : (format & DT_CENTER) ? DT_CENTER : DT_LEFT;
        m_bEditing = true;
        m_pEditWnd = new CGridEditWnd(m_pGrid, rect, align, id, row, col, GetText(), ch);
    } else if (m_pEditWnd) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(ch)));
        QCoreApplication::sendEvent(m_pEditWnd.data(), &press);
    }
    return true;
}

void CGridCell::EndEdit() {
    if (m_pEditWnd) m_pEditWnd->EndEdit();
}

void CGridCell::OnEndEdit() {
    // Clears the editing state, so the next Edit opens a fresh editor.
    m_bEditing = false;
    m_pEditWnd = nullptr;
}

// ---- CGridDefaultCell -------------------------------------------------------------------

CGridDefaultCell::CGridDefaultCell() {
    m_crFgClr = CLR_DEFAULT;
    m_crBkClr = CLR_DEFAULT;
    // Single line, vertically centred, ending in an ellipsis; the margin of 3 stands only until
    // SetFont below replaces it.
    m_nFormat = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    m_nMargin = 3;
    const QFont messageFont = QApplication::font("QMessageBox");
    SetFont(&messageFont);
}

void CGridDefaultCell::SetFont(const QFont* font) {
    // Unlike CGridCell::SetFont, null is ignored, so the default cell always keeps a font.
    if (!font) return;
    // The copy in m_Font is what GetFont hands out the address of.
    m_Font = *font;
    CGridCell::SetFont(font);
    // Font metrics need a GUI application; without one, fixed sizes are used.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QFontMetrics fm(m_Font);
        // The margin is a blank's width. The default width is that of twelve X between two blanks,
        // and the height is one and a half font heights: 13 pixels gives 19.
        SetMargin(unsigned(fm.horizontalAdvance(QLatin1Char(' '))));
        const QString probe = QStringLiteral(" XXXXXXXXXXXX ");
        m_Size.cx = fm.horizontalAdvance(probe);
        m_Size.cy = fm.height() * 3 / 2;
    } else {
        SetMargin(3);
        m_Size = {40, 16};
    }
}

const QFont* CGridDefaultCell::GetFont() const { return &m_Font; }

QFont CGridDefaultCell::GetFontObject() const { return m_Font; }
