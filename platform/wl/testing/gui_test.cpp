/*
 * Gives GUI tests screenshots, pixel measurements and simulated user actions. GrabToPng renders a
 * widget into the screenshot folder, and CountPixels, CountInk, Near and BoundingBox measure the
 * returned image, with RectIn placing a control in the grabbed window's coordinates. The action
 * helpers find a control by dialog id and drive it through Qt so that its signals fire. ScriptedUi
 * installs itself as the Ui when constructed and restores the previous one when destroyed; it
 * answers modal dialogs from scripts keyed by template id, and file dialogs and menus from queues.
 */
#include "platform/wl/testing/gui_test.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <cstdlib>


namespace wl::guitest {

std::filesystem::path ScreenshotFolder() {
    const char* dir = std::getenv("RIGEL_SCREENSHOTS");
    // An empty variable counts as unset and falls back to the temporary directory.
    std::filesystem::path p = dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path() / "screenshots";
    std::error_code ec;
    // The error_code overload keeps a failed creation from throwing; the path is still returned,
    // and the later save then fails.
    std::filesystem::create_directories(p, ec);
    return p;
}

QImage GrabToPng(QWidget* w, const std::string& name) {
    if (!w) return {};
    // Polishing and processing pending events first lets style and layout changes reach the
    // grabbed image.
    w->ensurePolished();
    QApplication::processEvents();
    // Converting to RGB32 gives pixel() one format to read, whatever the widget rendered.
    QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::filesystem::path file = ScreenshotFolder() / (name + ".png");
    if (!img.save(QString::fromStdString(file.string()), "PNG")) return {};
    return img;
}

QImage GrabToPng(const Window& w, const std::string& name) { return GrabToPng(w.Widget(), name); }

int CountPixels(const QImage& img, const QRect& rect, const std::function<bool(QRgb)>& pred) {
    // Clipping keeps pixel() inside the image; a rect wholly outside gives an empty intersection,
    // the loops do not run, and the count is 0.
    QRect r = rect.intersected(img.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (pred(img.pixel(x, y))) ++n;
    return n;
}

// Alpha is ignored. With tolerance 24, (100,100,100) and (120,80,100) differ by 20, 20 and 0, so
// they are near.
bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

int CountInk(const QImage& img, const QRect& rect, QRgb background, int tolerance) {
    return CountPixels(img, rect, [&](QRgb c) { return !Near(c, background, tolerance); });
}

QRect BoundingBox(const QImage& img, const std::function<bool(QRgb)>& pred) {
    // The extremes start past the image so the first match sets all four; r stays -1 when nothing
    // matches, which yields an empty QRect.
    int l = img.width(), t = img.height(), r = -1, b = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (pred(img.pixel(x, y))) {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x);
                b = std::max(b, y);
            }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

QRect RectIn(const QWidget* control, const QWidget* ancestor) {
    if (!control || !ancestor) return {};
    QPoint tl = control->mapTo(ancestor, QPoint(0, 0));
    return QRect(tl, control->size());
}

bool Click(Window& parent, int id) {
    auto* b = qobject_cast<QAbstractButton*>(parent.GetDlgItemWidget(id));
    // A disabled control returns false, since a user could not click it either.
    if (!b || !b->isEnabled()) return false;
    b->click();
    return true;
}

bool ChooseComboItem(Window& parent, int id, int index) {
    auto* c = qobject_cast<QComboBox*>(parent.GetDlgItemWidget(id));
    if (!c || !c->isEnabled() || index < 0 || index >= c->count()) return false;
    c->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, the user-only signal, so it is emitted here, even
    // when the index did not change.
    emit c->activated(index);
    return true;
}

bool TypeText(Window& parent, int id, const std::string& text) {
    QWidget* w = parent.GetDlgItemWidget(id);
    // An editable combo is typed into through its line edit; a non-editable one has none, so the
    // call returns false.
    if (auto* c = qobject_cast<QComboBox*>(w)) w = c->lineEdit();
    QString t = QString::fromStdString(text);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->selectAll();
        e->del();
        // Typing key by key rather than setting the text fires the per-keystroke edit signals.
        QTest::keyClicks(e, t);
        return true;
    }
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        p->selectAll();
        // The typed text replaces the selection, so the old text goes.
        QTest::keyClicks(p, t);
        return true;
    }
    return false;
}

