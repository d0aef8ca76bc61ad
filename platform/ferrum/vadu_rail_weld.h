// The weld between a crane rail and the top flange (Ferrum). One model for
// the ultimate check (FER_hCalcVaduSchieneSchweissnaht) and the fatigue
// check of the weld (FER_hCalcVaduFat at the rail connection, place 1):
//
// Load path. The rail foot bears on the flange: the vertical wheel load
// passes to the flange by contact and not through the welds. Two fillet
// welds of throat a_w along the edges of the rail foot carry what contact
// cannot: the horizontal forces and the couple of the wheel's eccentricity.
//
// Spread. A wheel's forces spread over the length l of EN 1993-6 Table 5.1,
// case (b) (rail not rigidly fixed), taken with the rail alone (If,eff = 0):
//   l = 3.25 (Ir / tw)^(1/3)        Ir of the worn rail, tw of the web
//
// The weld that carries within l (EN 1993-1-8 4.5.1):
//   continuous weld: l_c = l
//   intermittent weld of segments L and gaps g (pitch L + g): the weld
//   length that lies within the spread, for the governing position of the
//   wheel along the pitch (the smallest l_c; with l shorter than L + g the
//   wheel may stand over a gap). Each segment counts with its effective
//   length L - 2 a_w, EN 1993-1-8 4.5.1 (1), unless its ends are full size;
//   a segment shorter than max(30 mm, 6 a_w) carries nothing,
//   EN 1993-1-8 4.5.1 (2). No weld within the spread: the weld cannot be
//   shown to carry the wheel (the check fails).
//
// Weld stresses (forces in N, lengths in mm), per weld over l_c:
//   Hx along the rail:        tau_par = Hx / (2 a_w l_c)
//   Qz, Qy (design shear of the girder, given only when the rail counts in
//   the section, ultimate check only): the composite shear flow between
//   rail and girder,
//     v = Qz S_r / I_y,   S_r = A_r (z_c - z_r)
//   of the girder (partial section 0 of the handle's profile) with the worn
//   rail standing centrally on its top edge (parallel-axis theorem); the
//   flow v (per unit length of girder) is carried by the weld segments
//   alone: tau_par += v / (2 a_w) x (L + g) / (L - 2 a_w) for an
//   intermittent weld. A centrally standing rail has no first moment about
//   the vertical axis: Qy gives no shear flow through the welds.
//   Hy at the rail head and the wheel's eccentricity e on either side
//   (EN 1991-3 2.5.2.1 (2), e = 0.25 b_r; the sign that adds to Hy governs):
//     M = |Hy| h75 + |Pz e|
//   a couple over the foot width b1 plus Hy/2 on each weld,
//     F_perp = M / b1 + |Hy| / 2,
//   resolved on the 45 degree throat plane:
//     sigma_perp = tau_perp = F_perp / (sqrt(2) a_w l_c)
//
// Ultimate check, directional method, EN 1993-1-8 4.5.3.2(6), eq. (4.1):
//   sigma_v = sqrt(sigma_perp² + 3 (tau_perp² + tau_par²)) <= fu / (beta_w gamma_M2)
//   sigma_perp <= 0.9 fu / gamma_M2
//   utilisation = the larger of the two ratios; gamma_M2 of the section.
// fu by grade from fy (EN 1993-1-1 Table 3.1) and beta_w (EN 1993-1-8
// Table 4.1): 235 -> 360 / 0.8, 275 -> 430 / 0.85, 355 -> 510 / 0.9,
// 420 -> 520 / 1.0, 460 -> 540 / 1.0; another fy: the fu of the next lower
// grade with beta_w 1.0.
//
// Fatigue of the weld (the same stresses under the fatigue wheel, one cycle
// per wheel passage, EN 1993-6 9): the stress ranges in the weld throat,
// EN 1993-1-9 5 (Figure 5.1):
//   Delta sigma_wf = sqrt(sigma_perp² + tau_perp²),  Delta tau_wf = tau_par
// each against its detail category (EN 1993-1-9 Table 8.5: the normal
// range of a load-carrying fillet weld, the shear range detail 8, Delta
// tau_C 80 when no other is given), together by eq. (8.3); see
// vadu_fatigue.h.
//
// Additional values of the handle (FER_hSetAdditionalValues): 0 E, 1 G,
// 2 the panel length (m), 3 1.0 for an intermittent weld, 4 its segment
// length L and 5 its gap g (cm), 6 the eccentricity e (cm), 7 Hy and 8 Hx
// of the wheel (kN, for the fatigue check; the ultimate check takes its
// own), 9 1.0 when the segments' ends are full size.
#pragma once

