#include "MagneticModel.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The synthesis turns degrees into radians with this factor (not the full
// pi/180); the difference moves a declination by less than 0.0001 degree.
constexpr double kSynthesisDegToRad = 0.01745329;
constexpr double kRadToDeg = 57.29577950560105;
// WGS84 semi-axes squared (km^2) and the reference radius of the
// harmonic expansion (km).
constexpr double kA2 = 40680631.59;
constexpr double kB2 = 40408299.98;
constexpr double kA2MinusB2 = 272331.61;
constexpr double kReferenceRadius = 6371.2;
// Pairs (n, m) for n = 1..13, m = 0..n.
constexpr int kTerms = kMagneticMaxDegree * (kMagneticMaxDegree + 3) / 2;
// Below this horizontal intensity (nT) the declination means nothing.
constexpr double kMinHorizontal = 100.0;
// Within this many degrees of a pole the declination is undefined.
constexpr double kPoleMargin = 0.001;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The recursion factors of the Schmidt semi-normalised Legendre functions,
// by term k (1-based, in coefficient order): for m = n, a = sqrt(1 - 0.5/m);
// otherwise a = sqrt(n^2 - m^2), b = sqrt((n-1)^2 - m^2) / a and
// c = (2n - 1) / a. They depend on n and m only, so they are worked out once.
struct RecursionTable {
    int n[kTerms + 1] = {};
    int m[kTerms + 1] = {};
    double a[kTerms + 1] = {};
    double b[kTerms + 1] = {};
    double c[kTerms + 1] = {};

    RecursionTable()
    {
        int k = 1;
        for (int degree = 1; degree <= kMagneticMaxDegree; ++degree) {
            for (int order = 0; order <= degree; ++order, ++k) {
                n[k] = degree;
                m[k] = order;
                if (order == degree) {
                    a[k] = std::sqrt(1.0 - 0.5 / order);
                } else {
                    a[k] = std::sqrt(static_cast<double>(degree * degree - order * order));
                    b[k] = std::sqrt(static_cast<double>((degree - 1) * (degree - 1) - order * order)) / a[k];
                    c[k] = (2.0 * degree - 1.0) / a[k];
                }
            }
        }
    }
};

const RecursionTable& Recursion()
{
    static const RecursionTable table;
    return table;
}

// D, F, H, I (radians) from X, Y, Z.
void DeriveElements(MagneticFieldElements& e)
{
    constexpr double kTiny = 0.0001;
    e.H = std::sqrt(e.X * e.X + e.Y * e.Y);
    e.F = std::sqrt(e.H * e.H + e.Z * e.Z);
    if (e.F < kTiny) {
        e.D = kNaN;
        e.I = kNaN;
        return;
    }
    e.I = std::atan2(e.Z, e.H);
    if (e.H < kTiny)
        e.D = kNaN;
    else if (e.H + e.X < kTiny)
        e.D = 3.141592654;
    else
        e.D = 2.0 * std::atan2(e.Y, e.H + e.X);
}

