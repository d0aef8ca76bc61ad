// Positions that lack optional elements and attributes, as earlier versions,
// other programs or hand edits wrote them, calculated through the host
// program: each missing value takes its record's default and calculates as
// the complete position does (the single-span example: 0.337 serviceability,
// 0.565 ultimate limit state), and calc names the default taken with its
// key; or, where the document lost what cannot be defaulted, the calculation
// is refused naming it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/tests/host_scratch.h"

namespace fs = std::filesystem;

namespace {

using host_test::Quoted;
using host_test::ReadAll;
using host_test::Replaced;
using host_test::WriteAll;

using CalcRun = test_support::HostCalcRun;

class HostMissingInput : public host_test::HostScratch {
protected:
    void SetUp() override { SetUpScratch("host_missing"); }

    // With the settings of the test's own registry.
    CalcRun Calc(const fs::path& file) { return HostCalcTest::Calc(file, fs::path(RIGEL_BUILD_ROOT), true); }
};

// The text between from (the first after anchor) and the first end after it, cut out.
std::string Cut(std::string text, const std::string& from, const std::string& end, const std::string& anchor = "") {
    const size_t a = text.find(from, anchor.empty() ? 0 : text.find(anchor));
    EXPECT_NE(a, std::string::npos) << from;
    if (a == std::string::npos) return text;
    const size_t b = text.find(end, a);
    EXPECT_NE(b, std::string::npos) << end;
    text.erase(a, b + end.size() - a);
    return text;
}

constexpr const char* kServiceability = "Gebrauchstauglichkeit: max. Ausnutzung 0.337";
constexpr const char* kUltimate = "Tragsicherheit: max. Ausnutzung 0.565";

}  // namespace

