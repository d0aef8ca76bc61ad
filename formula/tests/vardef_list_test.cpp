// Variable definitions of a position: the order in which rows see each
// other, running sums, the document forms, and the refresh of imported
// values with the question about lost ones.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formula/VarDef.h"
#include "formula/tests/support/FormulaTestSupport.h"
#include "platform/winsys/winsys.h"
#include "platform/zevud/zevud.h"

namespace fs = std::filesystem;

namespace {

// Builds a named variable row whose formula is parsed from text, appends it to the list, and
// returns a borrowed pointer because the list owns the row. An empty description becomes "Wert "
// plus the name, and the unit is always kN.
CVarDefVariable* AddVariable(CVarDefList& list, const std::string& name, const char* formula,
                             const std::string& desc = "", bool exported = false)
{
    auto v = std::make_unique<CVarDefVariable>();
    v->m_strVarName = name;
    v->m_strDescription = desc.empty() ? "Wert " + name : desc;
    v->m_strUnit = "kN";
    v->m_value.SetFromText(formula);
    v->m_bExported = exported;
    CVarDefVariable* raw = v.get();
    list.Add(std::move(v));
    return raw;
}

// Adds an unnamed calculation row. The description repeats the formula after "Berechnung ". Its
// result is read through m_value, since it has no name for other rows to use.
CVarDefValue* AddCalc(CVarDefList& list, const char* formula)
{
    auto v = std::make_unique<CVarDefValue>();
    v->m_strDescription = std::string("Berechnung ") + formula;
    v->m_value.SetFromText(formula);
    CVarDefValue* raw = v.get();
    list.Add(std::move(v));
    return raw;
}

// Adds a sum row. Its value is not set here: m_dValue is filled only when DefineVariables runs
// over the list.
CVarDefSum* AddSum(CVarDefList& list, const std::string& name, bool exported = false)
{
    auto s = std::make_unique<CVarDefSum>();
    s->m_strVarName = name;
    s->m_strDescription = "Summe " + name;
    s->m_strUnit = "kN";
    s->m_bExported = exported;
    CVarDefSum* raw = s.get();
    list.Add(std::move(s));
    return raw;
}

// Adds a title row. Titles carry no value, but as the next test shows, a sum below a title starts
// counting afresh.
void AddTitle(CVarDefList& list, const std::string& title)
{
    auto t = std::make_unique<CVarDefTitle>();
    t->m_strTitle = title;
    list.Add(std::move(t));
}

// Adds an imported value. The number goes straight into m_dValue, with no formula. The variable
// name, not the source path, is what formulas refer to.
CVarDefImport* AddImport(CVarDefList& list, const std::string& path, const std::string& name, double value)
{
    auto i = std::make_unique<CVarDefImport>();
    i->m_import.m_strSourcePath = path;
    i->m_import.m_strVarName = name;
    i->m_import.m_strDescription = "übernommen";
    i->m_import.m_strUnit = "kN";
    i->m_import.m_dValue = value;
    CVarDefImport* raw = i.get();
    list.Add(std::move(i));
    return raw;
}

// Worked sums: s0 = a (2) + a*3 (6) = 8. The title cuts that run, so s1 = 4 + 1.5 + b (a+1 = 3) =
// 8.5. s2 takes s1's 8.5 as a row of its own plus s1*2 = 17, giving 25.5.
TEST(VarDefOrder, TitleRowsStartANewSumAndLaterSumsIncludeEarlierRows)
{
    CVarDefList list;
    AddVariable(list, "a", "2");
    AddCalc(list, "a*3");
    CVarDefSum* s0 = AddSum(list, "s0");  // 2 + 6
    AddTitle(list, "Lasten");
    AddCalc(list, "4");
    AddImport(list, "12B\\A", "P_12B_A", 1.5);
    AddVariable(list, "b", "a+1");
    CVarDefSum* s1 = AddSum(list, "s1");  // 4 + 1.5 + 3
    AddCalc(list, "s1*2");
    CVarDefSum* s2 = AddSum(list, "s2");  // 8.5 + 17: the second sum goes on from the first
    list.DefineVariables();
    EXPECT_DOUBLE_EQ(s0->m_dValue, 8.0);
    EXPECT_DOUBLE_EQ(s1->m_dValue, 8.5);
    // s2 is not cut by the title above s1, because s1 itself counts as a row above s2.
    EXPECT_DOUBLE_EQ(s2->m_dValue, 25.5);

    // A sum is itself a variable for the rows below.
    AddVariable(list, "c", "s2-s0");
    // DefineVariables has to run again after adding a row; a row added to an already defined list
    // has no value until then.
    list.DefineVariables();
    // c = s2 - s0 = 25.5 - 8 = 17.5, so a sum name can be used in a formula. GetSize() - 1 is the
    // row just added.
    EXPECT_DOUBLE_EQ(static_cast<CVarDefVariable*>(list.GetAt(list.GetSize() - 1))->m_value.GetValue(), 17.5);
}

TEST(VarDefOrder, ARowSeesTheRowsAboveTheImportsAndTheGlobalsButNotTheRowsBelow)
{
    // The global table outlives the list, so gamma is removed again at the end of the test.
    GetGlobalVariableTable().Define("gamma", "", "", 1.35);
    CVarDefList list;
    CVarDefVariable* early = AddVariable(list, "early", "late+1");
    AddVariable(list, "a", "2");
    // The import sits below b yet b still sees it: imports are visible regardless of row order,
    // unlike variables. b = 2 * 10 * 1.35 = 27.
    CVarDefVariable* b = AddVariable(list, "b", "a*P_12B_M_max*gamma");
    AddImport(list, "12B\\Extremal\\M", "P_12B_M_max", 10);
    CVarDefVariable* late = AddVariable(list, "late", "5");
    list.DefineVariables();

    EXPECT_DOUBLE_EQ(b->m_value.GetValue(), 2 * 10 * 1.35);
    EXPECT_DOUBLE_EQ(late->m_value.GetValue(), 5);
    // "late" lies below: to the row above it is not defined (it reads as 0
    // with the message "'late' nicht definiert").
    EXPECT_DOUBLE_EQ(early->m_value.GetValue(), 1);
    // Evaluating "late+1" in the row above late records exactly one message in that row's table;
    // only this message count is checked.
    const auto& messages = early->m_value.GetVariableTable()->GetMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].m_nCode, 32);
    // The -1 start makes a read that leaves the value untouched show up.
    double seen = -1;
    // Evaluating "late" again in early's table leaves exactly one message there.
    early->m_table.Evaluate("late", seen);
    EXPECT_EQ(early->m_table.GetMessages().size(), 1u);
    // Going the other way works: late, lying below early, sees early's value 1 and records no
    // message.
    late->m_table.Evaluate("early", seen);
    EXPECT_TRUE(late->m_table.GetMessages().empty());
    EXPECT_DOUBLE_EQ(seen, 1);

    // The chain of tables ends in the list's table and the global table.
    double imported = 0;
    // The list's own table reaches both the import (10) and the global gamma (1.35), so 10 + 1.35
    // = 11.35. A nonzero return means the evaluation succeeded.
    ASSERT_NE(list.GetVariableTable().Evaluate("P_12B_M_max + gamma", imported), 0);
    EXPECT_DOUBLE_EQ(imported, 11.35);
    GetGlobalVariableTable().RemoveAll();
}

