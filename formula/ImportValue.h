// A value taken over from another position's exported values: the record, its
// document form and its refresh from the source position.
#pragma once

#include <string>
#include <vector>

#include "platform/zevud/zevud.h"

class CImportValue {
public:
    CImportValue() = default;
    CImportValue(const CImportValue& other) { *this = other; }
    // Copies the five data fields; the message stays as it is.
    CImportValue& operator=(const CImportValue& other);

    // The five attributes "varPath", "desc", "varName", "value", "unit".
    void ReadData(ZVELEM element);
    void WriteData(ZVELEM element) const;

    // Refreshes value and unit from the source position's "exports" tree.
    // 0: done (or no source named), 1: the source file does not open,
    // 2: the value is not there. On a failure the old value and unit stay and
    // the message says why; on success the message is empty.
    int ImportData();

    // "varPath": the source file name without extension, then, each behind a
    // backslash, the "desc" texts of the folders and of the value that lead to
    // the number in the source's "exports" tree.
    std::string m_strSourcePath;
    std::string m_strDescription;
    std::string m_strVarName;
    double m_dValue = 0;
    std::string m_strUnit;
    // The warning of the last refresh; empty when it succeeded.
    std::string m_strMessage;
    // What the last refresh found at the source: 0 the value as calculated
    // from the source's present input, 1 the source file does not open,
    // 2 the value is not there, 3 the value read from a source whose results
    // no longer belong to its input (changed, not calculated again; a value
    // its input exports is then as old as its results), or whose values at
    // the top of "exports" were changed since they were written, 4 the
    // value read from results that lack combinations the source could not
    // prove (their values are in none of its extremes), 5 the value read from
    // results resting on values that no longer hold. Not copied, not stored.
    int m_nSourceState = 0;
    // With state 2: the value is there but is no number. With state 4: the
    // source's combinations without a proof ("2 4"). State 5: the source's
    // results rest on values that no longer hold (the source itself, or the
    // position m_strOutOfDate it took them from, changed since).
    bool m_bNotANumber = false;
    std::string m_strUnprovenCombinations;
    std::string m_strOutOfDate;
    // The source as the last refresh read it (its file and the stamp of its
    // calculation), for the list a calculation keeps with its results.
    std::string m_strReadFile, m_strReadStamp;
};

// A value taken over from another position that is not that position's
// present result: the source position, why ("fehlt", "seit der Berechnung
// geändert: neu berechnen", ...) and the values the calculation used instead.
struct CSourceNote {
    std::string source;
    std::string reason;
    std::string values;
};
inline constexpr const char* kSourceMissing = "fehlt";
inline constexpr const char* kSourceChanged = "seit der Berechnung geändert: neu berechnen";
// The combinations a calculated member position could not prove (unstable,
// not converged, critical load factor at or below 1), as its result names
// them ("2 4"); empty when it proved every one. Its exported reactions and
// extremes leave those combinations out, so they are not all it carries.
std::string SourceUnprovenCombinations(ZVDOC doc);
// The note's reason for such a source: "LK 2 4 ohne Nachweis: ...".
std::string UnprovenSourceReason(const std::string& combinations);
// "Pos. 'source': reason - values".
std::string FormatSourceNote(const CSourceNote& note);
// The note of an imported value after its refresh; false when its source
// gave its present value.
bool ImportSourceNote(const CImportValue& value, CSourceNote& note);

// The source path cut at its backslashes: the file name (first part with
// ".vkx") and the descriptions that lead to the value.
struct CImportPath {
    std::string fileName;
    std::vector<std::string> descriptions;
};
CImportPath SplitImportPath(const std::string& sourcePath);

// Whether two source paths lead to the same value: the same text (letter case
// aside), or the same descriptions in files that are one file, however its
// name is spelled ("../Q/A" and "./../Q/A", a linked folder, an absolute
// name). File names are taken as the refresh takes them (from the current
// folder, the project's).
bool SameImportSource(const std::string& a, const std::string& b);

// The name under which a taken-over value is defined: the source file name
// without folder and without ".vkx" (any case), "P_" in front when it begins
// with a digit, "_", the source's variable name; every character that is not
// an ASCII letter, a digit or '_' becomes one '_'.
std::string MakeImportVariableName(const std::string& sourceFileName, const std::string& sourceVarName);

// The name a value taken over gets among others already taken over (whose
// names are compared without regard to case, as the variable table does):
// the generated name, or, when a value of another source path has it, the
// generated name of the value's folders and its variable name ("k", path
// "k\Extremal\A\A_max_Az": "k_Extremal_A_A_max_Az"). Empty when that name
// is taken too: the value is then not taken over.
std::string UniqueImportVariableName(const std::string& sourceFileName, const CImportValue& record,
                                     const std::vector<CImportValue>& others);
// Whether another value (another source path) has the name.
bool ImportVariableNameTaken(const std::string& name, const std::string& sourcePath,
                             const std::vector<CImportValue>& others);
// The same for a value whose variable name was generated already (file name
// and source variable name, as the single-value choice answers it).
std::string UniqueGeneratedImportName(const CImportValue& generated, const std::vector<CImportValue>& others);

// The chain through which a value taken over leads back to the position
// that takes it (ownFile): its source is the position itself, or the source
// takes values or loads over from it, directly or through other positions.
// The positions' names in order, "Pos. A → B → A"; empty when the chain
// ends. Such a value would change at every calculation (each takes the
// other's last result), so it is refused, never calculated with. Chains
// longer than 64 positions are named as too long ("…" at their end).
std::string ImportCycle(const std::string& ownFile, const CImportValue& value);
