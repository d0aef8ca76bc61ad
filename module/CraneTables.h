// Crane-runway result tables kept with the position: the plate-buckling and
// stress table ("bucklRes"), the fatigue detail table ("fatDetailResult") and
// the rail-weld table ("railWeldingResult"). Binary lists are stored as
// little-endian arrays of doubles (8 bytes) or 32-bit ints.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/zevud/zevud.h"

// Per field of the runway, per check and per plate of the section: the
// governing normal stress ("minSx", the most compressive) and shear stress
// ("maxTau", the largest in magnitude), each with the eight-double state
// that produced it, and the plate-buckling utilisations. An entry's index is
// (numOfChecks x field + check) x numOfPlates + plate; "utilFib" and
// "utilFy" are per (numOfChecks x field + check).
// The state ("valSx", "valTau"): x, plate index, sigma_x at the plate's two
// ends, tau, panel length in cm, two zeros (stresses in N/mm²).
class CPlateStressTable {
public:
    static constexpr int kStateValues = 8;

    void Clear();
    // Counts and zeroed lists; "field" = the end x of each field (running
    // sums of the lengths). Negative counts or a table beyond reason leave
    // the table empty (false).
    bool Init(int plates, int checks, const std::vector<double>& fieldLengths);
    bool HasData() const { return !m_minSx.empty(); }
    // The first field whose end x is at or beyond x; the last for an x
    // beyond the end; -1 without fields.
    int FieldAt(double x) const;
    // Stores the value and its state (x and seven further doubles) for the
    // field at x; the caller decides whether the value governs. Nothing
    // happens for a plate or check outside the table.
    void StoreSigma(int plate, double value, double x, const double* rest, int check, int info);
    void StoreTau(int plate, double value, double x, const double* rest, int check, int info);
    // The stored value; 0 outside the table.
    double GetSigma(int field, int plate, int check) const;
    double GetTau(int field, int plate, int check) const;
    // The entry index, -1 outside the table.
    long Entry(int field, int check, int plate) const;

    // false: counts that no calculation gives; the table is dropped (empty).
    bool ReadData(ZVELEM element);
    void WriteData(ZVELEM element) const;

    int32_t m_numOfPlates = 0;
    int32_t m_numOfChecks = 0;
    int32_t m_numOfFields = 0;
    std::vector<double> m_minSx, m_valSx, m_maxTau, m_valTau, m_util, m_utilFib, m_utilFy, m_field;
    std::vector<int32_t> m_infoSx, m_infoTau, m_maxFrom, m_plateEnabled;
    // Per field and check: the load type of EN 1993-1-5 6.1, Figure 6.1,
    // whose resistance to the wheel gave "utilFy" (0 type (a), 2 type (c));
    // empty when the stored table holds none.
    std::vector<int32_t> m_utilFyType;

private:
    void Store(std::vector<double>& values, std::vector<double>& states, std::vector<int32_t>& infos, int plate,
               double value, double x, const double* rest, int check, int info);
};

// The equivalent stress sqrt(sx² + sy² + sz² - sx sy - sx sz - sy sz +
// 3 (txy² + txz² + tyz²)) (von Mises).
double CalcEquivalentStress(double sx, double sy, double sz, double txy, double txz, double tyz);
// The utilisation of a value s against a limit l/a scaled by c (|s| /
// (c x 1000 / a), only when |a| and |c| exceed 0.01) and against an
// absolute limit b (|s| / b, only when |b| exceeds 0.01): the larger of the
// two, 0 when neither applies. d is not read.
double CalcUtilisation(double s, double a, double b, double d, double c);

class CFatigueDetailTable {
public:
    static constexpr int kRecordValues = 25;
    static constexpr int kGoverning = 23;