TEST(VarDefOrder, RemovingARowLeavesNoRowPointingAtItsTable)
{
    CVarDefList list;
    AddVariable(list, "a", "2");
    AddVariable(list, "b", "3");
    CVarDefVariable* c = AddVariable(list, "c", "a+b");
    CVarDefValue* calc = AddCalc(list, "c*2");
    list.DefineVariables();
    EXPECT_DOUBLE_EQ(calc->m_value.GetValue(), 10);

    // The row "b" goes; the rows below are read before the next definition.
    list.RemoveAt(1);
    // c = a + b is read again at once: a still gives 2 and the removed b gives 0.
    EXPECT_DOUBLE_EQ(c->m_value.GetValue(), 2);  // "b" is no longer defined
    // Turning row 0 into a title does not change what calc reads until the next definition. Calc
    // still uses c's value from the last DefineVariables, 5, so 5 * 2 = 10.
    list.SetEntryType(0, VARDEF_TITLE);
    EXPECT_DOUBLE_EQ(calc->m_value.GetValue(), 10);  // "c" as last defined
    list.DefineVariables();
    // Now neither a (a title) nor b (removed) is defined, so c = 0 + 0 and calc = 0 * 2.
    EXPECT_DOUBLE_EQ(c->m_value.GetValue(), 0);
    EXPECT_DOUBLE_EQ(calc->m_value.GetValue(), 0);

    // A copy made from a row and the row deleted: the copy stands alone.
    auto copy = std::make_unique<CVarDefVariable>();
    copy->CopyFrom(*c);
    list.RemoveAt(1);  // c
    EXPECT_EQ(copy->m_strVarName, "c");
    EXPECT_EQ(copy->m_value.GetFormula(), "a+b");
    copy->m_value.GetValue();
}

TEST(VarDefEntries, FactoryAndCopiesKeepTheirKind)
{
    // Types 0 through 7 each yield an entry of that type with 2 digits, format 0 and text height
    // 0. Only the import kind has an import message.
    for (int type = 0; type <= 7; ++type) {
        std::unique_ptr<CVarDefEntry> e = CreateVarDefEntry(type);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_nType, type);
        EXPECT_EQ(e->m_nDigits, 2);
        EXPECT_EQ(e->m_nFormat, 0);
        EXPECT_EQ(e->m_nTextHeight, 0);
        EXPECT_EQ(e->GetImportMessage() != nullptr, type == VARDEF_IMPORT);
    }
    // Type numbers outside 0..7 give no entry at all.
    EXPECT_EQ(CreateVarDefEntry(-1), nullptr);
    EXPECT_EQ(CreateVarDefEntry(8), nullptr);

    CVarDefTitle title;
    title.m_strTitle = "Auflager";
    title.m_nFormat = VARDEF_BOLD;
    CVarDefText text;
    text.CopyFrom(title);  // another kind: nothing
    EXPECT_EQ(text.m_nFormat, 0);
    CVarDefTitle copy;
    // Copying between entries of the same kind takes both the title and the format.
    copy.CopyFrom(title);
    EXPECT_EQ(copy.m_strTitle, "Auflager");
    EXPECT_EQ(copy.m_nFormat, VARDEF_BOLD);
}

