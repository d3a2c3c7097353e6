// The slope-staking engine: catch points refined from the rod positions (see
// SlopeStaker in Cogo.h for the method).
#include "Cogo.h"

#include <cmath>

namespace {

// Samples closer than this along the direction are one place.
constexpr double kSamePlace = 0.001;
// A secant through two samples is trusted only when the ground's grade and
// the slope's differ by at least this share of the slope's ratio.
constexpr double kMinGradeShare = 0.1;

bool Usable(double v)
{
    return v != kCogoUnset && std::isfinite(v);
}

thread_local SlopeStaker t_Staker;

} // namespace

int SlopeStaker::Activate(int side, const Pnt& hinge, double direction, double cutRatio, double fillRatio)
{
    Done();
    if (!Usable(hinge.x) || !Usable(hinge.y) || !Usable(hinge.z) || !Usable(direction))
        return 0;
    cutRatio = std::fabs(cutRatio);
    fillRatio = std::fabs(fillRatio);
    if (!(cutRatio > 0.0) || !(fillRatio > 0.0) || !std::isfinite(cutRatio) || !std::isfinite(fillRatio))
        return 0;
    m_Side = side < 0 ? -1 : 1;
    m_Hx = hinge.x;
    m_Hy = hinge.y;
    m_Hz = hinge.z;
    const double a = direction * kDegToRad;
    m_Ux = std::sin(a);
    m_Uy = std::cos(a);
    m_Cut = cutRatio;
    m_Fill = fillRatio;
    m_Active = true;
    return 1;
}

void SlopeStaker::Done()
{
    m_Active = false;
    m_Count = 0;
}

double SlopeStaker::Along(double x, double y) const
{
    return (x - m_Hx) * m_Ux + (y - m_Hy) * m_Uy;
}

int SlopeStaker::AddPosition(const Pnt& p)
{
    if (!m_Active || !Usable(p.x) || !Usable(p.y) || !Usable(p.z))
        return 0;
    Sample s;
    s.t = Along(p.x, p.y);
    s.ground = p.z;
    s.cut = IsCut(p.z);
    // The rod standing still (along the line) refreshes its reading.
    if (m_Count > 0 && std::fabs(m_Samples[m_Count - 1].t - s.t) < kSamePlace) {
        m_Samples[m_Count - 1] = s;
        return 1;
    }
    if (m_Count == kMaxSamples) {
        for (int i = 1; i < kMaxSamples; ++i)
            m_Samples[i - 1] = m_Samples[i];
        --m_Count;
    }
    m_Samples[m_Count++] = s;
    return 1;
}

int SlopeStaker::CatchPoint(Pnt& out) const
{
    if (!m_Active || m_Count == 0)
        return 0;
    const Sample& last = m_Samples[m_Count - 1];
    const bool cut = last.cut;
    const double ratio = Ratio(cut);
    auto g = [&](const Sample& s) { return s.ground - SlopeAt(s.t, cut); };
    const double g2 = g(last);
    // Partner: a bracketing sample first, else the latest one on this slope.
    const Sample* bracket = nullptr;
    const Sample* previous = nullptr;
    for (int i = m_Count - 2; i >= 0; --i) {
        const Sample& s = m_Samples[i];
        if (s.cut != cut || std::fabs(s.t - last.t) < kSamePlace)
            continue;
        if (!previous)
            previous = &s;
        if ((g(s) < 0.0) != (g2 < 0.0)) {
            bracket = &s;
            break;
        }
    }
    double t = -1.0;
    if (g2 == 0.0) {
        t = last.t;
    } else if (bracket) {
        const double g1 = g(*bracket);
        t = last.t - g2 * (last.t - bracket->t) / (g2 - g1);
    } else if (previous) {
        const double g1 = g(*previous);
        const double grade = (g2 - g1) / (last.t - previous->t);   // ground grade less the slope's
        if (std::fabs(grade) >= kMinGradeShare * ratio) {
            const double secant = last.t - g2 / grade;
            if (secant >= 0.0 && std::isfinite(secant))
                t = secant;
        }
    }
    if (t < 0.0) {
        // Level ground at the rod's elevation.
        t = std::fabs(last.ground - m_Hz) / ratio;
    }
    if (!std::isfinite(t))
        return 0;
    const double z = SlopeAt(t, cut);
    if (!std::isfinite(z))
        return 0;
    out.x = m_Hx + t * m_Ux;
    out.y = m_Hy + t * m_Uy;
    out.z = z;
    return 1;
}

double SlopeStaker::CutFillToSlope(const Pnt& p) const
{
    if (!m_Active || !Usable(p.x) || !Usable(p.y) || !Usable(p.z))
        return kCogoUnset;
    const double v = SlopeAt(Along(p.x, p.y), IsCut(p.z)) - p.z;
    return std::isfinite(v) ? v : kCogoUnset;
}

int SlopeStaker::UsingCutSlope() const
{
    return m_Active && m_Count > 0 && m_Samples[m_Count - 1].cut ? 1 : 0;
}

int slopestk_activate(int side, const Pnt& hinge, double direction, double cutRatio, double fillRatio)
{
    return t_Staker.Activate(side, hinge, direction, cutRatio, fillRatio);
}

int slopestk_pnt(const Pnt& position)
{
    return t_Staker.AddPosition(position);
}

int slopestk_getCalcdCatchPnt(Pnt& out)
{
    return t_Staker.CatchPoint(out);
}

double slopestk_getCutFillToSlope(const Pnt& position)
{
    return t_Staker.CutFillToSlope(position);
}

int slopestk_getUsingCutSlope()
{
    return t_Staker.UsingCutSlope();
}

void slopestk_done()
{
    t_Staker.Done();
}
