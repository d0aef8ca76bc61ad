// A value taken over into a position's variable definitions one at a time
// (the single-value choice of the load grid and of the editor).
#pragma once

#include <functional>
#include <string>

#include "formula/ImportValue.h"
#include "formula/VarDef.h"

// Overwrites every imported-value entry of the list with the same source
// (the same path, letter case aside, or the same value of the same file
// under another spelling of its name, SameImportSource) with the value; when
// there is none, appends a new entry at the end of the list, behind a new
// title "Lastübernahmen" when the list holds other entries but no imported
// value and does not begin with a title.
// A name has one value: when another row of the list (a variable, a sum, a
// value of another source) defines the value's name already, the list stays
// as it is and the answer says why (the message for the user); empty when
// the value was entered.
std::string AddImportValueToList(CVarDefList& list, const CImportValue& value);

// The same, then (when entered) the position defines its variables anew.
std::string AddImportValueToListAndNotify(const CImportValue& value, CVarDefList& list,
                                   const std::function<void()>& defineVariables);
