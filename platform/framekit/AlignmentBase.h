// LandXML element bases of horizontal alignments: the point of an element
// (PointType: a point reference by name or its own coordinates), the element
// interface (CoordGeomType) with the line, circular curve, spiral and point
// chain bases, the element list (CoordGeom), station equations and the
// alignment base with its stationing.
//
// Attributes carry a has-value flag: get<Name>, set<Name> (stores and sets
// the flag), hasValue_<Name>, resetValue_<Name> (clears the flag only).
// Geometry follows Cogo.h: azimuths in degrees clockwise from north,
// offsets positive to the right, distances from the element's start.
#pragma once

#include "Cogo.h"
#include "Object.h"
#include "Pnt.h"
#include "WinString.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// The whitespace-separated numbers of an element text (a word that is not
// one whole finite number is skipped).
std::vector<double> ReadElementNumbers(const char* text, int length);

class Alignment;
class CgPoint;
class FStream;

// A count of the edits of plan geometry anywhere in the program: an
// element's or a point's attribute set or reset, a point assigned, an
// element made or destroyed. What is derived from a list of elements (the
// alignment's search index) keeps the count it was made at and is made
// again when the count has moved.
namespace vl::detail {
inline std::atomic<std::uint64_t> planGeometryEdits{0};
}
inline void NotePlanGeometryEdit() { vl::detail::planGeometryEdits.fetch_add(1, std::memory_order_relaxed); }
inline std::uint64_t PlanGeometryEditCount() { return vl::detail::planGeometryEdits.load(std::memory_order_relaxed); }

#define VL_MODEL_ATTR(Name, Type)                                                                            \
public:                                                                                                      \
    Type get##Name() const { return m_##Name; }                                                              \
    void set##Name(Type value) { m_##Name = value; m_Has##Name = true; NotePlanGeometryEdit(); AttrChanged(); } \
    bool hasValue_##Name() const { return m_Has##Name; }                                                     \
    void resetValue_##Name() { m_Has##Name = false; NotePlanGeometryEdit(); AttrChanged(); }                 \
                                                                                                             \
protected:                                                                                                   \
    Type m_##Name{};                                                                                         \
    bool m_Has##Name = false;

// Writes ` name="value"` for a set attribute (strings escaped, numbers in
// the shortest exact C-locale form, states as their LandXML words).
void WriteAttr(FStream& stream, const char* name, const CString& value, bool has = true);
void WriteAttr(FStream& stream, const char* name, double value, bool has);
void WriteStateAttr(FStream& stream, const char* name, int state, bool has);
// Reads a number attribute; false when it is absent or not a number.
bool ReadDoubleAttr(const char** attributes, const char* name, double* value);

// Features of an element (LandXML Feature children): kept as a count of
// nothing yet; written as nothing.
class FeatureCollection : public Object {
public:
    explicit FeatureCollection(Object* owner = nullptr) : Object(owner) {}
    void toXml(FStream& stream) override { (void)stream; }
};

// A segment point of a figure chain: position, span kind (0 straight, 3 on
// an arc) and whether it is flagged as lying on an arc.
struct SegmentPoint {
    Pnt pnt;
    int kind = 0;
    bool arc = false;
};

// Start, End, Center or PI of an element: a point reference by name
// (pntRef) or its own northing, easting and elevation.
class PointType {
public:
    PointType() = default;
    PointType(double easting, double northing, double elevation);
    PointType(const PointType&) = default;
    // An element's point assigned over is an edit of plan geometry.
    PointType& operator=(const PointType& other);

    CString getPntRef() const { return m_PntRef; }
    void setPntRef(LPCTSTR name) { m_PntRef = name ? name : L""; m_HasPntRef = true; NotePlanGeometryEdit(); }
    bool hasPntRef() const { return m_HasPntRef; }
    void resetPntRef() { m_PntRef.Empty(); m_HasPntRef = false; NotePlanGeometryEdit(); }

