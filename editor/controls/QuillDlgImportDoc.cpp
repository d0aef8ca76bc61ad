// The document import: a file list of positions with the preview of the
// chosen position's editor text.
#include "editor/controls/QuillDlgImportDoc.h"

#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "editor/controls/SubDlg.h"
#include "editor/core/EditorDocument.h"
#include "platform/lingo/lingo.h"
#include "platform/winsys/winsys.h"
#include "platform/wl/templates.h"
#include "platform/wl/translate.h"
#include "platform/wl/ui.h"

namespace fs = std::filesystem;

namespace {

using wl::Kind;

// The file part; the dialog grows below it for the preview.
const wl::TemplateRegistrar kTemplate({
    {CQuillDlgImportDoc::kTemplateId, "Öffnen", 320, 180, 0,
     {
         {-1, Kind::Static, "Suchen in:", 7, 8, 42, 9},
         {CQuillDlgImportDoc::kFolderId, Kind::Edit, "", 50, 6, 200, 12, wl::kReadOnly},
         {CQuillDlgImportDoc::kFileListId, Kind::ListBox, "", 7, 22, 180, 80},
         {-1, Kind::Static, "Dateiname:", 7, 110, 42, 9},
         {CQuillDlgImportDoc::kFileNameId, Kind::Edit, "", 50, 108, 200, 12},
         {-1, Kind::Static, "Dateityp:", 7, 126, 42, 9},
         {CQuillDlgImportDoc::kTypeId, Kind::Combo, "", 50, 124, 200, 40},
         {wl::IDOK, Kind::Button, "Importieren", 263, 6, 50, 14, wl::kDefault},
         {wl::IDCANCEL, Kind::Button, "Abbrechen", 263, 24, 50, 14},
         {CQuillDlgImportDoc::kPreviewId, Kind::Custom, "", 7, 140, 306, 30, 0, {}, "RICHEDIT50W"},
     }},
});

// Translates the dialog's texts in its own area.
std::string Tr(const std::string& text) {
    return lingo::Translate("VKT Eingabe", "velor_i_Quill", "DlgImportDoc", text);
}

// Tests the extension without regard to case, so "a.VKX" counts as a position; a file without an
// extension does not.
bool IsPosition(const fs::path& p) {
    std::string ext = p.extension().string();
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".vkx";
}

// Reads the stored editor text and cuts it at the first NUL, so a terminator stored with the data,
// as SaveAsBuildingBlock in the editor writes it, is dropped; bytes without a NUL stay whole.
std::string Rtf(ZVELEM element) {
    const std::vector<unsigned char> bytes = zevud::GetBinData(element, "rtfData");
    std::string rtf(bytes.begin(), bytes.end());
    rtf.resize(std::strlen(rtf.c_str()));
    return rtf;
}

}  // namespace

// path starts as the given file name; OnInitDialog parses filter into the type combo.
CQuillDlgImportDoc::CQuillDlgImportDoc(bool, const std::string&, const std::string& fileName, unsigned,
                                       const std::string& filter, wl::Window*)
    : wl::Dialog(kTemplateId), path(fileName), filter_(filter) {}

void CQuillDlgImportDoc::DoDataExchange(wl::DataExchange& dx) {
    wl::DDX_Control(dx, kPreviewId, preview);
    wl::DDX_Control(dx, kFileListId, list_);
    wl::DDX_Control(dx, kTypeId, type_);
}

// Finds the element that holds the editor text. Documents with progname "Quill" and a version
// below 2.099 keep it directly in "input": version 2.05 gives input, while 2.1, or any other
// program name, gives input's "Quill" child. A missing version reads as 0.0 and so counts as the
// older layout; a null document or one without "input" gives 0.
ZVELEM CQuillDlgImportDoc::EditorElement(ZVDOC doc) {
    const ZVELEM root = doc ? ZEVUD_GetRootElement(doc) : 0;
    const ZVELEM input = root ? ZEVUD_FindFirstChild(root, "input") : 0;
    if (!input) return 0;
    if (zevud::GetString(root, "progname") == "Quill" && ZEVUD_GetDoubleWithDefault(root, "version", 0.0) < 2.099)
        return input;
    return ZEVUD_FindFirstChild(input, "Quill");
}

