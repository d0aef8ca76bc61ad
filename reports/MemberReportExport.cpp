// The member-design report: the exported routine that writes a position's
// report beside its document, chapter by chapter as the position's output
// options choose them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "graphics/core/Kurvo.h"
#include "graphics/core/ProgressDlg.h"
#include "module/ModuleData.h"
#include "platform/common/norm_codes.h"
#include "platform/winsys/winsys.h"
#include "platform/zadevoz/zadevoz.h"
#include "platform/zevud/zevud.h"
#include "module/DesignVerdict.h"
#include "module/DocumentDefaults.h"
#include "module/SourceNotes.h"
#include "reports/CalculatedSections.h"
#include "reports/MemberReport.h"
#include "reports/ReportText.h"
#include "reports/ResultLimits.h"
#include "reports/RtfTable.h"

namespace {

using report_text::kAreaMember;

std::string Tr(const std::string& text) { return report_text::Translate(kAreaMember, text); }

template <class... A>
std::string TrF(const std::string& format, const A&... args) {
    return report_text::Format(kAreaMember, format, args...);
}

void Text(int style, const std::string& text) { zadevoz::RtfWriteText(style, text); }

// The name of a collective as RTF text: its description, else its rule.
std::string CollectiveName(const CCombinationRecord& k) {
    if (!k.m_strDesc.empty()) return report_text::PlainToRtf(k.m_strDesc);
    return report_text::PlainToRtf(!k.m_strRuleUser.empty() ? k.m_strRuleUser : k.m_strRule);
}

// The writer of one report: the position, its options and the picture.
class MemberReportWriter {
public:
    MemberReportWriter(CModuleData& md, CKurvo2D* graph, CProgressDlg& progress)
        : md_(md), graph_(graph), progress_(progress), plastic_(IsPlasticVariant(md)) {}

    void WriteBody(ZVELEM root);

private:
    // Option a to b inclusive.
    bool Any(int a, int b) const { return md_.AnyOptionInRange(a, b + 1); }
    int U() const { return plastic_ ? 276 : 288; }
    int V() const { return plastic_ ? 316 : 328; }
    int W() const { return plastic_ ? 256 : 268; }
    int X() const { return plastic_ ? 296 : 308; }
    // Whether a stored result set's path begins with prefix.
    bool HasResultsUnder(const std::string& prefix) const {
        const auto it = md_.m_resultIndex.lower_bound(prefix);
        return it != md_.m_resultIndex.end() && it->first.compare(0, prefix.size(), prefix) == 0;
    }
    void Step(const char* text) {
        progress_.StepIt();
        progress_.SetText(Tr(text));
    }

    void InputChapter(ZVELEM root);
    void DeflectionLimitTable();
    void StressLimitTable();
    // The loads of ultimate combination n (1-based): its rule.
    std::string CombinationLoads(int n) const;
    // Why ultimate combination n (1-based) could not be proven, with its
    // loads; empty when it was proven.
    std::string UnprovenText(int n) const;
    std::string DeflectionLimitLabel() const;
    std::string StressLimitLabel() const;
    void ServiceabilityChapter();
    void UltimateChapter(ZVELEM result);
    void StoredChecks(ZVELEM result);
    void CtChapter(ZVELEM result);
    void Summary(ZVELEM root);

    // The collectives chosen by a mode ("rtfLKgebr", "rtfLKTragSV").
    std::vector<int> Collectives(int mode, bool ultimate) const;

    // Whether the calculation kept the single results of collective i (from
    // 0) of the limit state ("Gebrauchstauglichkeit", "Tragsicherheit"): its
    // settings keep the governing, the relevant or all collectives. One not
    // kept says so, instead of its blocks printing empty tables.
    bool ResultsKept(const char* limitState, int i) {
        const std::string prefix = report_text::FormatRaw("%s\\LK %3ld\\", limitState, static_cast<long>(i + 1));
        const auto it = md_.m_resultIndex.lower_bound(prefix);
        if (it != md_.m_resultIndex.end() && it->first.compare(0, prefix.size(), prefix) == 0) return true;
        Text(0, Tr("Die Einzelergebnisse dieses Lastkollektivs sind nach den Berechnungseinstellungen "
                   "nicht gespeichert."));
        return false;
    }

    // The blocks of one index list (1-based number, -1 for "Extremal").
    void Forces(const char* path, int table, int diagrams, const std::vector<int>& idx) {
        Text(-4, Tr("Schnittgrößen"));
        for (const std::string& note : axesNotes_) Text(0, note);
        md_.WriteRtfInternalForceTable(path, table, idx);
        md_.InsertInternalForceDiagrams(graph_, path, diagrams, idx);
    }
    void Stresses(const char* path, int table, int diagrams, const std::vector<int>& idx) {
        Text(-4, Tr("Spannungen"));
        md_.WriteRtfStressTable(path, table, idx);
        md_.InsertStressDiagrams(graph_, path, diagrams, idx);
    }
    void Deformations(const char* path, int table, int diagrams, const std::vector<int>& idx) {
        Text(-4, Tr("Verformungen"));
        md_.WriteRtfDeformationTable(path, table, idx);
        md_.InsertDeformationDiagrams(graph_, path, diagrams, idx);
    }
    // Support, spring and bedding forces: tables with their own headings.
    void Reactions(const char* supports, const char* springs, const char* beddings, int table, int diagrams,
                   const std::vector<int>& idx) {
        md_.WriteRtfSupportForceTable(supports, table, idx);
        md_.InsertSupportForceDiagrams(graph_, supports, diagrams, idx);
        md_.WriteRtfSpringForceTable(springs, table + 1, idx);
        md_.InsertSpringForceDiagrams(graph_, springs, diagrams + 1, idx);
        md_.WriteRtfBeddingForceTable(beddings, table, idx);
        md_.InsertBeddingForceDiagrams(graph_, beddings, diagrams, idx);
    }