bool ClickTab(Window& parent, int id, int index) {
    QWidget* row = parent.GetDlgItemWidget(id);
    // The first QTabBar found among the row's descendants is used.
    auto* bar = row ? row->findChild<QTabBar*>() : nullptr;
    if (!bar || index < 0 || index >= bar->count()) return false;
    bar->setCurrentIndex(index);
    return true;
}

bool TypeIntoFocusAndEnter(const std::string& text) {
    QWidget* editor = QApplication::focusWidget();
    if (!editor) return false;
    QTest::keyClicks(editor, QString::fromStdString(text));
    // Focus is read again because typing may have moved it.
    editor = QApplication::focusWidget();
    if (!editor) return false;
    QTest::keyClick(editor, Qt::Key_Return);
    return true;
}

void PressKey(Window& w, int qtKey) {
    if (w.Widget()) QTest::keyClick(w.Widget(), static_cast<Qt::Key>(qtKey));
}

void CloseBox(Window& w) {
    if (w.Widget()) w.Widget()->close();
}

void ProcessEventsFor(int milliseconds) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < milliseconds) {
        // Event processing is capped at 5 ms per pass and qWait adds a short sleep, so the loop
        // runs at least the given time without spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qWait(1);
    }
}

// ---------------------------------------------------------------------------
ScriptedUi::ScriptedUi() : previous_(SetUi(this)) {}
ScriptedUi::~ScriptedUi() { SetUi(previous_); }

int ScriptedUi::RunModal(Dialog& dlg) {
    int id = dlg.TemplateId();
    modalRuns.push_back(id);
    // When BeginModal fails, no script runs. A dialog that ended during its initialisation skips
    // the script.
    if (!dlg.BeginModal(GetMainWindow())) return -1;
    if (!dlg.ModalEnded()) {
        auto it = scripts_.find(id);
        if (it == scripts_.end()) {
            ADD_FAILURE() << "no script for the modal dialog " << id;
        } else {
            it->second(dlg);
        }
        if (!dlg.ModalEnded()) {
            ADD_FAILURE() << "the script left the modal dialog " << id << " open";
            // Ending with -1 lets FinishModal run and the test go on.
            dlg.EndDialog(-1);
        }
    }
    return dlg.FinishModal();
}

std::optional<std::string> ScriptedUi::GetOpenFileName(const FileRequest& r, Window*) {
    fileRequests.push_back(r);
    // An empty queue answers as a cancel.
    if (fileAnswers.empty()) return std::nullopt;
    auto a = fileAnswers.front();
    fileAnswers.pop_front();
    return a;
}

std::optional<std::string> ScriptedUi::GetSaveFileName(const FileRequest& r, Window* owner) {
    // Open and save share one queue, so answers are consumed in call order across both.
    return GetOpenFileName(r, owner);
}

int ScriptedUi::TrackPopupMenu(const Menu& menu, Point, Window*) {
    menus.push_back(menu);
    if (menuAnswers.empty()) return 0;
    int a = menuAnswers.front();
    menuAnswers.pop_front();
    return a;
}

void ScriptedUi::SetClipboardText(const std::string& text) {
    clipboardText = text;
    // Plain text clears any earlier RTF, so GetClipboardRtf does not return stale content.
    clipboardRtf.reset();
}

bool ScriptedUi::PrintSetup(QPrinter& printer, Window*) {
    ++printDialogs;
    // Without printSetup the dialog counts as cancelled, though it is still counted.
    return printSetup ? printSetup(printer) : false;
}

void ScriptedUi::SetClipboardRtf(const std::string& rtf, const std::string& plain) {
    clipboardRtf = rtf;
    clipboardText = plain;
}

}  // namespace wl::guitest