TEST(VarDefEntries, SlotsResizeAndChangeKind)
{
    CVarDefList list;
    // SetSize creates empty slots that hold null, not default entries.
    list.SetSize(3);
    EXPECT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.GetAt(1), nullptr);
    list.SetEntryType(1, VARDEF_SUM);
    CVarDefEntry* sum = list.GetAt(1);
    ASSERT_NE(sum, nullptr);
    list.SetEntryType(1, VARDEF_SUM);  // same kind: the entry stays
    EXPECT_EQ(list.GetAt(1), sum);
    // A different kind replaces the entry at that slot.
    list.SetEntryType(1, VARDEF_TEXT);
    EXPECT_EQ(list.GetAt(1)->m_nType, VARDEF_TEXT);
    list.SetEntryType(5, VARDEF_TEXT);  // outside: nothing
    list.SetEntryType(-1, VARDEF_TEXT);
    EXPECT_EQ(list.GetSize(), 3);
    // SetSize also shrinks the list, dropping the slots past the new size.
    list.SetSize(1);
    EXPECT_EQ(list.GetSize(), 1);
    list.RemoveAll();
    EXPECT_EQ(list.GetSize(), 0);
}

// A fresh document with its "input" element; closed at the end.
class VarDefDocument : public ::testing::Test {
protected:
    // Each test gets a new, unsaved document whose root holds one "input" element, where the list
    // reads and writes its "vardef" table.
    void SetUp() override
    {
        doc = ZEVUD_CreateDoc("");
        input = ZEVUD_AddChildElement(ZEVUD_GetRootElement(doc), "input");
    }
    void TearDown() override { ZEVUD_CloseDoc(doc); }
    // Counts only the direct children with that name, walking FindFirstChild and then
    // FindNextChild until it returns 0.
    int Count(ZVELEM parent, const char* name) const
    {
        int n = 0;
        for (ZVELEM c = ZEVUD_FindFirstChild(parent, name); c; c = ZEVUD_FindNextChild(c, name)) ++n;
        return n;
    }
    ZVDOC doc = 0;
    ZVELEM input = 0;
};

TEST_F(VarDefDocument, EveryKindReadsBackAsWritten)
{
    CVarDefList list;
    CVarDefVariable* v = AddVariable(list, "a", "2*3", "Länge", true);
    v->m_nFormat = VARDEF_BOLD | VARDEF_CENTER;
    v->m_nDigits = 4;
    v->m_nTextHeight = 14;
    AddTitle(list, "Überschrift");
    AddCalc(list, "a/4");
    auto text = std::make_unique<CVarDefText>();
    // Braces and a backslash in free text must come back unchanged.
    text->m_strText = "frei {mit} \\ Zeichen";
    list.Add(std::move(text));
    auto file = std::make_unique<CVarDefPictureFile>();
    file->m_strFileName = "bild.png";
    // The buffer holds 0 and 255 bytes, including a zero at the end, and all of them must survive
    // the round trip.
    file->m_fileBuffer = {0, 1, 2, 255, 0};
    file->m_dWidth = 8.5;
    file->m_dHeight = 4.25;
    list.Add(std::move(file));
    auto pic = std::make_unique<CVarDefPicture>();
    pic->m_fileBuffer = {7, 7};
    pic->m_dWidth = 3;
    list.Add(std::move(pic));
    AddImport(list, "12B\\M", "P_12B_M", 2.5);
    // Growing the size by one leaves a null slot at index 7, so the sum appended next lands at
    // index 8.
    list.SetSize(list.GetSize() + 1);  // an empty slot
    AddSum(list, "s", true);
    list.m_bPageBreak = 1;
    // The list is defined before writing so that the sum's m_dValue written to the document is a
    // computed value.
    list.DefineVariables();
    list.WriteData(input);

    ZVELEM vardef = ZEVUD_FindFirstChild(input, "vardef");
    ASSERT_NE(vardef, 0u);
    EXPECT_DOUBLE_EQ(ZEVUD_GetDouble(vardef, "version"), 1.1);
    // numOfEntries counts all 9 slots, while only the 8 filled ones are written as "entry"
    // elements; the empty slot exists only through the count.
    EXPECT_EQ(ZEVUD_GetInt(vardef, "numOfEntries"), 9);
    EXPECT_EQ(Count(vardef, "entry"), 8);
    EXPECT_EQ(ZEVUD_GetInt(vardef, "bPageBreak"), 1);

    CVarDefList back;
    back.ReadData(input);
    ASSERT_EQ(back.GetSize(), 9);
    EXPECT_EQ(back.GetAt(7), nullptr);
    EXPECT_EQ(back.m_bPageBreak, 1);
    // Slots come back at their written indices: 0 variable, 1 title, 2 calculation, 3 text, 4
    // picture file, 5 picture, 6 import, 7 empty, 8 sum.
    auto* v2 = dynamic_cast<CVarDefVariable*>(back.GetAt(0));
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(v2->m_strDescription, "Länge");
    EXPECT_EQ(v2->m_value.GetFormula(), "2*3");
    EXPECT_EQ(v2->m_nFormat, VARDEF_BOLD | VARDEF_CENTER);
    EXPECT_EQ(v2->m_nDigits, 4);
    EXPECT_EQ(v2->m_nTextHeight, 14);
    EXPECT_EQ(v2->m_bExported, 1);
    EXPECT_EQ(dynamic_cast<CVarDefTitle*>(back.GetAt(1))->m_strTitle, "Überschrift");
    EXPECT_EQ(dynamic_cast<CVarDefValue*>(back.GetAt(2))->m_value.GetFormula(), "a/4");
    EXPECT_EQ(dynamic_cast<CVarDefText*>(back.GetAt(3))->m_strText, "frei {mit} \\ Zeichen");
    auto* f2 = dynamic_cast<CVarDefPictureFile*>(back.GetAt(4));
    ASSERT_NE(f2, nullptr);
    EXPECT_EQ(f2->m_fileBuffer, (std::vector<unsigned char>{0, 1, 2, 255, 0}));
    EXPECT_EQ(f2->m_strFileName, "bild.png");
    EXPECT_DOUBLE_EQ(f2->m_dHeight, 4.25);
    EXPECT_EQ(dynamic_cast<CVarDefPicture*>(back.GetAt(5))->m_fileBuffer, (std::vector<unsigned char>{7, 7}));
    EXPECT_EQ(dynamic_cast<CVarDefImport*>(back.GetAt(6))->m_import.m_strSourcePath, "12B\\M");
    auto* s2 = dynamic_cast<CVarDefSum*>(back.GetAt(8));
    ASSERT_NE(s2, nullptr);
    EXPECT_DOUBLE_EQ(s2->m_dValue, 2.5);  // the sum after the imported value, as last defined
    back.DefineVariables();
    // After defining the read list, a = 2*3 = 6, so the calculation a/4 gives 1.5.
    EXPECT_DOUBLE_EQ(dynamic_cast<CVarDefValue*>(back.GetAt(2))->m_value.GetValue(), 1.5);

    // Writing again replaces the element.
    back.WriteData(input);
    EXPECT_EQ(Count(input, "vardef"), 1);
}

