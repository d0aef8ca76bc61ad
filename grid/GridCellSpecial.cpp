/*
 * Implements the grid's special cells: a push button, check and radio boxes, a combo cell with its
 * drop-down editor window, and a rich-text cell, along with the RTF that the rich cell paints.
 * Each cell draws through CGridCellBase::Draw and then adds its control. Button and check cells
 * store the drawn rectangle in m_rect, which their click tests (in cell-relative points) and text
 * layout then rely on. Editing a combo cell creates a CGridComboWnd over it; the window picks or
 * types an entry, sends GN_ENDLABELEDIT to the grid once, and deletes itself later, while the
 * cell's OnEndEdit forgets it. Rich cells turn markup words in their text into RTF, read it into a
 * QTextDocument and paint that.
 */
#include "grid/GridCellSpecial.h"

#include <algorithm>
#include <cstdio>

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>

#include "grid/GridCtrl.h"
#include "platform/winsys/winsys.h"
#include "platform/richedit/rtf_reader.h"

GRID_IMPLEMENT_CELL(CGridCellButton, CGridCell)
GRID_IMPLEMENT_CELL(CGridCellCheck, CGridCell)
GRID_IMPLEMENT_CELL(CVKTGridCellRadio, CGridCellCheck)
GRID_IMPLEMENT_CELL(CGridCellCombo, CGridCell)
GRID_IMPLEMENT_CELL(CVKTGridCellRich, CGridCell)

int GridScrollBarExtent() {
    // Box and arrow sizes follow the style's scroll-bar width, or 16 pixels without a widget
    // application or style.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::style())
        return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return 16;
}

