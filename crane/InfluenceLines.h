// Influence lines of the girder under a vertical unit load, and the crane
// positions where the cranes' wheel loads give their extremes on them.
//
// The crane positions of the step (the candidate points and the train's
// characteristic points) leave gaps: the extreme of a moment, a shear or a
// reaction under moving wheel loads lies where the sum of the influence
// ordinates under the wheels is stationary, which on a continuous girder is
// seldom one of the step's points. The girder is taken as a continuous beam
// on rigid supports (every field end with a vertical restraint, cantilevers
// beyond the outer ones) and its influence lines follow from the
// three-moment equation (Clapeyron). The positions found this way are
// calculated by the kernel like every other position; the model only
// decides where the cranes stand.
#pragma once

#include <vector>

class CModuleData;

class CGirderInfluence {
public:
    // supports: x (m) of the vertically supported points, ascending; length:
    // the girder's length (m); hinges: x (m) of the hinges that release the
    // vertical bending moment (a Gerber girder's suspended span), solved by
    // the stiffness method. The girder is usable with two supports or more.
    CGirderInfluence(std::vector<double> supports, double length, std::vector<double> hinges = {});
    bool Usable() const { return m_x.size() >= 2; }
    // The values of a unit load (downward) at xi: the bending moment
    // (sagging positive) and the shear just left and just right of every
    // section, and every support's reaction (upward positive). A load
    // beyond the girder's ends gives 0 throughout.
    void Evaluate(double xi, const std::vector<double>& sections, std::vector<double>& moment,
                  std::vector<double>& shearLeft, std::vector<double>& shearRight,
                  std::vector<double>& reactions) const;
    // The bending moments alone of a unit load at xi at the sections.
    void Moments(double xi, const std::vector<double>& sections, std::vector<double>& moment) const;
    const std::vector<double>& Supports() const { return m_x; }

private:
    // Whether a load at xi stands on the girder; moves it onto the girder
    // and off a support.
    bool Place(double& xi) const;
    // The support moments of a unit load at xi (index = support).
    void SupportMoments(double xi, std::vector<double>& m) const;
    double Moment(double s, double xi, const std::vector<double>& m) const;
    // The shear at s: on the side toward -x (left) or +x (right).
    double Shear(double s, bool right, double xi, const std::vector<double>& m) const;

    // With hinges: the girder solved for a unit load at xi, the load's place
    // a node of its own (every element unloaded, its moment linear); false
    // when the hinges make it a mechanism.
    bool SolveWithHinges(double xi, std::vector<double>& points, std::vector<double>& w,
                         std::vector<double>& thetaLeft, std::vector<double>& thetaRight) const;
    void EvaluateWithHinges(double xi, const std::vector<double>& sections, std::vector<double>& moment,
                            std::vector<double>* shearLeft, std::vector<double>* shearRight,
                            std::vector<double>* reactions) const;

    std::vector<double> m_x;
    std::vector<double> m_hinges;
    double m_length = 0.0;
};

// Appends to the module's crane-position list the positions where the
// cranes' vertical wheel loads make a moment, a shear or a support reaction
// of the girder more extreme than every position of the list does (by more
// than 0.2 % of the extreme), the most gaining first, until the list holds
// `limit` positions. Between two neighbouring sections the moment envelope
// may have a peak of its own (under a wheel, as a span's absolute maximum
// moment under two wheels lies beside midspan): such a peak is sought and
// its place taken as a section of its own, for the moment. Each crane stands within the travel range; cranes keep
// their distances; wheels beyond the girder's ends load nothing.
void AddInfluenceExtremePositions(CModuleData& d, const std::vector<double>& sections, int limit);