TEST_F(VarDefDocument, TheOldFormGivesTitlesAndVariables)
{
    // The old form has "numOfVars" and "var" elements with "idx" instead of "numOfEntries" and
    // typed "entry" elements.
    ZVELEM vardef = ZEVUD_AddChildElement(input, "vardef");
    ZEVUD_SetInt(vardef, "numOfVars", 3);
    ZVELEM head = ZEVUD_AddChildElement(vardef, "var");
    ZEVUD_SetInt(head, "idx", 0);
    // bHeader marks a var as a title, and its "name" becomes the title text.
    ZEVUD_SetInt(head, "bHeader", 1);
    ZEVUD_SetString(head, "name", "Geometrie");
    ZVELEM var = ZEVUD_AddChildElement(vardef, "var");
    ZEVUD_SetInt(var, "idx", 2);
    // In a plain var, "name" becomes the description and "shortName" becomes the variable name.
    ZEVUD_SetString(var, "name", "Spannweite");
    ZEVUD_SetString(var, "shortName", "L");
    ZEVUD_SetDouble(var, "val", 6.5);
    ZEVUD_SetString(var, "unit", "m");

    CVarDefList list;
    list.ReadData(input);
    ASSERT_EQ(list.GetSize(), 3);
    auto* title = dynamic_cast<CVarDefTitle*>(list.GetAt(0));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->m_strTitle, "Geometrie");
    // No var has idx 1, so that slot stays empty, while numOfVars still sets the size to 3.
    EXPECT_EQ(list.GetAt(1), nullptr);
    auto* v = dynamic_cast<CVarDefVariable*>(list.GetAt(2));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_strDescription, "Spannweite");
    EXPECT_EQ(v->m_strVarName, "L");
    EXPECT_DOUBLE_EQ(v->m_value.GetValue(), 6.5);
    EXPECT_EQ(v->m_strUnit, "m");
}

TEST_F(VarDefDocument, TwoListsOrNoneLeaveTheListUnchanged)
{
    CVarDefList list;
    AddTitle(list, "bleibt");
    // With no "vardef" under input, the title added before reading is kept.
    list.ReadData(input);  // no "vardef"
    EXPECT_EQ(list.GetSize(), 1);

    CVarDefList other;
    AddVariable(other, "x", "1");
    // Writing the other list creates one "vardef" element and the next line adds a second, empty
    // one. With two tables present, the read leaves the list as it was.
    other.WriteData(input);
    ZEVUD_AddChildElement(input, "vardef");
    list.ReadData(input);
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list.GetAt(0)->m_nType, VARDEF_TITLE);
}

TEST_F(VarDefDocument, WritingAnEmptyListRemovesTheElement)
{
    CVarDefList list;
    AddTitle(list, "weg");
    // The write leaves one "vardef"; a second is added by hand so that the empty write below must
    // remove both.
    list.WriteData(input);
    ZEVUD_AddChildElement(input, "vardef");
    ASSERT_EQ(Count(input, "vardef"), 2);
    list.RemoveAll();
    list.WriteData(input);
    EXPECT_EQ(Count(input, "vardef"), 0);
}