    CModuleData& md_;
    CKurvo2D* graph_;
    CProgressDlg& progress_;
    bool plastic_;
    // Where the calculation's axes are not the member's y and z: which axes
    // Vy, Vz, My and Mz of the force tables and diagrams are about.
    std::vector<std::string> axesNotes_;
    // The limits the calculation measured its utilisations against.
    result_limits::DeflectionLimits deflection_;
    std::vector<report_sections::CalculatedSection> sections_;
    std::map<int, std::string> unproven_;
};

// A length in m as the report writes it.
std::string Metres(double x) { return report_text::FormatRaw("%.2f", x); }

std::string DirectionName(char dir) { return dir == 'y' ? "dy" : "dz"; }

std::string MemberReportWriter::DeflectionLimitLabel() const {
    const result_limits::DeflectionSpan* s = deflection_.Governing();
    if (!s) return Tr("Maximale Ausnutzung aus Verformungen:");
    return TrF(s->cantilever ? "Maximale Ausnutzung aus Verformungen (%s ≤ L/%d, Kragarm L = %s m):"
                             : "Maximale Ausnutzung aus Verformungen (%s ≤ L/%d, L = %s m):",
               DirectionName(s->dir), s->divisor, Metres(s->Length()));
}

void MemberReportWriter::DeflectionLimitTable() {
    if (deflection_.spans.empty()) return;
    // Each deflection is measured against the span it lies in: the distance
    // of the supports of its direction, a cantilever its own length.
    Text(-3, Tr("Grenzwerte der Verformungen"));
    CRtfTable t;
    t.SetSize(2, 6, 16.0);
    const char* titles[] = {"Richtung", "Von x=", "Bis x=", "Stützweite L", "Grenzwert", "zul. Verformung"};
    const char* units[] = {"", "[m]", "[m]", "[m]", "", "[mm]"};
    for (int c = 0; c < 6; ++c) {
        t.SetColumnWidth(c, c == 4 ? 30 : 20);
        t.SetTextCell(0, c, Tr(titles[c]), c == 0 ? kRtfHeaderLeft : kRtfHeader);
        t.SetTextCell(1, c, units[c], c == 0 ? kRtfHeaderLeft : kRtfHeader);
    }
    for (const result_limits::DeflectionSpan& span : deflection_.spans) {
        const int r = t.AddRow();
        t.SetTextCell(r, 0, DirectionName(span.dir), kRtfLeft);
        t.SetDoubleCell(r, 1, span.xa, "", 0, 2, kRtfRight);
        t.SetDoubleCell(r, 2, span.xe, "", 0, 2, kRtfRight);
        t.SetDoubleCell(r, 3, span.Length(), "", 0, 2, kRtfRight);
        t.SetTextCell(r, 4, report_text::FormatRaw("L/%d", span.divisor) + (span.cantilever ? " " + Tr("(Kragarm)") : ""),
                      kRtfLeft);
        t.SetDoubleCell(r, 5, span.AllowedMm(), "", 0, 2, kRtfRight);
    }
    t.WriteRtf();
    Text(0, Tr("Ausnutzung = Verformung / zulässige Verformung der Stützweite, in der sie auftritt. Stützweite ist der "
               "Abstand der Auflager in der jeweiligen Richtung, bei einem Kragarm seine eigene Länge."));
    if (!md_.m_hinges.empty())
        Text(0, Tr("Gelenke beenden keine Stützweite: ein Einhängeträger zwischen Gelenken wird mit der Stützweite "
                   "zwischen den Auflagern nachgewiesen, in der er liegt."));
}

std::string MemberReportWriter::StressLimitLabel() const {
    const std::string plain =
        Tr(plastic_ ? "Maximale Ausnutzung des Querschnitts:" : "Maximale Ausnutzung aus Spannungen:");
    if (plastic_) return plain;
    // The governing combination's own limit: an accidental one ("Ed,A") is
    // checked against fy/gamma_MA.
    const auto& combis = md_.LK().m_combinations;
    const int governing = md_.m_tragSVMaxLK;
    const bool accidental = governing >= 0 && governing < static_cast<int>(combis.size()) &&
                            combis[static_cast<size_t>(governing)].m_strType == "Ed,A";
    double fy = 0, gm = 0;
    bool one = true, any = false;
    for (const report_sections::CalculatedSection& q : sections_) {
        const double factor = accidental ? q.gammaMA : q.gammaM;
        if (!(q.fy > 0 && factor > 0)) continue;
        if (any && (std::fabs(q.fy - fy) > 1e-6 || std::fabs(factor - gm) > 1e-6)) one = false;
        fy = q.fy;
        gm = factor;
        any = true;
    }
    if (!any) return plain;
    if (!one)
        return Tr(accidental ? "Maximale Ausnutzung aus Spannungen (σRd = fy/γMA des Querschnitts, siehe Grenzspannungen):"
                             : "Maximale Ausnutzung aus Spannungen (σRd = fy/γM des Querschnitts, siehe Grenzspannungen):");
    return TrF(accidental ? "Maximale Ausnutzung aus Spannungen (σRd = fy/γMA = %s/%s = %s N/mm²):"
                          : "Maximale Ausnutzung aus Spannungen (σRd = fy/γM = %s/%s = %s N/mm²):",
               report_text::FormatRaw("%.0f", fy), report_text::FormatRaw("%.2f", gm),
               report_text::FormatRaw("%.2f", fy / gm));
}

void MemberReportWriter::StressLimitTable() {
    if (plastic_) return;
    std::vector<const report_sections::CalculatedSection*> rows;
    for (const report_sections::CalculatedSection& q : sections_)
        if (q.fy > 0 && q.gammaM > 0) rows.push_back(&q);
    if (rows.empty()) return;
    bool accidental = false;
    for (const CCombinationRecord& k : md_.LK().m_combinations) accidental = accidental || k.m_strType == "Ed,A";
    // The stresses are checked against the design strength of each field's
    // own material: σRd = fy/γM, τRd = σRd/√3 (EN 1993-1-1 6.2.1 (5),
    // DIN 18800-1 El. 746 to 749); accidental combinations with γMA.
    Text(-3, Tr("Grenzspannungen"));
    const int cols = accidental ? 8 : 6;
    CRtfTable t;
    t.SetSize(2, cols, 16.0);
    std::vector<std::string> titles = {"Feld", "Querschnitt", "f{\\sub y}", "γ{\\sub M}",
                                       "σ{\\sub Rd} = f{\\sub y}/γ{\\sub M}", "τ{\\sub Rd} = σ{\\sub Rd}/√3"};
    std::vector<std::string> units = {"", "", "[N/mm²]", "[-]", "[N/mm²]", "[N/mm²]"};
    if (accidental) {
        titles.push_back("γ{\\sub MA}");
        titles.push_back("f{\\sub y}/γ{\\sub MA}");
        units.push_back("[-]");
        units.push_back("[N/mm²]");
    }
    for (int c = 0; c < cols; ++c) {
        t.SetColumnWidth(c, c == 1 ? 40 : c == 0 ? 15 : 25);
        t.SetTextCell(0, c, c >= 2 ? titles[static_cast<size_t>(c)] : Tr(titles[static_cast<size_t>(c)]),
                      c <= 1 ? kRtfHeaderLeft : kRtfHeader);
        t.SetTextCell(1, c, units[static_cast<size_t>(c)], c <= 1 ? kRtfHeaderLeft : kRtfHeader);
    }
    for (const report_sections::CalculatedSection* q : rows) {
        const int r = t.AddRow();
        t.SetTextCell(r, 0, q->end ? report_text::FormatRaw("%d, %s", q->field, Tr("Ende")) : std::to_string(q->field),
                      kRtfLeft);
        t.SetTextCell(r, 1, report_text::PlainToRtf(q->name), kRtfLeft);
        t.SetDoubleCell(r, 2, q->fy, "", 0, 1, kRtfRight);
        t.SetDoubleCell(r, 3, q->gammaM, "", 0, 2, kRtfRight);
        t.SetDoubleCell(r, 4, q->fy / q->gammaM, "", 0, 2, kRtfRight);
        t.SetDoubleCell(r, 5, q->fy / q->gammaM / std::sqrt(3.0), "", 0, 2, kRtfRight);
        if (accidental) {
            t.SetDoubleCell(r, 6, q->gammaMA, "", 0, 2, kRtfRight);
            t.SetDoubleCell(r, 7, q->gammaMA > 0 ? q->fy / q->gammaMA : 0.0, "", 0, 2, kRtfRight);
        }
    }
    t.WriteRtf();
    Text(0, Tr("Ausnutzung aus Spannungen = max(|σ{\\sub x}| / σ{\\sub Rd}; |τ| / τ{\\sub Rd}; σ{\\sub v} / σ{\\sub Rd}) "
               "mit den Grenzspannungen des Querschnitts an der Stelle."));
}

std::string MemberReportWriter::CombinationLoads(int n) const {
    const auto& combis = md_.LK().m_combinations;
    if (n < 1 || n > static_cast<int>(combis.size())) return {};
    const CCombinationRecord& k = combis[static_cast<size_t>(n - 1)];
    const std::string rule = !k.m_strRuleUser.empty() ? k.m_strRuleUser : k.m_strRule;
    if (!k.m_strDesc.empty() && k.m_strDesc != rule) return rule.empty() ? k.m_strDesc : k.m_strDesc + ": " + rule;
    return rule;
}

std::string MemberReportWriter::UnprovenText(int n) const {
    const auto it = unproven_.find(n);
    if (it == unproven_.end()) return {};
    const std::string loads = CombinationLoads(n);
    return report_text::PlainToRtf(
        TrF("LK %ld nicht nachgewiesen: %s", static_cast<long>(n), it->second) +
        (loads.empty() ? std::string() : " " + TrF("(Belastung: %s)", loads)));
}

std::vector<int> MemberReportWriter::Collectives(int mode, bool ultimate) const {
    const auto& combis = md_.LK().m_combinations;
    const std::vector<int32_t>& relevant = ultimate ? md_.m_tragSVRelKol : md_.m_gebrRelKol;
    const int n = static_cast<int>(combis.size());
    std::vector<int> out;
    if (mode == 1) {
        const int best = ultimate ? md_.m_tragSVMaxLK : md_.m_gebrMaxLK + md_.m_gebrKolOffset;
        if (best >= 0 && best < n) out.push_back(best);
        return out;
    }
    for (int i = 0; i < n; ++i) {
        const std::string& type = combis[static_cast<size_t>(i)].m_strType;
        const bool ed = type == "Ed" || type == "Ed,A";
        if (mode == 2 && i < static_cast<int>(relevant.size()) && relevant[static_cast<size_t>(i)]) out.push_back(i);
        if (mode == 3 && (ultimate ? ed : !ed && type.rfind("AK", 0) != 0)) out.push_back(i);
    }
    return out;
}

void MemberReportWriter::WriteBody(ZVELEM root) {
    ZVELEM result = root ? ZEVUD_FindFirstChild(root, "result") : 0;
    deflection_ = result_limits::ReadDeflectionLimits(result);
    sections_ = report_sections::ReadCalculatedSections(result);
    unproven_ = result_limits::ReadUnprovenReasons(result);
    // The analysis gives its shear forces and moments about the principal
    // axes of each section (those nearest to the member's y and z).
    for (const report_sections::CalculatedSection& q : report_sections::ReadCalculatedSections(result)) {
        if (!(std::fabs(q.alpha) > 0.005)) continue;
        const std::string note = TrF("Vy, Vz, My und Mz in Feld %d (%s%s) beziehen sich auf die Hauptachsen des "
                                     "Querschnitts: y um {\\f2 a} = %.2f° gegen die y-Achse des Stabes gedreht "
                                     "(I{\\sub y} = %.1f cm{\\super 4}, I{\\sub z} = %.1f cm{\\super 4}).",
                                     q.field, report_text::PlainToRtf(q.name).c_str(),
                                     q.end ? (", " + Tr("Ende")).c_str() : "", q.alpha, q.Iy, q.Iz);
        if (std::find(axesNotes_.begin(), axesNotes_.end(), note) == axesNotes_.end()) axesNotes_.push_back(note);
    }
    if (md_.m_bRtfChapterInput) InputChapter(root);
    if (md_.AnyServiceabilityOption() && md_.m_bRtfChapterGebr) ServiceabilityChapter();
    if (md_.AnyUltimateOption() && md_.m_bRtfChapterTragSV) UltimateChapter(result);
    if (md_.m_bRtfChapterTragSV) StoredChecks(result);
    if (md_.m_bRtfChapterCT) CtChapter(result);
    if (md_.m_bRtfChapterGebr || md_.m_bRtfChapterTragSV) {
        Summary(root);
    } else {
        // Without the result chapters (and their summary) the report still
        // ends with the verdict, in the words the console prints, as lines
        // of the last chapter: a design that failed is never reported by
        // its other chapters alone (the c/t check's "Nachweis erbracht!" was
        // its last word).
        const design_verdict::Verdict verdict = design_verdict::Read(root);
        for (const design_verdict::Line& line : verdict.lines) Text(0, line.text);
        Text(0, "\\b " + verdict.overall + "\\b0 ");
    }
}

void MemberReportWriter::InputChapter(ZVELEM root) {
    Text(-2, Tr("Eingabe"));
    // What the position did not hold and the calculation took the default for.
    if (const std::vector<std::string> notes = assumed_defaults::Read(root); !notes.empty()) {
        Text(0, "\\b " + Tr(assumed_defaults::kHeading) + "\\b0 ");
        for (const std::string& line : notes) Text(0, report_text::PlainToRtf(line));
    }
    md_.WriteRtfAnnotation(1);
    if (md_.IsRtfOptionSet(20)) md_.WriteRtfSystemPictures(graph_, 0, 0, 0, 0);
    md_.WriteRtfSupportConditions();
    if (md_.IsRtfOptionSet(22)) md_.WriteRtfSectionValues(graph_);
    md_.WriteRtfSectionsAndMaterials();
    md_.WriteRtfHinges();
    md_.WriteRtfBeddingsAndSprings();
    md_.WriteRtfImperfections();
    md_.WriteRtfActions(root);
    md_.WriteRtfLoads();
    md_.WriteRtfCombinations(root);
}

void MemberReportWriter::ServiceabilityChapter() {
    Step("Gebrauchstauglichkeit LK...");
    Text(-2, report_text::FormatRaw("%s (%s)", Tr("Ergebnisse Gebrauchstauglichkeit"),
                                    std::string(GetNormTitle(md_.m_info.m_nNorm))));
    Text(0, Tr("Beim Nachweis der Gebrauchstauglichkeit werden die entsprechenden Lastkollektive nach Theorie 1. "
               "Ordnung berechnet. Evtl. ausgegebene Auflagerkräfte sind charakteristisch, d.h. ohne "
               "Sicherheitsfaktoren ermittelt worden. Einspannmomente und andere Effekte aus der Berechnung nach "
               "Theorie 2. Ordnung sind dem Tragsicherheitsnachweis zu entnehmen."));
    DeflectionLimitTable();
    const auto& combis = md_.LK().m_combinations;
    const bool forces = Any(50, 55) || Any(80, 85), deformations = Any(100, 105) || Any(120, 125);
    if (forces || deformations) {
        const int best = md_.m_gebrMaxLK + md_.m_gebrKolOffset;
        for (int i : Collectives(md_.m_rtfLKgebr, false)) {
            const std::vector<int> idx = {i + 1};
            Text(-3, TrF("Lastkollektiv %ld: %s", static_cast<long>(i + 1), CollectiveName(combis[static_cast<size_t>(i)])));
            if (i == best)
                Text(0, Tr("Dieses Lastkollektiv bewirkt die maximale Ausnutzung aus Verformungen."));
            else if (i < static_cast<int>(md_.m_gebrRelKol.size()) && md_.m_gebrRelKol[static_cast<size_t>(i)])
                Text(0, Tr("Dieses Lastkollektiv ist relevant, d.h. es liefert an mindestens einer Stelle die "
                           "maximale Ausnutzung aus Verformungen."));
            if (!ResultsKept("Gebrauchstauglichkeit", i)) continue;
            if (forces) Forces("Gebrauchstauglichkeit\\LK %3ld\\Schnittgrößen", 50, 80, idx);
            if (deformations) Deformations("Gebrauchstauglichkeit\\LK %3ld\\Verformungen", 100, 120, idx);
        }
    }
    if (Any(150, 155) || Any(190, 195)) {
        // The calculation keeps reactions for the actions with loads, under
        // their action number. An action without loads gets no chapter of
        // its own; they are named once together.
        std::vector<std::string> withoutLoads;
        const auto& actions = md_.LK().m_actions;
        for (int a = 0; a < static_cast<int>(actions.size()); ++a) {
            const long number = actions[static_cast<size_t>(a)].m_nNumber;
            if (!HasResultsUnder(report_text::FormatRaw("Gebrauchstauglichkeit\\Char. Auflagerkraft\\EW %ld\\", number)) &&
                !HasResultsUnder(report_text::FormatRaw("Gebrauchstauglichkeit\\Char. Federkräfte\\EW %ld\\", number)) &&
                !HasResultsUnder(report_text::FormatRaw("Gebrauchstauglichkeit\\Char. Bettungskräfte\\EW %ld\\", number))) {
                withoutLoads.push_back("'" + md_.GetActionLabel(a) + "'");
                continue;
            }
            Text(-3, TrF("Reaktionen aus Einwirkung '%s'", report_text::PlainToRtf(md_.GetActionLabel(a))));
            Reactions("Gebrauchstauglichkeit\\Char. Auflagerkraft\\EW %ld", "Gebrauchstauglichkeit\\Char. Federkräfte\\EW %ld",
                      "Gebrauchstauglichkeit\\Char. Bettungskräfte\\EW %ld", 150, 190, {static_cast<int>(number)});
        }
        if (!withoutLoads.empty()) {
            std::string names;
            for (const std::string& n : withoutLoads) names += (names.empty() ? "" : ", ") + n;
            Text(0, report_text::PlainToRtf(
                        TrF(withoutLoads.size() == 1 ? "Einwirkung ohne Lasten (keine Reaktionen): %s"
                                                     : "Einwirkungen ohne Lasten (keine Reaktionen): %s",
                            names)));
        }
    }
    Step("Gebrauchstauglichkeit...");
    const bool exForces = Any(40, 45) || Any(70, 75), exDeformations = Any(90, 95) || Any(110, 115);
    const bool exReactions = Any(130, 148) || Any(170, 188);
    if (exForces || exDeformations || exReactions) {
        Text(-3, Tr("Extremal"));
        if (exForces) Forces("Gebrauchstauglichkeit\\Extremal\\Schnittgrößen", 40, 70, {-1});
        if (exDeformations) Deformations("Gebrauchstauglichkeit\\Extremal\\Verformungen", 90, 110, {-1});
        if (exReactions)
            Reactions("Gebrauchstauglichkeit\\Char. Auflagerkraft\\Extremal", "Gebrauchstauglichkeit\\Char. Federkräfte\\Extremal",
                      "Gebrauchstauglichkeit\\Char. Bettungskräfte\\Extremal", 130, 170, {-1});
    }
}

void MemberReportWriter::UltimateChapter(ZVELEM result) {
    Text(-2, report_text::FormatRaw("%s (%s)", Tr("Ergebnisse Tragsicherheit"), std::string(GetNormTitle(md_.m_info.m_nNorm))));
    Text(0, Tr("Beim Nachweis der Tragsicherheit werden alle Lastkollektive 'Ed', bzw. 'Ed,A' nach Theorie 2. Ordnung "
               "unter Berücksichtigung der entsprechenden Vorverformungen berechnet. Alle ausgegebenen Schnittgrößen, "
               "Verformungen, Auflagerkräfte, etc. sind als Design-Werte, d.h. mit Sicherheitsfaktoren ermittelt "
               "worden."));
    // DIN 18800-2 El. 117: the buckling and second-order analyses take the
    // design stiffness (the kernel divides E and G by γM = 1.1).
    if (md_.m_info.m_nNorm == kNormDin18800 || md_.m_info.m_nNorm == 1)
        Text(0, Tr("Steifigkeiten: Bemessungswerte (E·I)d = E·I/γM"));
    StressLimitTable();
    if (plastic_) {
        Text(-3, Tr("Berechnungsverfahren"));
        Text(0, Tr("Die plastische Ausnutzung der Querschnitte wird mit dem Teilschnittgrößenverfahren (TSV) nach "
                   "[@Kindmann/Frickel: Elastische und plastische Querschnittstragfähigkeit@] ermittelt."));
        Text(0, "");
        Text(0, Tr("\\b Hierbei ist die Einhaltung der Grenzwerte für b/t sicherzustellen!"));
    }
    Step("Tragsicherheit LK...");
    const auto& combis = md_.LK().m_combinations;
    const bool forces = Any(270, U()) || Any(310, V());
    const bool perCollective = forces || Any(340, 343) || Any(210, 213) || Any(390, 408) || Any(360, 363) ||
                               Any(220, 223) || Any(430, 448);
    if (perCollective) {
        ZVELEM eigen = result ? ZEVUD_FindFirstChild(result, "Eigenwerte") : 0;
        for (int i : Collectives(md_.m_rtfLKTragSV, true)) {
            const std::vector<int> idx = {i + 1};
            Text(-3, TrF("Lastkollektiv %ld: %s", static_cast<long>(i + 1), CollectiveName(combis[static_cast<size_t>(i)])));
            if (i == md_.m_tragSVMaxLK)
                Text(0, Tr("Dieses Lastkollektiv bewirkt die maximale Ausnutzung aus Spannungen."));
            else if (i < static_cast<int>(md_.m_tragSVRelKol.size()) && md_.m_tragSVRelKol[static_cast<size_t>(i)])
                Text(0, Tr("Dieses Lastkollektiv ist relevant, d.h. es liefert an mindestens einer Stelle die "
                           "maximale Ausnutzung aus Spannungen."));
            if (const std::string why = UnprovenText(i + 1); !why.empty()) Text(0, "\\b " + why + "\\b0 ");
            if (!ResultsKept("Tragsicherheit", i)) continue;
            if (Any(230, 233) || Any(240, 243)) {
                Text(-4, Tr("Knickfigur"));
                Text(0, Tr("Niedrigster Eigenwert > 0 als Laststeigerungsfaktor"));
                // The kernel numbers the eigenvalue texts by load case from 1.
                const std::string ew =
                    eigen ? zevud::GetString(eigen, report_text::FormatRaw("ew1_LK%ld", static_cast<long>(i + 1))) : "";
                Text(0, ew);
                md_.WriteRtfBucklingModeTable("Tragsicherheit\\LK %3ld\\Knickfigur", 230, idx);
                md_.InsertBucklingModeDiagrams(graph_, "Tragsicherheit\\LK %3ld\\Knickfigur", 240, idx);
            }
            if (Any(210, 213) || Any(220, 223)) {
                Text(-4, Tr("Vorverformungen"));
                // A collective without an imperfection (none chosen, or a sway
                // where every field is held laterally at both ends) says so
                // instead of printing a table without a column.
                const std::string pre = report_text::FormatRaw("Tragsicherheit\\LK %3ld\\Vorverformungen", static_cast<long>(i + 1));
                if (!md_.FindResultSet(pre + "\\Vorverformung Y") && !md_.FindResultSet(pre + "\\Vorverformung Z")) {
                    Text(0, Tr("In diesem Lastkollektiv ist keine Vorverformung angesetzt."));
                } else {
                    md_.WriteRtfPreDeformationTable("Tragsicherheit\\LK %3ld\\Vorverformungen", 210, idx);
                    md_.InsertPreDeformationDiagrams(graph_, "Tragsicherheit\\LK %3ld\\Vorverformungen", 220, idx);
                }
            }
            if (forces) {
                Forces("Tragsicherheit\\LK %3ld\\Schnittgrößen", 270, 310, idx);
                if (!plastic_) Stresses("Tragsicherheit\\LK %3ld\\Spannungen", 277, 317, idx);
            }
            if (Any(340, 343)) Deformations("Tragsicherheit\\LK %3ld\\Verformungen", 340, 360, idx);
            if (Any(390, 408))
                Reactions("Tragsicherheit\\LK %3ld\\Auflagerkraft (design)", "Tragsicherheit\\LK %3ld\\Federkräfte (design)",
                          "Tragsicherheit\\LK %3ld\\Bettungskräfte (design)", 390, 430, idx);
        }
    }
    Step("Tragsicherheit...");
    const bool exForces = Any(250, W());
    if (exForces || Any(330, 333) || Any(370, 388) || Any(290, X()) || Any(350, 353) || Any(410, 428)) {
        Text(-3, Tr("Extremal"));
        if (exForces) {
            Forces("Tragsicherheit\\Extremal\\Schnittgrößen", 250, 290, {-1});
            if (!plastic_) Stresses("Tragsicherheit\\Extremal\\Spannungen", 257, 297, {-1});
        }
        if (Any(330, 333)) Deformations("Tragsicherheit\\Extremal\\Verformungen", 330, 350, {-1});
        if (Any(370, 388))
            Reactions("Tragsicherheit\\Extremal\\Auflagerkraft (design)", "Tragsicherheit\\Extremal\\Federkräfte (design)",
                      "Tragsicherheit\\Extremal\\Bettungskräfte (design)", 370, 410, {-1});
    }
}

// Values taken over from positions that did not give their present values:
// the heading and one paragraph a note, as the console prints them.
void WriteSourceNotes(ZVELEM root) {
    const std::vector<std::string> notes = source_notes::Read(root);
    if (notes.empty()) return;
    Text(0, "\\b " + Tr(source_notes::kHeading) + "\\b0 ");
    for (const std::string& line : notes) Text(0, report_text::PlainToRtf(line));
}

void MemberReportWriter::StoredChecks(ZVELEM result) {
    // Only what this call loads from the attribute is appended: an empty
    // attribute appends nothing.
    if (plastic_)
        report_text::AppendStoredRtf(result, "rtfFile");
    else if (md_.m_bRtfCalcSinglePoint)
        report_text::AppendStoredRtf(result, report_text::FormatRaw("rtfFile_%ld", static_cast<long>(md_.m_bRtfSinglePointLayout)).c_str());
}

void MemberReportWriter::CtChapter(ZVELEM result) {
    if (md_.m_info.m_nNorm == 7) {
        Text(-2, "b/t - Nachweis");
    } else {
        Text(-2, "c/t - Nachweis");
        Text(0, TrF("Nachweis: %s, Querschnittsklasse %ld erforderlich!",
                    Tr(plastic_ ? "Elastisch-plastisch" : "Elastisch-Elastisch"), static_cast<long>(plastic_ ? 2 : 3)));
    }
    report_text::AppendStoredRtf(result, "ctnachweis.tmp.rtf");
}

void MemberReportWriter::Summary(ZVELEM root) {
    const design_verdict::Verdict verdict = design_verdict::Read(root);
    Text(-2, Tr("Zusammenfassung"));
    CRtfTable t;
    t.SetSize(0, 3, 16.0);
    t.SetColumnWidth(0, 120);
    t.SetColumnWidth(1, 20);
    t.SetColumnWidth(2, 20);
    if (md_.m_bRtfChapterGebr) {
        const int r = t.AddRow();
        t.SetTextCell(r, 0, DeflectionLimitLabel(), kRtfLeft);
        t.SetDoubleCell(r, 1, md_.m_dMaxAusGebr, "", 0, 2, kRtfRight);
        t.SetTextCell(r, 2, TrF("(LK %ld)", static_cast<long>(md_.m_gebrMaxLK + md_.m_gebrKolOffset + 1)), kRtfRight);
    }
    if (md_.m_bRtfChapterTragSV) {
        const std::string label = StressLimitLabel();
        if (verdict.unproven.empty()) {
            const int r = t.AddRow();
            t.SetTextCell(r, 0, label, kRtfLeft);
            t.SetDoubleCell(r, 1, md_.m_dMaxAusTragSV, "", 0, 2, kRtfRight);
            t.SetTextCell(r, 2, TrF("(LK %ld)", static_cast<long>(md_.m_tragSVMaxLK + 1)), kRtfRight);
        } else {
            // Combinations without a proof carry no utilisation: the stored
            // 999 only marks the failure. The row names them, and the other
            // combinations' largest utilisation stands on its own row.
            std::string numbers;
            for (int n : verdict.unproven) numbers += (numbers.empty() ? "LK " : ", ") + std::to_string(n);
            int r = t.AddRow();
            t.SetTextCell(r, 0, Tr("Nicht nachgewiesen (instabil, nicht konvergiert oder kritischer Lastfaktor <= 1):"),
                          kRtfLeft | kRtfBold);
            t.SetTextCell(r, 1, "", kRtfRight);
            t.SetTextCell(r, 2, numbers, kRtfRight | kRtfBold);
            if (verdict.hasUltimateOthers) {
                const int best = md_.m_tragSVMaxLK + 1;
                const bool bestProven =
                    best >= 1 && std::find(verdict.unproven.begin(), verdict.unproven.end(), best) == verdict.unproven.end();
                r = t.AddRow();
                t.SetTextCell(r, 0, Tr(plastic_ ? "Maximale Ausnutzung des Querschnitts (übrige LK):"
                                                : "Maximale Ausnutzung aus Spannungen (übrige LK):"),
                              kRtfLeft);
                t.SetDoubleCell(r, 1, verdict.ultimateOthers, "", 0, 2, kRtfRight);
                t.SetTextCell(r, 2, bestProven ? TrF("(LK %ld)", static_cast<long>(best)) : std::string(), kRtfRight);
            }
        }
    }
    t.WriteRtf();
    // Each combination without a proof with its reason and its loads.
    for (const auto& [n, reason] : unproven_) Text(0, UnprovenText(n));
    if (!md_.m_strErrorMsg.empty()) {
        // The message quotes what it refers to (a formula, a name): plain
        // text, line by line. The kernel's heading ends its lines with the
        // paragraph group of the report, "{\par \pard}": a line break here.
        std::string message = md_.m_strErrorMsg;
        const std::string mark = "{\\par \\pard}";
        for (size_t at = message.find(mark); at != std::string::npos; at = message.find(mark, at + 1))
            message.replace(at, mark.size(), "\n");
        std::string text, line;
        bool first = true;
        for (char c : message + "\n") {
            if (c == '\n') {
                text += (first ? "" : "{\\par \\pard}") + report_text::PlainToRtf(line);
                line.clear();
                first = false;
            } else if (c != '\r') {
                line += c;
            }
        }
        Text(0, text);
    }
    // Values taken over from positions that did not give their present
    // values, in the words the console prints.
    WriteSourceNotes(root);
    // The verdict in the words the console prints after a calculation.
    for (const design_verdict::Line& line : verdict.lines) Text(0, line.text);
    Text(0, "\\b " + verdict.overall + "\\b0 ");
    md_.WriteRtfAnnotation(8);
    md_.WriteRtfAnnotation(9);
}

}  // namespace