TEST_F(HostMissingInput, MemberPositionsWithoutOptionalValuesCalculateAsTheCompleteOne) {
    // The example with the imperfection's record default, 1.5 cm, which a
    // position without it takes: below the 2.4 cm the code demands for the
    // 6 m span (EC3 NA (DE) NDP to 5.3.4 (3)), so every case, the complete
    // one too, is "nicht nachgewiesen" (exit 4) with the same utilisations.
    const std::string example =
        host_test::Replaced(host_test::Example("Einfeldtraeger.vkx"), "ausmitte=\"2.4\"", "ausmitte=\"1.5\"");
    const std::string minimal = ReadAll(fs::path(RIGEL_SOURCE_DIR) / "module" / "tests" / "minimal_position.vkx");
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> said;  // on the console, besides the two utilisations
    } cases[] = {
        {"complete", example, {}},
        {"ohneSteuerung", Cut(example, "<calcSettings ", "/>"),
         {"Element \"input\\calcSettings\" nicht angegeben, angenommen: profOrientation = 2, zulDefField = 300, "
          "zulDefKrag = 150, gebrNachweis = 0, resultGebrLK = 1, resultTragSVLK = 1, bNoGammaPsi = 0"}},
        {"leereSteuerung", Replaced(Cut(example, "<calcSettings ", "/>"), "<system ", "<calcSettings /><system "),
         {"Element \"input\\calcSettings\", Attribute \"profOrientation\", \"zulDefField\", \"zulDefKrag\""}},
        {"ohneKragarmgrenze", Replaced(example, "zulDefKrag=\"150\" ", ""),
         {"Element \"input\\calcSettings\", Attribut \"zulDefKrag\" nicht angegeben, angenommen: 150"}},
        // Without them the beam lost its imperfection: 0.380 instead of 0.565.
        {"ohneVorverformung", Cut(example, "<vorvSettings ", "/>"),
         {"Element \"input\\vorvSettings\" nicht angegeben, angenommen: vorvType = 2"}},
        {"ohneAusmitte", Replaced(example, " ausmitte=\"1.5\"", ""),
         {"Element \"input\\vorvSettings\", Attribut \"ausmitte\" nicht angegeben, angenommen: 1.5"}},
        {"ohneVorverformungsart", Replaced(example, "vorvType=\"2\" ", ""),
         {"Element \"input\\vorvSettings\", Attribut \"vorvType\" nicht angegeben, angenommen: 2"}},
        {"ohneTeilung", Replaced(example, " nTeilung=\"10\"", ""),
         {"Element \"input\\system\\field_1\\section\", Attribut \"nTeilung\" nicht angegeben, angenommen: 10"}},
        {"kleinstePosition", minimal, {"Element \"input\\calcSettings\" nicht angegeben"}},
        // The material the section carries: a property it lacks takes the
        // section record's default (unit weight 78.5 kN/m³, gamma_M 1.0,
        // gamma_Mf 1.15, gamma_M1 the material's gamma_M) where the material
        // database has none for the grade, else the database's value, which
        // the calculation takes: gamma_M1 = 1.1 for S 235 (EN 1993-1-1 6.1,
        // NA), never said as 1 while 1.1 is used.
        {"ohneWichte", Cut(example, "<Eigenschaft Name=\"Wichte\" Kurzname=\"gamma\"", "/>"),
         {"Element \"input\\system\\field_1\\section\\mate\\Objekt\\Eigenschaft (Kurzname \"gamma\")\" nicht "
          "angegeben, angenommen: Wert01 = 78.5"}},
        {"ohneGammaM", Cut(example, "<Eigenschaft Name=\"Teilsicherheitsbeiwert\" Kurzname=\"gamma_m\"", "/>"),
         {"Element \"input\\system\\field_1\\section\\mate\\Objekt\\Eigenschaft (Kurzname \"gamma_m\")\" nicht "
          "angegeben, angenommen: Wert01 = 1"}},
        {"ohneGammaM1", Cut(example, "<Eigenschaft Name=\"Teilsicherheitsbeiwert Stabilität\" Kurzname=\"gamma_m1\"", "/>"),
         {"Element \"input\\system\\field_1\\section\\mate\\Objekt\\Eigenschaft (Kurzname \"gamma_m1\")\" nicht "
          "angegeben, angenommen: Wert01 = 1.1"}},
        {"ohneGammaMf", Cut(example, "<Eigenschaft Name=\"Teilsicherheitsbeiwert Ermüdung\" Kurzname=\"gamma_mf\"", "/>"),
         {"Element \"input\\system\\field_1\\section\\mate\\Objekt\\Eigenschaft (Kurzname \"gamma_mf\")\" nicht "
          "angegeben, angenommen: Wert01 = 1.15"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = Work(std::string(c.name) + ".vkx");
        WriteAll(file, c.bytes);
        const CalcRun r = Calc(file);
        // The smallest position names no design code in its information
        // block: no code's bow is judged, its verdict is the utilisations'.
        const bool codeless = std::string(c.name) == "kleinstePosition";
        EXPECT_EQ(r.code, codeless ? host::ExitOk : host::ExitNotFulfilled) << r.out << r.err;
        EXPECT_NE(r.out.find(kServiceability), std::string::npos) << r.out << r.err;
        EXPECT_NE(r.out.find(kUltimate), std::string::npos) << r.out << r.err;
        if (!codeless)
            EXPECT_NE(r.out.find("nicht nachgewiesen: Vorverformung 1.50 cm < 2.40 cm"), std::string::npos) << r.out;
        for (const std::string& part : c.said) EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
        if (c.said.empty()) EXPECT_EQ(r.out.find("nicht angegeben"), std::string::npos) << r.out;
        // The report's input chapter says the same.
        const std::string rtf = ReadAll(Work(std::string(c.name) + ".rtf"));
        if (!c.said.empty()) EXPECT_NE(rtf.find("nicht angegeben, angenommen:"), std::string::npos);
        // Saved with the defaults: the next calculation reads them as stored.
        if (!c.said.empty()) {
            const CalcRun again = Calc(file);
            EXPECT_NE(again.out.find(kUltimate), std::string::npos) << again.out << again.err;
        }
    }
}

// A node's support and a field's section stand in every field the program
// writes. Cut out of the continuous beam (its support at x = 10 m, the
// cantilever's section), they were taken as a free node (the 5 m span and a
// cantilever of 6.5 m) and as the record's default profile HEA 200, "alle
// Nachweise erfüllt" where the profile was in the position. Refused, naming
// the element; the file left as it was.
TEST_F(HostMissingInput, AFieldsSupportOrSectionCutOutIsRefusedByName) {
    const std::string example = host_test::Example("Durchlauftraeger_Kragarm.vkx");
    struct Case {
        const char* name;
        std::string bytes;
        const char* said;
    } cases[] = {
        {"ohneAuflager", Cut(example, "<support ", "</support>", "<field_2 "),
         "Knoten 3, Auflager: '' - fehlt; ohne diesen Wert wird nicht gerechnet (Element "
         "\"input\\system\\field_2\\support\")"},
        {"ohneQuerschnitt", Cut(example, "<section ", "</section>", "<field_3 "),
         "Feld 3, Querschnitt: '' - fehlt; ohne diesen Wert wird nicht gerechnet (Element "
         "\"input\\system\\field_3\\section\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.bytes, example);
        const fs::path file = Work(std::string(c.name) + ".vkx");
        WriteAll(file, c.bytes);
        const CalcRun r = Calc(file);
        EXPECT_EQ(r.code, host::ExitCalcFailed) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.said), std::string::npos) << r.out << r.err;
        EXPECT_EQ(ReadAll(file), c.bytes);
    }
}