TEST_F(VarDefDocument, DamagedEntriesAreSkippedAndSaid)
{
    // The recording sink captures the messages the read produces, so their number and text can be
    // checked.
    winsys::ScopedRecordingSink sink;
    ZVELEM vardef = ZEVUD_AddChildElement(input, "vardef");
    ZEVUD_SetDouble(vardef, "version", 1.1);
    ZEVUD_SetInt(vardef, "numOfEntries", 2);
    struct Raw {
        int idx, type;
    };
    // idx 2 and idx -1 fall outside the 2 slots, type 9 names no kind, and only the last entry at
    // idx 1 fits. Worked result: slot 0 title, slot 1 text.
    const Raw raws[] = {{0, VARDEF_TITLE}, {2, VARDEF_TITLE}, {-1, VARDEF_TEXT}, {1, 9}, {1, VARDEF_TEXT}};
    for (const Raw& r : raws) {
        ZVELEM e = ZEVUD_AddChildElement(vardef, "entry");
        ZEVUD_SetInt(e, "idx", r.idx);
        ZEVUD_SetInt(e, "type", r.type);
    }
    CVarDefList list;
    list.ReadData(input);
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list.GetAt(0)->m_nType, VARDEF_TITLE);
    EXPECT_EQ(list.GetAt(1)->m_nType, VARDEF_TEXT);
    ASSERT_EQ(sink.messages.size(), 1u);  // the two entries outside the slots
    EXPECT_NE(sink.messages[0].text.find("2 Einträge"), std::string::npos) << sink.messages[0].text;
    // The first entry that does not fit names the damage.
    EXPECT_EQ(list.GetCountDamage().count, "2");
    // The reason names the entry that does not fit and where the count came from: the element path
    // and the attribute.
    EXPECT_EQ(list.GetCountDamage().reason,
              "ist keine gültige Anzahl: die Liste enthält den Eintrag idx=\"2\" (Element \"input\\vardef\", "
              "Attribut \"numOfEntries\")");

    // A count beyond reason does not allocate it.
    sink.Clear();
    // A count of two billion yields kMaxVarDefSlots slots and one message. The damaged count is
    // kept as the text written in the document.
    ZEVUD_SetInt(vardef, "numOfEntries", 2000000000);
    list.ReadData(input);
    EXPECT_EQ(list.GetSize(), kMaxVarDefSlots);
    EXPECT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(list.GetCountDamage().count, "2000000000");
    // A negative count gives an empty list, and the reason states the accepted range.
    ZEVUD_SetInt(vardef, "numOfEntries", -5);
    list.ReadData(input);
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_EQ(list.GetCountDamage().count, "-5");
    EXPECT_NE(list.GetCountDamage().reason.find("ist keine gültige Anzahl (0 bis 100000)"), std::string::npos);

    // Entries that fit their count, empty slots among them, are no damage;
    // nor is a document without a table.
    CVarDefList whole;
    AddTitle(whole, "a");
    // SetSize(3) pads "a" with two empty slots, so "b" lands at index 3 and 4 slots are written;
    // writing replaces the damaged table.
    whole.SetSize(3);
    AddTitle(whole, "b");
    whole.WriteData(input);
    list.ReadData(input);
    ASSERT_EQ(list.GetSize(), 4);
    EXPECT_FALSE(list.GetCountDamage().Damaged()) << list.GetCountDamage().reason;
    // Writing an empty list removes the table, and reading a document without one reports no
    // damage.
    whole.RemoveAll();
    whole.WriteData(input);
    list.ReadData(input);
    EXPECT_FALSE(list.GetCountDamage().Damaged());
}

// A table read damaged is written back as the document held it while it is
// unchanged: the entries that did not read stay in the document (saved
// without them, they were lost). Changed, it is written as it stands, whole.
TEST_F(VarDefDocument, ADamagedTableIsWrittenAsReadUntilItIsChanged)
{
    winsys::ScopedRecordingSink sink;
    ZVELEM vardef = ZEVUD_AddChildElement(input, "vardef");
    ZEVUD_SetDouble(vardef, "version", 1.1);
    // The count admits one entry, but two are written, so the "verloren" title cannot be read.
    ZEVUD_SetInt(vardef, "numOfEntries", 1);
    for (int idx : {0, 1}) {
        ZVELEM e = ZEVUD_AddChildElement(vardef, "entry");
        ZEVUD_SetInt(e, "idx", idx);
        ZEVUD_SetInt(e, "type", VARDEF_TITLE);
        ZEVUD_SetString(e, "title", idx == 0 ? "gelesen" : "verloren");
    }
    unsigned char before[16], after[16];
    // The fingerprint of the table as written by hand is taken here and compared after each
    // unchanged write.
    ASSERT_EQ(ZEVUD_GetFingerPrint(vardef, before), 1);
    CVarDefList list;
    list.ReadData(input);
    ASSERT_TRUE(list.GetCountDamage().Damaged());
    ASSERT_EQ(list.GetSize(), 1);

    // Written unchanged, also into another document: the table as it was.
    list.WriteData(input);
    ASSERT_EQ(Count(input, "vardef"), 1);
    ASSERT_EQ(ZEVUD_GetFingerPrint(ZEVUD_FindFirstChild(input, "vardef"), after), 1);
    // The write reproduces the original table, the unread "verloren" entry included, not the
    // one-slot list.
    EXPECT_EQ(std::memcmp(before, after, 16), 0);
    const ZVDOC other = ZEVUD_CreateDoc("");
    ZVELEM otherInput = ZEVUD_AddChildElement(ZEVUD_GetRootElement(other), "input");
    // Writing into a document that never held the table still gives the original table's
    // fingerprint.
    list.WriteData(otherInput);
    ASSERT_EQ(ZEVUD_GetFingerPrint(ZEVUD_FindFirstChild(otherInput, "vardef"), after), 1);
    EXPECT_EQ(std::memcmp(before, after, 16), 0);
    ZEVUD_CloseDoc(other);

    // Changed: written as it stands, and read whole again.
    AddTitle(list, "neu");
    list.WriteData(input);
    CVarDefList again;
    again.ReadData(input);
    EXPECT_FALSE(again.GetCountDamage().Damaged());
    ASSERT_EQ(again.GetSize(), 2);
    EXPECT_EQ(static_cast<CVarDefTitle*>(again.GetAt(1))->m_strTitle, "neu");

    // A table read whole is written as it stands.
    again.GetAt(0)->m_nFormat = 1;
    again.WriteData(input);
    CVarDefList third;
    third.ReadData(input);
    EXPECT_EQ(third.GetAt(0)->m_nFormat, 1);
}