namespace {
// Half-open: points on the right and bottom edges are outside.
bool Inside(const wl::Rect& r, wl::Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
}  // namespace

// ---- button ------------------------------------------------------------------------------

bool CGridCellButton::Activate() {
    // Notifies the grid as a click would, but without the border test or the repaint that OnClick
    // does.
    if (m_pGrid) m_pGrid->OnButtonCellClicked(m_nRow, m_nCol);
    return true;
}

bool CGridCellButton::Draw(QPainter* dc, int row, int col, wl::Rect rect, bool erase) {
    // Stored before drawing, so OnClick can size its hit area from the last drawn cell.
    m_rect = rect;
    if (!CGridCellBase::Draw(dc, row, col, rect, erase)) return false;
    // The frame inside a 1-pixel border; then the caption again on top.
    wl::DrawFrameControl(*dc, {rect.left + 1, rect.top + 1, rect.right, rect.bottom}, wl::DFC_BUTTON,
                         wl::DFCS_BUTTONPUSH);
    // The second base draw, without erase, puts the caption back over the frame drawn on top of
    // the first.
    return CGridCellBase::Draw(dc, row, col, rect, false);
}

bool CGridCellButton::GetTextRect(wl::Rect& rect) {
    // Margins come off the left, right and bottom, but not the top.
    const int margin = int(GetMargin());
    rect.left += margin;
    rect.right -= margin;
    rect.bottom -= margin;
    return true;
}

void CGridCellButton::OnClick(wl::Point p) {
    // The button lies 1 pixel inside the cell; a click on that border does nothing.
    const int w = m_rect.right - m_rect.left + 1;
    const int h = m_rect.bottom - m_rect.top + 1;
    if (!Inside({1, 1, w - 1, h - 1}, p)) return;
    if (m_pGrid) {
        m_pGrid->InvalidateCell(m_nRow, m_nCol);
        m_pGrid->OnButtonCellClicked(m_nRow, m_nCol);
    }
}

// ---- check and radio ------------------------------------------------------------------------

wl::Rect CGridCellCheck::BoxRect(const wl::Rect& rect) const {
    // The box is a square of scroll-bar width, placed margin - 1 from the top. In a cell no wider
    // than the box it starts margin - 1 from the left; otherwise it is centred: a cell from 0 to
    // 99 with a 16-pixel box gives left (100 - 16) / 2 = 42 and a box from 42 to 58.
    const int side = GridScrollBarExtent();
    const int margin = int(GetMargin());
    int left = rect.left + margin - 1;
    const int top = rect.top + margin - 1;
    const int width = rect.right - rect.left + 1;
    if (width > side) left = rect.left + (width - side) / 2;
    return {left, top, left + side, top + side};
}

void CGridCellCheck::InvalidateLast() {
    // Repaints only after a draw has stored a non-empty rect.
    if (m_pGrid && m_rect.right > m_rect.left && m_rect.bottom > m_rect.top) m_pGrid->InvalidateCell(m_nRow, m_nCol);
}

bool CGridCellCheck::SetCheck(bool checked) {
    // Returns the previous state and repaints.
    const bool old = m_bChecked;
    m_bChecked = checked;
    InvalidateLast();
    return old;
}

void CGridCellCheck::SetDisabled(bool disabled) {
    m_bDisabled = disabled;
    InvalidateLast();
}

bool CGridCellCheck::Activate() {
    // A disabled box neither toggles nor notifies, and reports false.
    if (m_bDisabled) return false;
    m_bChecked = !m_bChecked;
    if (m_pGrid) m_pGrid->OnCheckCellClicked(m_nRow, m_nCol);
    return true;
}

bool CGridCellCheck::Draw(QPainter* dc, int row, int col, wl::Rect rect, bool erase) {
    m_rect = rect;
    if (!CGridCellBase::Draw(dc, row, col, rect, erase)) return false;
    const wl::Rect box = BoxRect(rect);
    // BoxStyle supplies the base frame state, with checked and inactive added on top; the frame is
    // drawn one pixel narrower and shorter than the box.
    unsigned state = BoxStyle();
    if (m_bChecked) state |= wl::DFCS_CHECKED;
    if (m_bDisabled) state |= wl::DFCS_INACTIVE;
    wl::DrawFrameControl(*dc, {box.left, box.top, box.right - 1, box.bottom - 1}, wl::DFC_BUTTON, state);
    return true;
}

bool CGridCellCheck::GetTextRect(wl::Rect& rect) {
    // Uses the last drawn rect when there is one, so the text starts at the right edge of the box
    // as drawn, but never past the cell's right edge.
    const wl::Rect box = BoxRect(m_rect.right > m_rect.left ? m_rect : rect);
    rect.left = std::min(box.right, rect.right);
    return true;
}

wl::Size CGridCellCheck::GetCellExtent(QPainter* dc) {
    wl::Size size = CGridCellBase::GetCellExtent(dc);
    // Room for the box and one margin on either side, added to both width and height.
    const int add = GridScrollBarExtent() + 2 * int(GetMargin());
    return {size.cx + add, size.cy + add};
}

void CGridCellCheck::OnClick(wl::Point p) {
    if (m_bDisabled) return;
    // The box is made relative to the cell to match p; a click outside it, or on a disabled box,
    // changes nothing.
    const wl::Rect box = BoxRect(m_rect);
    const wl::Rect rel{box.left - m_rect.left, box.top - m_rect.top, box.right - m_rect.left, box.bottom - m_rect.top};
    if (!Inside(rel, p)) return;
    m_bChecked = !m_bChecked;
    if (m_pGrid) {
        m_pGrid->InvalidateCell(m_nRow, m_nCol);
        m_pGrid->OnCheckCellClicked(m_nRow, m_nCol);
    }
}

// ---- combo ------------------------------------------------------------------------------------

CGridCellCombo::CGridCellCombo() = default;

CGridCellCombo::~CGridCellCombo() {
    if (m_pCombo) delete m_pCombo.data();
}

bool CGridCellCombo::Edit(int row, int col, wl::Rect rect, wl::Point /*point*/, int id, int ch) {
    // Already editing returns true without opening a second window; no grid or client widget
    // returns false.
    if (m_bEditing || !m_pGrid || !m_pGrid->GetClientWidget()) return m_bEditing;
    m_bEditing = true;
    m_pCombo = new CGridComboWnd(m_pGrid, rect, m_dwStyle, id, row, col, m_Strings, GetText(), ch);
    return true;
}

void CGridCellCombo::EndEdit() {
    if (m_pCombo) m_pCombo->EndEdit();
}

void CGridCellCombo::OnEndEdit() {
    m_bEditing = false;
    m_pCombo = nullptr;
}

bool CGridCellCombo::Draw(QPainter* dc, int row, int col, wl::Rect rect, bool erase) {
    const int sm = GridScrollBarExtent();
    const bool editable = m_pGrid && m_pGrid->IsEditable() && !IsReadOnly();
    // The arrow square of side sm shows only on an editable cell that is not being edited and is
    // larger than sm both ways. The text is drawn sm narrower, and the arrow column is filled with
    // the cell's background before the arrow is drawn in its top square.
    if (editable && !m_bEditing && rect.right - rect.left > sm && rect.bottom - rect.top > sm) {
        const wl::Rect arrow{rect.right - sm, rect.top, rect.right, rect.top + sm};
        wl::Rect textRect = rect;
        textRect.right -= sm;
        const bool ok = CGridCellBase::Draw(dc, row, col, textRect, erase);
        if (ok) {
            FillSolidRect(*dc, {arrow.left, rect.top, rect.right + 1, rect.bottom + 1},
                          GetBackClr() == CLR_DEFAULT && GetDefaultCell() ? GetDefaultCell()->GetBackClr()
                                                                          : GetBackClr());
            wl::DrawFrameControl(*dc, arrow, wl::DFC_SCROLL, wl::DFCS_SCROLLDOWN);
        }
        return ok;
    }
    if (m_bEditing) {
        // The list shows the text; the cell underneath stays empty.
        const std::string text = m_strText;
        m_strText.clear();
        const bool ok = CGridCellBase::Draw(dc, row, col, rect, erase);
        m_strText = text;
        return ok;
    }
    return CGridCellBase::Draw(dc, row, col, rect, erase);
}

wl::Size CGridCellCombo::GetCellExtent(QPainter* dc) {
    const wl::Size size = CGridCellBase::GetCellExtent(dc);
    const int sm = GridScrollBarExtent();
    // Width and height each grow by the arrow size.
    return {size.cx + sm, size.cy + sm};
}

// ---- the drop-down list -------------------------------------------------------------------------

CGridComboWnd::CGridComboWnd(CGridCtrl* grid, wl::Rect rect, unsigned style, int id, int row, int col,
                             const std::vector<std::string>& choices, const std::string& initText, int firstChar)
    : QComboBox(grid->GetClientWidget()),
      m_pGrid(grid),
      m_nNumLines(std::clamp(int(choices.size()), 4, 15)),
      m_sInitText(initText),
      m_nRow(row),
      m_nCol(col),
      m_nId(id) {
    // The window knows a cell being edited by this name (as the text
    // editor's "GridInPlaceEdit").
    setObjectName(QStringLiteral("GridInPlaceCombo"));
    setProperty("controlId", id);
    // Only CBS_DROPDOWN gives an edit field; with any other style entries can only be picked.
    // NoInsert keeps typed text out of the list.
    setEditable(style == CGridCellCombo::CBS_DROPDOWN);
    setInsertPolicy(QComboBox::NoInsert);
    // m_nNumLines keeps between 4 and 15 rows visible: 2 choices show 4 rows, 30 show 15.
    setMaxVisibleItems(m_nNumLines);
    for (const std::string& s : choices) addItem(QString::fromUtf8(s.data(), qsizetype(s.size())));
    setFont(grid->GetClientWidget()->font());
    // rect is inclusive, hence the +1.
    setGeometry(rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top + 1);
    const QString text = QString::fromUtf8(initText.data(), qsizetype(initText.size()));
    // An exact match selects its entry; otherwise no entry is selected, and an editable combo
    // shows the text as typed.
    const int index = findText(text, Qt::MatchExactly);
    if (index >= 0)
        setCurrentIndex(index);
    else if (isEditable()) {
        setCurrentIndex(-1);
        setEditText(text);
    } else {
        setCurrentIndex(-1);
    }
    // A choice taken in the list becomes the cell's text at once.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        // The text is written and the grid notified as soon as an entry is chosen, before the edit
        // ends.
        if (i < 0 || !m_pGrid) return;
        const QByteArray bytes = itemText(i).toUtf8();
        m_pGrid->SetItemText(m_nRow, m_nCol, std::string(bytes.constData(), size_t(bytes.size())));
        m_pGrid->OnComboCellSelChanged(m_nRow, m_nCol, i);
    });
    show();
    if (QLineEdit* edit = lineEdit()) {
        edit->installEventFilter(this);
        edit->setFocus();
        // Handles the key that started editing: a click or Enter leaves the cursor at the end,
        // Backspace removes the last character, and paging or arrow keys select everything. Any
        // other positive code replaces the selected text with that character.
        switch (firstChar) {
        case VK_LBUTTON:
        case VK_RETURN: edit->end(false); break;
        case VK_BACK:
            edit->end(false);
            edit->backspace();
            break;
        default:
            if (firstChar >= VK_PRIOR && firstChar <= VK_DOWN) {
                edit->selectAll();
            } else {
                edit->selectAll();
                if (firstChar > 0) edit->insert(QString(QChar(firstChar)));
            }
            break;
        }
    } else {
        setFocus();
        // The keys typed into the open list are judged as those typed into
        // the closed one (the list would otherwise search them itself, find
        // nothing and take its current entry on Enter).
        if (view()) view()->installEventFilter(this);
        // A character key starts the typed choice before the list opens; when it matches nothing,
        // TypeChoice has already warned the user and no list opens.
        if (firstChar > VK_DOWN && firstChar < 0x10000 && count() > 0 &&
            !TypeChoice(QString(QChar(static_cast<char16_t>(firstChar)))))
            return;  // no list opened: Enter, Escape or a click elsewhere ends it unchanged
    }
    showPopup();
}