// A position a newer version wrote may hold what this version does not read
// (here an attribute of a load and an element among the loads): calculated
// and saved, it was written as version 1.00 without them. Without a user to
// check its input, it is refused and left as it is.
TEST_F(HostMissingInput, ANewerVersionsPositionIsNeitherCalculatedNorOverwritten) {
    std::string bytes = host_test::Example("Einfeldtraeger.vkx");
    bytes = Replaced(bytes, "version=\"1.00\"", "version=\"2.00\"");
    bytes = Replaced(bytes, "<load_0 ", "<load_0 windZone=\"2\" ");
    const fs::path file = Work("Neuer.vkx");
    WriteAll(file, bytes);
    const CalcRun r = Calc(file);
    EXPECT_EQ(r.code, host::ExitCalcFailed) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("Programmversion der Position: '2.00' - mit einer neueren Version (2.00) erstellt "
                                   "als dieses Programm (1.00)"),
              std::string::npos)
        << r.out << r.err;
    EXPECT_EQ(ReadAll(file), bytes);
}

// The example without its first action: load 1 (load case 1, permanent)
// would move into the imposed action and load 2 into none (0.222 instead of
// 0.565). Refused, naming each load's row and its action; the file is left
// as it was.
TEST_F(HostMissingInput, LoadsWhoseActionIsGoneAreRefused) {
    const std::string text =
        Cut(host_test::Example("Einfeldtraeger.vkx"), "<einwirkung einw=\"1\"", "/>");
    const fs::path file = Work("ohneEinwirkung1.vkx");
    WriteAll(file, text);
    const CalcRun r = Calc(file);
    EXPECT_EQ(r.code, host::ExitCalcFailed) << r.out << r.err;
    for (const char* part : {"Last 1, Lastfall: '1' - Lastfall 1 gehört zur Einwirkung 1",
                             "Last 2, Einwirkung: '2' - Einwirkung 2 ist im Dokument nicht vorhanden"})
        EXPECT_NE(r.err.find(part), std::string::npos) << part << "\n" << r.err;
    EXPECT_EQ(ReadAll(file), text);
}