    double getNorthing() const { return m_N; }
    double getEasting() const { return m_E; }
    double getElevation() const { return m_Z; }
    void setNorthing(double v) { m_N = v; m_HasN = true; NotePlanGeometryEdit(); }
    void setEasting(double v) { m_E = v; m_HasE = true; NotePlanGeometryEdit(); }
    void setElevation(double v) { m_Z = v; m_HasZ = true; }
    bool hasNorthing() const { return m_HasN; }
    bool hasEasting() const { return m_HasE; }
    bool hasElevation() const { return m_HasZ; }
    void resetElevation() { m_HasZ = false; }
    // Easting and northing both present (or a reference).
    bool HasPosition() const { return m_HasPntRef || (m_HasN && m_HasE); }

    // Stakeout's tests of a stored point (survey roles: 2 listed to stake,
    // 3 staked, 8 kept off the staking list like a staked one). Staked: role
    // 3; with the staking list in use (useList 1) role 8 too. Stakable: the
    // point has an easting and a northing and is not staked; with the list in
    // use it must also be on it (stake order above 0). A null point is
    // neither.
    static int IsPointStaked(const CgPoint* point, int useList);
    static int IsPointStakable(const CgPoint* point, int useList);

    // The point as a value: a reference is looked up in the context's
    // LandXML document (false when it is not found); own coordinates
    // otherwise (false without easting and northing; an absent elevation is
    // unset).
    bool GetPnt(Pnt& out, Object* context) const;
    // The plan position alone, by the same rules, without making a point
    // value (the walks over long alignments read it for every element).
    bool GetXY(double* easting, double* northing, Object* context) const;
    // Own coordinates from a value (the reference is dropped).
    void SetPnt(const Pnt& p);

    // Element text "northing easting [elevation]" (LandXML order).
    void ReadText(const char* text, int length);
    void ReadAttributes(const char** attributes);
    // <name pntRef="..">N E Z</name>
    void toXml(FStream& stream, const char* elementName) const;

private:
    CString m_PntRef;
    bool m_HasPntRef = false;
    double m_N = 0, m_E = 0, m_Z = 0;
    bool m_HasN = false, m_HasE = false, m_HasZ = false;
};

// The value type of a station: internal (continuous) and display.
class AlignmentStation {
public:
    AlignmentStation() = default;
    AlignmentStation(double internal, double display) : m_Internal(internal), m_Display(display) {}
    void SetStation(double internal, double display) { m_Internal = internal; m_Display = display; }
    double GetInternalSta() const { return m_Internal; }
    double GetDisplaySta() const { return m_Display; }

private:
    double m_Internal = kCogoUnset;
    double m_Display = kCogoUnset;
};

// The element interface.
class CoordGeomType : public Object {
public:
    explicit CoordGeomType(Object* owner = nullptr) : Object(owner) { NotePlanGeometryEdit(); }
    ~CoordGeomType() override { NotePlanGeometryEdit(); }

    virtual CString GetTypeStr() const = 0;
    virtual double getLength() { return m_Length; }
    virtual void setLength(double value) { m_Length = value; m_HasLength = true; Edited(); }
    virtual bool hasValue_Length() const { return m_HasLength; }
    virtual void resetValue_Length() { m_HasLength = false; Edited(); }
    // 1 with the point at the distance from the start and the offset.
    virtual int getPntAtDistanceOffset(Pnt& out, double distance, double offset, int keepScale) = 0;
    // 1 with the distance from the start and the offset of a plan position.
    virtual int getDistanceOffsetAtPnt(double* distance, double* offset, double easting, double northing,
                                       int keepScale) = 0;
    virtual PointType* getStart() const { return m_Start.get(); }
    virtual void setStart(PointType* start) { m_Start.reset(start); Edited(); }
    virtual PointType* getEnd() const { return m_End.get(); }
    virtual void setEnd(PointType* end) { m_End.reset(end); Edited(); }
    // The element's start station (internal: its staStart, else where its
    // alignment places it; display through the alignment's equations).
    virtual AlignmentStation GetStartStation();
    virtual AlignmentStation GetEndStation();
    // The alignment above the element's list, or null.
    virtual Alignment* GetAlignmentFromParent();

    // A circle (centre, radius) that holds the whole element; false when the
    // element has no usable geometry. Lets a search skip far elements.
    virtual bool BoundingCircle(double* cx, double* cy, double* radius) { (void)cx; (void)cy; (void)radius; return false; }
    // A box (west, south, east, north) that holds the foot of every point
    // whose distance from getDistanceOffsetAtPnt lies within 0..getLength(),
    // widened for rounding, so that such a point's |offset| is never less
    // than its distance from the box. False when the element has no usable
    // geometry or takes a point by reference (a referenced point can move
    // without the element hearing of it): a search must then always try it.
    virtual bool FootBox(double* west, double* south, double* east, double* north)
    {
        (void)west; (void)south; (void)east; (void)north;
        return false;
    }