bool CGridComboWnd::TypeChoice(const QString& typed) {
    // What the user typed picks the first entry that begins with it (typed
    // one after another, "1" then "2" picks "12 ..."). What begins no entry
    // is not a choice: the cell keeps what it held and the user is told.
    m_sTyped += typed;
    for (int i = 0; i < count(); ++i)
        if (itemText(i).startsWith(m_sTyped, Qt::CaseInsensitive)) {
            setCurrentIndex(i);
            // The view's current row moves too, so an open list highlights the match.
            if (view() && model()) view()->setCurrentIndex(model()->index(i, modelColumn(), rootModelIndex()));
            return true;
        }
    // The message is built from the failed prefix before m_sTyped is cleared, so the next key
    // starts a new search.
    const QByteArray t = m_sTyped.toUtf8(), first = itemText(0).toUtf8(), last = itemText(count() - 1).toUtf8();
    m_sTyped.clear();
    const QString init = QString::fromUtf8(m_sInitText.data(), qsizetype(m_sInitText.size()));
    // Goes back to the initial text's entry, or to none when that text is not in the list.
    setCurrentIndex(findText(init, Qt::MatchExactly));
    const bool listOpen = view() && view()->isVisible();
    if (listOpen) QComboBox::hidePopup();
    // The warning names the typed text and the first entry, and also the last entry when there is
    // more than one.
    winsys::MessageBox(std::string("Die Eingabe '") + t.constData() + "' ist keine Auswahl dieser Spalte (" +
                           first.constData() +
                           (count() > 1 ? std::string(" bis ") + last.constData() : std::string()) +
                           "). Die Zelle bleibt, wie sie war.",
                       "", winsys::Buttons::Ok, winsys::Icon::Warning);
    // Typed into the open list, the edit ends there, unchanged.
    if (listOpen) {
        // The edit ends with VK_ESCAPE as its last key, just as Escape itself ends it.
        m_nLastChar = VK_ESCAPE;
        EndEdit();
    }
    return false;
}

