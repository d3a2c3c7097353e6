// Vertical profiles: a Profile holds vertical alignments (ProfAlignVL), each
// an ordered list of PVIs optionally eased by a symmetric or unsymmetric
// parabola or a circular arc, and profile surfaces. The vertical alignment
// gives the elevation at a distance along its horizontal alignment, the 3D
// point at a distance, its high and low points and extents, and finds
// overlapping curves. Grades are ratios (rise over run).
#pragma once

#include "AlignmentBase.h"
#include "ModelCollections.h"

#include <vector>

class AlignmentVL;

// A vertical element: PVI (kind 40), symmetric parabola (41), unsymmetric
// parabola (42), circular curve (43). LandXML text "station elevation".
class PVI : public Object {
public:
    explicit PVI(Object* owner = nullptr, int kind = 40);
    double getStation() const { return m_Station; }
    void setStation(double s) { m_Station = s; }
    double getElevation() const { return m_Elevation; }
    void setElevation(double z) { m_Elevation = z; }
    CString getDesc() const { return m_Desc; }
    void setDesc(LPCTSTR d) { m_Desc = d ? d : L""; m_HasDesc = true; }
    bool hasValue_Desc() const { return m_HasDesc; }
    virtual const char* ElementName() const { return "PVI"; }
    // Reads desc and the kind's own attributes.
    virtual void ReadAttributes(const char** attributes);
    void InputCallback(const char* text, int length) override;
    void toXml(FStream& stream) override;
    // A copy of the element (same kind, no owner).
    virtual PVI* Clone() const;

protected:
    virtual void WriteOwnAttributes(FStream& stream) { (void)stream; }
    double m_Station = 0;
    double m_Elevation = 0;
    CString m_Desc;
    bool m_HasDesc = false;
};

class ParaCurve : public PVI {
public:
    explicit ParaCurve(Object* owner = nullptr) : PVI(owner, 41) {}
    double getLength() const { return m_Length; }
    void setLength(double l) { m_Length = l; }
    const char* ElementName() const override { return "ParaCurve"; }
    void ReadAttributes(const char** attributes) override;
    PVI* Clone() const override;

protected:
    void WriteOwnAttributes(FStream& stream) override;
    double m_Length = 0;
};

class UnsymParaCurve : public PVI {
public:
    explicit UnsymParaCurve(Object* owner = nullptr) : PVI(owner, 42) {}
    double getLengthIn() const { return m_LengthIn; }
    double getLengthOut() const { return m_LengthOut; }
    void setLengthIn(double l) { m_LengthIn = l; }
    void setLengthOut(double l) { m_LengthOut = l; }
    const char* ElementName() const override { return "UnsymParaCurve"; }
    void ReadAttributes(const char** attributes) override;
    PVI* Clone() const override;

protected:
    void WriteOwnAttributes(FStream& stream) override;
    double m_LengthIn = 0, m_LengthOut = 0;
};

class CircCurve : public PVI {
public:
    explicit CircCurve(Object* owner = nullptr) : PVI(owner, 43) {}
    double getRadius() const { return m_Radius; }
    void setRadius(double r) { m_Radius = r; }
    // The arc's horizontal length as stored (LandXML length).
    double getLength() const { return m_Length; }
    void setLength(double l) { m_Length = l; }
    double getLengthIn() const { return m_LengthIn; }
    double getLengthOut() const { return m_LengthOut; }
    // Horizontal lengths from the curve start to the PVI and from the PVI
    // to the curve end for the grades in and out (both the tangent length
    // T of the arc; 0 when a grade is unset, equal or the radius is 0).
    void CalcLengthInAndLengthOut(double gradeIn, double gradeOut);
    const char* ElementName() const override { return "CircCurve"; }
    void ReadAttributes(const char** attributes) override;
    PVI* Clone() const override;

protected:
    void WriteOwnAttributes(FStream& stream) override;
    double m_Radius = 0, m_Length = 0, m_LengthIn = 0, m_LengthOut = 0;
};

// Vertical alignment base (LandXML ProfAlign): the PVI elements in station
// order, the vertex iterator, the vertical scale and the extents.
class ProfAlign : public Object {
public:
    explicit ProfAlign(Object* owner = nullptr) : Object(owner) {}
    ~ProfAlign() override;
    std::vector<PVI*>& PVIElements() { return m_Elements; }
    double GetStation(const PVI* e) const { return e ? e->getStation() : kCogoUnset; }
    double GetElev(const PVI* e) const { return e ? e->getElevation() : kCogoUnset; }

    VL_MODEL_ATTR(Name, CString)
    VL_MODEL_ATTR(Desc, CString)
    VL_MODEL_ATTR(State, int)

public:
    void ReadAttributes(const char** attributes);
    void toXml(FStream& stream) override;
    // Becomes a copy of another vertical alignment: its name, description
    // and state, and copies of its elements in order (the owner stays).
    void Copy(const ProfAlign& other);

