// Minimal localisation controller until the localisation subsystem is built:
// the object the application makes at start-up and deletes at exit, with the
// reset it is asked for, the job localisation as the raw file replays it
// (similarity values, control pairs) and the time-dependent Helmert step the
// position converter applies to WGS84 positions. Writing the localisation
// file is only counted; grid positions pass through unchanged. The control
// points and the reference point the GNSS measurement hands over are only
// kept: the control-point dialog and the reference point's completion are
// still to be built.
#pragma once

#include "Pnt.h"
#include "WinString.h"

#include <vector>

class CGPSPosition;

// The job's time-dependent seven-parameter Helmert transformation: the
// translations (m), rotations (degrees) and scale difference, their yearly
// rates in the same units, and the reference epoch (decimal year).
class CTransHelmert {
public:
    CTransHelmert() = default;
    virtual ~CTransHelmert() = default;
    void Clear() { *this = CTransHelmert(); }
    void CopyFrom(const CTransHelmert& other) { *this = other; }

    // Moves a WGS84 position (degrees, metres) through geocentric X, Y, Z at
    // the current epoch with the coordinate-frame rotation convention;
    // direction 1 negates every parameter and rate (not the exact inverse).
    // 0, or 2 with nothing changed when a geocentric conversion fails.
    int Apply(double& latitude, double& longitude, double& height, int direction, CGPSPosition& converter) const;
    // The epoch of the transformation now: year + day of year / 365 of the
    // latest fix time of the connected receiver, else of the clock.
    static double CurrentEpoch();
    // Apply at a given epoch.
    int ApplyAt(double epoch, double& latitude, double& longitude, double& height, int direction,
                CGPSPosition& converter) const;

    double Tx = 0.0, Ty = 0.0, Tz = 0.0;
    double Rx = 0.0, Ry = 0.0, Rz = 0.0;
    double Scale = 0.0;
    double RateTx = 0.0, RateTy = 0.0, RateTz = 0.0;
    double RateRx = 0.0, RateRy = 0.0, RateRz = 0.0;
    double RateScale = 0.0;
    double ReferenceEpoch = 0.0;
};

class CTransform {
public:
    CTransform() = default;
    virtual ~CTransform() = default;
    CTransform(const CTransform&) = delete;
    CTransform& operator=(const CTransform&) = delete;

    // Resets the localisation; ask 0: without asking, files 0: without
    // writing files. Nothing is held to reset yet.
    void Reset(int ask, int files)
    {
        (void)ask;
        (void)files;
        m_Method = METHOD_NONE;
        m_Calculate = 1;
        m_AllowPointAdjustment = 1;
        m_Helmert.Clear();
        ++m_ResetCount;
    }
    int GetResetCount() const { return m_ResetCount; }

    // The job localisation becomes the similarity method with these
    // horizontal values; the localisation file is written.
    void SetSimilarityHorizontal(double n, double e, double th, double te, double rt, double sc)
    {
        m_Method = METHOD_SIMILARITY;
        m_Horizontal = {n, e, th, te, rt, sc};
        ++m_FileWrites;
    }
    // Nothing when all three are 0; else the similarity method with this
    // vertical plane, and the localisation file is written.
    void SetSimilarityVertical(double lz, double so, double sa)
    {
        if (lz == 0.0 && so == 0.0 && sa == 0.0)
            return;
        m_Method = METHOD_SIMILARITY;
        m_Vertical = {lz, so, sa};
        ++m_FileWrites;
    }
    struct ControlPair {
        CString name;
        int use = 0;
        double n = 0.0, e = 0.0, el = 0.0;
        int local = 0;
    };
    void SetControlPoint(const CString& name, int use) { Pair(name).use = use; }
    void SetControlPointLocal(const CString& name, double n, double e, double el)
    {
        ControlPair& p = Pair(name);
        p.n = n;
        p.e = e;
        p.el = el;
        p.local = 1;
    }
    // The Helmert step of the position converter on a WGS84 position
    // (degrees, metres), direction 0 forward, 1 reverse; acts only with the
    // Helmert method. The converter is the GNSS manager's when none is given.
    // 0, or 2 when a geocentric conversion fails (position unchanged).
    int ApplyHelmert(double& latitude, double& longitude, double& height, int direction,
                     CGPSPosition* converter = nullptr) const;
    bool IsApplied() const { return m_Method == METHOD_SIMILARITY || m_Method == METHOD_HELMERT; }
    // 1 with the similarity or Helmert method.
    int HasLocalisation() const { return IsApplied() ? 1 : 0; }

