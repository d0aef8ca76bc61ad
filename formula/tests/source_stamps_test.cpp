// The stamps a position keeps of the sources it took values from, and the
// judgement of a position taking over from it: which source, followed
// through the lists, no longer has the calculation the values came from.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formula/SourceStamps.h"
#include "formula/tests/support/FormulaTestSupport.h"
#include "platform/zevud/zevud.h"

namespace fs = std::filesystem;

namespace {

class SourceStamps : public ::testing::Test {
protected:
    void SetUp() override { folder = formula_test::ScratchFolder("source_stamps"); }

    // A position with results whose input holds q; with a fingerprint of
    // its input when stamped (a program that keeps none stores none).
    fs::path Position(const std::string& name, double q, bool stamped = true) {
        const fs::path file = folder / (name + ".vkx");
        ZVDOC doc = ZEVUD_CreateDoc(file.string().c_str());
        EXPECT_NE(doc, 0u);
        const ZVELEM root = ZEVUD_GetRootElement(doc);
        ZVELEM input = ZEVUD_AddChildElement(root, "input");
        ZEVUD_SetDouble(input, "q", q);
        ZEVUD_AddChildElement(root, "result");
        ZVELEM info = ZEVUD_AddChildElement(root, "info");
        if (stamped) {
            const zevud::Fingerprint f = zevud::FingerPrint(input);
            ZEVUD_SetBinData(info, "input_fingerprint", 16, f.bytes, 0);
        }
        EXPECT_EQ(ZEVUD_SaveDoc(doc), 1);
        ZEVUD_CloseDoc(doc);
        return file;
    }

    // Changes a position's input without a calculation.
    static void Change(const fs::path& file, double q) {
        ZVDOC doc = ZEVUD_OpenDocQuiet(file.string().c_str());
        ASSERT_NE(doc, 0u);
        ZEVUD_SetDouble(ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc), "input"), "q", q);
        ASSERT_EQ(ZEVUD_SaveDoc(doc), 1);
        ZEVUD_CloseDoc(doc);
    }

    // "taker" records the sources as they are now.
    static void Take(const fs::path& taker, const std::vector<fs::path>& sources) {
        std::vector<source_stamps::Source> read;
        for (const fs::path& s : sources) {
            ZVDOC doc = ZEVUD_OpenDocQuiet(s.string().c_str());
            ASSERT_NE(doc, 0u);
            read.push_back({source_stamps::RealFile(doc), source_stamps::Stamp(doc)});
            ZEVUD_CloseDoc(doc);
        }
        ZVDOC doc = ZEVUD_OpenDocQuiet(taker.string().c_str());
        ASSERT_NE(doc, 0u);
        source_stamps::Write(ZEVUD_GetRootElement(doc), read, taker.string());
        ASSERT_EQ(ZEVUD_SaveDoc(doc), 1);
        ZEVUD_CloseDoc(doc);
    }

    static std::string OutOfDate(const fs::path& file) {
        ZVDOC doc = ZEVUD_OpenDocQuiet(file.string().c_str());
        const std::string label = source_stamps::OutOfDate(doc);
        if (doc) ZEVUD_CloseDoc(doc);
        return label;
    }

    fs::path folder;
};

// A → B → C: B took from A; C asks about B. A calculated anew (another
// input, another stamp), A changed without a calculation, A gone: each names
// A. A calculated again with the input B took from: nothing to say.
TEST_F(SourceStamps, ASourceCalculatedAnewChangedOrGoneIsNamedThroughTheChain) {
    const fs::path a = Position("A", 2.0), b = Position("B", 1.0), z = Position("Z", 5.0);
    Take(b, {z, a});
    Take(z, {});
    EXPECT_EQ(OutOfDate(b), "");
    Position("A", 6.0);
    EXPECT_EQ(OutOfDate(b), "A");
    Position("A", 2.0);
    EXPECT_EQ(OutOfDate(b), "");
    Change(a, 3.0);
    EXPECT_EQ(OutOfDate(b), "A");
    fs::remove(a);
    EXPECT_EQ(OutOfDate(b), "A");
    // Two steps down: B took from A, C from B; A calculated anew.
    Position("A", 2.0);
    const fs::path c = Position("C", 1.0);
    Take(c, {b});
    EXPECT_EQ(OutOfDate(c), "");
    Position("A", 7.0);
    EXPECT_EQ(OutOfDate(c), "A");
}

// A source of a program that keeps no fingerprint is not judged (it would
// otherwise count as changed at every reading); a taker written before the
// lists keeps none and is not judged either.
TEST_F(SourceStamps, SourcesWithoutFingerprintsAndTakersWithoutListsAreNotJudged) {
    const fs::path a = Position("A", 2.0, false), b = Position("B", 1.0), old = Position("Alt", 1.0);
    Take(b, {a});
    EXPECT_EQ(OutOfDate(b), "");
    EXPECT_EQ(OutOfDate(old), "");
}

// The list names its sources beside the taker, so that a project folder
// moved as a whole keeps its judgement; a position calculated with values
// that were not current (its notes) is named itself.
TEST_F(SourceStamps, TheListLivesBesideTheTakerAndNotesNameThePositionItself) {
    const fs::path a = Position("A", 2.0), b = Position("B", 1.0);
    Take(b, {a});
    const fs::path moved = folder.parent_path() / (folder.filename().string() + "_moved");
    fs::remove_all(moved);
    fs::rename(folder, moved);
    EXPECT_EQ(OutOfDate(moved / "B.vkx"), "");
    fs::rename(moved, folder);

    ZVDOC doc = ZEVUD_OpenDocQuiet(b.string().c_str());
    ASSERT_NE(doc, 0u);
    ZVELEM notes = ZEVUD_AddChildElement(ZEVUD_FindFirstChild(ZEVUD_GetRootElement(doc), "input"),
                                         source_stamps::kNotesElement);
    ZEVUD_SetString(ZEVUD_AddChildElement(notes, "hinweis"), "text", "Pos. 'A': fehlt");
    ASSERT_EQ(ZEVUD_SaveDoc(doc), 1);
    ZEVUD_CloseDoc(doc);
    EXPECT_EQ(OutOfDate(b), "B");
    EXPECT_EQ(source_stamps::Reason("../Q/B", "B"),
              "selbst mit nicht aktuellen übernommenen Werten berechnet: neu berechnen");
    EXPECT_EQ(source_stamps::Reason("B", "A"),
              "übernimmt Werte von Pos. 'A', die seither neu berechnet, geändert oder entfernt wurde: neu berechnen");
}

}  // namespace