// With selectOnly 0 the OK button reads Importieren, because OnFileNameOK then copies text out;
// any other value labels it Auswählen and only picks the file.
bool CQuillDlgImportDoc::OnInitDialog() {
    LINGO_HWNDTranslate(this, "VKT Eingabe", "velor_i_Quill", "DlgImportDoc");
    UpdateData(false);
    // 1. The frame grows for the preview.
    const wl::Rect frame = GetClientRect();
    // The client size is read before this resize, so the preview is placed by the original height.
    if (QWidget* w = Widget()) w->resize(frame.Width() + kExtraWidth, frame.Height() + kExtraHeight);
    // 2. The preview below the file part, read-only.
    preview.MoveWindow(kPreviewX, frame.Height() - kPreviewAbove, frame.Width() + kPreviewWiderThanFrame,
                       kPreviewHeight);
    preview.NewDocument();
    preview.SetReadOnly(true);
    // 3. The button says what OK does.
    SetDlgItemText(wl::IDOK, Tr(selectOnly == 0 ? "Importieren" : "Auswählen"));
    // 4. The file list wider.
    const wl::Rect r = list_.GetWindowRect();
    list_.MoveWindow(r.left, r.top, r.Width() + kExtraWidth, r.Height());
    // One combo entry per description in the filter; the first is preselected.
    for (const wl::FileFilter& f : wl::ParseFileFilter(filter_)) type_.AddString(f.description);
    type_.SetCurSel(0);
    // Without a folder, the process's current directory is listed.
    ShowFolder(folder.empty() ? fs::current_path().string() : folder);
    return true;
}

// Lists dir in files_ and keeps isFolder_ parallel at the same index: first the parent folder if
// there is one, then subfolders and positions, each sorted by full path; other files are left out.
// An error stops the listing and keeps what was read, and an entry that cannot be checked counts
// as no folder.
void CQuillDlgImportDoc::ShowFolder(const std::string& dir) {
    folder = dir;
    files_.clear();
    isFolder_.clear();
    std::vector<std::string> subFolders, positions;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (it->is_directory(e2))
            subFolders.push_back(it->path().string());
        else if (IsPosition(it->path()))
            positions.push_back(it->path().string());
    }
    std::sort(subFolders.begin(), subFolders.end());
    std::sort(positions.begin(), positions.end());
    // The root's parent is the root itself, so the root gets no ".." entry; "/data/pos" gets
    // "/data".
    const bool up = fs::path(dir).has_parent_path() && fs::path(dir).parent_path() != fs::path(dir);
    if (up) {
        files_.push_back(fs::path(dir).parent_path().string());
        isFolder_.push_back(true);
    }
    for (const std::string& s : subFolders) {
        files_.push_back(s);
        isFolder_.push_back(true);
    }
    for (const std::string& p : positions) {
        files_.push_back(p);
        isFolder_.push_back(false);
    }
    // Without a window, only the lists are rebuilt.
    if (!Widget()) return;
    SetDlgItemText(kFolderId, dir);
    list_.ResetContent();
    for (size_t i = 0; i < files_.size(); ++i) {
        // Entry 0 shows ".." when there is a parent; folders appear in brackets, positions by file
        // name only.
        const std::string name = up && i == 0 ? std::string("..") : fs::path(files_[i]).filename().string();
        list_.AddString(isFolder_[i] ? "[" + name + "]" : name);
    }
}

// One click on a position fills the file name and the preview; a double click fills the name and
// runs OnOK. Folders react only to a double click, which opens them. A selection of -1, or one
// beyond files_, is swallowed.
bool CQuillDlgImportDoc::OnNotify(const wl::Notify& n, std::intptr_t& result) {
    if (n.id == kFileListId && (n.code == wl::LBN_SELCHANGE || n.code == wl::LBN_DBLCLK)) {
        const int i = list_.GetCurSel();
        if (i < 0 || static_cast<size_t>(i) >= files_.size()) return true;
        if (isFolder_[static_cast<size_t>(i)]) {
            if (n.code == wl::LBN_DBLCLK) ShowFolder(files_[static_cast<size_t>(i)]);
            return true;
        }
        SetDlgItemText(kFileNameId, fs::path(files_[static_cast<size_t>(i)]).filename().string());
        if (n.code == wl::LBN_SELCHANGE)
            OnFileChanged(files_[static_cast<size_t>(i)]);
        else
            OnOK();
        return true;
    }
    return wl::Dialog::OnNotify(n, result);
}

