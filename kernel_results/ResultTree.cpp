#include "kernel_results/ResultTree.h"

#include <cmath>
#include <cstring>

#include "platform/winsys/winsys.h"
#include "platform/zevud/conveniences.h"

namespace tovik::results {

std::string CaseComponent(int32_t caseNumber) { return winsys::FormatC("LK %3d", caseNumber); }

ZVELEM FindTitledChild(ZVELEM parent, const std::string& title) {
    if (!parent) return 0;
    for (ZVELEM c = ZEVUD_GetFirstChild(parent); c; c = ZEVUD_GetNextChild(c))
        if (ZEVUD_HasAttr(c, "title") && zevud::GetString(c, "title") == title) return c;
    return 0;
}

ZVELEM TitleIndex::Child(ZVELEM parent, const std::string& title, bool create) {
    if (!parent) return 0;
    auto [it, fresh] = children_.try_emplace(parent);
    std::unordered_map<std::string, ZVELEM>& byTitle = it->second;
    if (fresh)
        for (ZVELEM c = ZEVUD_GetFirstChild(parent); c; c = ZEVUD_GetNextChild(c))
            if (ZEVUD_HasAttr(c, "title")) byTitle.try_emplace(zevud::GetString(c, "title"), c);
    if (auto found = byTitle.find(title); found != byTitle.end()) return found->second;
    if (!create) return 0;
    ZVELEM child = ZEVUD_AddChildElement(parent, "node");
    if (!child) return 0;
    ZEVUD_SetString(child, "title", title.c_str());
    byTitle.emplace(title, child);
    return child;
}

ZVELEM WalkTitlePath(ZVELEM parent, const std::string& path, bool create, TitleIndex* index) {
    ZVELEM cur = parent;
    size_t start = 0;
    while (cur && start < path.size()) {
        const size_t p = path.find('\\', start);
        const std::string part = path.substr(start, p == std::string::npos ? std::string::npos : p - start);
        start = p == std::string::npos ? path.size() : p + 1;
        if (index) {
            cur = index->Child(cur, part, create);
            continue;
        }
        ZVELEM next = FindTitledChild(cur, part);
        if (!next && create) {
            next = ZEVUD_AddChildElement(cur, "node");
            ZEVUD_SetString(next, "title", part.c_str());
        }
        cur = next;
    }
    return cur;
}

ZVELEM WriteResultSeries(ZVELEM parent, const std::string& titlePath, const std::vector<float>& data,
                         int32_t type, int32_t lkNr, int32_t resType, const std::string& unit,
                         TitleIndex* index) {
    if (!parent) return 0;
    const size_t s = static_cast<size_t>(ValuesPerPoint(type));
    const size_t points = data.size() / s;
    bool any = false;
    for (size_t p = 0; p < points && !any; ++p)
        for (size_t j = 1; j < s; ++j)
            if (std::fabs(data[p * s + j]) > kSeriesThreshold) any = true;
    if (!any) return 0;
    ZVELEM leaf = WalkTitlePath(parent, titlePath, true, index);
    if (!leaf) return 0;
    const std::vector<float> used(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(points * s));
    const std::vector<unsigned char> bytes = EncodeFloats(used);
    ZEVUD_SetString(leaf, "unit", unit.c_str());
    ZEVUD_SetInt(leaf, "nDigits", 2);
    ZEVUD_SetInt(leaf, "dataLength", static_cast<int32_t>(points));
    ZEVUD_SetBinData(leaf, "data", static_cast<int>(bytes.size()), bytes.data(), 0);
    ZEVUD_SetInt(leaf, "type", type);
    if (lkNr != -1) ZEVUD_SetInt(leaf, "lkNr", lkNr);
    if (resType != -1) ZEVUD_SetInt(leaf, "resType", resType);
    return leaf;
}

std::vector<unsigned char> EncodeFloats(const std::vector<float>& values) {
    return zevud::EncodeArray(values);
}

std::vector<unsigned char> EncodeInts(const std::vector<int32_t>& values) {
    return zevud::EncodeArray(values);
}

std::vector<float> DecodeFloats(const std::vector<unsigned char>& bytes) {
    return zevud::DecodeArray<float>(bytes);
}

std::vector<int32_t> DecodeInts(const std::vector<unsigned char>& bytes) {
    return zevud::DecodeArray<int32_t>(bytes);
}

std::vector<float> ReadSeriesData(ZVELEM leaf) {
    if (!leaf) return {};
    return DecodeFloats(zevud::GetBinData(leaf, "data"));
}

}  // namespace tovik::results
