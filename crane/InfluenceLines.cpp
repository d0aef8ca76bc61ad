// Influence lines of the girder (three-moment equation) and the crane
// positions at their extremes.
#include "crane/InfluenceLines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <unordered_set>

#include "crane/CraneOperations.h"
#include "crane/CranePositions.h"
#include "module/ModuleData.h"

namespace {

constexpr double kEnd = 0.0005;  // a load this close to an end is on the girder

}  // namespace

CGirderInfluence::CGirderInfluence(std::vector<double> supports, double length, std::vector<double> hinges)
    : m_length(length) {
    std::sort(supports.begin(), supports.end());
    for (double x : supports)
        if (std::isfinite(x) && (m_x.empty() || x - m_x.back() > 1e-6)) m_x.push_back(x);
    if (!(length > 0.0)) m_x.clear();
    // A hinge at an end of the girder releases nothing.
    std::sort(hinges.begin(), hinges.end());
    for (double x : hinges)
        if (std::isfinite(x) && x > 1e-6 && x < length - 1e-6 && (m_hinges.empty() || x - m_hinges.back() > 1e-6))
            m_hinges.push_back(x);
    // A girder the hinges make a mechanism is taken without them (the
    // kernel refuses such a system anyway).
    if (!m_hinges.empty() && m_x.size() >= 2) {
        std::vector<double> p, w, tl, tr;
        if (!SolveWithHinges(0.5 * (m_x[0] + m_x[1]), p, w, tl, tr)) m_hinges.clear();
    }
}

namespace {

// The bending moment and the shear of a beam element of length l (Hermite
// cubics) at x from its start, from its end values w1, t1, w2, t2 (w
// downward, t = dw/dx): the moment (sagging positive) is -EI w'', the shear
// dM/dx is -EI w''' (EI = 1: the influence lines of a girder of one
// stiffness do not depend on it).
double MomentOfElement(double l, double x, double w1, double t1, double w2, double t2) {
    const double c1 = -6.0 / (l * l) + 12.0 * x / (l * l * l), c2 = -4.0 / l + 6.0 * x / (l * l);
    const double c3 = 6.0 / (l * l) - 12.0 * x / (l * l * l), c4 = -2.0 / l + 6.0 * x / (l * l);
    return -(c1 * w1 + c2 * t1 + c3 * w2 + c4 * t2);
}
double ShearOfElement(double l, double w1, double t1, double w2, double t2) {
    return -(12.0 / (l * l * l) * w1 + 6.0 / (l * l) * t1 - 12.0 / (l * l * l) * w2 + 6.0 / (l * l) * t2);
}

}  // namespace

bool CGirderInfluence::SolveWithHinges(double xi, std::vector<double>& points, std::vector<double>& w,
                                       std::vector<double>& thetaLeft, std::vector<double>& thetaRight) const {
    // The nodes: the ends, the supports, the hinges and the load.
    points = m_x;
    points.insert(points.end(), m_hinges.begin(), m_hinges.end());
    points.push_back(0.0);
    points.push_back(m_length);
    points.push_back(xi);
    std::sort(points.begin(), points.end());
    std::vector<double> unique;
    for (double x : points)
        if (unique.empty() || x - unique.back() > 1e-9) unique.push_back(x);
    points = unique;
    const size_t nodes = points.size();
    auto near = [](const std::vector<double>& list, double x) {
        return std::any_of(list.begin(), list.end(), [x](double y) { return std::fabs(x - y) <= 1e-9; });
    };
    // Degrees of freedom: w of each node and its rotation; a hinge gives the
    // element to its right a rotation of its own.
    std::vector<int> dw(nodes), dl(nodes), dr(nodes);
    int n = 0;
    for (size_t j = 0; j < nodes; ++j) {
        dw[j] = n++;
        dl[j] = n++;
        dr[j] = near(m_hinges, points[j]) ? n++ : dl[j];
    }
    // The numbering follows the nodes: an element couples degrees of
    // freedom at most five apart.
    // Held as a band: row r keeps columns r - band .. r + band.
    const int band = 6, width = 2 * band + 1;
    std::vector<double> K(static_cast<size_t>(n) * width, 0.0), f(static_cast<size_t>(n), 0.0);
    auto at = [&](int r, int c) -> double& { return K[static_cast<size_t>(r) * width + (c - r + band)]; };
    for (size_t j = 0; j + 1 < nodes; ++j) {
        const double l = points[j + 1] - points[j];
        const int d[4] = {dw[j], dr[j], dw[j + 1], dl[j + 1]};
        const double k[4][4] = {{12.0, 6.0 * l, -12.0, 6.0 * l},
                                {6.0 * l, 4.0 * l * l, -6.0 * l, 2.0 * l * l},
                                {-12.0, -6.0 * l, 12.0, -6.0 * l},
                                {6.0 * l, 2.0 * l * l, -6.0 * l, 4.0 * l * l}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) at(d[r], d[c]) += k[r][c] / (l * l * l);
    }
    for (size_t j = 0; j < nodes; ++j)
        if (std::fabs(points[j] - xi) <= 1e-9) f[static_cast<size_t>(dw[j])] += 1.0;
    // Rigid supports.
    for (size_t j = 0; j < nodes; ++j) {
        if (!near(m_x, points[j])) continue;
        const int r = dw[j];
        for (int c = std::max(0, r - band); c < std::min(n, r + band + 1); ++c) at(r, c) = at(c, r) = 0.0;
        at(r, r) = 1.0;
        f[static_cast<size_t>(r)] = 0.0;
    }
    // Gaussian elimination within the band; a vanishing pivot is a
    // mechanism.
    double scale = 0.0;
    for (int i = 0; i < n; ++i) scale = std::max(scale, std::fabs(at(i, i)));
    for (int k = 0; k < n; ++k) {
        const double pivot = at(k, k);
        if (!(std::fabs(pivot) > 1e-12 * scale)) return false;
        for (int i = k + 1; i < std::min(n, k + band + 1); ++i) {
            const double factor = at(i, k) / pivot;
            if (factor == 0.0) continue;
            for (int c = k; c < std::min(n, k + band + 1); ++c) at(i, c) -= factor * at(k, c);
            f[static_cast<size_t>(i)] -= factor * f[static_cast<size_t>(k)];
        }
    }
    std::vector<double> u(static_cast<size_t>(n), 0.0);
    for (int k = n - 1; k >= 0; --k) {
        double sum = f[static_cast<size_t>(k)];
        for (int c = k + 1; c < std::min(n, k + band + 1); ++c) sum -= at(k, c) * u[static_cast<size_t>(c)];
        u[static_cast<size_t>(k)] = sum / at(k, k);
    }
    w.assign(nodes, 0.0);
    thetaLeft.assign(nodes, 0.0);
    thetaRight.assign(nodes, 0.0);
    for (size_t j = 0; j < nodes; ++j) {
        w[j] = u[static_cast<size_t>(dw[j])];
        thetaLeft[j] = u[static_cast<size_t>(dl[j])];
        thetaRight[j] = u[static_cast<size_t>(dr[j])];
    }
    return true;
}