#include "platform/ferrum/ferrum.h"

// The output block, 16 doubles. Stresses in N/mm², Pz in kN.
struct FER_VaduRailWeldResult {
    double utilisation;  // 0
    double sigmaV;       // 1 Gv
    double sigmaPerp;    // 2 Gz
    double tauPerp;      // 3 Ts
    double tauPar;       // 4 Tp
    double Pz;           // 5 the wheel load
    double length;       // 6 l, mm
    double limitV;       // 7 fu / (beta_w gamma_M2)
    double limitPerp;    // 8 0.9 fu / gamma_M2
    double carried;      // 9 l_c, the weld that carries within l, mm
    double reserved[6];  // 10 .. 15
};

#ifdef __cplusplus
static_assert(sizeof(FER_VaduRailWeldResult) == 128, "rail-weld output block is 16 doubles");
static_assert(offsetof(FER_VaduRailWeldResult, Pz) == 5 * 8 && offsetof(FER_VaduRailWeldResult, tauPar) == 4 * 8);
#endif

// Rail-weld check of section h under the wheel of the local input record
// (F = Pz, rail values, fy). aw the throat in mm; Hy, Hx, Qz, Qy in kN.
// points, when given, receives the local check of the wheel (the library's
// own points). The output block is filled; with aw <= 0 (no weld) it is
// zero and the call returns 0. Returns -1 (block zero) for a missing record,
// a section without web, a rail without Iy75 or b1, fy below 235 or an
// intermittent weld without length; -2 when no weld lies within the spread
// (Pz, l and l_c 0 filled, the rest zero: the weld is not shown to carry).
FERRUM_API int FER_hCalcVaduSchieneSchweissnaht(int h, double aw, double Hy, double Hx, double Qz, double Qy,
                                                const FER_VaduLocalInput* local, FER_VaduLocalSection* points,
                                                FER_VaduRailWeldResult* result);

#ifdef __cplusplus
namespace ferrum {
// fu (N/mm²) and beta_w of the grade of fy; false (zeros) below 235.
FERRUM_API bool WeldStrength(double fy, double& fu, double& betaW);

// The weld in mm within the spread [s, s + l] (mm, s from the start of a
// segment) of an intermittent weld of segments L and gaps g (mm) with
// throat a (mm), each segment by its effective length (see above).
FERRUM_API double WeldWithinSpread(double s, double l, double L, double g, double a, bool endsFullSize);
// The weld length in mm that carries within a spread of length l (mm) of
// an intermittent weld of segments L and gaps g (mm) with throat a (mm), for
// the governing position of the wheel along the pitch (see above).
FERRUM_API double CarriedWeldLength(double l, double L, double g, double a, bool endsFullSize);

// The weld stresses of the model above under one wheel.
struct RailWeldStress {
    double l = 0;          // spread, mm
    double carried = 0;    // l_c, mm
    double sigmaPerp = 0;  // N/mm²
    double tauPerp = 0;
    double tauPar = 0;
};
// F, Hx, Hy in kN, shearFlow in N/mm, aw in mm, the rail of the local
// record, the weld's kind, lengths and eccentricity from the additional
// values 3 .. 6 and 9 of handle h. 0 ok; -1 for a section without web, a
// rail without Iy75 or b1, an intermittent weld without segment length, or
// no weld within the spread (stresses zero).
FERRUM_API int RailWeldStresses(int h, const FER_VaduLocalInput& in, double aw, double F, double Hx, double Hy,
                                double shearFlow, RailWeldStress& out);
}  // namespace ferrum
#endif