TEST_F(VarDefDocument, PictureBytesAreReadAsFarAsTheDocumentHoldsThem)
{
    struct Case {
        const char* name;
        // With no bytes, the attribute is either absent or, when text is set, a string instead of
        // binary data.
        std::vector<unsigned char> bytes;  // stored as binary data; empty: a text attribute
        const char* text;
    };
    const Case cases[] = {
        {"bytes", {1, 2, 3}, nullptr},
        {"missing", {}, nullptr},
        {"text", {}, "kein Binärwert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZVELEM e = ZEVUD_AddChildElement(input, "entry");
        ZEVUD_SetInt(e, "type", VARDEF_PICTURE);
        // The final argument of 1 to ZEVUD_SetBinData is passed unchanged in every case.
        if (!c.bytes.empty()) ZEVUD_SetBinData(e, "fileBuffer", static_cast<int>(c.bytes.size()), c.bytes.data(), 1);
        if (c.text) ZEVUD_SetString(e, "fileBuffer", c.text);
        CVarDefPicture pic;
        // The old content shows whether ReadData replaces the buffer: after a missing attribute,
        // it must be empty.
        pic.m_fileBuffer = {9, 9, 9, 9};
        pic.ReadData(e);
        if (c.text) {
            // For a text attribute only an upper bound is checked: the buffer holds no more bytes
            // than ZEVUD_GetBinDataLength reports.
            EXPECT_LE(pic.m_fileBuffer.size(), static_cast<size_t>(ZEVUD_GetBinDataLength(e, "fileBuffer")));
        } else {
            EXPECT_EQ(pic.m_fileBuffer, c.bytes);
        }
    }
}

TEST_F(VarDefDocument, AWrongTypeIsSaidAndReadingGoesOn)
{
    winsys::ScopedRecordingSink sink;
    ZVELEM e = ZEVUD_AddChildElement(input, "entry");
    // The entry claims to be text but is read into a title object.
    ZEVUD_SetInt(e, "type", VARDEF_TEXT);
    ZEVUD_SetString(e, "title", "gelesen");
    ZEVUD_SetInt(e, "format", VARDEF_ITALIC);
    CVarDefTitle title;
    title.ReadData(e);
    ASSERT_EQ(sink.messages.size(), 1u);
    // The mismatch is reported once, and the title and format are still read from the entry.
    EXPECT_EQ(sink.messages[0].text, "Wrong class type in CVarDefEntry::ReadData");
    EXPECT_EQ(title.m_strTitle, "gelesen");
    EXPECT_EQ(title.m_nFormat, VARDEF_ITALIC);
    EXPECT_EQ(title.m_nDigits, 2);  // "digits" absent: 2
}

TEST(VarDefCollect, VariablesSumsAndImportsInListOrder)
{
    CVarDefList list;
    AddVariable(list, "a", "2", "A", true);
    AddVariable(list, "b", "a*5", "B", false);
    AddImport(list, "12B\\Lager\\A", "P_12B_A", 4);
    AddSum(list, "s", true);
    std::vector<std::string> names, descs, units;
    std::vector<double> values;
    // Worked values: a = 2, b = a*5 = 10, the import gives 4, and the sum s = 2 + 10 + 4 = 16. An
    // import is listed as its source path with the last step replaced by the variable name.
    list.CollectVariables(names, descs, units, values, false);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "12B\\Lager\\P_12B_A", "s"}));
    EXPECT_EQ(values, (std::vector<double>{2, 10, 4, 16}));
    EXPECT_EQ(descs[2], "übernommen");
    // With true, the unexported b is dropped while the import stays. The names vector holds three
    // entries, so the call replaces the vectors' contents rather than appending.
    list.CollectVariables(names, descs, units, values, true);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "12B\\Lager\\P_12B_A", "s"}));

    // The vector starts with one default value; afterwards it holds only the list's single import.
    std::vector<CImportValue> imports{CImportValue()};
    list.GetImportedValues(imports);
    ASSERT_EQ(imports.size(), 1u);
    EXPECT_EQ(imports[0].m_strVarName, "P_12B_A");
}

// A prompt that records the lines and answers as told.
class ScriptedPrompt : public CLostImportPrompt {
public:
    // Records a copy of the lines, then clears line i wherever clear[i] is set. A cleared line is
    // a lost value to remove, as the refresh tests show. The answer is returned as the dialog
    // result.
    int Ask(std::vector<std::string>& lines) override
    {
        asked.push_back(lines);
        for (size_t i = 0; i < lines.size() && i < clear.size(); ++i)
            if (clear[i]) lines[i].clear();
        return answer;
    }
    std::vector<std::vector<std::string>> asked;
    std::vector<bool> clear;
    int answer = winsys::IdOk;
};