// A printable character of a key, none for keys with Ctrl or Alt.
static QString TypedText(const QKeyEvent* e) {
    // Ctrl and Alt combinations, control characters, the blank and DEL give no text, so they keep
    // their usual handling.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return {};
    const QString text = e->text();
    if (text.isEmpty() || text.at(0).unicode() <= 32 || text.at(0).unicode() == 127) return {};  // a blank opens the list
    return text;
}

CGridComboWnd::~CGridComboWnd() = default;

int CGridComboWnd::DroppedWidth() const {
    const QFontMetrics fm(font());
    int widest = 0;
    for (int i = 0; i < count(); ++i) widest = std::max(widest, fm.horizontalAdvance(itemText(i)));
    // The widest entry plus the width of one '0', capped at 200: entries 150 wide with a 7-pixel
    // '0' give 157, and entries 250 wide give 200.
    return std::min(200, widest + fm.horizontalAdvance(QLatin1Char('0')));
}

void CGridComboWnd::showPopup() {
    // The list is made at least DroppedWidth wide before it opens.
    if (view()) view()->setMinimumWidth(DroppedWidth());
    QComboBox::showPopup();
}

void CGridComboWnd::hidePopup() { QComboBox::hidePopup(); }

bool CGridComboWnd::HandleKey(QKeyEvent* e) {
    const int key = VirtualKeyFromQt(e->key());
    const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
    // Ctrl with a paging or arrow key returns focus to the grid and ends the edit with that key
    // recorded.
    if (ctrl && (key == VK_PRIOR || key == VK_NEXT || (key >= VK_LEFT && key <= VK_DOWN))) {
        m_nLastChar = key;
        if (m_pGrid && m_pGrid->GetClientWidget()) m_pGrid->GetClientWidget()->setFocus();
        EndEdit();
        return true;
    }
    // In a list-only combo, printable keys extend the typed prefix and Backspace starts it over;
    // neither key reaches QComboBox.
    if (!isEditable() && count() > 0) {
        if (const QString typed = TypedText(e); !typed.isEmpty()) {
            TypeChoice(typed);
            return true;
        }
        if (e->key() == Qt::Key_Backspace) {
            m_sTyped.clear();
            return true;
        }
    }
    switch (e->key()) {
    case Qt::Key_Escape: {
        // Escape restores the initial entry, and the initial text in an edit field, so the text
        // sent on ending is the one the cell had.
        const QString text = QString::fromUtf8(m_sInitText.data(), qsizetype(m_sInitText.size()));
        const int index = findText(text, Qt::MatchExactly);
        if (index >= 0) setCurrentIndex(index);
        if (isEditable()) setEditText(text);
        m_nLastChar = VK_ESCAPE;
        EndEdit();
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab ends the list as Enter does.
        m_nLastChar = VK_RETURN;
        EndEdit();
        return true;
    // All other keys fall through to QComboBox.
    default: return false;
    }
}

bool CGridComboWnd::event(QEvent* e) {
    // Tab would move the focus on before the list could see it.
    if (e->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(e))) return true;
    return QComboBox::event(e);
}