// The crane-runway template without its settings calculates with every
// check switched on (the settings' defaults), and says so; an A 55 rail
// (the third entry of the rail dialog's list) calculates.
TEST_F(HostMissingInput, CraneRunwaysWithoutSettingsAndWithAnARailCalculate) {
    const std::string tmpl = ReadAll(fs::path(RIGEL_SOURCE_DIR) / "data" / "Vorlagen" / "Vorlage VADU.vkx");
    struct Case {
        const char* name;
        std::string bytes;
        const char* said;
        const char* verdict = nullptr;  // a line of the console the run prints
    } cases[] = {
        // The example without the unit weight of the material its girder
        // carries: the girder weighed nothing (0.656 where the full document
        // gives 0.662); the section record's 78.5 kN/m³, said.
        {"ohneWichte",
         Cut(host_test::Example("Kranbahntraeger.vkx"), "<Eigenschaft Name=\"Wichte\" Kurzname=\"gamma\"", "/>",
             "<section "),
         "Element \"input\\system\\field_1\\section\\mate\\Objekt\\Eigenschaft (Kurzname \"gamma\")\" nicht "
         "angegeben, angenommen: Wert01 = 78.5",
         "Kranbahn: max. Ausnutzung 0.662"},
        {"ohneKranSteuerung", Cut(tmpl, "<craneSettings ", "</craneSettings>"),
         "Element \"input\\craneSettings\" nicht angegeben, angenommen: checkEnabled_0 = 1"},
        {"A55", Cut(Replaced(tmpl, "iTyp=\"2\" iNorm=\"0\" iObj=\"0\" sTyp=\"Flachstahlschienen\" sNorm=\"DIN EN 10058\" sObj=\"Fl 60x40\"",
                                  "iTyp=\"3\" iNorm=\"0\" iObj=\"1\" sTyp=\"A-Schienen\" sNorm=\"DIN 536-1\" sObj=\"A 55\""),
                     "<mate>", "</mate>", "<rail "),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = Work(std::string(c.name) + ".vkx");
        WriteAll(file, c.bytes);
        const CalcRun r = Calc(file);
        EXPECT_TRUE(r.code == host::ExitOk || r.code == host::ExitNotFulfilled) << r.out << r.err;
        EXPECT_EQ(r.err.find("nicht verwendbar"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("kein Nachweis ausgewählt"), std::string::npos) << r.out;
        if (c.said) EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
        if (c.verdict) EXPECT_NE(r.out.find(c.verdict), std::string::npos) << r.out;
    }
}

namespace {

// The start tag of the first element opening with tag (e.g. "<load_1 "),
// after anchor.
std::pair<size_t, size_t> StartTag(const std::string& text, const std::string& tag, const std::string& anchor = "") {
    const size_t a = text.find(tag, anchor.empty() ? 0 : text.find(anchor));
    if (a == std::string::npos) return {a, a};
    return {a, text.find('>', a)};
}

// The attribute keys of that start tag, in order.
std::vector<std::string> Keys(const std::string& text, const std::string& tag, const std::string& anchor = "") {
    const auto [a, b] = StartTag(text, tag, anchor);
    std::vector<std::string> keys;
    for (size_t i = text.find(' ', a); i != std::string::npos && i < b;) {
        const size_t eq = text.find("=\"", i);
        if (eq == std::string::npos || eq > b) break;
        keys.push_back(text.substr(i + 1, eq - i - 1));
        i = text.find("\" ", eq + 2);
        if (i != std::string::npos) ++i;
    }
    return keys;
}

// The text with the attribute key removed from that start tag.
std::string WithoutKey(std::string text, const std::string& tag, const std::string& key,
                       const std::string& anchor = "") {
    const auto [a, b] = StartTag(text, tag, anchor);
    const size_t k = text.find(" " + key + "=\"", a);
    EXPECT_TRUE(k != std::string::npos && k < b) << tag << key;
    if (k == std::string::npos || k > b) return text;
    const size_t end = text.find('"', k + key.size() + 3);
    text.erase(k, end + 1 - k);
    return text;
}

// The utilisations and the verdict a calculation printed.
std::string Verdict(const std::string& out) {
    std::string v;
    for (const char* head : {"Gebrauchstauglichkeit: max. Ausnutzung", "Tragsicherheit: max. Ausnutzung",
                             "max. Ausnutzung", "Nachweise"}) {
        for (size_t at = out.find(head); at != std::string::npos; at = out.find(head, at + 1))
            v += out.substr(at, out.find('\n', at) - at) + "\n";
    }
    return v;
}

}  // namespace

// Every attribute of a user's load and of a support, removed in turn from
// the single-span example: each takes the record's default and calc says so
// (element and key), or the calculation is refused naming them, the file
// left as it was; where nothing is said the verdict is the full document's.
// The load's value has no default: without the imposed load's 4 kN/m the
// beam was calculated with 1.35 * 3 kN/m alone (0.199 "alle Nachweise
// erfüllt" where the full load gave 0.565, both with the bow of 1.5 cm the
// example then had: M = 10.05 * 6^2 / 8 = 45.2 kNm).
TEST_F(HostMissingInput, EachAttributeOfAMemberRecordIsDefaultedAndSaidOrRefused) {
    const std::string example = host_test::Example("Einfeldtraeger.vkx");
    const fs::path full = Work("voll.vkx");
    WriteAll(full, example);
    const CalcRun whole = Calc(full);
    ASSERT_EQ(whole.code, host::ExitOk) << whole.out << whole.err;
    const std::string verdict = Verdict(whole.out);
    ASSERT_NE(verdict.find("0.676"), std::string::npos) << whole.out;

    struct Record {
        const char* tag;
        const char* anchor;
        const char* path;
        std::vector<std::string> refused;  // the keys that have no default
    } records[] = {
        // The direction the load acts in: along the member's axis
        // (direction 0) it gave 0.315 where 0.565 is right.
        {"<load_1 ", "", "input\\loads\\load_1", {"lc", "val0", "LCGen", "length", "direction"}},
        {"<support ", "<field_1 ", "input\\system\\field_1\\support", {}},
    };
    int n = 0;
    for (const Record& rec : records) {
        const std::vector<std::string> keys = Keys(example, rec.tag, rec.anchor);
        ASSERT_GE(keys.size(), 10u) << rec.tag;
        for (const std::string& key : keys) {
            SCOPED_TRACE(std::string(rec.path) + " " + key);
            const std::string bytes = WithoutKey(example, rec.tag, key, rec.anchor);
            const fs::path file = Work("ohne" + std::to_string(++n) + ".vkx");
            WriteAll(file, bytes);
            const CalcRun r = Calc(file);
            const std::string where = "(Element \"" + std::string(rec.path) + "\", Attribut \"" + key + "\")";
            const bool refuse = std::find(rec.refused.begin(), rec.refused.end(), key) != rec.refused.end();
            if (refuse) {
                EXPECT_EQ(r.code, host::ExitCalcFailed) << r.out << r.err;
                EXPECT_NE(r.err.find("fehlt; ohne diesen Wert wird nicht gerechnet " + where), std::string::npos)
                    << r.err;
                EXPECT_EQ(ReadAll(file), bytes);
                continue;
            }
            const std::string note = "Element \"" + std::string(rec.path) + "\", Attribut \"" + key +
                                     "\" nicht angegeben, angenommen:";
            const bool said = r.out.find(note) != std::string::npos || r.err.find(where) != std::string::npos;
            // A default the plausibility check refuses (a support's restraint
            // 0 leaves the system free to turn) is no silent change either:
            // nothing is calculated and the file stays.
            const bool refused = r.code == host::ExitCalcFailed && ReadAll(file) == bytes &&
                                 r.err.find("Die Berechnung wurde nicht ausgeführt") != std::string::npos;
            if (key == "desc") {
                // A text's default is the empty text: nothing to say, nothing changes.
                EXPECT_FALSE(said);
            } else {
                EXPECT_TRUE(said || refused) << r.out << r.err;
            }
            if (!said && !refused) {
                EXPECT_EQ(r.code, whole.code) << r.out << r.err;
                EXPECT_EQ(Verdict(r.out), verdict) << r.out;
            }
        }
    }
}

// A support's spring the file does not give reads as 0 (free), as the
// smallest positions rely on; where that leaves the system free to move or
// turn, the refusal names the support and the attribute (it said only "In
// X-Richtung ist das System verschieblich" or "frei drehbar um die
// Y-Achse"). The single-span example: support 1 holds x, y, z and support 2
// y and z; each spring removed in turn that the system needs.
TEST_F(HostMissingInput, ASystemFreedByAMissingSpringNamesTheSupportAndTheAttribute) {
    const std::string example = host_test::Example("Einfeldtraeger.vkx");
    struct Case {
        const char* anchor;
        const char* key;
        const char* said;
    } cases[] = {
        {"<field_0>", "cx", "In X-Richtung ist das System verschieblich! In der Datei nicht angegeben und als 0 (frei) "
                            "gelesen: Auflager 1 'cx'."},
        {"<field_0>", "cy", "Das System ist frei drehbar um die Z-Achse! In der Datei nicht angegeben und als 0 (frei) "
                            "gelesen: Auflager 1 'cy'."},
        {"<field_0>", "cz", "Das System ist frei drehbar um die Y-Achse! In der Datei nicht angegeben und als 0 (frei) "
                            "gelesen: Auflager 1 'cz'."},
        {"<field_1 ", "cy", "Das System ist frei drehbar um die Z-Achse! In der Datei nicht angegeben und als 0 (frei) "
                            "gelesen: Auflager 2 'cy'."},
        {"<field_1 ", "cz", "Das System ist frei drehbar um die Y-Achse! In der Datei nicht angegeben und als 0 (frei) "
                            "gelesen: Auflager 2 'cz'."},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.anchor) + " " + c.key);
        const std::string bytes = WithoutKey(example, "<support ", c.key, c.anchor);
        ASSERT_NE(bytes, example);
        const fs::path file = Work("ohneFeder" + std::to_string(++n) + ".vkx");
        WriteAll(file, bytes);
        const CalcRun r = Calc(file);
        EXPECT_EQ(r.code, host::ExitCalcFailed) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.said), std::string::npos) << r.out << r.err;
        EXPECT_EQ(ReadAll(file), bytes);
    }
}

