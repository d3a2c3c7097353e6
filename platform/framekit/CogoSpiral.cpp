// The clothoid through five points, fitted by damped least squares
// (Levenberg-Marquardt) over the clothoid series of ClothoidPath.
#include "Cogo.h"

#include <algorithm>
#include <cmath>

namespace {

// Unknowns: start tangent (radians, counter-clockwise from east), curvature
// at the start and at the end, the lengths to the second, third and fourth
// points, and the length (to the fifth). All in units of the chord length.
constexpr int kUnknowns = 7;
constexpr int kResiduals = 8;

struct FittedSpiral {
    bool valid = false;
    double length = 0;
    double pieces[4] = {};
    double k0 = 0, k1 = 0;
};
thread_local FittedSpiral t_Spiral;

struct SpiralProblem {
    double px[5] = {}, py[5] = {};   // points relative to the first, scaled

    // Differences between the spiral of q and the points 2-5; false when q
    // has no usable length.
    bool Residuals(const double* q, double* r) const
    {
        ClothoidPath path;
        if (!path.Init(q[1], q[2], q[6]))
            return false;
        const double c = std::cos(q[0]), s = std::sin(q[0]);
        const double stations[4] = {q[3], q[4], q[5], q[6]};
        for (int i = 0; i < 4; ++i) {
            double lx = 0, ly = 0;
            path.At(stations[i], &lx, &ly, nullptr);
            r[2 * i] = lx * c - ly * s - px[i + 1];
            r[2 * i + 1] = lx * s + ly * c - py[i + 1];
        }
        for (int i = 0; i < kResiduals; ++i)
            if (!std::isfinite(r[i]))
                return false;
        return true;
    }
};

double SumSquares(const double* r)
{
    double sum = 0;
    for (int i = 0; i < kResiduals; ++i)
        sum += r[i] * r[i];
    return sum;
}

// Solves the n x n system a x = b in place (b becomes x); false when
// singular.
bool SolveSmall(double a[kUnknowns][kUnknowns], double* b)
{
    const int n = kUnknowns;
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int row = col + 1; row < n; ++row)
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col]))
                pivot = row;
        if (!(std::fabs(a[pivot][col]) > 1e-300))
            return false;
        if (pivot != col) {
            for (int k = 0; k < n; ++k)
                std::swap(a[pivot][k], a[col][k]);
            std::swap(b[pivot], b[col]);
        }
        for (int row = col + 1; row < n; ++row) {
            const double f = a[row][col] / a[col][col];
            for (int k = col; k < n; ++k)
                a[row][k] -= f * a[col][k];
            b[row] -= f * b[col];
        }
    }
    for (int row = n - 1; row >= 0; --row) {
        double sum = b[row];
        for (int k = row + 1; k < n; ++k)
            sum -= a[row][k] * b[k];
        b[row] = sum / a[row][row];
    }
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(b[i]))
            return false;
    return true;
}

// Signed curvature of the circle through three points (counter-clockwise
// positive); 0 for points in line.
double CurvatureThrough(double ax, double ay, double bx, double by, double cx, double cy)
{
    const double cross = (bx - ax) * (cy - by) - (by - ay) * (cx - bx);
    const double d = std::hypot(bx - ax, by - ay) * std::hypot(cx - bx, cy - by) * std::hypot(cx - ax, cy - ay);
    return d > 0.0 ? 2.0 * cross / d : 0.0;
}

} // namespace