void CGirderInfluence::EvaluateWithHinges(double xi, const std::vector<double>& sections, std::vector<double>& moment,
                                          std::vector<double>* shearLeft, std::vector<double>* shearRight,
                                          std::vector<double>* reactions) const {
    std::vector<double> p, w, tl, tr;
    if (!SolveWithHinges(xi, p, w, tl, tr)) return;
    const size_t nodes = p.size();
    // The element on the given side of s (-1: none, off the girder).
    auto element = [&](double s, bool right) -> int {
        for (size_t j = 0; j + 1 < nodes; ++j) {
            const bool inside = right ? (s >= p[j] - 1e-12 && s < p[j + 1] - 1e-12)
                                      : (s > p[j] + 1e-12 && s <= p[j + 1] + 1e-12);
            if (inside) return static_cast<int>(j);
        }
        return -1;
    };
    auto momentAt = [&](double s) {
        int e = element(s, true);
        if (e < 0) e = element(s, false);
        if (e < 0) return 0.0;
        const size_t j = static_cast<size_t>(e);
        return MomentOfElement(p[j + 1] - p[j], s - p[j], w[j], tr[j], w[j + 1], tl[j + 1]);
    };
    auto shearAt = [&](double s, bool right) {
        const int e = element(s, right);
        if (e < 0) return 0.0;
        const size_t j = static_cast<size_t>(e);
        return ShearOfElement(p[j + 1] - p[j], w[j], tr[j], w[j + 1], tl[j + 1]);
    };
    for (size_t i = 0; i < sections.size(); ++i) {
        moment[i] = momentAt(sections[i]);
        if (shearLeft) (*shearLeft)[i] = shearAt(sections[i], false);
        if (shearRight) (*shearRight)[i] = shearAt(sections[i], true);
    }
    if (reactions)
        for (size_t i = 0; i < m_x.size(); ++i) (*reactions)[i] = shearAt(m_x[i], true) - shearAt(m_x[i], false);
}

void CGirderInfluence::SupportMoments(double xi, std::vector<double>& m) const {
    const size_t n = m_x.size();
    m.assign(n, 0.0);
    if (n < 2) return;
    // A load on a cantilever: its moment at the outer support is known.
    if (xi < m_x.front()) m.front() = -(m_x.front() - xi);
    if (xi > m_x.back()) m.back() = -(xi - m_x.back());
    if (n == 2) return;
    // Inner supports i = 1 .. n-2, spans l_i = x_i - x_(i-1) (constant EI):
    //   M_(i-1) l_i + 2 M_i (l_i + l_(i+1)) + M_(i+1) l_(i+1)
    //     = - P a b (l_i + a) / l_i          (load in span i)
    //       - P a b (l_(i+1) + b) / l_(i+1)  (load in span i+1),
    // a and b the load's distances from the span's left and right support.
    const size_t k = n - 2;
    std::vector<double> lower(k), diag(k), upper(k), rhs(k);
    for (size_t j = 0; j < k; ++j) {
        const size_t i = j + 1;
        const double li = m_x[i] - m_x[i - 1], lr = m_x[i + 1] - m_x[i];
        lower[j] = li;
        diag[j] = 2.0 * (li + lr);
        upper[j] = lr;
        double r = 0.0;
        if (xi > m_x[i - 1] && xi < m_x[i]) {
            const double a = xi - m_x[i - 1], b = m_x[i] - xi;
            r -= a * b * (li + a) / li;
        }
        if (xi > m_x[i] && xi < m_x[i + 1]) {
            const double a = xi - m_x[i], b = m_x[i + 1] - xi;
            r -= a * b * (lr + b) / lr;
        }
        if (j == 0) r -= li * m.front();
        if (j + 1 == k) r -= lr * m.back();
        rhs[j] = r;
    }
    // Thomas algorithm (the system is diagonally dominant).
    for (size_t j = 1; j < k; ++j) {
        const double f = lower[j] / diag[j - 1];
        diag[j] -= f * upper[j - 1];
        rhs[j] -= f * rhs[j - 1];
    }
    std::vector<double> inner(k);
    inner[k - 1] = rhs[k - 1] / diag[k - 1];
    for (size_t j = k - 1; j-- > 0;) inner[j] = (rhs[j] - upper[j] * inner[j + 1]) / diag[j];
    for (size_t j = 0; j < k; ++j) m[j + 1] = inner[j];
}

