// Road templates: a grade model (GradeModelVL) holds grade surfaces
// (GradeSurfaceVL), each referring to an alignment and holding a zone set
// per side of the road (ZonesVL, side 1 right, 2 left) of zones (Zone) with
// widths, slopes and cut and fill values along the stations. The template
// gives design cross sections, the template graph's polyline and the 3D
// finished surface.
//
// Zone geometry: the zones of a set lie outward from the alignment in
// priority order; a zone's outer offset at a station is the sum of the
// widths of the zones up to it, its vertical value at the outer edge the sum
// of the rises (width times slope, or the vertical distance) up to it.
// Widths and vertical values are interpolated linearly within the ZoneWidth
// / ZoneSlope range that holds the station; elsewhere from the zone's own
// start value to its end value over its stations.
#pragma once

#include "AlignmentBase.h"
#include "ModelCollections.h"

#include <vector>

class AlignmentVL;
class CrossSectSurfVL;
class CrossSectVL;
class GradeSurfaceVL;

struct ZoneWidth {
    double staStart = 0, staEnd = 0, startWidth = 0, endWidth = 0;
    bool hasEndWidth = false;
};

// startVertType / endVertType: 0 "slope" (rise over run), 1 "vertical
// distance".
struct ZoneSlope {
    double staStart = 0, staEnd = 0, startVertValue = 0, endVertValue = 0;
    int startVertType = 0, endVertType = 0;
    bool hasStartVert = false;
};

struct ZoneCutFill {
    double staStart = 0, staEnd = 0, cutSlope = 0, fillSlope = 0;
    bool hasCut = false, hasFill = false;
};

class Zone : public Object {
public:
    // Vertical types as stored: a slope (rise over run) or a vertical
    // distance.
    static constexpr int kVertSlope = 0;
    static constexpr int kVertDistance = 1;
    explicit Zone(Object* owner = nullptr) : Object(owner) {}

    VL_MODEL_ATTR(Name, CString)
    VL_MODEL_ATTR(Desc, CString)
    VL_MODEL_ATTR(State, int)
    VL_MODEL_ATTR(Priority, int)
    VL_MODEL_ATTR(Category, CString)
    VL_MODEL_ATTR(StaStart, double)
    VL_MODEL_ATTR(StaEnd, double)
    // The zone's own width and vertical value at its start and end (the
    // ZoneWidth and ZoneSlope children refine them over their ranges);
    // vertical types as ZoneSlope's.
    VL_MODEL_ATTR(StartWidth, double)
    VL_MODEL_ATTR(EndWidth, double)
    VL_MODEL_ATTR(StartVertValue, double)
    VL_MODEL_ATTR(StartVertType, int)
    VL_MODEL_ATTR(EndVertValue, double)
    VL_MODEL_ATTR(EndVertType, int)

public:
    std::vector<ZoneWidth>& Widths() { return m_Widths; }
    std::vector<ZoneSlope>& Slopes() { return m_Slopes; }
    std::vector<ZoneCutFill>& CutFills() { return m_CutFills; }
    double getWidthAtSta(double station) const;
    // The vertical value at the station and its stored type: the slope
    // record that holds the station (its start type; the value runs from
    // start to end when both ends have that type), else the zone's own.
    double getVertValueAtSta(double station, int* type) const;
    // The rise of the zone across its width at the station.
    double getRiseAtSta(double station) const;
    // Cut and fill slopes at the station; false when the zone has none.
    bool getCutFillAtSta(double station, double* cut, double* fill) const;
    // Colour index given by ZonesVL::ApplyZoneColours.
    int m_ColourIndex = 0;

    void ReadAttributes(const char** attributes);
    // Reads a ZoneWidth, ZoneSlope or ZoneCutFill child.
    void ReadChild(const char* element, const char** attributes);
    void toXml(FStream& stream) override;
    Zone* Copy(Object* owner) const;
    // Takes every attribute and record of another zone; the owner and the
    // map segment stay.
    void AssignFrom(const Zone& other);

protected:
    virtual void AttrChanged() {}
    std::vector<ZoneWidth> m_Widths;
    std::vector<ZoneSlope> m_Slopes;
    std::vector<ZoneCutFill> m_CutFills;
};

class ZonesVL : public Object {
public:
    static constexpr int kSideRight = 1;
    static constexpr int kSideLeft = 2;
    explicit ZonesVL(Object* owner = nullptr) : Object(owner) {}
    ~ZonesVL() override;

    VL_MODEL_ATTR(Side, int)
    VL_MODEL_ATTR(Name, CString)
    VL_MODEL_ATTR(Desc, CString)
    VL_MODEL_ATTR(State, int)

public:
    std::vector<Zone*>& ZoneList() { return m_Zones; }
    // The zone of the lowest priority above `after` (-1 gives the first),
    // or null.
    Zone* getZoneByPriority(int after) const;
    double getZoneOffset(const Zone* zone, double station, int flag) const;
    // Vertical value at the outer edge; the inner edge's in *inner.
    double getZoneVertOffset(const Zone* zone, double station, double* inner, int flag) const;
    // Zones in priority order.
    std::vector<Zone*> ZonesInPriority() const;

