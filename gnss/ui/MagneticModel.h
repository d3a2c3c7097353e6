// Least form of the geomagnetic model that gives a compass its declination,
// until the model itself is built: a fixed user declination when one is set,
// otherwise no declination can be computed (result 2).
#pragma once

class CMagneticModel {
public:
    CMagneticModel() = default;
    virtual ~CMagneticModel() = default;

    void SetUserDeclination(double degrees)
    {
        m_UseFixed = 1;
        m_Fixed = degrees;
    }
    void ClearUserDeclination() { m_UseFixed = 0; }

    // Declination in degrees at a date (-1 for each part when unknown) and a
    // WGS84 position. 0 computed, 1 the date lies outside the model,
    // anything else not computed.
    int ComputeDeclination(int year, int month, int day, double latitude, double longitude, double height,
                           double* declination, double* second) const
    {
        (void)year;
        (void)month;
        (void)day;
        (void)latitude;
        (void)longitude;
        (void)height;
        if (!m_UseFixed)
            return 2;
        if (declination)
            *declination = m_Fixed;
        if (second)
            *second = 0.0;
        return 0;
    }

private:
    int m_UseFixed = 0;
    double m_Fixed = 0.0;
};
