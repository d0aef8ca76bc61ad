#include "formula/ImportValueList.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/lingo/lingo.h"
#include "platform/winsys/winsys.h"

std::string AddImportValueToList(CVarDefList& list, const CImportValue& value) {
    // The entries of the same source, however its path is spelled.
    std::vector<int> same;
    bool anyImport = false;
    for (int i = 0; i < list.GetSize(); ++i) {
        const CVarDefEntry* entry = list.GetAt(i);
        if (!entry || entry->m_nType != VARDEF_IMPORT) continue;
        anyImport = true;
        if (SameImportSource(static_cast<const CVarDefImport*>(entry)->m_import.m_strSourcePath, value.m_strSourcePath))
            same.push_back(i);
    }
    // A name has one value: the calculation refuses a second row of a name
    // (which of the two would the loads take?), so the value's name must not
    // be defined by any other row, an import of another source included.
    if (!value.m_strVarName.empty())
        for (int i = 0; i < list.GetSize(); ++i) {
            const CVarDefEntry* entry = list.GetAt(i);
            if (!entry || std::find(same.begin(), same.end(), i) != same.end()) continue;
            if (DefinedName(*entry) != value.m_strVarName) continue;
            const char* format = "Die Wertübernahme aus '%s' wird nicht eingetragen: '%s' ist schon in Zeile %d "
                                 "definiert; ein Name kann nur einen Wert haben.";
            return lingo::FormatTranslated(format,
                                           lingo::Translate("VKT Eingabe", "velor_i_common", "DlgImportVal", format),
                                           value.m_strSourcePath, value.m_strVarName, i + 1);
        }
    if (!same.empty()) {
        for (int i : same) static_cast<CVarDefImport*>(list.GetAt(i))->m_import = value;
        return {};
    }

    const CVarDefEntry* first = list.GetSize() > 0 ? list.GetAt(0) : nullptr;
    if (list.GetSize() > 0 && !anyImport && !(first && first->m_nType == VARDEF_TITLE)) {
        auto title = std::make_unique<CVarDefTitle>();
        title->m_strTitle = lingo::Translate("VKT Eingabe", "velor_i_common", "DlgImportVal", "Lastübernahmen");
        list.Add(std::move(title));
    }
    auto entry = std::make_unique<CVarDefImport>();
    entry->m_import = value;
    list.Add(std::move(entry));
    return {};
}

std::string AddImportValueToListAndNotify(const CImportValue& value, CVarDefList& list,
                                          const std::function<void()>& defineVariables) {
    std::string refused = AddImportValueToList(list, value);
    if (refused.empty() && defineVariables) defineVariables();
    return refused;
}