bool IsPlasticVariant(const CModuleData& md) { return md.m_strModuleName == kPlasticVariantName; }

std::string MemberReportHeader(const CModuleData& md, const std::string& version) {
    std::string name;
    md.GetProgramTitle(name);
    if (!md.m_strModuleName.empty()) name += " " + md.m_strModuleName;
    const std::string material = md.m_info.m_nNorm == 34 ? "Alu" : "Stahl";
    const std::string title = IsPlasticVariant(md)
                                  ? TrF("3D %sträger mit elastisch-plastischen Nachweisen", material)
                                  : TrF("%sträger mit veränderl. Querschnitten und Biegetorsion", material);
    std::string header;
    for (const std::string& field :
         {"Name=" + name, "Titel=" + title, "Version=V " + version,
          "@T=" + report_text::PlainToRtf(md.m_strFreeText)}) {
        header += field;
        header += '\0';
    }
    header += '\0';
    return header;
}

bool WriteMemberReport(CModuleData& md, ZVDOC doc, const std::string& file) {
    ZVELEM root = ZEVUD_GetRootElement(doc);
    zadevoz::RtfResetReport();
    const std::string header = report_text::WithPositionFields(
        MemberReportHeader(md, root ? zevud::GetString(root, "version") : std::string()), md.GetSideFileName(".rtf"), md.m_strPosDesc);
    zadevoz::RtfSetOutputFile(file);
    if (!zadevoz::RtfOpenDocument("", 0, 0, md.m_nPage, std::string_view(header))) {
        winsys::MessageBox(TrF("Der Bericht '%s' kann nicht geschrieben werden; der bisherige Bericht bleibt erhalten.",
                               file),
                           "VKT Ausgabe");
        return false;
    }
    md.WriteRtfAnnotation(0);
    report_text::AppendStoredRtf(root ? ZEVUD_FindFirstChild(root, "rtfFiles") : 0, "vardef");
    // Said first, before any number the old values gave.
    WriteSourceNotes(root);

    Pictor_Create2D(640, 480, 1);
    CKurvo2D* graph = Pictor_GetKurvo2DPtr();
    CProgressDlg progress(CProgressDlg::kReportCaptionId);
    progress.Create(0);
    progress.SetRange(1, 5);
    progress.SetStep(1);
    progress.StepIt();
    progress.SetText(Tr("Eingabeprotokoll..."));

    MemberReportWriter(md, graph, progress).WriteBody(root);

    progress.SetText(Tr("Fertig, starte Textverarbeitung..."));
    const bool written = zadevoz::RtfCloseDocument(0) == 1;
    Pictor_Destroy();
    progress.DestroyWindow();
    return written;
}

extern "C" __attribute__((visibility("default"))) void REVUVUvarudIVA(uint32_t doc, int32_t flag) {
    CModuleData md;
    md.Init();
    md.m_hDoc = doc;
    md.ReadData(doc);
    const ZVELEM root = doc ? ZEVUD_GetRootElement(doc) : 0;
    if (flag != 0 && root && ZEVUD_FindFirstChild(root, "result") && !md.HasCurrentResults()) {
        // A report is never written from results that belong to other input.
        winsys::MessageBox(CBaseData::StaleResultsText() + " " + Tr("Es wird kein Bericht geschrieben."),
                           "VKT Ausgabe");
    } else if (flag != 0 && doc != 0) {
        // The report lies beside the document under the name that the
        // calculation run looks for. Of calculated results it gives the
        // input's values as the calculation used them.
        const std::string file = md.GetRtfFileName();
        std::optional<CStoredFormulaValues> stored;
        if (md.HasCurrentResults()) stored.emplace();
        if (!file.empty()) WriteMemberReport(md, doc, file);
    }
    md.RemoveTempSectionFile();
}