    VL_MODEL_ATTR(StaStart, double)
    VL_MODEL_ATTR(Name, CString)
    VL_MODEL_ATTR(Desc, CString)
    VL_MODEL_ATTR(State, int)
    VL_MODEL_ATTR(OID, CString)

protected:
    // Called whenever an attribute or point changes (derived geometry caches
    // drop their values).
    virtual void AttrChanged() {}
    // An edit of the element's own values: counted, then AttrChanged.
    void Edited()
    {
        NotePlanGeometryEdit();
        AttrChanged();
    }
    // Copies the common attributes and points of another element.
    void AssignCommon(const CoordGeomType& other);
    // Reads name, desc, state, oID, staStart, length.
    void ReadCommonAttributes(const char** attributes);
    // Writes the common attributes in the element's LandXML order.
    void WriteCommonAttributes(FStream& stream, bool withLength);

    double m_Length = 0;
    bool m_HasLength = false;
    std::unique_ptr<PointType> m_Start;
    std::unique_ptr<PointType> m_End;
};

// Saves the survey utility's scale factor and sets it to 1 for the life of
// the scope (when keep is 0), restoring it afterwards.
class ScaleOneScope {
public:
    explicit ScaleOneScope(int keep);
    ~ScaleOneScope();
    ScaleOneScope(const ScaleOneScope&) = delete;
    ScaleOneScope& operator=(const ScaleOneScope&) = delete;

private:
    void* m_pUtil = nullptr;
    double m_Saved = 1.0;
};

// A straight line between its Start and End, with a direction (dir).
class Line : public CoordGeomType {
public:
    explicit Line(Object* owner = nullptr);
    CString GetTypeStr() const override { return L"Line"; }
    // The length from the end points when none is stored.
    double getLength() override;
    int getPntAtDistanceOffset(Pnt& out, double distance, double offset, int keepScale) override;
    int getDistanceOffsetAtPnt(double* distance, double* offset, double easting, double northing,
                               int keepScale) override;
    bool BoundingCircle(double* cx, double* cy, double* radius) override;
    bool FootBox(double* west, double* south, double* east, double* north) override;
    // Direction from the end points when none is stored.
    double getDir();
    void setDir(double value) { m_Dir = value; m_HasDir = true; Edited(); }
    bool hasValue_Dir() const { return m_HasDir; }
    void resetValue_Dir() { m_HasDir = false; Edited(); }

    Line& operator=(const Line& other);
    void ReadAttributes(const char** attributes);
    void toXml(FStream& stream) override;

protected:
    // Plan positions of start and end; false when either is missing.
    bool EndsXY(double* ax, double* ay, double* bx, double* by);
    double m_Dir = 0;
    bool m_HasDir = false;
};

// A circular arc from Start to End about Center, turning clockwise (rot 1)
// or counter-clockwise (rot 2).
class Curve : public CoordGeomType {
public:
    explicit Curve(Object* owner = nullptr);
    CString GetTypeStr() const override { return L"Curve"; }
    double getLength() override;
    int getPntAtDistanceOffset(Pnt& out, double distance, double offset, int keepScale) override;
    // Distance measured along the arc (negative before the start, beyond
    // the length past the end, on the side nearer to the point), offset
    // positive right; 0 for a point at the centre or a curve without
    // geometry.
    int getDistanceOffsetAtPnt(double* distance, double* offset, double easting, double northing,
                               int keepScale) override;
    bool BoundingCircle(double* cx, double* cy, double* radius) override;
    bool FootBox(double* west, double* south, double* east, double* north) override;
    // Ray from p along the azimuth: 1 with the first meeting point on the
    // arc in out1 (the second, when there is one, in out2); 0 when none.
    int getIntersect(const Pnt& p, double azimuth, Pnt& out1, Pnt& out2);
    // Places the curve at the new start (may be null: it stays), with the
    // start direction dir when setDir is 1, keeping radius, length and
    // rotation; recomputes centre, end and PI. A curve without an arc yet
    // (one still to be computed) only takes the start and the direction.
    void UpdateStart(const PointType* start, double dir, int setDir);
    // Defines the curve by start, centre, end and rotation (1 clockwise, 2
    // counter-clockwise; any other value counts as 2).
    void Init(const Pnt& start, const Pnt& centre, const Pnt& end, int rotation);
    // A new curve for the curve calculator: start (0, 0) heading north,
    // clockwise, radius, length and the other values 0 (nothing computed
    // until a radius is given), given mask kMaskRadiusLength.
    void Init();

