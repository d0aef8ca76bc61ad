// Mutations of a crane runway's position document for the fuzz target
// crane_document_fuzz.cpp and for the module test that runs a fixed sweep
// of them under the sanitizers: the counts of the stored result tables
// ("craneResult", "akResult", "fatResult_%ld", "bucklRes", "fatDetailResult",
// "railWeldingResult", "Reactions", "numOfUserPoints") and the counts and
// choices of the input (spans, panels, cranes, axles, rail, classes, the
// buckling loop's threshold, a support's kind, the spring and hinge lists) are set
// to hostile whole numbers, texts and numbers taken from the input, the
// document is read as "SilentCalc" reads it (without a user), and the
// reader's checks of choices and panel counts run over what it read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "module/CraneChoices.h"
#include "module/ModuleData.h"
#include "module/frame/ModuleState.h"
#include "platform/zevud/zevud.h"

namespace crane_fuzz {

// One place of the document: an element path below the root ('\'-separated)
// and an attribute.
struct Target {
    const char* path;
    const char* attr;
};

inline constexpr Target kTargets[] = {
    {"result\\check_0\\craneResult", "numOfLoadCases"},
    {"result\\check_0\\craneResult", "numOfNodes"},
    {"result\\check_0\\craneResult", "numOfValues"},
    {"result\\check_2\\craneResult", "numOfNodes"},
    {"result\\check_0\\akResult", "numOfLoadCases"},
    {"result\\check_0\\akResult", "numOfValues"},
    {"result\\check_4\\fatResult_0", "numOfNodes"},
    {"result\\check_0\\Reactions", "nAufl"},
    {"result\\bucklRes", "numOfPlates"},
    {"result\\bucklRes", "numOfChecks"},
    {"result\\bucklRes", "numOfFields"},
    {"result\\fatDetailResult", "numOfCranes"},
    {"result\\fatDetailResult", "numOfPOIs"},
    {"result\\railWeldingResult", "numOfGroupe"},
    {"result\\railWeldingResult", "numOfCranes"},
    {"result\\railWeldingResult", "numOfxPos"},
    {"result\\railWeldingResult", "numOfAxis"},
    {"result", "numOfUserPoints"},
    {"input\\system", "numOfFields"},
    {"input\\system\\field_1", "numOfBucklField"},
    {"input\\system\\field_1", "length"},
    {"input\\rail", "iTyp"},
    {"input\\rail", "connection"},
    {"input\\cranes", "numOfCranes"},
    {"input\\cranes\\crane_0", "numOfAxis"},
    {"input\\cranes\\crane_0", "hubKlasse"},
    {"input\\cranes\\crane_0", "BGruppe"},
    {"input\\craneSettings", "craneTyp"},
    {"input\\craneSettings", "resultType_0"},
    {"input\\vorvSettings", "vw_ksl"},
    {"input\\craneSettings", "iMinUtilForLTB"},
    {"input\\system\\field_0\\support", "czTyp"},
    {"input\\springs", "numOfSprings"},
    {"input\\gelenke", "numOfGelenke"},
};

inline constexpr const char* kValues[] = {
    "0",          "1",          "-1",          "2",           "3",           "99",
    "45",         "46",         "65536",       "65537",       "1048577",     "100000000",
    "2147483647", "2147483648", "-2147483648", "4294967296",  "9223372036854775807",
    "1e300",      "nan",        "x",           "",            "12,5",
};

// The element of a path below the root; 0 when one is missing.
inline ZVELEM Find(ZVDOC doc, const std::string& path) {
    ZVELEM e = ZEVUD_GetRootElement(doc);
    size_t from = 0;
    while (e && from <= path.size()) {
        const size_t to = path.find('\\', from);
        const std::string name = path.substr(from, to == std::string::npos ? std::string::npos : to - from);
        e = ZEVUD_FindFirstChild(e, name.c_str());
        if (to == std::string::npos) break;
        from = to + 1;
    }
    return e;
}

// Applies the mutations the bytes describe (three bytes each: target, kind
// of value, value) to the document.
inline void Mutate(ZVDOC doc, const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t targets = sizeof kTargets / sizeof kTargets[0];
    constexpr std::size_t values = sizeof kValues / sizeof kValues[0];
    for (std::size_t i = 0; i + 2 < size && i < 3 * 16; i += 3) {
        const Target& t = kTargets[data[i] % targets];
        ZVELEM e = Find(doc, t.path);
        if (!e) continue;
        std::string value;
        if (data[i + 1] % 4 != 0) {
            value = kValues[data[i + 2] % values];
        } else {
            // A number of its own: a byte scaled over the powers of two.
            const int shift = data[i + 2] % 40;
            const long long n = (1LL << shift) - (data[i + 2] & 0x40 ? 1 : 0);
            value = std::to_string(data[i + 2] & 0x80 ? -n : n);
        }
        ZEVUD_SetString(e, t.attr, value.c_str());
    }
}

// Reads the mutated document as a calculation without a user does, and runs
// the checks of its choices and panel counts.
inline void ReadMutated(const std::string& file, const std::uint8_t* data, std::size_t size) {
    SetBatchRun(true);
    ZVDOC doc = ZEVUD_OpenDocQuiet(file.c_str());
    if (!doc) return;
    Mutate(doc, data, size);
    ZEVUD_ClearNumberError(doc);
    {
        CModuleData d;
        d.Init();
        d.ReadData(doc);
        ZVELEM input = ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc), "input");
        (void)FindCraneChoiceProblems(d, input);
        (void)FindPanelCountProblems(d, input);
        // The stored tables as the reports walk them.
        for (int p = 0; p < d.m_fatDetail.m_numOfPOIs && p < 64; ++p)
            for (int c = 0; c < d.m_fatDetail.m_numOfCranes && c < 4; ++c) (void)d.m_fatDetail.Record(p, c, 0);
        for (int f = 0; f < d.m_bucklRes.m_numOfFields && f < 64; ++f)
            for (int p = 0; p < d.m_bucklRes.m_numOfPlates && p < 64; ++p) (void)d.m_bucklRes.GetSigma(f, p, 0);
        d.m_railWeld.Dump(nullptr);
        d.RemoveTempSectionFile();
    }
    ZEVUD_CloseDoc(doc);
}

}  // namespace crane_fuzz