    // Sizes 0.
    void Clear();
    // numOfCranes x numOfPOIs x 2 records of 25 values, all 0 and unused.
    // Negative counts, or a product too large for a table, give sizes 0.
    bool SetSize(int numOfCranes, int numOfPOIs);
    // Stores the record of (notch case, crane, side) unless it is used and
    // its governing value (the total utilisation) is not below the new one;
    // of governing values equal within 1e-9 (relative) the one with the
    // larger last value (the interaction) is kept, the earlier one on a tie
    // of both. further holds 22 values.
    // Returns false for a record outside the table.
    bool UpdateFatigueResult(int poi, int crane, double first, int side, const double* further, double governing,
                             double last);
    // The 25 values of a record; nullptr outside the table.
    const double* Record(int poi, int crane, int side) const;
    bool IsUsed(int poi, int crane, int side) const;
    // Takes the records of notch case poi (every crane and side, with their
    // flags) from a table of the same size; false (nothing changed) else.
    bool CopyPoint(const CFatigueDetailTable& from, int poi);

    // false: counts that no calculation gives; the table is dropped (empty).
    bool ReadData(ZVELEM element);
    void WriteData(ZVELEM element) const;

    int32_t m_numOfCranes = 0;
    int32_t m_numOfPOIs = 0;
    std::vector<double> m_val;
    std::vector<int32_t> m_bUsed;

private:
    long RecordIndex(int poi, int crane, int side) const;
};

class CRailWeldTable {
public:
    static constexpr int kRecordValues = 15;
    // Per entry the values a checker follows the weld by (stored beside the
    // records as "detail"; a document without them reads zeros): the
    // spread l and the weld l_c that carries within it (mm), the forces V
    // and H of one weld (kN), the limits fu / (beta_w gamma_M2) and
    // 0.9 fu / gamma_M2 (N/mm²), why the weld cannot be shown to carry (0
    // it carries, 1 no spread, 2 segment too short, 3 no weld within the
    // spread, 4 no throat, 5 not calculated, 6 throat below 3 mm), the
    // effective segment L - 2 a_w and its least length max(30 mm; 6 a_w)
    // (mm; with status 6 the throat a_w and 3 mm), and the segment length L
    // and gap (mm).
    static constexpr int kDetailValues = 11;
    enum Detail { kSpread, kCarried, kV, kH, kLimitV, kLimitPerp, kStatus, kSegment, kSegmentMin, kLength, kGap };

    void Clear();
    // numOfGroupe x numOfCranes x numOfxPos x numOfAxis x 15 values and flags.
    bool SetSize(int numOfGroupe, int numOfCranes, int numOfxPos, int numOfAxis);
    // The index of the first value of the entry (group, crane, position,
    // axle); -1 outside the table.
    long RailWeldIndex(int group, int crane, int position, int axle) const;
    // Keeps the governing result of the entry: stored when the entry is not
    // set or utl is greater than the stored one (a tie keeps the first).
    // False outside the table.
    // A detail (kDetailValues values, or none) is kept with the record; an
    // entry that cannot be shown to carry (status above 0) governs any
    // utilisation and stays (the first one).
    bool Update(int group, int crane, int position, int axle, double aw, double Pz, double Hx, double Hy, double Qz,
                double Qy, double utl, double Gv, double Gz, double Ts, double Tp, const double* detail = nullptr);
    // The detail of the entry whose record starts at value index i (null outside).
    const double* Detail(long i) const;
    bool IsSet(int group, int crane, int position, int axle) const;
    // One line per set entry. With no file: "RailWeldingDump.txt" when the
    // developer switch is on, else nothing is written; a file that cannot
    // be opened is passed over. A given file stays open.
    void Dump(FILE* file = nullptr) const;
    // false: counts that no calculation gives; the table is dropped (empty).
    bool ReadData(ZVELEM element);
    void WriteData(ZVELEM element) const;

    int32_t m_numOfGroupe = 0;
    int32_t m_numOfCranes = 0;
    int32_t m_numOfxPos = 0;
    int32_t m_numOfAxis = 0;
    std::vector<double> m_val;
    std::vector<int32_t> m_bUsed;
    std::vector<double> m_detail;
};