double CGirderInfluence::Moment(double s, double xi, const std::vector<double>& m) const {
    if (s <= m_x.front()) return xi < s ? -(s - xi) : 0.0;
    if (s >= m_x.back()) return xi > s ? -(xi - s) : 0.0;
    const size_t k = static_cast<size_t>(std::upper_bound(m_x.begin(), m_x.end(), s) - m_x.begin());
    const double a0 = m_x[k - 1], b0 = m_x[k], l = b0 - a0;
    double v = m[k - 1] * (b0 - s) / l + m[k] * (s - a0) / l;
    if (xi > a0 && xi < b0) v += s <= xi ? (b0 - xi) * (s - a0) / l : (xi - a0) * (b0 - s) / l;
    return v;
}

double CGirderInfluence::Shear(double s, bool right, double xi, const std::vector<double>& m) const {
    // The segment the side of s lies in: a cantilever or span k.
    const double front = m_x.front(), back = m_x.back();
    if (s < front || (s == front && !right)) return xi < s || (xi == s && right) ? -1.0 : 0.0;
    if (s > back || (s == back && right)) return xi > s || (xi == s && !right) ? 1.0 : 0.0;
    size_t k = static_cast<size_t>(std::upper_bound(m_x.begin(), m_x.end(), s) - m_x.begin());
    if (!right && k >= 1 && s == m_x[k - 1]) --k;  // left of a support: the span before it
    k = std::clamp<size_t>(k, 1, m_x.size() - 1);
    const double a0 = m_x[k - 1], b0 = m_x[k], l = b0 - a0;
    double v = (m[k] - m[k - 1]) / l;
    if (xi > a0 && xi < b0) {
        const bool loadAhead = xi > s || (xi == s && !right);
        v += loadAhead ? (b0 - xi) / l : -(xi - a0) / l;
    }
    return v;
}

bool CGirderInfluence::Place(double& xi) const {
    if (!Usable() || !(xi > -kEnd && xi < m_length + kEnd)) return false;
    xi = std::clamp(xi, 0.0, m_length);
    // A load right on a support goes into it: taken a hair beside it, where
    // the span carries it to the support in full.
    for (double x : m_x)
        if (std::fabs(xi - x) < 1e-7) xi = x > 0.0 ? x - 1e-7 : x + 1e-7;
    return true;
}

void CGirderInfluence::Evaluate(double xi, const std::vector<double>& sections, std::vector<double>& moment,
                                std::vector<double>& shearLeft, std::vector<double>& shearRight,
                                std::vector<double>& reactions) const {
    const size_t q = sections.size();
    moment.assign(q, 0.0);
    shearLeft.assign(q, 0.0);
    shearRight.assign(q, 0.0);
    reactions.assign(m_x.size(), 0.0);
    if (!Place(xi)) return;
    if (!m_hinges.empty()) {
        EvaluateWithHinges(xi, sections, moment, &shearLeft, &shearRight, &reactions);
        return;
    }
    std::vector<double> m;
    SupportMoments(xi, m);
    for (size_t i = 0; i < q; ++i) {
        moment[i] = Moment(sections[i], xi, m);
        shearLeft[i] = Shear(sections[i], false, xi, m);
        shearRight[i] = Shear(sections[i], true, xi, m);
    }
    for (size_t i = 0; i < m_x.size(); ++i)
        reactions[i] = Shear(m_x[i], true, xi, m) - Shear(m_x[i], false, xi, m);
}

void CGirderInfluence::Moments(double xi, const std::vector<double>& sections, std::vector<double>& moment) const {
    moment.assign(sections.size(), 0.0);
    if (!Place(xi)) return;
    if (!m_hinges.empty()) {
        EvaluateWithHinges(xi, sections, moment, nullptr, nullptr, nullptr);
        return;
    }
    std::vector<double> m;
    SupportMoments(xi, m);
    for (size_t i = 0; i < sections.size(); ++i) moment[i] = Moment(sections[i], xi, m);
}

