// The generation run: from the load cases, the actions and the switched-on
// checks to the combinations with their factors and rule texts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <unordered_map>

#include "internal.h"
#include "platform/winsys/winsys.h"

namespace combor_impl {

namespace {

// Limits that keep a run bounded: candidates looked at per check, and
// combinations handed out (the calculation kernel takes at most 10 000).
constexpr double kMaxCandidates = 2.0e6;
constexpr size_t kMaxCombinations = 10000;
constexpr size_t kMaxAdditiveLoadCases = 12;
constexpr size_t kMaxFavourablePermanent = 12;

enum class Check { None, Fundamental, Accidental, Characteristic, Frequent, QuasiPermanent, AllActions, PerAction };

// Maps a position in s.checks to the kind of combination it produces, depending on the norm.
// Positions 0 to 2 mean the same for every norm. DIN 18800 uses 3 and 4 for AK and AK per action.
// The other norms use 3 and 4 for frequent and quasi-permanent, and put AK at 12/13 or 13/14; for
// example, kEc with index 12 gives AllActions. Unmapped positions give None, which Generate skips.
Check CheckOf(NormId norm, int index) {
    switch (index) {
        case 0: return Check::Fundamental;
        case 1: return Check::Accidental;
        case 2: return Check::Characteristic;
        default: break;
    }
    if (norm == kDin18800) {
        if (index == 3) return Check::AllActions;
        if (index == 4) return Check::PerAction;
        return Check::None;
    }
    if (index == 3) return Check::Frequent;
    if (index == 4) return Check::QuasiPermanent;
    // The crane runway's fatigue and serviceability switch: the
    // characteristic combination of the fatigue load cases (gamma_Ff = 1.0,
    // psi0 of crane actions 1.0, EN 1993-6 9).
    if (index == 5 && (norm == kDin1055 || norm == kEcNad || norm == kEcNaf)) return Check::Characteristic;
    // EC and SIA 260 place the two AK switches one position lower than the other norms do.
    const int ak = (norm == kEc || norm == kSia260) ? 12 : 13;
    if (index == ak) return Check::AllActions;
    if (index == ak + 1) return Check::PerAction;
    return Check::None;
}

// One action prepared for enumeration. Each entry of variants is a list of 1-based load-case or
// span-share numbers that get the same factor when that variant is chosen.
struct Act {
    int number = 0;
    // The type of the action's load group, used in Generate to sort the action into one of Input's
    // lists.
    int type = 0;
    const Category* category = nullptr;
    // For a variable action this allows the absent state in ForEachState; for a permanent action
    // it allows gamma_inf in ForEachPermanent.
    bool favourable = true;
    int altGroup = 0;                        // 1 and above: excludes the other actions of its group
    double psi2 = -1.0;                      // its own psi2 (0 and above), else its category's
    std::vector<std::vector<int>> variants;  // load-case sets that can act
};

// Actions split by the type of their group. The pointers in all point into these vectors, so the
// vectors must not grow once all is filled.
struct Input {
    std::vector<Act> permanent, prestress, variable, accidental;
    // Only the per-action check walks this list.
    std::vector<const Act*> all;  // in action-number order
};

// --- reduction: duplicates and combinations lying between two others ---------

uint64_t Mix(uint64_t x) {
    // Scrambles a 64-bit value so that sums of Terms for different combinations rarely coincide.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The hash share of coordinate j holding quantized value q. A zero coordinate adds nothing, so a
// combination's hash is the plain (wrapping) sum of the terms of its non-zero entries. One
// coordinate can then be swapped by subtracting one term and adding another, as Dominated does.
uint64_t Term(size_t j, int64_t q) {
    if (q == 0) return 0;
    return Mix(Mix(static_cast<uint64_t>(j) + 1) ^ static_cast<uint64_t>(q));
}

// Factors are compared at a resolution of 1e-6: 1.35 becomes 1350000, and 4e-7 becomes 0, which
// then counts as no load.
int64_t Quantize(double f) { return std::llround(f * 1.0e6); }

// Thins out candidate factor vectors of equal length. It keeps the first of equal candidates. It
// then drops each candidate whose factor in one load case lies between zero and a larger factor of
// the same sign, where both of those combinations are kept and agree with it everywhere else.
class Reducer {
public:
    // Quantizes each candidate once and sums its Terms into h_. alive_ starts all false; only Run
    // fills it and index_.
    explicit Reducer(const std::vector<std::vector<double>>& cands) {
        q_.reserve(cands.size());
        for (const auto& c : cands) {
            std::vector<int64_t> q(c.size());
            uint64_t h = 0;
            for (size_t j = 0; j < c.size(); ++j) {
                q[j] = Quantize(c[j]);
                h += Term(j, q[j]);
            }
            q_.push_back(std::move(q));
            h_.push_back(h);
        }
        alive_.assign(cands.size(), false);
    }

    // Indices kept, in their order.
    std::vector<size_t> Run() {
        // Only earlier candidates are alive yet, so of several equal candidates the first one
        // stays. Find with SIZE_MAX compares every coordinate.
        for (size_t i = 0; i < q_.size(); ++i) {
            if (Find(h_[i], i, SIZE_MAX, 0) != SIZE_MAX) continue;  // duplicate
            alive_[i] = true;
            index_.emplace(h_[i], i);
        }
        // Relies on every candidate having the length of the first one; Generate builds them all
        // with n entries.
        const size_t n = q_.empty() ? 0 : q_[0].size();
        // For each coordinate, the distinct non-zero values the surviving candidates take there;
        // these are the possible upper ends for Dominated.
        std::vector<std::set<int64_t>> values(n);
        for (size_t i = 0; i < q_.size(); ++i)
            if (alive_[i])
                for (size_t j = 0; j < n; ++j)
                    if (q_[i][j] != 0) values[j].insert(q_[i][j]);
        // Works in index order, and a dropped candidate leaves index_ at once, so it can no longer
        // serve as an end for a later one. Example: three candidates equal except for load case 1,
        // at 0, 1.0 and 1.35. The 1.0 one is dropped, because 0 and 1.35 both survive.
        for (size_t i = 0; i < q_.size(); ++i) {
            if (!alive_[i]) continue;
            if (Dominated(i, values)) {
                alive_[i] = false;
                // Removes only i's own entry; other candidates sharing the same hash stay
                // findable.
                auto range = index_.equal_range(h_[i]);
                for (auto it = range.first; it != range.second; ++it)
                    if (it->second == i) {
                        index_.erase(it);
                        break;
                    }
            }
        }
        std::vector<size_t> kept;
        for (size_t i = 0; i < q_.size(); ++i)
            if (alive_[i]) kept.push_back(i);
        return kept;
    }

private:
    // An alive combination equal to i with coordinate j replaced by v
    // (j == SIZE_MAX: i itself); SIZE_MAX when there is none.
    size_t Find(uint64_t h, size_t i, size_t j, int64_t v) const {
        // A hash only narrows the search, so each candidate in the bucket is compared in full. The
        // caller i and dropped candidates never match.
        auto range = index_.equal_range(h);
        for (auto it = range.first; it != range.second; ++it) {
            const size_t k = it->second;
            if (k == i || !alive_[k]) continue;
            const auto& a = q_[k];
            const auto& b = q_[i];
            bool same = true;
            // Coordinate j is compared against v and every other coordinate against i's own value.
            for (size_t m = 0; m < a.size() && same; ++m) same = a[m] == (m == j ? v : b[m]);
            if (same) return k;
        }
        return SIZE_MAX;
    }

    // i falls when, for some non-zero coordinate j, an alive candidate matches it with 0 at j. A
    // second one must also match it with a value at j of the same sign and strictly larger
    // magnitude, so i's factor lies between the two.
    bool Dominated(size_t i, const std::vector<std::set<int64_t>>& values) const {
        const auto& b = q_[i];
        for (size_t j = 0; j < b.size(); ++j) {
            const int64_t f = b[j];
            if (f == 0) continue;
            // The hash of i with coordinate j set to zero; unsigned wrap-around makes the
            // subtraction exact.
            const uint64_t h0 = h_[i] - Term(j, f);
            if (Find(h0, i, j, 0) == SIZE_MAX) continue;
            for (int64_t v : values[j]) {
                // With f = -1.0, v = -1.35 qualifies, while 1.35 and -0.9 are skipped.
                if ((v > 0) != (f > 0) || std::llabs(v) <= std::llabs(f)) continue;
                if (Find(h0 + Term(j, v), i, j, v) != SIZE_MAX) return true;
            }
        }
        return false;
    }

    std::vector<std::vector<int64_t>> q_;
    std::vector<uint64_t> h_;
    std::vector<bool> alive_;
    // Maps a hash to the candidate indices still alive, kept in step with alive_ by Run.
    std::unordered_multimap<uint64_t, size_t> index_;
};

// --- enumeration ----------------------------------------------------------------

struct Builder {
    // Holds references to the session and the input, so a Builder must not outlive them. The rule
    // methods append factor vectors of length n to out, where slot j is load case j+1.
    const Session& s;
    const Input& in;
    size_t n;  // load cases
    std::vector<std::vector<double>> out;
    // The alternative group of the accidental action that acts (0: none):
    // the variable actions of its group stay absent with it.
    int eventGroup = 0;

    void Add(std::vector<double>& f, const std::vector<int>& lcs, double factor) const {
        // Adds rather than sets, so a load case reached twice collects the sum. Every lc must lie
        // between 1 and f.size(); Generate's n covers span shares too.
        for (int lc : lcs) f[static_cast<size_t>(lc - 1)] += factor;
    }

    // k selects psi0, psi1 or psi2 from EffectivePsi for the action's category. The action's own
    // psi2 replaces the category value only for k == 2, when it is set (0 and above) and
    // noGammaPsi is off.
    double Psi(const Act& a, int k) const {
        double psi[3];
        EffectivePsi(s, *a.category, psi);
        if (k == 2 && a.psi2 >= 0.0 && !s.noGammaPsi) return a.psi2;
        return psi[k];
    }

    // Calls fn(state) for every combination of variable-action states
    // (-1 = absent, else the variant index).
    void ForEachState(const std::function<void(const std::vector<int>&)>& fn) const {
        // Enumerates depth first over the variable actions in their order, so each call sees one
        // full state. Example: A favourable with 2 variants and B not favourable with 1 variant
        // give (-1,0), (0,0) and (1,0).
        std::vector<int> state(in.variable.size(), -1);
        std::function<void(size_t)> rec = [&](size_t i) {
            if (i == in.variable.size()) {
                fn(state);
                return;
            }
            const Act& a = in.variable[i];
            // An action whose alternative group already acts through another
            // action stays absent (EN 1990 6.4.3.2).
            bool excluded = a.altGroup > 0 && a.altGroup == eventGroup;
            // Only earlier actions have a chosen state, so once an action of a group is present,
            // every later action of that group stays absent.
            for (size_t j = 0; j < i && a.altGroup > 0 && !excluded; ++j)
                excluded = state[j] >= 0 && in.variable[j].altGroup == a.altGroup;
            if (a.favourable || excluded) {
                state[i] = -1;
                rec(i + 1);
            }
            // An excluded action gets only the absent state, even when it is not favourable.
            if (excluded) return;
            for (size_t v = 0; v < a.variants.size(); ++v) {
                state[i] = static_cast<int>(v);
                rec(i + 1);
            }
        };
        rec(0);
    }

    // Calls fn(factors) for each choice of the permanent factors: gamma_sup,
    // or gamma_inf for those that may act favourably.
    void ForEachPermanent(double sup, double inf, bool split,
                          const std::function<void(std::vector<double>&)>& fn) const {
        // Only favourable permanent actions can switch to inf, and only when split is set and the
        // two factors differ; otherwise a single base is built.
        std::vector<size_t> fav;
        for (size_t i = 0; i < in.permanent.size(); ++i)
            if (split && in.permanent[i].favourable && inf != sup) fav.push_back(i);
        // Bit b of mask m gives fav[b] the factor inf. Two favourable actions give four bases:
        // both sup, first inf, second inf, both inf. Generate caps fav at 12, so at most 4096
        // bases are built.
        const size_t masks = size_t{1} << fav.size();
        for (size_t m = 0; m < masks; ++m) {
            std::vector<double> f(n, 0.0);
            for (size_t i = 0; i < in.permanent.size(); ++i) {
                double g = sup;
                for (size_t b = 0; b < fav.size(); ++b)
                    if (fav[b] == i && (m >> b & 1)) g = inf;
                for (const auto& v : in.permanent[i].variants) Add(f, v, g);
            }
            // Prestress enters every base at factor 1.0, whatever the check.
            for (const auto& p : in.prestress)
                for (const auto& v : p.variants) Add(f, v, 1.0);
            // Each mask gets a fresh vector, so fn may add to it, as the accidental checks do with
            // the event's load cases.
            fn(f);
        }
    }

    // An upper bound on the candidates a check will build, taken before enumerating. It multiplies
    // the state counts of each variable action, then the possible leading choices (actions + 1),
    // then 2 per favourable permanent action when split, then the accidental runs. Three
    // non-favourable single-variant actions with a leading rule give 1 * 4 = 4 against 3 actual.
    double Estimate(bool permSplit, bool leading, size_t accidentalChoices) const {
        double c = 1.0;
        for (const auto& a : in.variable) c *= static_cast<double>(a.variants.size() + (a.favourable ? 1 : 0));
        if (leading) c *= static_cast<double>(in.variable.size() + 1);
        if (permSplit)
            for (const auto& p : in.permanent)
                if (p.favourable) c *= 2.0;
        c *= static_cast<double>(std::max<size_t>(1, accidentalChoices));
        return c;
    }

    // Leading-and-accompanying rule: the leading action with lead(a), the
    // other present ones with rest(a); once without leading when none acts.
    void LeadingRule(const std::vector<double>& base, const std::function<double(const Act&)>& lead,
                     const std::function<double(const Act&)>& rest) {
        ForEachState([&](const std::vector<int>& st) {
            std::vector<size_t> present;
            for (size_t i = 0; i < st.size(); ++i)
                if (st[i] >= 0) present.push_back(i);
            // With no variable action present, the base goes out once, with no leading action.
            if (present.empty()) {
                out.push_back(base);
                return;
            }
            // One combination per present action taking the lead: two present actions give two
            // combinations from the same state.
            for (size_t l : present) {
                std::vector<double> f = base;
                for (size_t i : present) {
                    const Act& a = in.variable[i];
                    Add(f, a.variants[static_cast<size_t>(st[i])], i == l ? lead(a) : rest(a));
                }
                out.push_back(std::move(f));
            }
        });
    }

    // Every present variable action with the same rule.
    void AllRule(const std::vector<double>& base, const std::function<double(const Act&, size_t present)>& fac) {
        // The number of present actions is passed to fac so that a rule can treat a single acting
        // action differently. A state with nothing present still yields the bare base.
        ForEachState([&](const std::vector<int>& st) {
            size_t count = 0;
            for (int v : st) count += v >= 0 ? 1 : 0;
            std::vector<double> f = base;
            for (size_t i = 0; i < st.size(); ++i)
                if (st[i] >= 0) Add(f, in.variable[i].variants[static_cast<size_t>(st[i])], fac(in.variable[i], count));
            out.push_back(std::move(f));
        });
    }
};

std::string CheckType(Check c, int action) {
    // Labels each combination by its check; the per-action check appends the action number, so
    // action 7 gives "AK7".
    switch (c) {
        case Check::Fundamental: return "Ed";
        case Check::Accidental: return "Ed,A";
        case Check::Characteristic: return "Ed,rare";
        case Check::Frequent: return "Ed,frequ";
        case Check::QuasiPermanent: return "Ed,perm";
        case Check::AllActions: return "AK";
        case Check::PerAction: return "AK" + std::to_string(action);
        default: return {};
    }
}

}  // namespace

// Prints four decimals, then trims trailing zeros down to two. 1.35 gives "1.3500" and then
// "1.35", 0.675 gives "0.675", and -0.00001 ends as "-0.00", which is replaced by "0.00".
std::string FormatFactor(double f) {
    std::string t = winsys::FormatC("%.4f", f);
    const size_t dot = t.find('.');
    if (dot != std::string::npos)
        while (t.size() > dot + 3 && t.back() == '0') t.pop_back();
    if (t == "-0.00") t = "0.00";
    return t;
}

// Writes terms "factor*(load case)", joining positive terms after the first with '+'; negative
// factors carry their own minus. Factors that quantize to zero are left out. Example: {1.35, 0,
// -1.5} gives "1.35*(1)-1.50*(3)".
std::string RuleText(const std::vector<double>& factors) {
    std::string r;
    for (size_t j = 0; j < factors.size(); ++j) {
        const double f = factors[j];
        if (Quantize(f) == 0) continue;
        if (!r.empty() && f > 0) r += "+";
        r += FormatFactor(f) + "*(" + std::to_string(j + 1) + ")";
    }
    return r;
}

// Reads texts of RuleText's form back into factors indexed by load case minus one. The number
// before '*' is the factor, negated by a '-' outside brackets. Each number in brackets, separated
// by '+', is a load case that receives it, and a comma counts as a decimal point. Example:
// "1.35*(1)-1.50*(3)" gives {1.35, 0, -1.5}.
std::vector<double> ParseRule(const std::string& rule) {
    std::vector<double> out;
    std::string num;
    double sign = 1.0, factor = 0.0;
    bool inBracket = false;
    auto takeLc = [&]() {
        auto v = winsys::ParseInt(num);
        num.clear();
        // Load-case numbers that fail to parse or lie outside 1 to 100000 are dropped, which
        // bounds the resize below.
        if (!v || *v < 1 || *v > 100000) return;
        const size_t j = static_cast<size_t>(*v - 1);
        // Load cases that no term names stay at 0.
        if (out.size() <= j) out.resize(j + 1, 0.0);
        out[j] = factor;
    };
    for (char ch : rule) {
        if ((ch >= '0' && ch <= '9') || ch == '.' || ch == ',') {
            num += ch == ',' ? '.' : ch;
        } else if (ch == '*') {
            factor = sign * winsys::ParseDouble(num).value_or(0.0);
            num.clear();
        } else if (ch == '(') {
            inBracket = true;
            num.clear();
        } else if (ch == '+' && inBracket) {
            takeLc();
        } else if (ch == ')') {
            takeLc();
            inBracket = false;
            // The sign resets after each term, so the next factor is positive unless a '-'
            // precedes it.
            sign = 1.0;
        } else if (ch == '-' && !inBracket) {
            sign = -1.0;
        }
    }
    return out;
}

// Validates the session, builds the Input, then for each switched-on check enumerates, filters and
// reduces candidates and appends the survivors. Any error sets lastError and returns false with
// combinations left empty from the clearing below. Only success stores the result and sets
// factorCount.
bool Generate(Session& s) {
    s.combinations.clear();
    s.factorCount = 0;
    s.lastError.clear();
    if (s.norm.id == kNone) {
        s.lastError = "Es ist keine Norm eingestellt.";
        return false;
    }
    // Load cases per action; every load case must belong to a defined action.
    std::map<int, std::vector<int>> lcsOf;
    int maxLc = 0;
    for (const auto& [lc, einw] : s.loadCases) {
        // Load cases numbered below 1 are ignored.
        if (lc < 1) continue;
        if (!s.actions.count(einw)) {
            s.lastError = winsys::FormatC("Lastfall %d gehört zur Einwirkung %d, die nicht definiert ist.", lc, einw);
            return false;
        }
        lcsOf[einw].push_back(lc);
        maxLc = std::max(maxLc, lc);
    }
    // Span shares per load case, in the order of their spans.
    std::map<int, std::vector<std::pair<int, int>>> sharesOf;  // load case -> (span, share)
    // A span share is a load-case number standing for one span's part of another load case. It
    // must not itself be a load case, and its parent must be one.
    for (const auto& [share, of] : s.spanShares) {
        if (s.loadCases.count(share)) {
            s.lastError = winsys::FormatC("Lastfall %d ist zugleich Feldanteil des Lastfalls %d.", share, of.loadCase);
            return false;
        }
        if (!s.loadCases.count(of.loadCase)) {
            s.lastError = winsys::FormatC("Feldanteil %d gehört zum Lastfall %d, der nicht vergeben ist.", share,
                                          of.loadCase);
            return false;
        }
        sharesOf[of.loadCase].push_back({of.span, share});
    }
    // Sorting by (span, share) puts each load case's shares in span order.
    for (auto& [lc, list] : sharesOf) std::sort(list.begin(), list.end());
    // Every non-empty selection of the units.
    auto selections = [](const std::vector<int>& units) {
        // Mask m from 1 to 2^size - 1 picks the units whose bit is set: {5,6} gives {5}, {6},
        // {5,6}. tooManyUnits bounds the size before each call.
        std::vector<std::vector<int>> out;
        for (size_t m = 1; m < (size_t{1} << units.size()); ++m) {
            std::vector<int> v;
            for (size_t b = 0; b < units.size(); ++b)
                if (m >> b & 1) v.push_back(units[b]);
            out.push_back(std::move(v));
        }
        return out;
    };
    Input in;
    for (const auto& [number, def] : s.actions) {
        auto it = lcsOf.find(number);
        if (it == lcsOf.end()) continue;  // an action without load cases takes no part
        if (def.group < 0 || def.group >= static_cast<int>(s.norm.groups.size())) {
            s.lastError = winsys::FormatC("Einwirkung %d: unzulässige Lastgruppe %d.", number, def.group);
            return false;
        }
        const Group& g = s.norm.groups[static_cast<size_t>(def.group)];
        Act a;
        a.number = number;
        a.type = g.type;
        a.favourable = def.favourable;
        if (auto alt = s.altGroups.find(number); alt != s.altGroups.end()) a.altGroup = alt->second;
        if (auto own = s.actionPsi2.find(number); own != s.actionPsi2.end()) a.psi2 = own->second;
        if (def.category < 0 || def.category >= static_cast<int>(g.categories.size())) {
            s.lastError = winsys::FormatC("Einwirkung %d: unzulässige Lastkategorie %d.", number, def.category);
            return false;
        }
        a.category = &g.categories[static_cast<size_t>(def.category)];
        const std::vector<int>& lcs = it->second;
        // A variable action arranged span by span acts with its load cases'
        // span shares in place of the whole load cases that have them.
        const bool spanWise = s.spanWise.count(number) > 0;
        // Span shares replace a load case only when the action is span-wise and that load case has
        // shares; otherwise the load case is its own unit.
        auto unitsOf = [&](int lc) {
            std::vector<int> u;
            auto sh = sharesOf.find(lc);
            if (!spanWise || sh == sharesOf.end()) return std::vector<int>{lc};
            for (const auto& [span, share] : sh->second) {
                u.push_back(share);
                // Share numbers may exceed every load case, so maxLc grows to keep Add within the
                // factor vectors.
                maxLc = std::max(maxLc, share);
            }
            return u;
        };
        // A copy for the lambda: clang before 16 captures no structured binding.
        const int actionNumber = number;
        auto tooManyUnits = [&](size_t count) {
            if (count <= kMaxAdditiveLoadCases) return false;
            s.lastError = spanWise ? winsys::FormatC("Einwirkung %d hat feldweise angeordnet %d Lastfälle und Feldanteile, "
                                                     "die zusammen wirken können; höchstens %d sind möglich.",
                                                     actionNumber, static_cast<int>(count),
                                                     static_cast<int>(kMaxAdditiveLoadCases))
                                   : winsys::FormatC("Einwirkung %d hat %d additive Lastfälle; höchstens %d sind möglich.",
                                                     actionNumber, static_cast<int>(count),
                                                     static_cast<int>(kMaxAdditiveLoadCases));
            return true;
        };
        // Alternative: one load case (or a selection of its shares) acts at a time. Additive: any
        // non-empty selection of all units acts together. Every other type: all its load cases in
        // one variant. Example: an additive action with load cases 3 and 4 gives {3}, {4}, {3,4}.
        if (g.type == kVariableAlternative) {
            for (int lc : lcs) {
                const std::vector<int> units = unitsOf(lc);
                if (tooManyUnits(units.size())) return false;
                for (auto& v : selections(units)) a.variants.push_back(std::move(v));
            }
        } else if (g.type == kVariableAdditive) {
            std::vector<int> units;
            for (int lc : lcs)
                for (int u : unitsOf(lc)) units.push_back(u);
            if (tooManyUnits(units.size())) return false;
            a.variants = selections(units);
        } else {
            a.variants.push_back(lcs);
        }
        switch (g.type) {
            case kPermanent: in.permanent.push_back(std::move(a)); break;
            case kPrestress: in.prestress.push_back(std::move(a)); break;
            case kAccidental: in.accidental.push_back(std::move(a)); break;
            // Every group type not named above counts as variable.
            default: in.variable.push_back(std::move(a)); break;
        }
    }
    // Each favourable permanent action doubles the bases in the fundamental check, hence the cap.
    size_t favourablePermanent = 0;
    for (const auto& p : in.permanent) favourablePermanent += p.favourable ? 1 : 0;
    if (favourablePermanent > kMaxFavourablePermanent) {
        s.lastError = winsys::FormatC("Zu viele ständige Einwirkungen mit günstiger Wirkung (%d); höchstens %d.",
                                      static_cast<int>(favourablePermanent),
                                      static_cast<int>(kMaxFavourablePermanent));
        return false;
    }
    // Filled only after every push_back, so the pointers into the four vectors stay valid.
    for (const auto* v : {&in.permanent, &in.prestress, &in.variable, &in.accidental})
        for (const auto& a : *v) in.all.push_back(&a);
    std::sort(in.all.begin(), in.all.end(), [](const Act* x, const Act* y) { return x->number < y->number; });

    // The length of every factor vector; slot j holds the factor of load case j+1.
    const size_t n = static_cast<size_t>(maxLc);
    const bool din18800 = s.norm.id == kDin18800;
    const bool sia = s.norm.id == kSia260;
    const bool ngp = s.noGammaPsi;
    double gFund[2];
    {
        double g[2];
        // The fundamental check uses g[1] as the factor of every permanent action and g[0] as the
        // favourable alternative.
        EffectiveGamma(s, 0, 0, g);
        gFund[0] = g[0];
        gFund[1] = g[1];
    }
    std::vector<Combination> result;
    // Checked before enumerating, so an oversized run stops without building candidates.
    auto tooMany = [&](double estimate) {
        if (estimate <= kMaxCandidates) return false;
        s.lastError = winsys::FormatC(
            "Mit %d veränderlichen Einwirkungen entstehen zu viele Kombinationen; bitte Einwirkungen "
            "zusammenfassen oder weniger Nachweise wählen.",
            static_cast<int>(in.variable.size()));
        return true;
    };

    for (int idx = 0; idx < 32; ++idx) {
        if (!s.checks[idx]) continue;
        const Check check = CheckOf(s.norm.id, idx);
        if (check == Check::None) continue;
        // A fresh Builder for each check, with eventGroup at 0 and out empty.
        Builder b{s, in, n, {}};
        // The combination factor DIN 18800 applies when several variable actions act, or 1.0 under
        // noGammaPsi.
        const double din18800Psi = ngp ? 1.0 : 0.9;
        switch (check) {
            case Check::Fundamental:
                if (tooMany(b.Estimate(true, !din18800, 1))) return false;
                b.ForEachPermanent(gFund[1], gFund[0], true, [&](std::vector<double>& base) {
                    if (din18800) {
                        // One variable action with gamma_F, or all with psi * gamma_F.
                        b.AllRule(base, [&](const Act& a, size_t count) {
                            const double g = EffectiveGammaQ(s, *a.category);
                            // With gamma 1.5: one action alone gets 1.5, and two present get 1.35
                            // each.
                            return count == 1 ? g : g * din18800Psi;
                        });
                    } else {
                        // The leading action takes gamma_Q, the others gamma_Q times psi0.
                        b.LeadingRule(
                            base, [&](const Act& a) { return EffectiveGammaQ(s, *a.category); },
                            [&](const Act& a) { return EffectiveGammaQ(s, *a.category) * b.Psi(a, 0); });
                    }
                });
                break;
            case Check::Accidental: {
                // One run for each accidental action, or a single run without an event when none
                // is defined; permanent actions stay at 1.0 without the favourable split.
                if (tooMany(b.Estimate(false, !din18800 && !sia, in.accidental.size()))) return false;
                std::vector<const Act*> events;
                for (const auto& a : in.accidental) events.push_back(&a);
                if (events.empty()) events.push_back(nullptr);
                for (const Act* ev : events) {
                    // Variable actions in the event's alternative group stay absent in this run.
                    b.eventGroup = ev ? ev->altGroup : 0;
                    b.ForEachPermanent(1.0, 1.0, false, [&](std::vector<double>& base) {
                        if (ev)
                            for (const auto& v : ev->variants) b.Add(base, v, 1.0);
                        // DIN 18800 puts every variable action at 1.0, SIA 260 every one at psi2,
                        // and the other norms use psi1 for the leading action and psi2 for the
                        // rest.
                        if (din18800)
                            b.AllRule(base, [](const Act&, size_t) { return 1.0; });
                        else if (sia)
                            b.AllRule(base, [&](const Act& a, size_t) { return b.Psi(a, 2); });
                        else
                            b.LeadingRule(
                                base, [&](const Act& a) { return b.Psi(a, 1); },
                                [&](const Act& a) { return b.Psi(a, 2); });
                    });
                }
                break;
            }
            case Check::Characteristic:
                if (tooMany(b.Estimate(false, !din18800, 1))) return false;
                b.ForEachPermanent(1.0, 1.0, false, [&](std::vector<double>& base) {
                    if (din18800)
                        b.AllRule(base, [&](const Act&, size_t count) { return count == 1 ? 1.0 : din18800Psi; });
                    else
                        b.LeadingRule(
                            base, [](const Act&) { return 1.0; }, [&](const Act& a) { return b.Psi(a, 0); });
                });
                break;
            case Check::Frequent:
                // The leading action takes psi1 and the others psi2.
                if (tooMany(b.Estimate(false, true, 1))) return false;
                b.ForEachPermanent(1.0, 1.0, false, [&](std::vector<double>& base) {
                    b.LeadingRule(
                        base, [&](const Act& a) { return b.Psi(a, 1); }, [&](const Act& a) { return b.Psi(a, 2); });
                });
                break;
            case Check::QuasiPermanent:
                // No leading action: every present one takes psi2.
                if (tooMany(b.Estimate(false, false, 1))) return false;
                b.ForEachPermanent(1.0, 1.0, false, [&](std::vector<double>& base) {
                    b.AllRule(base, [&](const Act& a, size_t) { return b.Psi(a, 2); });
                });
                break;
            case Check::AllActions: {
                if (tooMany(b.Estimate(false, false, in.accidental.size() + 1))) return false;
                // Unlike the accidental check, there is a run without any event even when
                // accidental actions exist, followed by one run per event; every factor is 1.0.
                std::vector<const Act*> events{nullptr};
                for (const auto& a : in.accidental) events.push_back(&a);
                for (const Act* ev : events) {
                    b.eventGroup = ev ? ev->altGroup : 0;
                    b.ForEachPermanent(1.0, 1.0, false, [&](std::vector<double>& base) {
                        if (ev)
                            for (const auto& v : ev->variants) b.Add(base, v, 1.0);
                        b.AllRule(base, [](const Act&, size_t) { return 1.0; });
                    });
                }
                break;
            }
            case Check::PerAction:
                // Each action alone, in action-number order, with each of its variants at 1.0.
                // Reduction runs within the action, and empty vectors are not filtered here.
                for (const Act* a : in.all) {
                    std::vector<std::vector<double>> one;
                    for (const auto& v : a->variants) {
                        std::vector<double> f(n, 0.0);
                        b.Add(f, v, 1.0);
                        one.push_back(std::move(f));
                    }
                    Reducer r(one);
                    for (size_t k : r.Run()) {
                        result.push_back({CheckType(check, a->number), RuleText(one[k]), one[k]});
                        if (result.size() > kMaxCombinations) break;
                    }
                }
                break;
            default: break;
        }
        // Zero-load vectors are dropped, then one reduction runs over the whole check; candidates
        // of different checks are never compared.
        if (check != Check::PerAction) {
            // Drop combinations without any load (nothing acts).
            std::vector<std::vector<double>> cands;
            for (auto& f : b.out)
                if (std::any_of(f.begin(), f.end(), [](double x) { return Quantize(x) != 0; }))
                    cands.push_back(std::move(f));
            Reducer r(cands);
            for (size_t k : r.Run()) result.push_back({CheckType(check, 0), RuleText(cands[k]), cands[k]});
        }
        // The limit is checked after each check, so a single check may overshoot before the run
        // fails.
        if (result.size() > kMaxCombinations) {
            s.lastError = winsys::FormatC("Es entstehen mehr als %d Kombinationen; bitte Einwirkungen zusammenfassen "
                                          "oder weniger Nachweise wählen.",
                                          static_cast<int>(kMaxCombinations));
            return false;
        }
    }
    s.combinations = std::move(result);
    // The number of factors in each combination, equal to the length of its factor vector.
    s.factorCount = maxLc;
    return true;
}

}  // namespace combor_impl
