// The program's alignment elements: lines (with their own geometry),
// circular curves and spirals (geometry of the model base), and the element
// list of an alignment (CoordGeomVL) that also turns figures into elements
// and elements into stored points.
#pragma once

#include "AlignmentBase.h"
#include "ModelCollections.h"

#include <vector>

class AlignmentVL;

class LineVL : public Line {
public:
    explicit LineVL(Object* owner = nullptr);
    LineVL(const LineVL& other);
    LineVL& operator=(const LineVL& other);

    void getHUDInfo(CString& text) override;

    // ---- Graphics (AlignmentGraphics.cpp): the figure into the open
    // segment (its key, 0 when nothing was drawn), and the element redrawn
    // in its own segment.
    long BuildGraphics();
    void Draw();
    // Completes an element read from LandXML and draws it when shown.
    void OnLoaded();
    // Elevation interpolated by distance along the line (extrapolated beyond
    // its ends); a line of no plan length takes its start's elevation.
    int getPntAtDistanceOffset(Pnt& out, double distance, double offset, int keepScale) override;
    int getDistanceOffsetAtPnt(double* distance, double* offset, double easting, double northing,
                               int keepScale) override;
    // 1 when the ray meets the segment (0.0001 tolerance), else 0.
    int IntersectRay(const Pnt& p, double azimuth, Pnt& out1, Pnt& out2);
    void SetEndPoints(const Pnt& start, const Pnt& end);
    void UpdateStart(const PointType* start, double direction, int setDir);
    void ComputeEnd();
    std::vector<SegmentPoint> GetSegment();
    FeatureCollection* Feature() { return &m_Features; }

private:
    FeatureCollection m_Features;
};

class CurveVL : public Curve {
public:
    explicit CurveVL(Object* owner = nullptr);
    CurveVL(const CurveVL& other);
    CurveVL& operator=(const CurveVL& other);
    ~CurveVL() override = default;
    void getHUDInfo(CString& text) override;

    // ---- Graphics (AlignmentGraphics.cpp): the figure into the open
    // segment (its key, 0 when nothing was drawn), and the element redrawn
    // in its own segment.
    long BuildGraphics();
    void Draw();
    // Completes an element read from LandXML and draws it when shown.
    void OnLoaded();
};

class SpiralVL : public Spiral {
public:
    explicit SpiralVL(Object* owner = nullptr);
    SpiralVL(const SpiralVL& other);
    SpiralVL& operator=(const SpiralVL& other);
    ~SpiralVL() override = default;
    void getHUDInfo(CString& text) override;

    // ---- Graphics (AlignmentGraphics.cpp): the figure into the open
    // segment (its key, 0 when nothing was drawn), and the element redrawn
    // in its own segment.
    long BuildGraphics();
    void Draw();
    // Completes an element read from LandXML and draws it when shown.
    void OnLoaded();
};

class CoordGeomVL : public CoordGeom {
public:
    explicit CoordGeomVL(Object* owner = nullptr);

    // The alignment above the owning collection (kind 66, then kind 1).
    AlignmentVL* GetAlignment();
    void AppendLine(const Pnt& start, const Pnt& end);
    void AppendCentreArc(const Pnt& start, const Pnt& centre, const Pnt& end, int reverse);
    void AppendThreePointArc(const Pnt& p1, const Pnt& p2, const Pnt& p3);
    // Figure spans: each segment point with the kind of the span ending
    // there (0 straight, 1/2 arc about it, 3 on an arc, 6 spline).
    void BuildFromFigure(const std::vector<SegmentPoint>& figure);
    void CopyFrom(const CoordGeom& other);
    // The element points that storing the geometry as points and a figure
    // uses, in order, each with its figure line command (2332 straight node,
    // 2336 arc): of each line and curve at most its first three segment
    // points, the first only when it differs by more than 0.00001 in
    // easting or northing from the last point used.
    struct StoredPoint {
        Pnt pnt;
        int lineCommand;
    };
    std::vector<StoredPoint> CollectStorePoints();
    // Builds the spirals, curves, lines and chains into the open segment
    // (AlignmentGraphics.cpp).
    void DrawElements();
};

class CoordGeomCollectionVL : public ListCollectionVL<CoordGeomVL> {
public:
    explicit CoordGeomCollectionVL(Object* owner = nullptr) : ListCollectionVL(owner, 66) {}
    // The first element list, made (owned by the list) when the list is empty.
    CoordGeomVL* GetFirst()
    {
        if (m_List.empty())
            m_List.push_back(new CoordGeomVL(this));
        return m_List.front();
    }
};