void CGridComboWnd::keyPressEvent(QKeyEvent* e) {
    // Presses reach here after event has already declined them; the paths on which HandleKey
    // declines change no state, so asking again gives the same answer.
    if (!HandleKey(e)) QComboBox::keyPressEvent(e);
}

bool CGridComboWnd::eventFilter(QObject* watched, QEvent* e) {
    // A character typed into the open list of a list without an edit field;
    // Enter, Escape and the arrows stay the list's own.
    if (!isEditable() && watched == view() && e->type() == QEvent::KeyPress && count() > 0) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (const QString typed = TypedText(k); !typed.isEmpty()) {
            TypeChoice(typed);
            return true;
        }
    }
    if (watched == lineEdit()) {
        if (e->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(e))) return true;
        // Losing focus to anything but the combo's own popup, while the list is closed, ends the
        // edit.
        if (e->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            if (reason != Qt::PopupFocusReason && !view()->isVisible()) EndEdit();
        }
    }
    return QComboBox::eventFilter(watched, e);
}

void CGridComboWnd::focusOutEvent(QFocusEvent* e) {
    QComboBox::focusOutEvent(e);
    // A list-only combo has no edit field to watch, so its own loss of focus ends the edit under
    // the same conditions, unless it still holds focus.
    if (!isEditable() && e->reason() != Qt::PopupFocusReason && !view()->isVisible() && !hasFocus()) EndEdit();
}

void CGridComboWnd::mouseReleaseEvent(QMouseEvent* e) {
    // A right click is passed to the grid in the client widget's coordinates, as if made on the
    // grid.
    if (e->button() == Qt::RightButton && m_pGrid && m_pGrid->GetClientWidget()) {
        const QPoint p = mapTo(m_pGrid->GetClientWidget(), e->position().toPoint());
        m_pGrid->OnRButtonUp(0, {p.x(), p.y()});
        return;
    }
    QComboBox::mouseReleaseEvent(e);
}