    // The quantities the curve computation may take as given (bits of
    // givenMask). The two curvature angles stand where the radius would:
    // the degree of curve by the arc definition (the central angle of an
    // arc of kDegreeBase length units) and by the chord definition (the
    // central angle of a chord of kDegreeBase units).
    enum : int {
        GIVEN_START = 1,
        GIVEN_RADIUS_POINT = 2,
        GIVEN_END = 4,
        GIVEN_ROTATION = 8,
        GIVEN_RADIUS = 16,
        GIVEN_LENGTH = 32,
        GIVEN_CHORD = 64,
        GIVEN_CHORD_DIR = 128,
        GIVEN_DEGREE_ARC = 256,
        GIVEN_DEGREE_CHORD = 512,
        GIVEN_DELTA = 1024,
        GIVEN_DIR_START = 2048,
    };
    static constexpr int kMaskRadiusLength = 2105;
    static constexpr double kDegreeBase = 100.0;
    // Which quantities CalcCurv takes as given.
    int givenMask = kMaskRadiusLength;
    // Computes the curve from the quantities its mask gives, with the start
    // point and the rotation (1 clockwise, else counter-clockwise):
    // - a radius (given, or from a curvature angle) with the delta, the
    //   chord or the length; a chord gives the shorter arc unless the curve
    //   held a delta above 180 degrees before, which keeps the longer one;
    // - the chord or the length with the delta (no radius);
    // - the radius point: the radius is its distance from the start and the
    //   start direction the tangent there for the rotation (it replaces a
    //   given start direction), with the end point (its direction from the
    //   radius point ends the arc), the delta, the chord or the length.
    // Sets radius, length, delta, chord, both curvature angles (the chord
    // definition is left without value for a radius below half the base),
    // the start and end directions, radius point, end point, tangent,
    // external, middle ordinate and the PI (none from a delta of 180 degrees
    // up). 1 on success; 0 with the curve unchanged when a needed value is
    // missing, not positive or out of range (a delta above 360, a chord
    // longer than the diameter, an end at the radius point).
    int CalcCurv();
    // Azimuth of the chord from start to end (the start direction turned by
    // half the delta towards the curve).
    double getChordDir();
    // Start, middle and end as segment points (middle and end flagged arc).
    std::vector<SegmentPoint> getSegment();
    // Derives radius, length, directions and the other values from the
    // points and attributes read; true when the curve is usable.
    bool Validate();

    double getDirStart();
    double getDirEnd();
    PointType* getCenter() const { return m_Center.get(); }
    void setCenter(PointType* p) { m_Center.reset(p); Edited(); }
    PointType* getPI() const { return m_PI.get(); }
    void setPI(PointType* p) { m_PI.reset(p); Edited(); }

    VL_MODEL_ATTR(Rot, int)
    VL_MODEL_ATTR(Radius, double)
    VL_MODEL_ATTR(Chord, double)
    VL_MODEL_ATTR(CrvType, CString)
    VL_MODEL_ATTR(Delta, double)
    VL_MODEL_ATTR(DirStartAttr, double)
    VL_MODEL_ATTR(DirEndAttr, double)
    VL_MODEL_ATTR(External, double)
    VL_MODEL_ATTR(MidOrd, double)
    VL_MODEL_ATTR(Tangent, double)
    VL_MODEL_ATTR(DegreeArc, double)     // curvature angle 1, degrees
    VL_MODEL_ATTR(DegreeChord, double)   // curvature angle 2, degrees

public:
    Curve& operator=(const Curve& other);
    void ReadAttributes(const char** attributes);
    void toXml(FStream& stream) override;

protected:
    void AttrChanged() override { m_GeomValid = false; }
    // Centre, radius, start angle and signed sweep from the stored values;
    // false without a usable arc.
    bool Geometry();