// X, Y, Z (and the derived elements) at a geodetic place for each of
// `sets` coefficient arrays. The place's geometry and the Legendre
// functions are the same for every set, so they are worked out once and
// each set is summed over them.
void Synthesize(const double* const* coefficients, int sets, double latitude, double longitude, double height,
                MagneticFieldElements* out)
{
    const double h = height * 0.001;
    double slat = std::sin(latitude * kSynthesisDegToRad);
    double cosLatitude = latitude;
    if (90.0 - latitude < kPoleMargin)
        cosLatitude = 89.999;
    if (90.0 + latitude < kPoleMargin)
        cosLatitude = -89.999;
    double clat = std::cos(cosLatitude * kSynthesisDegToRad);
    double sl[kMagneticMaxDegree + 1];
    double cl[kMagneticMaxDegree + 1];
    sl[1] = std::sin(longitude * kSynthesisDegToRad);
    cl[1] = std::cos(longitude * kSynthesisDegToRad);

    // Geodetic to geocentric.
    const double aa = kA2 * clat * clat;
    const double bb = kB2 * slat * slat;
    const double cc = aa + bb;
    const double dd = std::sqrt(cc);
    const double r = std::sqrt(h * (h + 2.0 * dd) + (kA2 * aa + kB2 * bb) / cc);
    const double cd = (h + dd) / r;
    const double sd = kA2MinusB2 / dd * slat * clat / r;
    const double geodeticSin = slat;
    slat = slat * cd - clat * sd;
    clat = clat * cd + geodeticSin * sd;
    const double ratio = kReferenceRadius / r;

    double p[kTerms + 1];
    double q[kTerms + 1];
    p[1] = 2.0 * slat;
    p[2] = 2.0 * clat;
    p[3] = 4.5 * slat * slat - 1.5;
    p[4] = 3.0 * std::sqrt(3.0) * clat * slat;
    q[1] = -clat;
    q[2] = slat;
    q[3] = -3.0 * clat * slat;
    q[4] = std::sqrt(3.0) * (slat * slat - clat * clat);

    constexpr int kMaxSets = 2;
    double x[kMaxSets] = {};
    double y[kMaxSets] = {};
    double z[kMaxSets] = {};
    const RecursionTable& t = Recursion();
    double rr = 0.0;
    int l = 0;
    for (int k = 1; k <= kTerms; ++k) {
        const int n = t.n[k];
        const int m = t.m[k];
        if (m == 0)
            rr = std::pow(ratio, n + 2);
        if (k >= 5) {
            if (m == n) {
                const int j = k - n - 1;
                p[k] = (1.0 + 1.0 / m) * t.a[k] * clat * p[j];
                q[k] = t.a[k] * (clat * q[j] + slat / m * p[j]);
                sl[m] = sl[m - 1] * cl[1] + cl[m - 1] * sl[1];
                cl[m] = cl[m - 1] * cl[1] - sl[m - 1] * sl[1];
            } else {
                const int i = k - n;
                const int j = k - 2 * n + 1;
                p[k] = (n + 1.0) * (t.c[k] * slat / n * p[i] - t.b[k] / (n - 1.0) * p[j]);
                q[k] = t.c[k] * (slat * q[i] - clat / n * p[i]) - t.b[k] * q[j];
            }
        }
        if (m == 0) {
            for (int s = 0; s < sets; ++s) {
                const double g = rr * coefficients[s][l];
                x[s] += g * q[k];
                z[s] -= g * p[k];
            }
            l += 1;
        } else {
            for (int s = 0; s < sets; ++s) {
                const double g = rr * coefficients[s][l];
                const double hh = rr * coefficients[s][l + 1];
                const double c = g * cl[m] + hh * sl[m];
                x[s] += c * q[k];
                z[s] -= c * p[k];
                if (clat > 0.0)
                    y[s] += (g * sl[m] - hh * cl[m]) * m * p[k] / ((n + 1.0) * clat);
                else
                    y[s] += (g * sl[m] - hh * cl[m]) * q[k] * slat;
            }
            l += 2;
        }
    }
    // Back to the geodetic frame.
    for (int s = 0; s < sets; ++s) {
        MagneticFieldElements& e = out[s];
        e = MagneticFieldElements{};
        e.X = x[s] * cd + z[s] * sd;
        e.Y = y[s];
        e.Z = z[s] * cd - x[s] * sd;
        DeriveElements(e);
    }
}

// The last synthesis of this thread, with what it was asked.
struct LastAnswer {
    unsigned long long generation = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    double latitude = 0.0;
    double longitude = 0.0;
    double height = 0.0;
    int status = 0;
    double declination = 0.0;
    double change = 0.0;
};
thread_local LastAnswer t_LastAnswer;

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

CMagneticModel::CMagneticModel()
{
    InitMagneticModel(kIgrf14Coefficients);
}

CMagneticModel::CMagneticModel(const MagneticCoefficientSet& coefficients)
{
    InitMagneticModel(coefficients);
}

