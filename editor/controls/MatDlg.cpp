// The database import: materials and standard profiles with their values.
#include "editor/controls/MatDlg.h"

#include <set>

#include "grid/GridCtrl.h"
#include "input/MateHandler.h"
#include "input/StdProfile.h"
#include "platform/lingo/lingo.h"
#include "platform/winsys/winsys.h"
#include "platform/wl/templates.h"
#include "platform/wl/translate.h"
#include "platform/zevud/zevud.h"

namespace {

using wl::Kind;

// Registers the layout under kTemplateId: a hint text, OK and Cancel on the right, the tree on the
// left and beside it the grid, created from CGridCtrl's window class; DoDataExchange binds the
// last two by kTreeId and kGridId.
const wl::TemplateRegistrar kTemplate({
    {CMatDlg::kTemplateId, "Datenbank Import", 440, 250, 0,
     {
         {-1, Kind::Static,
          "Für den links gewählten Datenbankeintrag können auf der rechten Seite die gewünschten Werte aktiviert "
          "werden. Diese werden dann als Tabelle ins Dokument eingefügt.",
          7, 7, 360, 18},
         {wl::IDOK, Kind::Button, "OK", 383, 7, 50, 14, wl::kDefault},
         {wl::IDCANCEL, Kind::Button, "Abbrechen", 383, 25, 50, 14},
         {CMatDlg::kTreeId, Kind::Tree, "", 7, 44, 140, 199},
         {CMatDlg::kGridId, Kind::Custom, "", 152, 44, 281, 199, 0, {}, CGridCtrl::kClassName},
     }},
});

// Translates the dialog's and the grid's own texts; the area names the part they belong to, such
// as "MatGrid" or "MatDlg".
std::string Tr(const char* area, const std::string& text) {
    return lingo::Translate("VKT Eingabe", "velor_i_Quill", area, text);
}
// Texts of the material levels as the material handler translates them.
std::string TrMaterial(const std::string& text) {
    return lingo::Translate("VKT Eingabe", "velor_i_rigel", "mateHandler", text);
}

// Splits a tree path at each backslash and keeps empty parts: "A\\B\\" gives {"A", "B", ""} and an
// empty string gives {""}, so the result always has at least one element and callers may read
// front().
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at = s.find('\\'); at != std::string::npos; at = s.find('\\', from)) {
        parts.push_back(s.substr(from, at - from));
        from = at + 1;
    }
    // The text after the last backslash, or the whole string if there is none.
    parts.push_back(s.substr(from));
    return parts;
}

}  // namespace

// ---- the grid -------------------------------------------------------------------------------------

void CMatGrid::InitGrid() {
    // Starts with the header row only; TransferData(false) later sets the row count to one more
    // than rows holds.
    Setup(1, kColumns, 1, 0);
    // Relative shares of the width, summing to 100, for Aktiv?, Bezeichnung, Variable, Wert and
    // Einheit.
    static const int widths[kColumns] = {10, 50, 20, 15, 15};
    static const char* const headers[kColumns] = {"Aktiv?", "Bezeichnung", "Variable", "Wert", "Einheit"};
    for (int c = 0; c < kColumns; ++c) {
        SetColumnRelWidth(c, widths[c]);
        SetItemText(0, c, Tr("MatGrid", headers[c]));
    }
    FitColumnsToWidth();
}