    std::unique_ptr<PointType> m_Center;
    std::unique_ptr<PointType> m_PI;
    bool m_GeomValid = false, m_GeomOk = false;
    double m_cx = 0, m_cy = 0, m_R = 0, m_A0 = 0, m_Sweep = 0, m_sz = kCogoUnset;
    double m_BoundX = 0, m_BoundY = 0;   // middle point of the arc
};

// A clothoid spiral from Start over length, from radiusStart to radiusEnd
// (either may be infinite), turning clockwise (rot 1) or counter-clockwise
// (rot 2), starting in direction dirStart.
class Spiral : public CoordGeomType {
public:
    explicit Spiral(Object* owner = nullptr);
    CString GetTypeStr() const override { return L"Spiral"; }
    int getPntAtDistanceOffset(Pnt& out, double distance, double offset, int keepScale) override;
    // The foot of the point on the spiral (0..length); before the start and
    // past the end along the tangents there. 0 without geometry.
    int getDistanceOffsetAtPnt(double* distance, double* offset, double easting, double northing,
                               int keepScale) override;
    bool BoundingCircle(double* cx, double* cy, double* radius) override;
    bool FootBox(double* west, double* south, double* east, double* north) override;
    int getIntersect(const Pnt& p, double azimuth, Pnt& out1, Pnt& out2);
    void UpdateStart(const PointType* start, double dir, int setDir);
    // The quantities the spiral computation takes as given (bits of
    // givenMask): start point, start radius, length, end radius and start
    // direction make kMaskStartRadiiLength, the one mask the road editors
    // use. The rotation is always taken from rot.
    enum : int {
        GIVEN_START = 1,
        GIVEN_RADIUS_START = 16,
        GIVEN_LENGTH = 32,
        GIVEN_RADIUS_END = 64,
        GIVEN_DIR_START = 256,
    };
    static constexpr int kMaskStartRadiiLength = 369;
    int givenMask = kMaskStartRadiiLength;
    // Computes the spiral from its start point, start direction, the two
    // radii (either infinite) and the length: end point and direction,
    // spiral angle, the totals along and across the start tangent, chord,
    // PI with the long and short tangents, and the clothoid constant. 1 on
    // success. On failure 0, with *status (when given) set to 0 when the
    // spiral is merely incomplete (a length or finite radius of 0, not yet
    // entered: nothing to report) and left as it was (callers set 1) when the
    // values cannot make a spiral: a mask without every bit of
    // kMaskStartRadiiLength,
    // no start point, a negative or non-finite value, equal radii, or both
    // radii infinite.
    int CalcSpiral(int* status);
    // Derives the start direction (from dirStart, the PI or the end point),
    // the end point, end direction, theta, totalX/Y, tangents, constant and
    // chord; true when the spiral is usable.
    bool Validate();
    // Local coordinates of the clothoid point at a distance along the
    // spiral from its straight end, given the spiral angle (degrees) there:
    // the distance along the initial tangent (X) and the perpendicular
    // offset (Y), from the clothoid series to the given number of terms.
    static double SpiralStationX(double length, double thetaDegrees, int terms);
    static double SpiralStationY(double length, double thetaDegrees, int terms);

    double getDirStart();
    double getDirEnd();
    PointType* getPI() const { return m_PI.get(); }
    void setPI(PointType* p) { m_PI.reset(p); Edited(); }
    // Infinite radii (a straight side of the spiral).
    bool isRadiusStartInfinite() const { return m_RadiusStartInf; }
    bool isRadiusEndInfinite() const { return m_RadiusEndInf; }
    void setRadiusStartInfinite() { m_RadiusStartInf = true; m_HasRadiusStart = true; Edited(); }
    void setRadiusEndInfinite() { m_RadiusEndInf = true; m_HasRadiusEnd = true; Edited(); }
    void setRadiusStartValue(double r) { m_RadiusStartInf = false; setRadiusStart(r); }
    void setRadiusEndValue(double r) { m_RadiusEndInf = false; setRadiusEnd(r); }