    void ApplyZoneColours();
    int DrawTemplate(double station, double verticalOrigin, double verticalScale, int flag);
    void ClearGraphics();
    bool PointAtStationOffset(AlignmentVL* alignment, double station, double offset, Pnt& out);
    // The road's stations changed: zones without a stretch of their own
    // (none yet, or the whole road as last set) take the road's new range;
    // a zone given a stretch of its own keeps it.
    void SetStationRange(double start, double length);
    void BuildCrossSectionPoints(AlignmentVL* alignment, CrossSectSurfVL* surface, double station);
    void Draw3D(AlignmentVL* alignment, int elevations, int faces);
    void Copy(const ZonesVL& other);

    void ReadAttributes(const char** attributes);
    void toXml(FStream& stream) override;

protected:
    virtual void AttrChanged() {}
    std::vector<Zone*> m_Zones;
    // The road's range the zones were last given (SetStationRange).
    bool m_HasRoadRange = false;
    double m_RoadStart = 0.0, m_RoadEnd = 0.0;
};

class ZonesCollectionVL : public ListCollectionVL<ZonesVL> {
public:
    explicit ZonesCollectionVL(Object* owner = nullptr) : ListCollectionVL(owner) {}
    void CopyFrom(ZonesCollectionVL& other);
};

class GradeSurfaceVL : public Object {
public:
    explicit GradeSurfaceVL(Object* owner = nullptr);
    ~GradeSurfaceVL() override;

    VL_MODEL_ATTR(AlignmentRef, CString)
    VL_MODEL_ATTR(StationAlignmentRef, CString)
    VL_MODEL_ATTR(SurfaceType, CString)
    VL_MODEL_ATTR(SurfaceRef, CString)
    VL_MODEL_ATTR(Name, CString)
    VL_MODEL_ATTR(Desc, CString)
    VL_MODEL_ATTR(State, int)

public:
    ZonesCollectionVL* GetZones() { return m_pZones; }
    PointType* getStart() const { return m_Start.get(); }
    void setStart(PointType* p) { m_Start.reset(p); }
    FeatureCollection* Feature() { return &m_Features; }
    ZonesVL* FirstSet(int side);

    void Assign(GradeSurfaceVL& other);
    void Draw3D(int elevations, int faces);
    void ClearGraphics();
    void ComputeExtents(double station, int flag);
    void DrawTemplate(double station, double verticalScale, int flag);
    // The section at the station into the open segment, with the extents
    // of every zone of both sides: outer-edge offsets (left negative) in
    // m_MinOffset / m_MaxOffset and vertical offsets in m_MinVert /
    // m_MaxVert, left at 99999999 / -99999999 when no zone contributes.
    void DrawSectionAt(double station, double verticalScale, int flag);
    // Empties the map geometry of every zone of every side.
    void HideZones() { ClearGraphics(); }
    // A design cross section at the station in the road's section there (a
    // new one when none lies within 0.001: added to the road's sections when
    // add is set or created is null, else handed over through created).
    CrossSectSurfVL* BuildCrossSection(double station, int add, CrossSectVL** created);
    void SetStationRange(double start, double length);
    double m_MinVert = 99999999.0, m_MaxVert = -99999999.0;
    double m_MinOffset = 99999999.0, m_MaxOffset = -99999999.0;

    void ReadAttributes(const char** attributes);
    void toXml(FStream& stream) override;

protected:
    virtual void AttrChanged() {}
    AlignmentVL* FindAlignment();
    ZonesCollectionVL* m_pZones = nullptr;
    std::unique_ptr<PointType> m_Start;
    FeatureCollection m_Features;
};

class GradeSurfaceCollectionVL : public MapCollectionVL<GradeSurfaceVL> {
public:
    explicit GradeSurfaceCollectionVL(Object* owner = nullptr) : MapCollectionVL(owner) {}
};

class GradeModelVL : public Object {
public:
    explicit GradeModelVL(Object* owner = nullptr);
    ~GradeModelVL() override;

    VL_MODEL_ATTR(Desc, CString)
    VL_MODEL_ATTR(Name, CString)
    VL_MODEL_ATTR(State, int)

public:
    GradeSurfaceCollectionVL* GetGradeSurfaces() { return m_pSurfaces; }
    FeatureCollection* Feature() { return &m_Features; }
    // Kept for the document's callers.
    CString GetName() const { return m_Name; }
    void SetName(LPCTSTR v) { setName(v ? CString(v) : CString()); }

    void ReadAttributes(const char** attributes);
    void toXml(FStream& stream) override;

protected:
    virtual void AttrChanged() {}
    GradeSurfaceCollectionVL* m_pSurfaces = nullptr;
    FeatureCollection m_Features;
};

class GradeModelCollectionVL : public ListCollectionVL<GradeModelVL> {
public:
    explicit GradeModelCollectionVL(Object* owner = nullptr) : ListCollectionVL(owner) {}
};