    // A measured GNSS control point (WGS84 degrees, metres) for the control
    // list; until the control dialog exists it is recorded, and a job
    // without a method takes the similarity method.
    struct GeodeticPosition {
        double latitude = 0.0, longitude = 0.0, height = 0.0;
    };
    void AddMeasuredControlPoint(double latitude, double longitude, double height)
    {
        if (m_Method == METHOD_NONE)
            m_Method = METHOD_SIMILARITY;
        m_MeasuredControlPoints.push_back({latitude, longitude, height});
    }
    std::vector<GeodeticPosition> m_MeasuredControlPoints;
    // The measured position of the reference point, kept until the
    // localisation completes it.
    void SetReferencePointPosition(double latitude, double longitude, double height)
    {
        m_ReferencePoint = {latitude, longitude, height};
        m_HaveReferencePoint = 1;
    }
    GeodeticPosition m_ReferencePoint;
    int m_HaveReferencePoint = 0;

    // One-point localisation: the job keeps this one control pair (local
    // point in the project unit, WGS84 position), takes the similarity
    // method and, with useScale 1, the combined scale factor at the point;
    // useRotation 1 also turns by the grid convergence there. Until the
    // localisation is built the call is only recorded.
    struct PointLocalisation {
        CString id, description;
        double x = 0.0, y = 0.0, z = 0.0;
        double latitude = 0.0, longitude = 0.0, height = 0.0;
        int useScale = 0, useRotation = 0;
    };
    void LocaliseOnPoint(const CString& id, const CString& description, double x, double y, double z,
                         double latitude, double longitude, double height, int useScale, int useRotation)
    {
        m_Method = METHOD_SIMILARITY;
        m_PointLocalisations.push_back(
            {id, description, x, y, z, latitude, longitude, height, useScale, useRotation});
        ++m_FileWrites;
    }
    std::vector<PointLocalisation> m_PointLocalisations;

    // Applies the job localisation to a grid position (unchanged in this form).
    void TransformGrid(Pnt& point) const { (void)point; }
    // Applies the job localisation to grid coordinates in place; returns
    // TRANSFORM_NOT_APPLICABLE when there is none to apply (no method set),
    // else 1 (positions pass through unchanged in this form).
    enum : int { TRANSFORM_DONE = 1, TRANSFORM_NOT_APPLICABLE = 3 };
    int TransformGrid(double& easting, double& northing, double& elevation, void* from, void* to) const
    {
        (void)easting;
        (void)northing;
        (void)elevation;
        (void)from;
        (void)to;
        return m_Method == METHOD_NONE ? TRANSFORM_NOT_APPLICABLE : TRANSFORM_DONE;
    }

    // The transformation page's localisation actions. Until the localisation
    // dialogs exist each is only counted: the settings dialog, the GNSS
    // control-point dialog, the adjustment of stored GNSS points and the
    // loading of a localisation file.
    void ShowSettings() { ++m_ActionCounts[0]; }
    void ShowControlDlg() { ++m_ActionCounts[1]; }
    void AdjustGnssPoints() { ++m_ActionCounts[2]; }
    void LoadLocFile() { ++m_ActionCounts[3]; }
    int m_ActionCounts[4] = {0, 0, 0, 0};

    enum : int { METHOD_NONE = 0, METHOD_SIMILARITY = 2, METHOD_HELMERT = 3 };
    int m_Method = METHOD_NONE;
    // The "Calculate" option of the GNSS control similarity and the
    // "AllowPointAdjustment" option.
    int m_Calculate = 1;
    int m_AllowPointAdjustment = 1;
    std::vector<double> m_Horizontal;    // N, E, TH, TE, RT, SC
    std::vector<double> m_Vertical;      // LZ, SO, SA
    std::vector<ControlPair> m_Control;
    CTransHelmert m_Helmert;
    int m_FileWrites = 0;                // localisation file writes

private:
    ControlPair& Pair(const CString& name)
    {
        for (ControlPair& p : m_Control)
            if (p.name == name)
                return p;
        m_Control.push_back(ControlPair{name});
        return m_Control.back();
    }

    int m_ResetCount = 0;
};