    VL_MODEL_ATTR(Rot, int)
    VL_MODEL_ATTR(RadiusStart, double)
    VL_MODEL_ATTR(RadiusEnd, double)
    VL_MODEL_ATTR(SpiType, CString)
    VL_MODEL_ATTR(Chord, double)
    VL_MODEL_ATTR(Constant, double)
    VL_MODEL_ATTR(DirStartAttr, double)
    VL_MODEL_ATTR(DirEndAttr, double)
    VL_MODEL_ATTR(Theta, double)
    VL_MODEL_ATTR(TotalX, double)
    VL_MODEL_ATTR(TotalY, double)
    VL_MODEL_ATTR(TanLong, double)
    VL_MODEL_ATTR(TanShort, double)

public:
    Spiral& operator=(const Spiral& other);
    void ReadAttributes(const char** attributes);
    void toXml(FStream& stream) override;

protected:
    void AttrChanged() override { m_GeomValid = false; }
    bool Geometry();
    // World position and azimuth (degrees) at s along the spiral.
    void WorldAt(double s, double* x, double* y, double* azimuth) const;

    std::unique_ptr<PointType> m_PI;
    bool m_RadiusStartInf = false, m_RadiusEndInf = false;
    bool m_GeomValid = false, m_GeomOk = false;
    ClothoidPath m_Path;
    double m_sx = 0, m_sy = 0, m_sz = kCogoUnset, m_Dir0 = 0, m_Sign = 1;
    double m_mx = 0, m_my = 0;   // middle point (bounding circle)
    // Start and end position and tangent (unit vector east, north), so that
    // a point off either end is told without the series.
    double m_t0x = 0, m_t0y = 1, m_ex = 0, m_ey = 0, m_t1x = 0, m_t1y = 1;
};

// A chain of named points (LandXML Chain text): the base holds the names
// and the attributes; the program's class gives the geometry.
class Chain : public CoordGeomType {
public:
    explicit Chain(Object* owner = nullptr);
    CString GetTypeStr() const override { return L"Chain"; }
    std::vector<CString>& Names() { return m_Names; }
    const std::vector<CString>& Names() const { return m_Names; }
    int GetNameCount() const { return static_cast<int>(m_Names.size()); }

    VL_MODEL_ATTR(Code, CString)
    VL_MODEL_ATTR(PointGeometry, CString)
    VL_MODEL_ATTR(DTMAttribute, CString)
    VL_MODEL_ATTR(TimeStamp, CString)
    VL_MODEL_ATTR(Role, CString)

public:
    Chain& operator=(const Chain& other);
    void ReadAttributes(const char** attributes);
    // <Chain ...>name name ...</Chain>. False (nothing written) when a name
    // is empty or holds a blank, since the text could not read back the same.
    bool WriteXml(FStream& stream);
    void toXml(FStream& stream) override { WriteXml(stream); }

protected:
    std::vector<CString> m_Names;
};

// An element list (LandXML CoordGeom). Owns its elements.
class CoordGeom : public Object {
public:
    explicit CoordGeom(Object* owner = nullptr) : Object(owner) {}
    ~CoordGeom() override;
    std::vector<CoordGeomType*>& GeomList() { return m_List; }
    const std::vector<CoordGeomType*>& GeomList() const { return m_List; }
    // Destroys every element and empties the list.
    void ClearList();
    // Sum of the element lengths.
    double getLength();

    VL_MODEL_ATTR(Name, CString)
    VL_MODEL_ATTR(Desc, CString)
    VL_MODEL_ATTR(State, int)

public:
    void ReadAttributes(const char** attributes);
    // <CoordGeom desc name state> elements </CoordGeom>
    void toXml(FStream& stream) override;

protected:
    virtual void AttrChanged() {}
    std::vector<CoordGeomType*> m_List;
};

