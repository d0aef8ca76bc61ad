// A hinge of the member system with its document form.
#pragma once

#include <string>

#include "formula/FormulaValue.h"
#include "platform/zevud/zevud.h"

class CAssumedDefaults;
class CVariableTable;

class CHinge {
public:
    CHinge() = default;
    CHinge(const CHinge&) = default;
    CHinge& operator=(const CHinge&) = default;
    virtual ~CHinge() = default;

    // What the element lacks keeps the record's default, said in notes.
    // field: the hinge as the messages name it ("Gelenk 2").
    void ReadData(ZVELEM element, CAssumedDefaults* notes = nullptr, const std::string& field = {});
    void WriteData(ZVELEM element) const;
    void SetVariableTable(CVariableTable* table) { m_offset.SetVariableTable(table); }
    // A hinge acts at its node only. True when the hinge holds a distance
    // from it (from 0.0001 m on, the grid's resolution, or no number at all),
    // which the analysis refuses.
    bool LiesAwayFromItsNode() const;

    int m_iNode = 0;
    CFormulaValue m_offset;
    // Releases Vx, Vy, Vz, Mx, My, Mz, Mw.
    int m_release[7] = {0, 0, 0, 0, 0, 0, 0};
    std::string m_strDesc;
    // Which record of the opened document this is (0: one the user made):
    // what the document's reading refused of it follows the record through
    // rows deleted, inserted or moved before it.
    int m_nReadId = 0;
};

// The document key of release 0..6 ("Vx" .. "Mw"); empty otherwise.
std::string GetHingeReleaseName(int index);