class VarDefRefresh : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = fs::current_path();
        // Imports are looked up relative to the working directory, so the tests move into a
        // scratch folder and restore the old one in TearDown.
        fs::current_path(formula_test::ScratchFolder("vardef_refresh"));
        // Only Q1.vkx exists, exporting one value with description A and 42 kN, so Q1\A finds 42,
        // Q1\B finds nothing, and Q9 has no file.
        ZVDOC src = ZEVUD_CreateDoc("Q1.vkx");
        ZVELEM exports = ZEVUD_AddChildElement(ZEVUD_GetRootElement(src), "exports");
        ZVELEM v = ZEVUD_AddChildElement(exports, "value");
        ZEVUD_SetString(v, "desc", "A");
        ZEVUD_SetDouble(v, "val", 42);
        ZEVUD_SetString(v, "unit", "kN");
        ZEVUD_SaveDoc(src);
        ZEVUD_CloseDoc(src);
        oldPrompt = SetLostImportPrompt(&prompt);
        // The lambda captures this, so a test that sets warning to 0 changes what the refresh
        // reads for bLTWarning.
        SetVarDefSettingReader([this](const std::string& name, int def) {
            return name == "bLTWarning" ? warning : def;
        });
    }
    void TearDown() override
    {
        // The previous prompt and the default setting reader are restored so that later tests do
        // not see this fixture's hooks.
        SetLostImportPrompt(oldPrompt);
        SetVarDefSettingReader(nullptr);
        fs::current_path(previous);
    }
    // Kept: Q1\A; lost: Q1\B (value gone) and Q9\A (file gone).
    void Fill(CVarDefList& list)
    {
        AddImport(list, "Q1\\A", "P_Q1_A", 1);
        AddImport(list, "Q1\\B", "P_Q1_B", 2.5);
        // Before any refresh, x = 1 + 2.5 = 3.5.
        AddVariable(list, "x", "P_Q1_A + P_Q1_B");
        AddImport(list, "Q9\\A", "P_Q9_A", 3);
    }
    fs::path previous;
    ScriptedPrompt prompt;
    CLostImportPrompt* oldPrompt = nullptr;
    int warning = 1;
};

TEST_F(VarDefRefresh, LostValuesAreListedOnceAndRemovedWhenTheUserSaysSo)
{
    CVarDefList list;
    Fill(list);
    // clear applies in the order the lost lines are listed: Q1\B first, then Q9\A.
    prompt.clear = {true, false};  // the first lost value is removed, the second kept
    list.RefreshImportedValues();
    ASSERT_EQ(prompt.asked.size(), 1u);
    // A value gone from its source is listed as it is; one whose source
    // position is missing says so.
    EXPECT_EQ(prompt.asked[0],
              (std::vector<std::string>{"Q1\\B [kN] = 2.50", "Q9\\A [kN] = 3.00 (Pos. 'Q9' fehlt)"}));
    // Q1\B is removed, leaving Q1\A, x and Q9\A.
    ASSERT_EQ(list.GetSize(), 3);
    // Q1\A is refreshed from its source: 1 becomes 42.
    EXPECT_EQ(static_cast<CVarDefImport*>(list.GetAt(0))->m_import.m_dValue, 42);
    EXPECT_EQ(static_cast<CVarDefImport*>(list.GetAt(2))->m_import.m_strSourcePath, "Q9\\A");
    // The variables are defined afresh: the removed value is no longer there.
    auto* x = static_cast<CVarDefVariable*>(list.GetAt(1));
    EXPECT_DOUBLE_EQ(x->m_value.GetValue(), 42.0) << "P_Q1_B is gone and reads as 0";

    // Once per list.
    list.RefreshImportedValues();
    EXPECT_EQ(prompt.asked.size(), 1u);
}

TEST_F(VarDefRefresh, CancelOrTheSwitchOffKeepsEveryValue)
{
    CVarDefList list;
    Fill(list);
    prompt.clear = {true, true};
    prompt.answer = winsys::IdCancel;
    list.RefreshImportedValues();
    EXPECT_EQ(list.GetSize(), 4);
    // Cancel keeps both lost values despite the cleared lines. x = 42 (refreshed) + 2.5 (kept) =
    // 44.5, at index 2 because all four rows remain.
    EXPECT_DOUBLE_EQ(static_cast<CVarDefVariable*>(list.GetAt(2))->m_value.GetValue(), 44.5);

    warning = 0;
    CVarDefList quiet;
    Fill(quiet);
    // With bLTWarning at 0 the prompt is never called, so the count stays at the one from the
    // first list and no value is removed.
    quiet.RefreshImportedValues();
    EXPECT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(quiet.GetSize(), 4);
}

TEST_F(VarDefRefresh, TheDefaultQuestionGoesThroughTheMessageSink)
{
    // Without a prompt the question goes to the message sink as a Yes/No message listing the lost
    // values.
    SetLostImportPrompt(nullptr);
    winsys::ScopedRecordingSink sink;
    sink.scriptedAnswers = {winsys::IdNo};
    CVarDefList keep;
    Fill(keep);
    keep.RefreshImportedValues();
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].buttons, winsys::Buttons::YesNo);
    EXPECT_NE(sink.messages[0].text.find("Q9\\A [kN] = 3.00"), std::string::npos);
    EXPECT_NE(sink.messages[0].text.find("nicht mehr verfügbar"), std::string::npos);
    EXPECT_EQ(keep.GetSize(), 4);

    sink.scriptedAnswers = {winsys::IdYes};
    CVarDefList removeAll;
    Fill(removeAll);
    removeAll.RefreshImportedValues();
    // Yes removes both lost imports, leaving the Q1\A import and the variable x.
    ASSERT_EQ(removeAll.GetSize(), 2);
    EXPECT_EQ(removeAll.GetAt(0)->m_nType, VARDEF_IMPORT);
    EXPECT_EQ(removeAll.GetAt(1)->m_nType, VARDEF_VARIABLE);
}

}  // namespace