void CGridComboWnd::EndEdit() {
    // Ends only once; later calls, such as one from the focus loss that hiding causes, do nothing.
    if (m_bEnded) return;
    m_bEnded = true;
    if (view() && view()->isVisible()) QComboBox::hidePopup();
    GRIDDISPINFO info;
    info.hdr.id = m_nId;
    info.hdr.code = GN_ENDLABELEDIT;
    // item points back at the info block itself, and lParam carries the key that ended the edit.
    info.hdr.item = reinterpret_cast<std::intptr_t>(&info);
    info.item.row = m_nRow;
    info.item.col = m_nCol;
    info.item.mask = 5;
    const QByteArray bytes = currentText().toUtf8();
    info.item.strText = std::string(bytes.constData(), size_t(bytes.size()));
    info.item.lParam = m_nLastChar;
    // The notification handler may delete this window; the guard keeps hide and deleteLater from
    // touching a deleted object.
    QPointer<CGridComboWnd> self(this);
    if (m_pGrid) m_pGrid->SendNotify(info.hdr);
    if (self) {
        hide();
        deleteLater();  // closed once its last message is through
    }
}

// ---- rich text -----------------------------------------------------------------------------------

namespace {

// The search resumes after the inserted text, so a replacement containing the searched word is not
// replaced again: "\nosupersub" becoming "\nosupersub\fs0" would otherwise repeat forever.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
        s.replace(pos, from.size(), to);
}

}  // namespace

std::string BuildRichCellRtf(const std::string& text, const std::string& face, COLORREF textClr, COLORREF backClr,
                             unsigned format) {
    // The markup words, in this order. The size after a super- or subscript
    // word ends with a blank so that it does not swallow a following digit.
    static const std::pair<const char*, const char*> kWords[] = {
        {"\\super ", "\\super \\fs20 "},
        {"\\sub ", "\\sub \\fs20 "},
        {"\\sub0", "\\nosupersub"},
        {"\\super0", "\\nosupersub"},
        {"\\nosupersub", "\\nosupersub\\fs0"},
        {"\\default ", "\\f0 "},
        {"\\default0", "\\f0"},
        {"\\defaultfont ", "\\f0 "},
        {"\\defaultfont0", "\\f0"},
        {"\\arial ", "\\f1 "},
        {"\\arial0", "\\f0"},
        {"\\symbol ", "\\f2 "},
        {"\\symbol0", "\\f0"},
        {"\\times ", "\\f3 "},
        {"\\times0", "\\f0"},
        {"\\greek ", "\\f2 "},
        {"\\greek0", "\\f0"},
        {"\\fs0 ", "\\fs16 "},
        {"\\defaultsize ", "\\fs16 "},
        {"\\cfdefault", "\\cf1"},
        {"\\cfblack", "\\cf3"},
        {"\\cfwhite", "\\cf4"},
        {"\\cfred", "\\cf5"},
        {"\\cfgreen", "\\cf6"},
        {"\\cfblue", "\\cf7"},
    };
    // The rules run in order, each over the output of those before it: "\sub0" becomes
    // "\nosupersub", then "\nosupersub\fs0". A following blank turns that into "\fs16 " through
    // the "\fs0 " rule; before a letter, the loop below does the same.
    std::string body = text;
    for (const auto& [from, to] : kWords) ReplaceAll(body, from, to);
    // A base size word left without its blank ("\fs0" before a letter or
    // digit) would run into the next character.
    for (size_t pos = body.find("\\fs0"); pos != std::string::npos; pos = body.find("\\fs0", pos + 1)) {
        // Size words already followed by a blank are left alone; the search resumes one past each
        // hit.
        if (pos + 4 < body.size() && body[pos + 4] == ' ') continue;
        body.replace(pos, 4, "\\fs16 ");
    }

    // A background with any bit of its top byte set is written as white.
    const COLORREF back = (backClr & 0xFF000000u) ? 0xFFFFFFu : backClr;
    auto colour = [](COLORREF c) {
        char buffer[64];
        // COLORREF keeps red in the low byte, then green, then blue: 0x0000FF gives
        // \red255\green0\blue0.
        std::snprintf(buffer, sizeof buffer, "\\red%d\\green%d\\blue%d", int(c & 0xFF), int((c >> 8) & 0xFF),
                      int((c >> 16) & 0xFF));
        return std::string(buffer);
    };
    // Centre wins over right, with left otherwise.
    const char* align = (format & DT_CENTER) ? "\\qc" : (format & DT_RIGHT) ? "\\qr" : "\\ql";
    std::string rtf =
        "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2{\\*\\panose "
        "02020603050405020304}";
    // Font f0 is the given face, or Tahoma when none is given; f1 to f3 are the fonts that the
    // markup words above switch to.
    rtf += face.empty() ? "Tahoma" : face;
    rtf +=
        ";}{\\f1\\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Arial;}{\\f2\\froman\\fcharset2\\fprq2{\\*"
        "\\panose 05050102010706020507}Symbol;}{\\f3\\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Times "
        "New Roman;}}{\\colortbl;";
    // Colour 0 is left empty; 1 is the text colour and 2 the background, used by \cf1 and \cb2
    // below, and 3 to 7 are black, white, red, green and blue for the colour words above.
    rtf += colour(textClr & 0xFFFFFFu) + ";" + colour(back);
    // Base formatting: font 0 at size 16 half-points, text colour 1 on background 2, followed by
    // the alignment and the body.
    rtf +=
        ";\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red255\\green0\\blue0;\\red0\\green255\\blue0;\\red0"
        "\\green0\\blue255;}\\deflang1033\\pard\\tx360\\tx720\\tx1080\\tx1440\\tx1800\\tx2160\\tx2520\\tx2880\\tx3240"
        "\\tx3600\\tx3960\\tx4320\\tx4680\\tx5040\\tx5400\\tx5760\\tx6120\\tx6480\\plain\\f0\\fs16\\cf1\\cb2";
    rtf += align;
    rtf += " ";
    rtf += body;
    rtf += "\\par }";
    return rtf;
}