namespace {

// The values of all quantities (moments, shears left and right, reactions)
// of one wheel load P at xi, added to sum.
struct Quantities {
    const CGirderInfluence& girder;
    const std::vector<double>& sections;
    mutable std::vector<double> m, vl, vr, r;
    size_t Count() const { return 3 * sections.size() + girder.Supports().size(); }
    void Add(double xi, double P, double* sum) const {
        girder.Evaluate(xi, sections, m, vl, vr, r);
        const size_t q = sections.size();
        for (size_t i = 0; i < q; ++i) {
            sum[i] += P * m[i];
            sum[q + i] += P * vl[i];
            sum[2 * q + i] += P * vr[i];
        }
        for (size_t i = 0; i < r.size(); ++i) sum[3 * q + i] += P * r[i];
    }
};

// A crane's axles: offsets from its centre and vertical wheel loads
// (largest permanent plus largest hoist load, the loads that govern the
// vertical groups).
struct Axles {
    std::vector<double> offset, load;
};

std::string FineKey(const double* x, int n) {
    std::string key;
    char buf[48];
    for (int c = 0; c < n; ++c) {
        std::snprintf(buf, sizeof buf, "|%.3f", x[c]);
        key += buf;
    }
    return key;
}

}  // namespace

void AddInfluenceExtremePositions(CModuleData& d, const std::vector<double>& nodeSections, int limit) {
    const int n = static_cast<int>(d.m_cranes.size());
    if (n < 1 || n > 3 || d.m_fieldLengths.size() < 2) return;
    const int fields = static_cast<int>(d.m_fieldLengths.size()) - 1;
    const double length = d.GetFieldStart(fields);
    std::vector<double> supportX;
    for (int k = 0; k <= fields && k < static_cast<int>(d.m_supports.size()); ++k)
        if (std::fabs(d.m_supports[static_cast<size_t>(k)].m_cz.GetValue()) > 0.0001) supportX.push_back(d.GetFieldStart(k));
    // Hinges that release the vertical bending moment (My): a Gerber
    // girder's suspended span carries its wheels as a simple span.
    std::vector<double> hinges;
    for (const CHinge& h : d.m_hinges)
        if (h.m_release[4] != 0 && h.m_iNode >= 0 && h.m_iNode <= fields) hinges.push_back(d.GetFieldStart(h.m_iNode));
    const CGirderInfluence girder(supportX, length, hinges);
    if (!girder.Usable()) return;

    double left = 0.0, right = 0.0;
    d.GetCraneTravelRange(left, right);
    std::vector<Axles> axles(static_cast<size_t>(n));
    std::vector<double> span(static_cast<size_t>(n)), gap(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        const CCrane& crane = d.m_cranes[static_cast<size_t>(c)];
        span[static_cast<size_t>(c)] = crane.GetAxisSpan();
        gap[static_cast<size_t>(c)] = crane.m_numOfAxis > 0 ? crane.GetAxisValue(0, 0) : 0.0;
        for (int a = 0; a < crane.m_numOfAxis; ++a) {
            axles[static_cast<size_t>(c)].offset.push_back(crane.GetAxisOffset(a));
            axles[static_cast<size_t>(c)].load.push_back(crane.GetAxisValue(a, 1) + crane.GetAxisValue(a, 3));
        }
    }
    // The crane's centres on a fine grid over its part of the travel range
    // (both ends included): at most 2000 steps, none below 0.02 m.
    const double range = right - left;
    if (!(range > 0.0) || !std::isfinite(range)) return;
    const double step = std::max(0.02, range / 2000.0);
    std::vector<std::vector<double>> grid(static_cast<size_t>(n));
    std::vector<double> lowest(static_cast<size_t>(n)), highest(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        const double lo = left + span[static_cast<size_t>(c)] / 2.0, hi = right - span[static_cast<size_t>(c)] / 2.0;
        if (hi < lo - 1e-9) return;
        lowest[static_cast<size_t>(c)] = lo;
        highest[static_cast<size_t>(c)] = std::max(lo, hi);
        std::vector<double>& g = grid[static_cast<size_t>(c)];
        const int steps = std::max(1, static_cast<int>(std::ceil((hi - lo) / step - 1e-9)));
        for (int j = 0; j <= steps; ++j) g.push_back(hi > lo ? lo + (hi - lo) * j / steps : lo);
    }
    // How far crane c stands at least behind crane c - 1.
    auto needed = [&](int c) {
        return (span[static_cast<size_t>(c - 1)] + span[static_cast<size_t>(c)]) / 2.0 + gap[static_cast<size_t>(c)];
    };

    // A crane's share of a quantity in the sense looked for: what it adds
    // when it makes the quantity more extreme, and nothing otherwise (the
    // combinations leave out a crane that relieves, EN 1990 6.4.3.2 with
    // the cranes as variable actions). Among places where a crane adds
    // nothing the one where it relieves least is taken, by a share far below
    // any that counts.
    auto share = [](double v) { return v > 0.0 ? v : 1e-6 * v; };

    // The cranes' best places for one quantity in one sense, each crane at
    // least needed(c) behind the one in front: the largest sum of shares
    // over the cranes in order (dynamic programming over the grids).
    // at(c, j) is crane c's share at its grid point j. Returns the sum
    // (-infinity when the cranes find no room) and the places in X.
    std::vector<std::vector<double>> total(static_cast<size_t>(n));
    std::vector<std::vector<int>> from(static_cast<size_t>(n));
    auto bestPlaces = [&](const auto& at, std::vector<double>* X) {
        for (int c = 0; c < n; ++c) {
            const std::vector<double>& g = grid[static_cast<size_t>(c)];
            std::vector<double>& t = total[static_cast<size_t>(c)];
            std::vector<int>& f = from[static_cast<size_t>(c)];
            t.assign(g.size(), -std::numeric_limits<double>::infinity());
            f.assign(g.size(), -1);
            if (c == 0) {
                for (size_t j = 0; j < g.size(); ++j) t[j] = at(c, j);
                continue;
            }
            const double behind = needed(c);
            const std::vector<double>& pg = grid[static_cast<size_t>(c - 1)];
            const std::vector<double>& pt = total[static_cast<size_t>(c - 1)];
            double prefix = -std::numeric_limits<double>::infinity();
            int arg = -1;
            size_t i = 0;
            for (size_t j = 0; j < g.size(); ++j) {
                for (; i < pg.size() && g[j] - pg[i] >= behind - 1e-9; ++i)
                    if (pt[i] > prefix) {
                        prefix = pt[i];
                        arg = static_cast<int>(i);
                    }
                if (arg < 0) continue;
                t[j] = prefix + at(c, j);
                f[j] = arg;
            }
        }
        const std::vector<double>& last = total[static_cast<size_t>(n - 1)];
        const auto top = std::max_element(last.begin(), last.end());
        if (top == last.end() || !std::isfinite(*top)) return -std::numeric_limits<double>::infinity();
        if (X) {
            X->assign(static_cast<size_t>(n), 0.0);
            int j = static_cast<int>(top - last.begin());
            for (int c = n - 1; c >= 0 && j >= 0; --c) {
                (*X)[static_cast<size_t>(c)] = grid[static_cast<size_t>(c)][static_cast<size_t>(j)];
                j = from[static_cast<size_t>(c)][static_cast<size_t>(j)];
            }
        }
        return *top;
    };

    // The moment envelope between neighbouring sections: sampled at eight
    // equal steps, a sample above both ends is a peak of its own, its place
    // refined by the parabola through it and its neighbours (the envelope
    // under the wheel that governs is a parabola there: for two wheels P a
    // apart on a span L, P s (2L - 2s - a) / L, greatest at L/2 - a/4).
    // valuesOf(c, X, at, out) adds crane c's values at the places `at` with
    // its centre at X; tabulate gives them for every grid point of every
    // crane, [crane][point * at.size() + place].
    auto tabulate = [&](const auto& valuesOf, const std::vector<double>& at) {
        std::vector<std::vector<double>> v(static_cast<size_t>(n));
        std::vector<double> one;
        for (int c = 0; c < n; ++c) {
            const std::vector<double>& g = grid[static_cast<size_t>(c)];
            std::vector<double>& vc = v[static_cast<size_t>(c)];
            vc.assign(g.size() * at.size(), 0.0);
            for (size_t j = 0; j < g.size(); ++j) {
                one.assign(at.size(), 0.0);
                valuesOf(c, g[j], at, one);
                std::copy(one.begin(), one.end(), vc.begin() + static_cast<std::ptrdiff_t>(j * at.size()));
            }
        }
        return v;
    };
    constexpr size_t kBatch = 256;
    auto peaksBetween = [&](const auto& valuesOf) {
        constexpr int kSteps = 8;
        std::vector<double> fine;
        for (size_t i = 0; i + 1 < nodeSections.size(); ++i) {
            const double a = std::max(nodeSections[i], 0.0), b = std::min(nodeSections[i + 1], length);
            if (!(b - a > 0.01)) continue;
            for (int j = 0; j <= kSteps; ++j) fine.push_back(a + (b - a) * j / kSteps);
        }
        std::vector<double> top(2 * fine.size(), 0.0);  // [sense * size + point]
        std::vector<double> batch;
        for (size_t first = 0; first < fine.size(); first += kBatch) {
            batch.assign(fine.begin() + static_cast<std::ptrdiff_t>(first),
                         fine.begin() + static_cast<std::ptrdiff_t>(std::min(fine.size(), first + kBatch)));
            const size_t B = batch.size();
            const std::vector<std::vector<double>> v = tabulate(valuesOf, batch);
            for (size_t i = 0; i < B; ++i)
                for (int k = 0; k < 2; ++k) {
                    const double sense = k == 0 ? 1.0 : -1.0;
                    const double best = bestPlaces(
                        [&](int c, size_t j) { return share(sense * v[static_cast<size_t>(c)][j * B + i]); }, nullptr);
                    top[static_cast<size_t>(k) * fine.size() + first + i] = std::isfinite(best) ? best : 0.0;
                }
        }
        std::vector<double> peaks;
        for (size_t p = 0; p + kSteps < fine.size(); p += kSteps + 1)
            for (int k = 0; k < 2; ++k) {
                const double* e = &top[static_cast<size_t>(k) * fine.size() + p];
                const double ends = std::max(e[0], e[kSteps]);
                int j = 1;
                for (int i = 2; i < kSteps; ++i)
                    if (e[i] > e[j]) j = i;
                if (!(e[j] > ends * (1.0 + 1e-6) && e[j] > 0.0)) continue;
                const double h = fine[p + 1] - fine[p];
                const double curvature = e[j - 1] - 2.0 * e[j] + e[j + 1];
                double x = fine[p + static_cast<size_t>(j)];
                if (curvature < 0.0) x += std::clamp(0.5 * h * (e[j - 1] - e[j + 1]) / curvature, -h, h);
                bool known = false;
                for (double s : nodeSections) known = known || std::fabs(s - x) < 1e-4;
                for (double s : peaks) known = known || std::fabs(s - x) < 1e-4;
                if (!known) peaks.push_back(x);
            }
        return peaks;
    };
    std::vector<double> mm;
    auto verticalMoments = [&](int c, double X, const std::vector<double>& at, std::vector<double>& out) {
        const Axles& ax = axles[static_cast<size_t>(c)];
        for (size_t a = 0; a < ax.offset.size(); ++a) {
            girder.Moments(X + ax.offset[a], at, mm);
            for (size_t i = 0; i < at.size(); ++i) out[i] += ax.load[a] * mm[i];
        }
    };
    std::vector<double> sections = nodeSections;
    for (double x : peaksBetween(verticalMoments)) sections.push_back(x);
    const size_t sectionCount = sections.size();
    // The peaks between the node sections are sections for the moment only:
    // the shear between two sections lies between theirs.
    auto momentOnly = [&](size_t q) {
        if (q < sectionCount || q >= 3 * sectionCount) return false;
        return q % sectionCount >= nodeSections.size();
    };

    const Quantities quantities{girder, sections, {}, {}, {}, {}};
    const size_t Q = quantities.Count();
    std::vector<std::vector<float>> value(static_cast<size_t>(n));  // [point * Q + quantity]
    for (int c = 0; c < n; ++c) {
        const std::vector<double>& g = grid[static_cast<size_t>(c)];
        std::vector<float>& v = value[static_cast<size_t>(c)];
        v.assign(g.size() * Q, 0.0f);
        std::vector<double> sum(Q);
        for (size_t j = 0; j < g.size(); ++j) {
            std::fill(sum.begin(), sum.end(), 0.0);
            const Axles& ax = axles[static_cast<size_t>(c)];
            for (size_t a = 0; a < ax.offset.size(); ++a) quantities.Add(g[j] + ax.offset[a], ax.load[a], sum.data());
            for (size_t q = 0; q < Q; ++q) v[j * Q + q] = static_cast<float>(sum[q]);
        }
    }

    // What the position gives for every quantity and sense: the cranes'
    // shares summed.
    auto evaluate = [&](const double* X, std::vector<double>& out) {
        out.assign(2 * Q, 0.0);
        std::vector<double> one(Q);
        for (int c = 0; c < n; ++c) {
            std::fill(one.begin(), one.end(), 0.0);
            const Axles& ax = axles[static_cast<size_t>(c)];
            for (size_t a = 0; a < ax.offset.size(); ++a) quantities.Add(X[c] + ax.offset[a], ax.load[a], one.data());
            for (size_t q = 0; q < Q; ++q) {
                out[q] += std::max(0.0, one[q]);
                out[Q + q] += std::max(0.0, -one[q]);
            }
        }
    };

    // The best of the list so far, per quantity and sense.
    const size_t count = d.m_cranePositions.size() / static_cast<size_t>(n);
    // A wheel right on a section gives the kernel the shear on both sides
    // of it (the element ends there): a position counts a hair to either
    // side.
    std::vector<double> best(2 * Q, 0.0), here;
    auto account = [&](const double* X) {
        std::vector<double> moved(X, X + n);
        for (double side : {-1e-7, 1e-7}) {
            for (int c = 0; c < n; ++c) moved[static_cast<size_t>(c)] = X[c] + side;
            evaluate(moved.data(), here);
            for (size_t k = 0; k < 2 * Q; ++k) best[k] = std::max(best[k], here[k]);
        }
    };
    std::unordered_set<std::string> keys;
    // Appends a position that puts a wheel on the girder (one with none
    // loads nothing) and is not in the list yet.
    auto append = [&](const std::vector<double>& X) {
        bool onGirder = false;
        for (int c = 0; c < n; ++c)
            for (double off : axles[static_cast<size_t>(c)].offset)
                onGirder = onGirder || d.IsOnGirder(X[static_cast<size_t>(c)] + off);
        if (!onGirder || !keys.insert(FineKey(X.data(), n)).second) return false;
        d.m_cranePositions.insert(d.m_cranePositions.end(), X.begin(), X.end());
        return true;
    };
    for (size_t p = 0; p < count; ++p) {
        const double* X = &d.m_cranePositions[p * static_cast<size_t>(n)];
        keys.insert(FineKey(X, n));
        account(X);
    }

    // Per quantity and sense the cranes' best places.
    struct Candidate {
        size_t k;
        double value;
        std::vector<double> X;
    };
    std::vector<Candidate> candidates;
    std::vector<double> scale(3, 0.0);  // largest value of moments, shears and reactions
    auto kind = [&](size_t q) { return q < sectionCount ? 0 : q < 3 * sectionCount ? 1 : 2; };
    for (size_t k = 0; k < 2 * Q; ++k) {
        const size_t q = k % Q;
        if (momentOnly(q)) continue;
        const double sense = k < Q ? 1.0 : -1.0;
        Candidate cand{k, 0.0, {}};
        cand.value = bestPlaces(
            [&](int c, size_t j) { return share(sense * value[static_cast<size_t>(c)][j * Q + q]); }, &cand.X);
        if (!std::isfinite(cand.value)) continue;
        scale[static_cast<size_t>(kind(q))] = std::max(scale[static_cast<size_t>(kind(q))], cand.value);
        candidates.push_back(std::move(cand));
    }
    // The extreme of a moment or a reaction under point loads stands with a
    // wheel right over its section: a crane whose wheel the grid put within
    // a step of it is moved there, where the cranes keep their room and the
    // quantity does not lose.
    auto sharpen = [&](Candidate& cand) {
        const size_t q = cand.k % Q;
        double at = 0.0;
        if (q < sectionCount) at = sections[q];
        else if (q >= 3 * sectionCount) at = girder.Supports()[q - 3 * sectionCount];
        else return;
        std::vector<double> X = cand.X, out;
        evaluate(X.data(), out);
        double reached = out[cand.k];
        for (int c = 0; c < n; ++c) {
            const double was = X[static_cast<size_t>(c)];
            double bestX = was;
            for (double off : axles[static_cast<size_t>(c)].offset) {
                const double to = at - off;
                if (!(std::fabs(to - was) <= step) || to < lowest[static_cast<size_t>(c)] - 1e-9 ||
                    to > highest[static_cast<size_t>(c)] + 1e-9)
                    continue;
                if (c > 0 && to - X[static_cast<size_t>(c - 1)] < needed(c) - 1e-9) continue;
                if (c + 1 < n && X[static_cast<size_t>(c + 1)] - to < needed(c + 1) - 1e-9) continue;
                X[static_cast<size_t>(c)] = to;
                evaluate(X.data(), out);
                if (out[cand.k] >= reached - 1e-9 * std::fabs(reached)) {
                    reached = out[cand.k];
                    bestX = to;
                }
                X[static_cast<size_t>(c)] = bestX;
            }
        }
        cand.X = X;
    };
    // What a position must gain to be added: 0.2 % of the extreme, and at
    // least a ten-thousandth of the largest value of its kind (a section
    // near a zero of the envelope needs no position of its own).
    auto wanted = [&](const Candidate& cand) {
        return 0.002 * cand.value + 1e-4 * scale[static_cast<size_t>(kind(cand.k % Q))];
    };
    auto gain = [&](const Candidate& cand) { return cand.value - best[cand.k]; };
    std::sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
        const double ga = gain(a) / std::max(a.value, 1e-12), gb = gain(b) / std::max(b.value, 1e-12);
        return ga > gb;
    });
    for (Candidate& cand : candidates) {
        if (static_cast<int>(d.m_cranePositions.size() / static_cast<size_t>(n)) >= limit) break;
        if (gain(cand) <= wanted(cand)) continue;
        sharpen(cand);
        if (append(cand.X)) account(cand.X.data());
    }

    // The accidental check's buffer forces (load group 9, EN 1991-3 2.11.1)
    // act along the girder at the wheels' level, toward the end stop of the
    // half of the travel range the crane stands in. Each is a couple at its
    // wheel (the moment jumps there) and an axial force between the wheel
    // and the girder's longitudinal restraints, beside the group's
    // vertical loads: the governing stress M / W +- N / A stands elsewhere
    // than the moment of the vertical loads alone (the crane example: a
    // 2 cm step found 2.7 % more). Its places are sought the same way, for
    // both fibres.
    if (!d.m_craneSettings.m_checkEnabled[1]) return;
    struct Buffer {
        std::vector<double> vertical, along;
    };
    std::vector<Buffer> buffers(static_cast<size_t>(n));
    bool anyBuffer = false;
    for (int c = 0; c < n; ++c) {
        const CCrane& crane = d.m_cranes[static_cast<size_t>(c)];
        for (int a = 0; a < crane.m_numOfAxis; ++a) {
            buffers[static_cast<size_t>(c)].vertical.push_back(crane.GetWheelLoad(a, CCrane::kBufferGroup, 2));
            buffers[static_cast<size_t>(c)].along.push_back(std::fabs(crane.GetWheelLoad(a, CCrane::kBufferGroup, 0)));
            anyBuffer = anyBuffer || buffers[static_cast<size_t>(c)].along.back() > 1e-6;
        }
    }
    const double area = d.SmallestSecondMoment(0, d.m_sections.size(), [](const SektGqs& g) { return g.A; });
    const double iy = d.SmallestSecondMoment(0, d.m_sections.size(), [](const SektGqs& g) { return g.Ayy; });
    const double half = HalfGirderDepth(d);
    if (!anyBuffer || !(area > 0.0) || !(iy > 0.0) || !(half > 0.0)) return;
    // W / A (m): the axial force's weight beside the moment's.
    const double ratio = 0.01 * iy / (area * half);
    // The wheels' level above the girder's axis (m): a force F_x there is
    // the couple -h F_x at the axis (counter-clockwise, x to the right and
    // z up), whose moment at s is that couple times the slope of the
    // moment's influence line at the wheel.
    const double h = -0.01 * WheelLoadLevel(d);
    const double middle = 0.5 * (left + right);
    // The axial force at s of a unit force along +x at x: carried to the
    // restraints beside it in proportion to its distances from them (equal
    // axial stiffness), to the nearest one beyond the outer ones.
    std::vector<double> held;
    for (int k = 0; k <= fields && k < static_cast<int>(d.m_supports.size()); ++k)
        if (std::fabs(d.m_supports[static_cast<size_t>(k)].m_cx.GetValue()) > 0.0001) held.push_back(d.GetFieldStart(k));
    auto axial = [&](double s, double x) {
        if (held.empty()) return 0.0;
        if (x <= held.front()) return s > x && s < held.front() ? -1.0 : 0.0;
        if (x >= held.back()) return s > held.back() && s < x ? 1.0 : 0.0;
        const size_t i = static_cast<size_t>(std::upper_bound(held.begin(), held.end(), x) - held.begin());
        const double r1 = held[i - 1], r2 = held[i];
        if (s > r1 && s < x) return (r2 - x) / (r2 - r1);
        if (s > x && s < r2) return -(x - r1) / (r2 - r1);
        return 0.0;
    };
    constexpr double kSlope = 1e-4;
    std::vector<double> mp, mn;
    // fibre +1: M + N W / A, -1: M - N W / A (sagging M, tensile N).
    auto bufferStress = [&](double fibre) {
        return [&, fibre](int c, double X, const std::vector<double>& at, std::vector<double>& out) {
            const Axles& ax = axles[static_cast<size_t>(c)];
            const Buffer& b = buffers[static_cast<size_t>(c)];
            const double toward = X < middle ? -1.0 : 1.0;
            for (size_t a = 0; a < ax.offset.size() && a < b.vertical.size(); ++a) {
                const double x = X + ax.offset[a];
                if (!d.IsOnGirder(x)) continue;
                girder.Moments(x, at, mm);
                girder.Moments(x + kSlope, at, mp);
                girder.Moments(x - kSlope, at, mn);
                const double force = toward * b.along[a];
                for (size_t i = 0; i < at.size(); ++i)
                    out[i] += b.vertical[a] * mm[i] - h * force * (mp[i] - mn[i]) / (2.0 * kSlope) +
                              fibre * ratio * force * axial(at[i], x);
            }
        };
    };
    const auto upper = bufferStress(1.0), lower = bufferStress(-1.0);
    std::vector<double> places = nodeSections;
    for (const auto* f : {&upper, &lower})
        for (double x : peaksBetween(*f)) {
            bool known = false;
            for (double p : places) known = known || std::fabs(p - x) < 1e-4;
            if (!known) places.push_back(x);
        }
    const size_t S = places.size();
    // Per fibre, place and sense [(fibre * 2 + sense) * S + place]: the
    // list's best, each position with its cranes' shares.
    std::vector<double> reached(4 * S, 0.0), one;
    auto reach = [&](const double* X) {
        for (int f = 0; f < 2; ++f) {
            std::vector<double> sum(2 * S, 0.0);
            for (int c = 0; c < n; ++c) {
                one.assign(S, 0.0);
                (f == 0 ? upper : lower)(c, X[c], places, one);
                for (size_t i = 0; i < S; ++i) {
                    sum[i] += std::max(0.0, one[i]);
                    sum[S + i] += std::max(0.0, -one[i]);
                }
            }
            for (size_t k = 0; k < 2 * S; ++k)
                reached[static_cast<size_t>(f) * 2 * S + k] = std::max(reached[static_cast<size_t>(f) * 2 * S + k], sum[k]);
        }
    };
    for (size_t p = 0; p + static_cast<size_t>(n) <= d.m_cranePositions.size(); p += static_cast<size_t>(n))
        reach(&d.m_cranePositions[p]);
    std::vector<Candidate> found;
    double largest = 0.0;
    for (int f = 0; f < 2; ++f) {
        const std::vector<std::vector<double>> bv = tabulate(f == 0 ? upper : lower, places);
        for (size_t k = 0; k < 2 * S; ++k) {
            const size_t i = k % S;
            const double sense = k < S ? 1.0 : -1.0;
            Candidate cand{static_cast<size_t>(f) * 2 * S + k, 0.0, {}};
            cand.value = bestPlaces(
                [&](int c, size_t j) { return share(sense * bv[static_cast<size_t>(c)][j * S + i]); }, &cand.X);
            if (!std::isfinite(cand.value)) continue;
            largest = std::max(largest, cand.value);
            found.push_back(std::move(cand));
        }
    }
    auto ahead = [&](const Candidate& c) { return (c.value - reached[c.k]) / std::max(c.value, 1e-12); };
    std::sort(found.begin(), found.end(), [&](const Candidate& a, const Candidate& b) { return ahead(a) > ahead(b); });
    for (const Candidate& cand : found) {
        if (static_cast<int>(d.m_cranePositions.size() / static_cast<size_t>(n)) >= limit) break;
        if (cand.value - reached[cand.k] <= 0.002 * cand.value + 1e-4 * largest) continue;
        if (append(cand.X)) reach(cand.X.data());
    }
}
