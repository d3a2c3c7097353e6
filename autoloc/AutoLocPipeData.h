// The line an auto-location layout works along: a pipe's axis between two
// ends, or the short line square to a wall through the point to lay out,
// with the wall's face line. The plane geometry on that line (crossings of
// sight lines, feet of perpendiculars, offsets) serves the auto-locator, its
// dialogs and the stake bar's guidance.
//
// Coordinates are easting, northing, elevation in the project unit; the
// unset value -99999999.0 marks an undefined coordinate. Azimuths are
// degrees clockwise from north, distances plan distances.
#pragma once

#include "Pnt.h"
#include "WinString.h"

#include <cstdint>
#include <memory>

class CAutoLocShot;
struct SegmentPnt;

class CAutoLocPipeData {
public:
    // Ends nearer than this in plan give no line.
    static constexpr double kMinLineLength = 0.001;

    CAutoLocPipeData();
    CAutoLocPipeData(const CAutoLocPipeData& other);
    CAutoLocPipeData& operator=(const CAutoLocPipeData& other);
    virtual ~CAutoLocPipeData();

    // Both ends undefined, names empty, wall points dropped; the first-shot
    // choice and the figure link stay.
    void Reset();

    void SetFirstEnd(double easting, double northing, double elevation);
    void SetSecondEnd(double easting, double northing, double elevation);
    // The end's coordinates into the point (its other members untouched).
    void GetFirstEnd(Pnt& out) const;
    void GetSecondEnd(Pnt& out) const;
    // Halfway between the ends, coordinate by coordinate.
    void GetMidpoint(Pnt& out) const;

    // false unless both ends are defined and apart in plan.
    bool GetAzimuth(double& azimuth) const;
    // Whether the azimuth lies within 1 degree of the first-to-second
    // direction.
    bool IsAlong(double azimuth) const;
    // Where the ray from start along the azimuth meets the line (behind the
    // start when the line lies behind it); the elevation is interpolated
    // along the line. false for no line or a ray parallel to it.
    bool IntersectRay(const Pnt& start, double azimuth, Pnt& out) const;
    // The foot of the perpendicular from the point, its signed offset
    // (positive right of first-to-second) and the foot's elevation minus
    // the point's. false for no line.
    bool ProjectPoint(const Pnt& point, double& offset, double& dz, Pnt& foot) const;
    // Where the perpendicular to the line through the second point meets it,
    // on the side the ray from start along the azimuth sets.
    bool PerpendicularFoot(const Pnt& start, double azimuth, const Pnt& point, Pnt& out) const;
    // Moves the point along the line by the plan distance between the two
    // shots' points, in their direction (second to first).
    bool MoveAlong(const CAutoLocShot& first, const CAutoLocShot& second, Pnt& point) const;
    // Swaps the ends when the second lies nearer the point by more than
    // 0.001.
    void OrderEndsFrom(const Pnt& point);

    // The names of the points that gave the ends, and the figure segment
    // the line was picked from (none: link -1).
    void SetSource(const CString& firstName, const CString& secondName, const SegmentPnt* segment);
    CString GetFirstName() const { return m_FirstName; }
    CString GetSecondName() const { return m_SecondName; }
    long GetFigureLink() const { return m_FigureLink; }
    // Names the figure segment of the open project the line was picked
    // from: its figure's label (the feature's code or description and the
    // figure's number within that feature) and the segment's point names.
    // false, and the text left alone, when the line came from no segment
    // or the segment is gone.
    bool Describe(CString& text) const;

    // Both points or none are kept.
    void SetWallPoints(const Pnt* first, const Pnt* second);
    bool GetWallPoints(Pnt& first, Pnt& second) const;

    void SetFirstShotChoice(int choice) { m_FirstShotChoice = choice; }
    int GetFirstShotChoice() const { return m_FirstShotChoice; }

private:
    // The line's azimuth, plan length and the sine and cosine of its
    // azimuth, worked out once after the ends change: the searches ask for
    // them at every step.
    struct LineCache {
        bool valid = false;
        bool ok = false;
        double azimuth = 0.0;
        double length = 0.0;
        double sinAzimuth = 0.0;
        double cosAzimuth = 0.0;
    };
    const LineCache& Line() const;
    // The ends changed: the line's figures and the kept crossings go.
    void Changed();
    // Crossings of sight lines kept by IntersectRay: the start's easting
    // and northing and the azimuth as bits, and the crossing.
    struct RayMemo {
        std::uint64_t key[3];
        double x, y, z;
    };
    static constexpr int kRayMemos = 4;
    // The last projection kept by ProjectPoint: the point as bits and what
    // it gave.
    struct ProjectMemo {
        bool set;
        std::uint64_t key[3];
        double offset, dz, x, y, z;
    };
    // The point by the distance along the line's azimuth from the first end
    // (as dcalc_trav with the line's azimuth).
    void AlongFromFirst(double distance, Pnt& out) const;
    bool Ends(Pnt& first, Pnt& second) const;

    double m_First[3];
    double m_Second[3];
    int m_FirstShotChoice = 0;
    CString m_FirstName;
    CString m_SecondName;
    long m_FigureLink = -1;
    std::unique_ptr<Pnt> m_pWall1;
    std::unique_ptr<Pnt> m_pWall2;
    mutable LineCache m_Cache;
    mutable RayMemo m_Rays[kRayMemos] = {};
    mutable int m_RayCount = 0;
    mutable int m_RayNext = 0;
    mutable ProjectMemo m_Projected = {};
};