// The preview is cleared first, so a file that is no position, cannot be opened or has no editor
// element leaves it empty; the document is opened without messages and closed again.
void CQuillDlgImportDoc::OnFileChanged(const std::string& file) {
    preview.NewDocument();
    if (!IsPosition(file)) return;
    const ZVDOC doc = ZEVUD_OpenDocQuiet(file.c_str());
    if (!doc) return;
    if (const ZVELEM element = EditorElement(doc)) {
        preview.richedit::RichEdit::SetRtf(Rtf(element));
        // The page's width fills the preview.
        if (QTextEdit* e = preview.Edit()) {
            // The page counts as 650 pixels wide, so a viewport of 520 pixels gives 80 %. Values
            // outside 11 to 249 come from a window not yet sized and are not applied.
            const int percent = e->viewport()->width() * 100 / 650;
            if (percent >= 11 && percent <= 249) preview.SetZoom(percent);
        }
        preview.EnableWindow(true);
    }
    ZEVUD_CloseDoc(doc);
}

// The file name as typed, resolved against the listed folder unless it is absolute; empty when
// nothing is entered, in which case OnOK does nothing.
std::string CQuillDlgImportDoc::Chosen() const {
    const std::string name = GetDlgItemText(kFileNameId);
    if (name.empty()) return std::string();
    const fs::path p(name);
    return p.is_absolute() ? name : (fs::path(folder) / p).string();
}

// In import mode, a position's editor text goes to the clipboard: the preview's selection if there
// is one, otherwise the whole text after input values are filled in. A position without text
// returns false and keeps the dialog open. Other files, select mode and a document that will not
// open only set path and return true.
bool CQuillDlgImportDoc::OnFileNameOK(const std::string& file) {
    if (selectOnly == 0 && IsPosition(file)) {
        if (const ZVDOC doc = ZEVUD_OpenDoc(file.c_str())) {
            const ZVELEM element = EditorElement(doc);
            if (!element || Rtf(element).empty()) {
                // Nothing to take over: said, and the dialog stays open for another choice.
                ZEVUD_CloseDoc(doc);
                std::string text = Tr("Die Position '%s' hat keinen Freitext; es wird nichts übernommen.");
                // Only the first %s is replaced, by the file name.
                if (const size_t at = text.find("%s"); at != std::string::npos)
                    text.replace(at, 2, fs::path(file).filename().string());
                winsys::MessageBox(text, "", winsys::Buttons::Ok, winsys::Icon::Information);
                return false;
            }
            {
                int start = 0, end = 0;
                preview.GetSel(start, end);
                if (start == end) {
                    // The whole text, with the template's input values asked for.
                    CEditorDocument scratch;
                    // The element is loaded into a scratch document so that ApplyInputValues works
                    // on it and not on the editor's own; page 0 then replaces the preview, and
                    // selecting all makes the clipboard take it whole.
                    scratch.Load(element);
                    if (editor) editor->ApplyInputValues(1, &scratch);
                    if (scratch.pages.GetSize() > 0) preview.richedit::RichEdit::SetRtf(scratch.pages.GetText(0));
                    preview.SetSel(0, -1);
                }
                // The clipboard gets both the RTF and the plain selected text.
                wl::GetUi().SetClipboardRtf(preview.richedit::RichEdit::GetRtf(true), preview.GetSelText());
                // Records that text was taken over.
                imported = true;
            }
            ZEVUD_CloseDoc(doc);
        }
    }
    path = file;
    return true;
}

// Does nothing without a file name; otherwise the dialog closes only if OnFileNameOK accepts the
// file.
void CQuillDlgImportDoc::OnOK() {
    const std::string file = Chosen();
    if (file.empty()) return;
    if (OnFileNameOK(file)) EndDialog(wl::IDOK);
}