bool CVKTGridCellRich::Draw(QPainter* dc, int row, int col, wl::Rect rect, bool erase) {
    // m_bShown stays false unless the rich text gets painted.
    if (!CGridCellBase::Draw(dc, row, col, rect, erase)) return false;
    // A two-pixel inset at left and top.
    rect.left += 2;
    rect.top += 2;
    m_bShown = false;
    if (!m_pGrid || rect.right <= rect.left || rect.bottom <= rect.top) return true;
    const QFont font = GetFontObject();
    const COLORREF textClr = GetTextClr() == CLR_DEFAULT && GetDefaultCell() ? GetDefaultCell()->GetTextClr()
                                                                            : GetTextClr();
    const COLORREF backClr = GetBackClr() == CLR_DEFAULT && GetDefaultCell() ? GetDefaultCell()->GetBackClr()
                                                                            : GetBackClr();
    QTextDocument doc;
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    // A default background is passed as CLR_DEFAULT rather than as the default cell's colour.
    richedit::ReadRtf(BuildRichCellRtf(GetText(), font.family().toStdString(), textClr, GetBackClr() == CLR_DEFAULT
                                                                                         ? CLR_DEFAULT
                                                                                         : backClr,
                                       GetFormat()),
                      doc);
    const int w = rect.right - rect.left + 1;
    const int h = rect.bottom - rect.top + 1;
    // Wraps at the cell's width; right and bottom are inclusive, hence the +1.
    doc.setTextWidth(w);
    dc->save();
    const COLORREF fill = (GetBackClr() == CLR_DEFAULT) ? 0xFFFFFFu : backClr;
    // An unselected cell gets a fresh background over what the base draw painted; a selected cell
    // keeps its highlight.
    if (!IsSelected()) FillSolidRect(*dc, {rect.left, rect.top, rect.right + 1, rect.bottom + 1}, fill);
    // The document is drawn from the cell's origin and clipped to the cell.
    dc->translate(rect.left, rect.top);
    dc->setClipRect(QRect(0, 0, w, h));
    doc.drawContents(dc, QRectF(0, 0, w, h));
    dc->restore();
    m_bShown = true;
    return true;
}