void CMagneticModel::InitMagneticModel(const MagneticCoefficientSet& coefficients)
{
    m_Name = coefficients.name;
    m_EpochYear = coefficients.epochYear;
    m_EndYear = coefficients.endYear;
    std::memcpy(m_Coefficients, coefficients.records, sizeof m_Coefficients);
    static std::atomic<unsigned long long> generations{0};
    m_Generation = generations.fetch_add(1, std::memory_order_relaxed) + 1;
}

double CMagneticModel::DecimalYear(int year, int month, int day)
{
    static constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return -1.0;
    const int leapYear = IsLeapYear(year) ? 1 : 0;
    const int leapDay = leapYear && month > 2 ? 1 : 0;
    return year + (kDaysBeforeMonth[month - 1] + leapDay + day) / (365.0 + leapYear);
}

void CMagneticModel::CoefficientsAt(double decimalYear, double* out) const
{
    const double factor = decimalYear - m_EpochYear;
    for (int i = 0; i < kMagneticCoefficientCount; ++i) {
        const MagneticCoefficient& c = m_Coefficients[i];
        out[i] = c.n <= kMagneticSvMaxDegree ? c.value + factor * c.sv : c.value;
    }
}

MagneticFieldElements CMagneticModel::FieldAt(double decimalYear, double latitude, double longitude,
                                              double height) const
{
    double coefficients[kMagneticCoefficientCount];
    CoefficientsAt(decimalYear, coefficients);
    const double* sets[1] = {coefficients};
    MagneticFieldElements e;
    Synthesize(sets, 1, latitude, longitude, height, &e);
    e.D *= kRadToDeg;
    e.I *= kRadToDeg;
    return e;
}

int CMagneticModel::ComputeDeclination(int year, int month, int day, double latitude, double longitude,
                                       double height, double* declination, double* annualChange) const
{
    if (year < m_EpochYear || year >= m_EndYear) {
        m_Status.store(STATUS_DATE_OUTSIDE, std::memory_order_relaxed);
        return STATUS_DATE_OUTSIDE;
    }
    // An unknown month or day leaves no date to compute for, like an
    // unknown year.
    const double t = DecimalYear(year, month, day);
    if (t < 0.0) {
        m_Status.store(STATUS_DATE_OUTSIDE, std::memory_order_relaxed);
        return STATUS_DATE_OUTSIDE;
    }
    int status = STATUS_VALID;
    double d = kNaN;
    double change = kNaN;
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || !std::isfinite(height) ||
        std::fabs(latitude) > 90.0) {
        status = STATUS_UNDEFINED;
    } else if (LastAnswer& last = t_LastAnswer; last.generation == m_Generation && last.year == year &&
                                                 last.month == month && last.day == day &&
                                                 last.latitude == latitude && last.longitude == longitude &&
                                                 last.height == height) {
        // A tilt sensor asks many times a second at one place and date: the
        // synthesis is done once for them.
        status = last.status;
        d = last.declination;
        change = last.change;
    } else {
        double now[kMagneticCoefficientCount];
        double yearLater[kMagneticCoefficientCount];
        CoefficientsAt(t, now);
        CoefficientsAt(t + 1.0, yearLater);
        const double* sets[2] = {now, yearLater};
        MagneticFieldElements field[2];
        Synthesize(sets, 2, latitude, longitude, height, field);
        change = (field[1].D - field[0].D) * kRadToDeg;
        if (change > 180.0)
            change -= 360.0;
        if (change <= -180.0)
            change += 360.0;
        d = field[0].D * kRadToDeg;
        if (field[0].H < kMinHorizontal) {
            d = kNaN;
            change = kNaN;
            status = STATUS_UNDEFINED;
        }
        if (90.0 - std::fabs(latitude) <= kPoleMargin)
            status = STATUS_UNDEFINED;
        // A place far outside the Earth's shape (a height of thousands of
        // kilometres below the ellipsoid) leaves no number: never call that
        // valid.
        if (!std::isfinite(d) || !std::isfinite(change))
            status = STATUS_UNDEFINED;
        last = LastAnswer{m_Generation, year, month, day, latitude, longitude, height, status, d, change};
    }
    if (declination)
        *declination = d;
    if (annualChange)
        *annualChange = change;
    m_Status.store(status, std::memory_order_relaxed);
    return status;
}