// A station equation (kind 71): at internal station staInternal the
// stations shown change from staBack to staAhead.
class StaEquation : public Object {
public:
    explicit StaEquation(Object* owner = nullptr);
    VL_MODEL_ATTR(StaAhead, double)
    VL_MODEL_ATTR(StaBack, double)
    VL_MODEL_ATTR(StaInternal, double)
    VL_MODEL_ATTR(Desc, CString)

public:
    // Model linear tolerance: 0.0001 (metric) or 0.0003 (feet).
    double GetLinearTol();
    AlignmentStation GetStartStation();
    // Reads a typed station (see ParseStationText).
    static bool ConvertStationStr(const CString& text, double* value, CString* error);
    // Takes the equation from station texts as an editor or a file gives
    // them: the internal and ahead stations (station form, "12+345.6") and
    // the description. The back station follows from the internal station
    // through the other equations of the alignment that holds it (the
    // internal station when it has none). False, with the equation
    // unchanged, when a station text cannot be read.
    bool AssignFromXML(const CString& internalText, const CString& aheadText, const CString& desc);
    void ReadAttributes(const char** attributes);
    void toXml(FStream& stream) override;

protected:
    void AttrChanged() {}
};

// The station equations of an alignment, in stored order. Owns them.
class StaEquationCollection : public Object {
public:
    explicit StaEquationCollection(Object* owner = nullptr) : Object(owner) {}
    ~StaEquationCollection() override;
    std::vector<StaEquation*>& List() { return m_List; }
    int GetCount() const { return static_cast<int>(m_List.size()); }
    void Add(StaEquation* e) { m_List.push_back(e); }
    // Sorts by internal station (stable).
    void Sort();
    void toXml(FStream& stream) override;

private:
    std::vector<StaEquation*> m_List;
};

// Superelevation of an alignment (kept as nothing yet).
class SuperelevationCollection : public Object {
public:
    explicit SuperelevationCollection(Object* owner = nullptr) : Object(owner) {}
};

// The alignment base (kind 1): LandXML attributes, start point, station
// equations and the road selections, with internal station = start station
// + distance.
class Alignment : public Object {
public:
    explicit Alignment(Object* owner = nullptr);
    ~Alignment() override;

    PointType* getStart() const { return m_Start.get(); }
    void setStart(PointType* start) { m_Start.reset(start); }
    StaEquationCollection* staequation() { return &m_Equations; }
    SuperelevationCollection* Superelevation() { return &m_Superelevation; }
    FeatureCollection* Feature() { return &m_Features; }

    VL_MODEL_ATTR(Name, CString)
    VL_MODEL_ATTR(StaStart, double)
    VL_MODEL_ATTR(Desc, CString)
    VL_MODEL_ATTR(OID, CString)
    VL_MODEL_ATTR(State, int)

public:
    // Distance along the elements of an internal station, and back.
    double StationToDistance(double station) const { return station - (m_HasStaStart ? m_StaStart : 0.0); }
    double DistanceToStation(double distance) const { return distance + (m_HasStaStart ? m_StaStart : 0.0); }
    // Model linear tolerance (as StaEquation::GetLinearTol).
    double GetLinearTol();

    virtual double GetElementStartStation(Object* element) { (void)element; return kCogoUnset; }
    virtual double GetElementEndStation(Object* element) { (void)element; return kCogoUnset; }
    virtual double ToDisplayStation(double station, int mode, Object* ignore) { (void)mode; (void)ignore; return station; }

    // Road selections kept with the alignment (in memory only; the LandXML
    // writer does not store them): the chosen profile and cross-section
    // surface by name, the template set's display name, and the design
    // source, one flag of the four on at a time (all off: profile only).
    CString m_CurrentProfileName;
    CString m_CurrentCrossSectSurfName;
    CString m_TemplateName;
    int m_UseCrossSections = 0;
    int m_UseTemplate = 0;
    int m_UseSurface = 0;
    int m_UseRefLine = 0;
    // Remembered values of road staking, each unset until the road was
    // staked: the last staked internal station, total offset, extra and
    // vertical offsets and the centre-line design elevation; and 1 when the
    // section point rather than the design point was staked.
    double m_StakeStation = kCogoUnset;
    double m_StakeOffset = kCogoUnset;
    double m_StakeExtraOffset = kCogoUnset;
    double m_StakeVertOffset = kCogoUnset;
    double m_StakeCentreElev = kCogoUnset;
    int m_StakeBySection = 0;

    void ReadAttributes(const char** attributes);

protected:
    virtual void AttrChanged() {}
    std::unique_ptr<PointType> m_Start;
    StaEquationCollection m_Equations;
    SuperelevationCollection m_Superelevation;
    FeatureCollection m_Features;
};
