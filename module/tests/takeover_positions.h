// What the take-over tests that calculate through the host program share:
// a position written from module data, and the values a calculated position
// exports.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>

#include "module/ModuleData.h"
#include "platform/zevud/conveniences.h"
#include "platform/zevud/zevud.h"

namespace takeovertest {

// A new position file (an older one of that name goes first), its module
// data made by make; the section file the writing leaves is removed.
inline void WritePosition(const std::filesystem::path& file, const std::function<void(CModuleData&)>& make) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    ZVDOC doc = ZEVUD_CreateDoc(file.string().c_str());
    ASSERT_NE(doc, 0u);
    {
        CModuleData d;
        d.m_hDoc = doc;
        make(d);
        // The bow that spans up to 6 m of an IPE demand (2 x L/500 for
        // 0.7 <= lambda_LT <= 1.3): a take-over position is calculated as a
        // design that can be proven, not stopped by a bow below the demand.
        if (d.m_strProgName == "RIGEL" && d.m_vorvSettings.m_ausmitte < 2.4) d.m_vorvSettings.m_ausmitte = 2.4;
        d.WriteData(doc);
        d.RemoveTempSectionFile();
    }
    ASSERT_TRUE(ZEVUD_SaveDoc(doc));
    ZEVUD_CloseDoc(doc);
}

inline void CollectExports(ZVELEM e, std::map<std::string, double>& out) {
    for (ZVELEM c = ZEVUD_GetFirstChild(e); c; c = ZEVUD_GetNextChild(c)) {
        if (zevud::GetElementName(c) == "value") out[zevud::GetString(c, "varName")] = ZEVUD_GetDouble(c, "val");
        CollectExports(c, out);
    }
}

// The exported values of a position by variable name (none when the file
// does not open).
inline std::map<std::string, double> Exports(const std::filesystem::path& file) {
    std::map<std::string, double> ex;
    ZVDOC doc = ZEVUD_OpenDoc(file.string().c_str());
    if (!doc) return ex;
    CollectExports(ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc), "exports"), ex);
    ZEVUD_CloseDoc(doc);
    return ex;
}

}  // namespace takeovertest
