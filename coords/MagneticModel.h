// The geomagnetic main-field model that turns a tilt pole's magnetic heading
// into an azimuth against true north. It is a spherical-harmonic synthesis of
// the International Geomagnetic Reference Field to degree and order 13,
// evaluated for a geodetic WGS84 position and a calendar date: the main field
// of the model's epoch, moved on to the date by the secular variation of
// degrees 1 to 8.
//
// The program's model is IGRF-14 (epoch 2025.0, secular variation to
// 2030.0: valid for the years 2025 to 2029, 31 December 2029 being decimal
// year 2030.0). Its coefficients are compiled at build time from
// gnss/config/igrf/IGRF14.shc by tools/igrfgen; the tests construct the
// model over IGRF-13 as well.
//
// The GNSS manager owns one model for the whole run; the position record of
// every fix (G2DataPosition::SetAzimuth) asks it for the declination, on the
// receiver driver's thread. The computation works on its own stack, so calls
// from several threads never share scratch values; only the status of the
// last call is kept, as an atomic.
#pragma once

#include <atomic>

// One Gauss coefficient: degree n, order m, its value at the model's epoch
// (nT) and its secular variation (nT per year).
struct MagneticCoefficient {
    int n;
    int m;
    double value;
    double sv;
};

enum : int {
    kMagneticMaxDegree = 13,
    // Degrees above this one have no secular variation.
    kMagneticSvMaxDegree = 8,
    // By degree n = 1 to 13: g(n, 0), then g(n, m) and h(n, m) for m = 1 to n.
    kMagneticCoefficientCount = 195,
};

// A generation of the reference field: its coefficients in the order above,
// the epoch year and the first year the model no longer covers.
struct MagneticCoefficientSet {
    const char* name;
    int epochYear;
    int endYear;
    MagneticCoefficient records[kMagneticCoefficientCount];
};

// IGRF-14, the program's model (generated from gnss/config/igrf/IGRF14.shc).
extern const MagneticCoefficientSet kIgrf14Coefficients;
// IGRF-13, linked into the model's tests only.
extern const MagneticCoefficientSet kIgrf13Coefficients;

// The field elements at a point: declination D and inclination I (radians
// inside the synthesis, degrees where a function says so), total intensity
// F, horizontal intensity H and the northward X, eastward Y and downward Z
// components, all in nT.
struct MagneticFieldElements {
    double D = 0.0;
    double F = 0.0;
    double H = 0.0;
    double I = 0.0;
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
};

class CMagneticModel {
public:
    enum : int {
        STATUS_VALID = 0,
        // The date lies before the epoch year or not before the end year
        // (or is no calendar date).
        STATUS_DATE_OUTSIDE = 1,
        // The declination is undefined: horizontal intensity below 100 nT,
        // within 0.001 degree of a geographic pole, or no usable place.
        STATUS_UNDEFINED = 2,
    };

    // Over the program's model, IGRF-14.
    CMagneticModel();
    explicit CMagneticModel(const MagneticCoefficientSet& coefficients);

    // Fills the coefficients, epoch year and end year from a generation.
    void InitMagneticModel(const MagneticCoefficientSet& coefficients);

    // The declination (degrees, positive east) and its annual change
    // (degrees per year) at a date and a WGS84 place (latitude and
    // longitude in degrees, height above the ellipsoid in metres). Returns
    // the status; with status 1 the outputs are not written, with status 2
    // they may be not-a-number. Either output may be null.
    int ComputeDeclination(int year, int month, int day, double latitude, double longitude, double height,
                           double* declination, double* annualChange) const;

    // The status of the last ComputeDeclination.
    int GetStatus() const { return m_Status.load(std::memory_order_relaxed); }
    int GetEpochYear() const { return m_EpochYear; }
    int GetEndYear() const { return m_EndYear; }
    const char* GetName() const { return m_Name; }
    const MagneticCoefficient* GetCoefficients() const { return m_Coefficients; }

    // The year with the fraction of the date: the days before the month plus
    // the day, over the days of the year (1 January of a common year gives
    // year + 1/365). -1 when month or day is no calendar value.
    static double DecimalYear(int year, int month, int day);

    // The coefficients moved on to a decimal year (degrees 1 to 8 by their
    // secular variation, the others unchanged).
    void CoefficientsAt(double decimalYear, double* out) const;

    // The field at a decimal year and place, D and I in degrees.
    MagneticFieldElements FieldAt(double decimalYear, double latitude, double longitude, double height) const;

private:
    const char* m_Name = "";
    int m_EpochYear = 0;
    int m_EndYear = 0;
    MagneticCoefficient m_Coefficients[kMagneticCoefficientCount] = {};
    mutable std::atomic<int> m_Status{STATUS_VALID};
    // Set anew each time coefficients are loaded, from one counter for the
    // whole program: it tells the last-answer memory of each thread which
    // coefficients an answer came from.
    unsigned long long m_Generation = 0;
};