// Moves data between rows and the grid; rows[i] always sits in grid row i + 1 because row 0 is the
// header. Saving reads back only the check boxes, since every other cell is read-only.
void CMatGrid::TransferData(bool save) {
    if (save) {
        for (size_t i = 0; i < rows.size(); ++i) {
            const int r = static_cast<int>(i) + 1;
            // Rows added to the vector after the last load have no grid row yet and keep their
            // active value.
            if (r < GetRowCount()) rows[i].active = GetCheckCell(r, kActive) ? 1 : 0;
        }
        return;
    }
    SetRowCount(static_cast<int>(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        SetCellType(r, kActive, KIND_CHECK);
        SetCheckCell(r, kActive, rows[i].active);
        // Pointers in column order; the loop below indexes them by c - kName, so kName to kUnit
        // must be four consecutive columns.
        const std::string* texts[4] = {&rows[i].name, &rows[i].variable, &rows[i].value, &rows[i].unit};
        for (int c = kName; c <= kUnit; ++c) {
            // Symbols and units of the profiles carry rich-text words
            // ("I\\sub y\\nosupersub ", "cm\\super 4\\nosupersub "): such a
            // cell draws them as sub- and superscripts, never as the words.
            const bool rich = texts[c - kName]->find('\\') != std::string::npos;
            SetCellType(r, c, rich ? KIND_RICH : KIND_TEXT);
            SetTextCell(r, c, *texts[c - kName]);
            // Only the Aktiv? column can be changed by the user.
            SetCellReadOnly(r, c, true);
        }
    }
    Refresh();
}

// ---- the dialog -------------------------------------------------------------------------------------

CMatDlg::CMatDlg(wl::Window*) : wl::Dialog(kTemplateId) {}

// Binds tree and grid to the template's controls by their ids.
void CMatDlg::DoDataExchange(wl::DataExchange& dx) {
    wl::DDX_Control(dx, kTreeId, tree);
    wl::DDX_Control(dx, kGridId, grid);
}

// The order matters: the grid needs its columns from InitGrid before TransferData(false) cuts it
// down to the header, and the tree must be filled before FindItem can find the last entry in it.
bool CMatDlg::OnInitDialog() {
    LINGO_HWNDTranslate(this, "VKT Eingabe", "velor_i_Quill", "MatDlg");
    UpdateData(false);
    grid.InitGrid();
    grid.rows.clear();
    grid.TransferData(false);
    FillTree();
    // The entry of the last import again, with its ticks.
    if (document && !document->lastObj.empty()) {
        // lastPath holds the translated branch texts, the same ones the tree shows, and lastObj
        // the leaf text, so FindItem can walk the displayed texts; an entry that is no longer
        // there gives 0 and nothing is selected.
        if (const wl::TreeCtrl::Item item = FindItem(document->lastPath + "\\" + document->lastObj)) {
            tree.EnsureVisible(item);
            tree.SelectItem(item);
            ShowItem(item);
        }
    }
    return true;
}

// Returns the node at the end of the chain of texts below the root. It reuses a child whose text
// matches and inserts one where none does, so leaves of the same category share their branches; an
// empty chain returns kRoot.
wl::TreeCtrl::Item CMatDlg::Branch(const std::vector<std::string>& texts) {
    wl::TreeCtrl::Item parent = wl::TreeCtrl::kRoot;
    for (const std::string& t : texts) {
        wl::TreeCtrl::Item found = 0;
        for (wl::TreeCtrl::Item c = parent == wl::TreeCtrl::kRoot ? tree.GetRootItem() : tree.GetChildItem(parent); c;
             c = tree.GetNextSiblingItem(c))
            if (tree.GetItemText(c) == t) {
                found = c;
                break;
            }
        parent = found ? found : tree.InsertItem(t, parent);
    }
    return parent;
}

// Item data holds the 1-based index into paths_, so data 0 stays free to mean a branch: the first
// leaf gets 1, and PathOf maps it back to paths_[0].
void CMatDlg::AddLeaf(const std::vector<std::string>& branch, const std::string& leaf, const std::string& path) {
    const wl::TreeCtrl::Item item = tree.InsertItem(leaf, Branch(branch));
    paths_.push_back(path);
    tree.SetItemData(item, static_cast<std::intptr_t>(paths_.size()));
}

// Builds the tree from two sources: the material handler's four levels and the standard profile
// series. Branch texts are translated for display, while the stored path keeps the untranslated
// names that ShowItem hands back to FindObject and FindProfile. Redraw stays off during the many
// inserts.
void CMatDlg::FillTree() {
    tree.SetRedraw(false);
    CMateHandler& mate = GetMateHandler();
    std::vector<std::string> categories, subs, norms, objects;
    mate.GetCategoryNames(categories);
    for (const std::string& c : categories) {
        mate.GetSubcategoryNames(c, subs);
        for (const std::string& s : subs) {
            mate.GetNormNames(c, s, norms);
            for (const std::string& n : norms) {
                mate.GetObjectNames(c, s, n, objects);
                // Category A, subcategory B, norm C and object D give the path "A\\B\\C\\D". A
                // name that itself contains a backslash adds a part, and ShowItem then finds more
                // than four and shows an empty grid.
                for (const std::string& o : objects)
                    AddLeaf({TrMaterial(c), TrMaterial(s), TrMaterial(n)}, o,
                            winsys::FormatC("%s\\%s\\%s\\%s", c.c_str(), s.c_str(), n.c_str(), o.c_str()));
            }
        }
    }
    CStdProfile& profiles = GetStdProfile();
    // The profile tables are loaded before their series are counted.
    profiles.EnsureLoaded();
    std::vector<std::string> names;
    for (int i = 0; i < profiles.GetSeriesCount(); ++i) {
        const std::string series = profiles.GetSeriesName(i);
        profiles.GetProfileNamesOfSeries(series, names, -1);
        // The branch shows the translated word, but the path starts with the literal "Profile",
        // which is what ShowItem tests parts.front() against.
        for (const std::string& p : names)
            AddLeaf({Tr("MatDlg", "Profile"), series}, p, winsys::FormatC("Profile\\%s\\%s", series.c_str(), p.c_str()));
    }
    tree.SetRedraw(true);
}

// Empty for a null item, for a branch, whose data is 0, and for data outside paths_.
std::string CMatDlg::PathOf(wl::TreeCtrl::Item item) const {
    const std::intptr_t data = item ? tree.GetItemData(item) : 0;
    if (data <= 0 || static_cast<size_t>(data) > paths_.size()) return std::string();
    return paths_[static_cast<size_t>(data - 1)];
}

// Follows the backslash-separated texts down from the top-level items and matches each level by
// its displayed text; returns 0 as soon as one level has no such child.
wl::TreeCtrl::Item CMatDlg::FindItem(const std::string& path) const {
    wl::TreeCtrl::Item item = 0;
    for (const std::string& t : Split(path)) {
        wl::TreeCtrl::Item c = item ? tree.GetChildItem(item) : tree.GetRootItem();
        while (c && tree.GetItemText(c) != t) c = tree.GetNextSiblingItem(c);
        if (!c) return 0;
        item = c;
    }
    return item;
}

bool CMatDlg::OnNotify(const wl::Notify& n, std::intptr_t& result) {
    if (n.id == kTreeId && n.code == wl::TVN_SELCHANGED) {
        ShowItem(tree.GetSelectedItem());
        return true;
    }
    return wl::Dialog::OnNotify(n, result);
}

// Stores the ticks of the entry shown so far, then fills the grid for item and restores that
// entry's remembered ticks. TransferData(true) must run while lastPath still names the old entry,
// or the old ticks would be filed under the new one.
void CMatDlg::ShowItem(wl::TreeCtrl::Item item) {
    if (!document) return;
    if (current) TransferData(true);
    current = item;
    grid.rows.clear();
    title.clear();
    const std::string path = PathOf(item);
    const std::vector<std::string> parts = Split(path);
    if (path.empty()) {
        // A branch: nothing to import.
        document->lastPath.clear();
        document->lastObj.clear();
    } else if (parts.front() == "Profile") {
        // These early returns show an empty grid, leave lastPath and lastObj as they were and skip
        // restoring ticks.
        if (parts.size() != 3) return grid.TransferData(false);
        CStdProfile& profiles = GetStdProfile();
        int series = -1, profile = -1;
        profiles.FindProfile(parts[1], parts[2], series, profile);
        // FindProfile leaves -1 in series or profile when the names are not found.
        if (series < 0 || profile < 0) return grid.TransferData(false);
        std::vector<std::string> names, symbols, units;
        std::vector<double> values;
        profiles.GetSectionValueTable(series, profile, names, symbols, values, units);
        // The translated word again, matching the tree branch so that FindItem finds it next time.
        document->lastPath = Tr("MatDlg", "Profile") + "\\" + parts[1];
        document->lastObj = parts[2];
        title = winsys::FormatC(Tr("MatDlg", "Querschnittswerte für %s - %s").c_str(), parts[1].c_str(), parts[2].c_str());
        for (size_t i = 0; i < names.size(); ++i) {
            CMatGrid::Row row;
            row.name = Tr("MatDlg", names[i]);
            // Shorter symbol, unit or value tables leave the cell empty or show 0.
            row.variable = i < symbols.size() ? symbols[i] : std::string();
            row.unit = i < units.size() ? units[i] : std::string();
            const double v = i < values.size() ? values[i] : 0.0;
            // One decimal for millimetres, two otherwise: 8.6 shows as "8.6" with unit "mm" and as
            // "8.60" with "cm".
            row.value = winsys::FormatC("%.*lf", row.unit == "mm" ? 1 : 2, v);
            grid.rows.push_back(row);
        }
    } else {
        if (parts.size() != 4) return grid.TransferData(false);
        CMateList list;
        GetMateHandler().FindObject(list, parts[0], parts[1], parts[2], parts[3]);
        document->lastPath = TrMaterial(parts[0]) + "\\" + TrMaterial(parts[1]) + "\\" + TrMaterial(parts[2]);
        document->lastObj = parts[3];
        title = TrMaterial(parts[1]) + " - " + TrMaterial(parts[2]) + " - " + parts[3];
        // One row per property; an upper level's property of the same short
        // name counts once, with the value that holds for the object.
        std::set<std::string> seen;
        // The first element with a given short name supplies its name and unit; the value is
        // GetValue's for that key, whichever element it came from.
        for (ZVELEM e : list.Elements()) {
            const std::string key = zevud::GetString(e, "Kurzname");
            if (!seen.insert(key).second) continue;
            CMatGrid::Row row;
            row.name = TrMaterial(zevud::GetString(e, "Name"));
            row.variable = key;
            row.value = list.GetValue(key);
            row.unit = zevud::GetString(e, "Einheit");
            grid.rows.push_back(row);
        }
    }
    // Ticks are kept per lastPath, which names the branch and not the object, so all objects below
    // the same branch share one pattern. Bit i ticks row i for the first kRememberedRows rows:
    // bits 5, binary 101, tick rows 0 and 2.
    const auto mask = document->pathChecks.find(document->lastPath);
    const unsigned bits = mask == document->pathChecks.end() ? 0u : static_cast<unsigned>(mask->second);
    for (size_t i = 0; i < grid.rows.size() && i < kRememberedRows; ++i) grid.rows[i].active = (bits >> i) & 1u;
    grid.TransferData(false);
}

// Only saving does anything: the grid's check boxes go into rows, and rows' active flags are then
// packed into a bit mask under lastPath. While a branch is shown, lastPath and lastObj are empty
// and nothing is stored.
void CMatDlg::TransferData(bool save) {
    if (!save || !document) return;
    grid.TransferData(true);
    if (document->lastPath.empty() || document->lastObj.empty()) return;
    unsigned mask = 0;
    // Rows 0 and 3 ticked give 1 + 8 = 9; rows from kRememberedRows on are not remembered.
    for (size_t i = 0; i < grid.rows.size() && i < kRememberedRows; ++i)
        if (grid.rows[i].active) mask |= 1u << i;
    document->pathChecks[document->lastPath] = static_cast<int>(mask);
}

void CMatDlg::OnOK() {
    // Stores the ticks of the entry shown at OK, so the next opening restores both the entry and
    // its ticks.
    TransferData(true);
    EndDialog(wl::IDOK);
}