    int m_VertexIndex = 0;
    double m_VerticalScale = 1.0;
    double m_MinElev = 99999999.0, m_MaxElev = -99999999.0;
    double m_MinSta = 99999999.0, m_MaxSta = -99999999.0;

protected:
    virtual void AttrChanged() {}
    std::vector<PVI*> m_Elements;
};

class ProfAlignVL : public ProfAlign {
public:
    enum : UINT { IDS_HUD_PROFILE = 28024 };
    explicit ProfAlignVL(Object* owner = nullptr) : ProfAlign(owner) {}

    bool ElevationAtStation(double distance, double* elevation);
    bool PointAtDistance(Pnt& out, double distance);
    double StationToDistance(double station);
    double GradeBetween(const PVI* a, const PVI* b);
    bool ResetVertexIterator();
    bool NextVertex(double* station, double* elevation, int* high);
    void ComputeExtents();
    PVI* FindCurveOverlap();
    void getHUDInfo(CString& text) override;
    // The horizontal alignment above (vertical alignment, its collection,
    // the profile, the profile collection, the alignment), or null.
    AlignmentVL* GetAlignment();

    // ---- Graphics (ProfileGraphics.cpp)
    // The 2D profile graph (station across, elevation times the scale up,
    // with two axis lines) into the open graphics segment.
    void DrawProfileGraph(double verticalScale);
    // One sampled polyline of the graph from station s1 to s2: the two
    // ends and 47 points between them.
    void DrawProfileSpan(double s1, double s2);
    // The profile as a 3D line along the alignment, with markers at the
    // ends of its curves, in the object's own segment.
    void Draw3D();
    // One sampled 3D polyline from distance d1 to d2 (the curve segment
    // count of steps).
    void DrawSpan3D(double d1, double d2);
    // Loads the object's cache and, when shown and not drawn, draws it.
    void Display();
};

// Vertical alignments of a profile, by name.
class ProfAlignCollectionVL : public MapCollectionVL<ProfAlignVL> {
public:
    explicit ProfAlignCollectionVL(Object* owner = nullptr) : MapCollectionVL(owner) {}
};

// A profile surface (LandXML ProfSurf): station and elevation pairs, kept
// as read.
class ProfSurf : public Object {
public:
    explicit ProfSurf(Object* owner = nullptr) : Object(owner) {}
    VL_MODEL_ATTR(Name, CString)
    VL_MODEL_ATTR(Desc, CString)
    VL_MODEL_ATTR(State, int)

public:
    std::vector<std::vector<double>>& PointLists() { return m_Lists; }
    void ReadAttributes(const char** attributes);
    // Text of one PntList2D child.
    void AddPointListText(const char* text, int length);
    void toXml(FStream& stream) override;

protected:
    virtual void AttrChanged() {}
    std::vector<std::vector<double>> m_Lists;
};

class ProfSurfCollection : public MapCollectionVL<ProfSurf> {
public:
    explicit ProfSurfCollection(Object* owner = nullptr) : MapCollectionVL(owner) {}
};

class Profile : public Object {
public:
    explicit Profile(Object* owner = nullptr);
    ~Profile() override;

    ProfSurfCollection* ProfSurf() { return m_pSurfaces; }
    ProfAlignCollectionVL* ProfAlign() { return m_pAlignments; }
    FeatureCollection* Feature() { return m_pFeatures; }

    CString getDesc() const { return m_Desc; }
    void setDesc(LPCTSTR v) { m_Desc = v ? v : L""; m_HasDesc = 1; }
    bool hasValue_Desc() const { return m_HasDesc != 0; }
    void resetValue_Desc() { m_HasDesc = 0; }
    CString getName() const { return m_Name; }
    void setName(LPCTSTR v) { m_Name = v ? v : L""; m_HasName = 1; }
    bool hasValue_Name() const { return m_HasName != 0; }
    void resetValue_Name() { m_HasName = 0; }
    double getStaStart() const { return m_StaStart; }
    void setStaStart(double v) { m_StaStart = v; m_HasStaStart = 1; }
    bool hasValue_StaStart() const { return m_HasStaStart != 0; }
    void resetValue_StaStart() { m_HasStaStart = 0; }
    int getState() const { return m_StateValue; }
    void setState(int v) { m_StateValue = v; m_HasState = 1; }
    bool hasValue_State() const { return m_HasState != 0; }
    void resetValue_State() { m_HasState = 0; }

    void OnStartElement(const char** attributes);
    void CreateSegment(LPCTSTR name);
    void toXml(FStream& stream) override;

private:
    CString m_Desc;
    CString m_Name;
    int m_StateValue = 0;
    double m_StaStart = 0;
    ProfSurfCollection* m_pSurfaces = nullptr;
    ProfAlignCollectionVL* m_pAlignments = nullptr;
    FeatureCollection* m_pFeatures = nullptr;
    unsigned char m_HasDesc = 0, m_HasName = 0, m_HasStaStart = 0, m_HasState = 0;
};

// The profiles of an alignment, by name.
class ProfileCollection : public MapCollectionVL<Profile> {
public:
    explicit ProfileCollection(Object* owner = nullptr) : MapCollectionVL(owner) {}
};