// The carried material without its strength ("fyk", no "fo" either) has no
// meaningful default: refused by the material and the property, the file
// left as it was.
TEST_F(HostMissingInput, ACarriedMaterialWithoutItsStrengthIsRefusedByName) {
    const std::string bytes =
        Cut(host_test::Example("Einfeldtraeger.vkx"), "<Eigenschaft Name=\"Streckgrenze (t ≤ 40 mm)\" Kurzname=\"fyk\"", "/>");
    const fs::path file = Work("ohneStreckgrenze.vkx");
    WriteAll(file, bytes);
    const CalcRun r = Calc(file);
    EXPECT_EQ(r.code, host::ExitCalcFailed) << r.out << r.err;
    EXPECT_NE(r.err.find("Material 'S235', Streckgrenze: '' - fehlt; ohne diesen Wert wird nicht gerechnet (Element "
                         "\"input\\system\\field_1\\section\\mate\\Objekt\\Eigenschaft (Kurzname \"fyk\")\", "
                         "Attribut \"Wert01\")"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("Nachweise erfüllt"), std::string::npos) << r.out;
    EXPECT_EQ(ReadAll(file), bytes);
}

// The hand case: the imposed load without its value is refused by its row
// in the load grid and its key, and no verdict is printed.
TEST_F(HostMissingInput, ALoadWithoutItsValueIsRefusedByRowAndKey) {
    const std::string bytes = WithoutKey(host_test::Example("Einfeldtraeger.vkx"), "<load_1 ", "val0");
    const fs::path file = Work("ohneLastwert.vkx");
    WriteAll(file, bytes);
    const CalcRun r = Calc(file);
    EXPECT_EQ(r.code, host::ExitCalcFailed) << r.out << r.err;
    EXPECT_NE(r.err.find("Last 2, val0: '' - fehlt; ohne diesen Wert wird nicht gerechnet (Element "
                         "\"input\\loads\\load_1\", Attribut \"val0\")"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("alle Nachweise erfüllt"), std::string::npos) << r.out;
    EXPECT_EQ(ReadAll(file), bytes);
}

// Records that place something: a hinge or a spring the count names but the
// file lacks was left out without a word (the two-span example with a
// hinge counted and gone: 0.527 "erfüllt", the hinge's member 0.765); a
// hinge without its node or a release was put at node 0, fixed. Each is
// refused by its record and key, the file left as it was.
TEST_F(HostMissingInput, RecordsThatPlaceSomethingAreRefusedWhenTheirPlaceIsMissing) {
    const std::string example = host_test::Example("Durchlauftraeger_Kragarm.vkx");
    const std::string hinge = "<gelenke numOfGelenke=\"1\"><gelenk_0 desc=\"G\" node=\"1\" offset=\"0\" Vx=\"0\" Vy=\"0\" "
                              "Vz=\"0\" Mx=\"0\" My=\"1\" Mz=\"0\" Mw=\"0\" /></gelenke>";
    struct Case {
        const char* name;
        std::string bytes;
        const char* refused;
    } cases[] = {
        {"gelenkGezaehlt", Replaced(example, "<gelenke numOfGelenke=\"0\" />", "<gelenke numOfGelenke=\"1\" />"),
         "Gelenk 1: '' - fehlt; ohne diesen Wert wird nicht gerechnet (Element \"input\\gelenke\\gelenk_0\")"},
        {"federGezaehlt", Replaced(example, "<springs numOfSprings=\"0\" />", "<springs numOfSprings=\"1\" />"),
         "Feder/Bettung 1: '' - fehlt; ohne diesen Wert wird nicht gerechnet (Element \"input\\springs\\spring_0\")"},
        {"gelenkOhneKnoten",
         Replaced(example, "<gelenke numOfGelenke=\"0\" />", Replaced(hinge, " node=\"1\"", "")),
         "Gelenk 1, node: '' - fehlt; ohne diesen Wert wird nicht gerechnet (Element \"input\\gelenke\\gelenk_0\", "
         "Attribut \"node\")"},
        {"gelenkOhneFreigabe",
         Replaced(example, "<gelenke numOfGelenke=\"0\" />", Replaced(hinge, " My=\"1\"", "")),
         "Gelenk 1, My: '' - fehlt; ohne diesen Wert wird nicht gerechnet (Element \"input\\gelenke\\gelenk_0\", "
         "Attribut \"My\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = Work(std::string(c.name) + ".vkx");
        WriteAll(file, c.bytes);
        const CalcRun r = Calc(file);
        EXPECT_EQ(r.code, host::ExitCalcFailed) << r.out << r.err;
        EXPECT_NE(r.err.find(c.refused), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("erfüllt"), std::string::npos) << r.out;
        EXPECT_EQ(ReadAll(file), c.bytes);
    }
}

// An action's group and a variable action's category have no default: the
// imposed action without its category was combined as category A (psi0 =
// 0.7) whatever it was, without its group as a permanent action, and calc
// said nothing ("alle Nachweise erfüllt"). Refused, naming the attribute,
// the file left as it was. A group given by one of its two indices, and the
// category of the permanent action (which has none), need nothing more.
TEST_F(HostMissingInput, AnActionWithoutItsGroupOrCategoryIsRefused) {
    const std::string example = host_test::Example("Einfeldtraeger.vkx");
    const std::string variable = "<einwirkung einw=\"2\"", permanent = "<einwirkung einw=\"1\"";
    struct Case {
        const char* what;
        std::string text;
        const char* key;  // refused for it; empty: calculated as the whole
    } const cases[] = {
        {"category", WithoutKey(example, "<einwirkung ", "indexKategorie", variable), "indexKategorie"},
        {"group", WithoutKey(WithoutKey(example, "<einwirkung ", "indexGruppe", variable), "<einwirkung ",
                             "indexGruppeHHHH", variable),
         "indexGruppe"},
        // Without its full index the group is that of the offered one.
        {"one group index", WithoutKey(example, "<einwirkung ", "indexGruppeHHHH", variable), ""},
        {"the permanent action's category", WithoutKey(example, "<einwirkung ", "indexKategorie", permanent), ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = Work("ohneGruppe" + std::to_string(++n) + ".vkx");
        WriteAll(file, c.text);
        const CalcRun r = Calc(file);
        if (*c.key) {
            EXPECT_EQ(r.code, host::ExitCalcFailed) << r.out << r.err;
            EXPECT_NE(r.err.find("fehlt; ohne diesen Wert wird nicht gerechnet"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("Attribut \"" + std::string(c.key) + "\")"), std::string::npos) << r.err;
            EXPECT_EQ(ReadAll(file), c.text);
            continue;
        }
        EXPECT_EQ(r.code, host::ExitOk) << r.out << r.err;
        EXPECT_NE(r.out.find("Tragsicherheit: max. Ausnutzung 0.676"), std::string::npos) << r.out;
    }
}