namespace {

TEST(VarDefSettings, TheWarningSwitchIsReadFromTheUsersRegistry)
{
    // A private registry keeps the writes below away from the user's real settings.
    formula_test::UsePrivateRegistry("vardef_settings");
    // Clearing the reader makes GetVarDefSetting read the registry under the key below.
    SetVarDefSettingReader(nullptr);
    const std::string key = "software\\VKT\\velor2005";
    EXPECT_EQ(GetVarDefSetting("bLTWarning", 1), 1);  // absent: the default
    struct Case {
        const char* text;
        int expected;
    };
    // Worked reads: " 7" with a leading space gives 7, while non-numeric text and a number too
    // large for int fall back to the default 1.
    const Case cases[] = {{"0", 0}, {"1", 1}, {" 7", 7}, {"kein", 1}, {"99999999999", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(winsys::RegSetString(winsys::Hive::CurrentUser, key, "bLTWarning", c.text));
        EXPECT_EQ(GetVarDefSetting("bLTWarning", 1), c.expected);
    }
    // The module may put its own settings in place of the registry.
    SetVarDefSettingReader([](const std::string&, int) { return 5; });
    EXPECT_EQ(GetVarDefSetting("bLTWarning", 1), 5);
    SetVarDefSettingReader(nullptr);
}

}  // namespace

namespace {

// The rows of a case: name (empty: a calculation row), formula.
struct CheckRow {
    const char* name;
    const char* formula;
};

// Builds a list from the rows, defines it, and formats each problem as "row name 'formula':
// reason" on its own line. Rows are numbered from 1, and an empty string means no problem. unseen
// holds names the rows cannot see.
std::string Problems(const std::vector<CheckRow>& rows, const CVariableTable* unseen = nullptr)
{
    CVarDefList list;
    for (const CheckRow& r : rows) {
        // An empty name makes a calculation row with no variable name.
        if (*r.name)
            AddVariable(list, r.name, r.formula);
        else
            AddCalc(list, r.formula);
    }
    list.DefineVariables();
    std::vector<CVarDefProblem> problems;
    list.CheckFormulas(problems, unseen);
    std::string out;
    for (const CVarDefProblem& p : problems)
        out += std::to_string(p.row) + " " + p.name + " '" + p.formula + "': " + p.reason + "\n";
    return out;
}

}  // namespace

// A row sees the rows above it, the imported and the global values: every
// other name, a row below, a cycle and the row itself are named, and so are
// a name defined twice, a failed and a non-finite value.
TEST(VarDefCheck, EveryRowGivesItsOwnValueOrIsNamed)
{
    // "tl" in a row is matched to the module's "System\tl", so the check compares by the last step
    // of the path.
    CVariableTable module;  // the module's own variables, which rows do not see
    module.Define("System\\tl", "Gesamtlänge", "m", 6);
    struct Case {
        std::vector<CheckRow> rows;
        const char* expected;
    } cases[] = {
        {{{"a", "2"}, {"b", "a*3"}, {"", "b+1"}}, ""},
        {{{"q", "tl*4/6"}}, "1 q 'tl*4/6': 'tl' (Gesamtlänge) ist eine Variable des Moduls; die "
                            "Variablendefinitionen sehen sie nicht\n"},
        {{{"q", "qn"}, {"qn", "4"}}, "1 q 'qn': 'qn' wird erst in Zeile 2 definiert; eine Zeile sieht nur die "
                                     "Zeilen darüber\n"},
        {{{"x", "y"}, {"y", "x"}}, "1 x 'y': Zirkelbezug: 'y' (Zeile 2) hängt von 'x' ab\n"},
        {{{"x", "z+1"}, {"z", "w"}, {"w", "x*2"}}, "1 x 'z+1': Zirkelbezug: 'z' (Zeile 2) hängt von 'x' ab\n"
                                                   "2 z 'w': Zirkelbezug: 'w' (Zeile 3) hängt von 'z' ab\n"},
        {{{"x", "x+1"}}, "1 x 'x+1': 'x' verweist auf die eigene Zeile\n"},
        {{{"a", "9"}, {"a", "1"}, {"r", "a"}}, "2 a '': 'a' ist schon in Zeile 1 definiert; ein Name kann nur einen "
                                               "Wert haben\n"},
        {{{"tl", "5"}}, "1 tl '': 'tl' ist schon eine Variable des Moduls (Gesamtlänge); ein Name kann nur einen Wert "
                        "haben\n"},
        {{{"q", "exp(1000)"}}, "1 q 'exp(1000)': exp(1000) ergibt keinen endlichen Wert\n"},
        {{{"", "log(0)"}}, "1  'log(0)': log(0) ergibt keinen endlichen Wert\n"},
        {{{"q", "int(3000000000)"}}, "1 q 'int(3000000000)': Fehler in int: 3e+09 liegt außerhalb des "
                                     "32-Bit-Bereichs\n"},
        {{{"q", "nix*2"}}, "1 q 'nix*2': 'nix' nicht definiert\n"},
        {{{"a", "2"}, {"q", "a/(2-2)"}}, "2 q 'a/(2-2)': Division durch Null.\n"},
    };
    for (const Case& c : cases) {
        std::string rows;
        // On failure the rows are shown as name=formula pairs, making it clear which case failed.
        for (const CheckRow& r : c.rows) rows += std::string(r.name) + "=" + r.formula + " ";
        EXPECT_EQ(Problems(c.rows, &module), c.expected) << rows;
    }
}

// An exported value's description is the step of a take-over path; a
// backslash in it would be read as a folder.
TEST(VarDefCheck, ABackslashInAnExportedDescriptionIsNamed)
{
    CVarDefList list;
    AddVariable(list, "q", "4", "Nutz\\last", true);
    // A backslash in a description is reported only for exported rows, so row 1 is the only
    // problem expected.
    AddVariable(list, "g", "3", "Eigen\\last", false);  // not exported: no path reaches it
    list.DefineVariables();
    std::vector<CVarDefProblem> problems;
    list.CheckFormulas(problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].row, 1);
    EXPECT_NE(problems[0].reason.find("'Nutz\\last'"), std::string::npos) << problems[0].reason;
}