int spiral_calcFromPnts(const Pnt& p1, const Pnt& p2, const Pnt& p3, const Pnt& p4, const Pnt& p5)
{
    t_Spiral = FittedSpiral();
    const Pnt* points[5] = {&p1, &p2, &p3, &p4, &p5};
    for (const Pnt* p : points)
        if (!crds_xyDefined(*p) || !std::isfinite(p->x) || !std::isfinite(p->y))
            return 0;
    // First estimates: lengths by chords, curvature linear through the
    // circles of neighbouring points.
    double chords[4], scale = 0;
    for (int i = 0; i < 4; ++i) {
        chords[i] = std::hypot(points[i + 1]->x - points[i]->x, points[i + 1]->y - points[i]->y);
        if (!(chords[i] > 0.0))
            return 0;
        scale += chords[i];
    }
    SpiralProblem problem;
    for (int i = 0; i < 5; ++i) {
        problem.px[i] = (points[i]->x - p1.x) / scale;
        problem.py[i] = (points[i]->y - p1.y) / scale;
    }
    double s[5] = {0, 0, 0, 0, 0};
    for (int i = 1; i < 5; ++i)
        s[i] = s[i - 1] + chords[i - 1] / scale;
    double ks[3];
    for (int i = 0; i < 3; ++i)
        ks[i] = CurvatureThrough(problem.px[i], problem.py[i], problem.px[i + 1], problem.py[i + 1],
                                 problem.px[i + 2], problem.py[i + 2]);
    const double ms = (s[1] + s[2] + s[3]) / 3.0, mk = (ks[0] + ks[1] + ks[2]) / 3.0;
    double cov = 0, var = 0;
    for (int i = 0; i < 3; ++i) {
        cov += (s[i + 1] - ms) * (ks[i] - mk);
        var += (s[i + 1] - ms) * (s[i + 1] - ms);
    }
    const double slope = var > 0.0 ? cov / var : 0.0;
    double q[kUnknowns];
    q[1] = mk - slope * ms;
    q[2] = q[1] + slope * s[4];
    // The chord to the second point runs at the mean tangent over it.
    q[0] = std::atan2(problem.py[1], problem.px[1]) - (q[1] * s[1] / 2.0 + slope * s[1] * s[1] / 6.0);
    q[3] = s[1];
    q[4] = s[2];
    q[5] = s[3];
    q[6] = s[4];

    double r[kResiduals];
    if (!problem.Residuals(q, r))
        return 0;
    double cost = SumSquares(r);
    double lambda = 1e-3;
    for (int iteration = 0; iteration < 200 && cost > 1e-28; ++iteration) {
        double jac[kResiduals][kUnknowns];
        bool usable = true;
        for (int j = 0; j < kUnknowns && usable; ++j) {
            const double h = 1e-7;
            double qp[kUnknowns], qm[kUnknowns], rp[kResiduals], rm[kResiduals];
            std::copy(q, q + kUnknowns, qp);
            std::copy(q, q + kUnknowns, qm);
            qp[j] += h;
            qm[j] -= h;
            usable = problem.Residuals(qp, rp) && problem.Residuals(qm, rm);
            for (int i = 0; usable && i < kResiduals; ++i)
                jac[i][j] = (rp[i] - rm[i]) / (2.0 * h);
        }
        if (!usable)
            return 0;
        double normal[kUnknowns][kUnknowns], gradient[kUnknowns];
        for (int a = 0; a < kUnknowns; ++a) {
            gradient[a] = 0;
            for (int i = 0; i < kResiduals; ++i)
                gradient[a] += jac[i][a] * r[i];
            for (int b = 0; b < kUnknowns; ++b) {
                normal[a][b] = 0;
                for (int i = 0; i < kResiduals; ++i)
                    normal[a][b] += jac[i][a] * jac[i][b];
            }
        }
        bool stepped = false;
        while (!stepped && lambda < 1e12) {
            double damped[kUnknowns][kUnknowns], step[kUnknowns];
            for (int a = 0; a < kUnknowns; ++a) {
                for (int b = 0; b < kUnknowns; ++b)
                    damped[a][b] = normal[a][b];
                damped[a][a] += lambda * (normal[a][a] + 1e-12);
                step[a] = -gradient[a];
            }
            double trial[kUnknowns], rt[kResiduals];
            if (SolveSmall(damped, step)) {
                for (int a = 0; a < kUnknowns; ++a)
                    trial[a] = q[a] + step[a];
                if (problem.Residuals(trial, rt) && SumSquares(rt) < cost) {
                    std::copy(trial, trial + kUnknowns, q);
                    std::copy(rt, rt + kResiduals, r);
                    cost = SumSquares(rt);
                    lambda = std::max(lambda / 10.0, 1e-12);
                    stepped = true;
                    break;
                }
            }
            lambda *= 10.0;
        }
        if (!stepped)
            break;   // no step lowers the misfit: converged as far as it goes
    }
    // The fit must pass the points, in order along it.
    const double length = q[6] * scale;
    double worst = 0;
    for (int i = 0; i < kResiduals; ++i)
        worst = std::max(worst, std::fabs(r[i]) * scale);
    if (!(length > 0.0) || !std::isfinite(length) || worst > 0.001 + 0.001 * length)
        return 0;
    if (!(q[3] > 0.0 && q[4] > q[3] && q[5] > q[4] && q[6] > q[5]))
        return 0;
    t_Spiral.valid = true;
    t_Spiral.length = length;
    const double stations[5] = {0.0, q[3], q[4], q[5], q[6]};
    for (int i = 0; i < 4; ++i)
        t_Spiral.pieces[i] = (stations[i + 1] - stations[i]) * scale;
    t_Spiral.k0 = q[1] / scale;
    t_Spiral.k1 = q[2] / scale;
    return 1;
}

int spiral_getLengths(double* total, double* pieces, double* startCurvature, double* endCurvature)
{
    const FittedSpiral& f = t_Spiral;
    if (total)
        *total = f.valid ? f.length : 0.0;
    if (pieces)
        for (int i = 0; i < 4; ++i)
            pieces[i] = f.valid ? f.pieces[i] : 0.0;
    if (startCurvature)
        *startCurvature = f.valid ? f.k0 : 0.0;
    if (endCurvature)
        *endCurvature = f.valid ? f.k1 : 0.0;
    return f.valid ? 1 : 0;
}
