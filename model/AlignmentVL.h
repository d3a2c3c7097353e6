// The program's alignment (road or design line): the walk over its plan
// elements for the point at a station and offset and the station and offset
// of a point, station equations and display stations, typed stations,
// re-chaining after edits; and the alignment sets (Alignments) that hold
// alignments by name in a LandXML document.
#pragma once

#include "AlignmentBase.h"
#include "AlignmentElementsVL.h"
#include "ModelCollections.h"
#include "WinCollections.h"

#include <memory>
#include <vector>

class AlignmentPlanIndex;
class CrossSectsVL;
class CrossSectVL;
class CrossSectSurfVL;
class GradeSurfaceVL;
class SurfaceVL;
class ProfileCollection;
class ProfAlign;
class Alignments;
class CComboBox;

class AlignmentVL : public Alignment {
public:
    static constexpr double kUnset = -99999999.0;
    // Text numbers.
    enum : UINT {
        IDS_TANGENCY_TITLE = 15837,
        IDS_TANGENCY_TEXT = 15838,
        IDS_ELEMENT_LINE = 15839,
        IDS_ELEMENT_CURVE = 15840,
        IDS_ELEMENT_SPIRAL = 15841,
        IDS_STATION_NOT_ON_ALIGNMENT = 16148,
        IDS_HUD_NAME = 27417,
        IDS_HUD_START = 27418,
        IDS_HUD_END = 27419,
        IDS_HUD_LENGTH = 27420,
    };

    explicit AlignmentVL(Object* owner = nullptr);
    ~AlignmentVL() override;
    // The name, as the document's other named elements give it.
    CString GetName() const { return getName(); }
    void SetName(LPCTSTR name) { setName(name ? CString(name) : CString()); }

    // ---- Geometry and stations
    int PointAtStation(Pnt& out, double station, double offset, int withinOnly, int keepScale);
    // The station and offset of a point: 1 with the nearest foot on an
    // element (the least |offset|; of equal ones the first in road order),
    // 0 with both kUnset when no element takes it (0 with the outputs
    // untouched when there is no element list). A foot counts when it
    // lies within its element (joins belong to both elements), or, unless
    // withinOnly, before the start or beyond the end of a line that begins
    // or ends the road. With a reference station the elements are walked in
    // road order and a nearer foot replaces the one kept only when its
    // station is not farther from the reference (to 0.000001) than the kept
    // one's. Searched through the elements' index (AlignmentPlanIndex.h),
    // which gives exactly the answer of that walk over every element.
    int StationOffsetOfPoint(double* station, double* offset, const Pnt& point, int withinOnly,
                             const double* reference, int keepScale);
    double GetLength();
    double GetElementStartStation(Object* element) override;
    double GetElementEndStation(Object* element) override;
    int ElementIndexAtStation(double station);
    double DistanceAtElementStart(int n);
    CoordGeomType* GetElementAt(int index);
    int GetElementCount();
    double NormalAzimuthAtStation(double station);
    int IntersectRay(const Pnt& p, double azimuth, Pnt& out1, Pnt& out2);
    double ToDisplayStation(double station, int mode, Object* ignore) override;
    int GetStationRanges(std::vector<double>& starts, std::vector<double>& ends, std::vector<double>& offsets);
    int GetRangeStations(std::vector<AlignmentStation>& startList, std::vector<AlignmentStation>& endList);
    int InternalStationsAt(double display, std::vector<double>& out);
    bool ParseStation(const CString& text, double* out, CString* error);
    int GetSortedElements(std::vector<Object*>& out);

    // ---- Editing and life cycle
    void InitNew(Alignments* set, const CString& name);
    void OnLoaded();
    bool RebuildStationing(int report);
    // The report of the last RebuildStationing (empty when nothing was
    // corrected).
    const CString& GetLastRebuildReport() const { return m_LastReport; }
    int RotateElementsFrom(CoordGeomType* element, double angle, int include, int setDirection);
    // Chains an element on: it starts at the end point and in the end
    // direction of the element before it (a chain's last point and
    // direction), at that element's start station plus its length; with
    // none before it (null), at the alignment's start station with
    // direction 0, at the start given or else the alignment's start point.
    // A chain is not moved. 1 when placed.
    int ChainElementAfter(CoordGeomType* element, CoordGeomType* predecessor, const PointType* start = nullptr);
    // Moves the start to (easting, northing) with the start station: the
    // elements are chained again from it with their own directions, and the
    // station equations and the profiles shift by the change of the start
    // station. An unset coordinate leaves the road where it lies (only the
    // stations change); a start moved off its referenced point drops the
    // reference.
    int Relocate(double station, double easting, double northing);
    bool HasValidStart();
    bool SelectFirstProfile();
    CrossSectsVL* GetCrossSects();
    ProfileCollection* GetProfiles();
    CoordGeomCollectionVL* GetCoordGeoms();
    // The plan geometry (first element list), or null.
    CoordGeomVL* GetGeometry();
    CrossSectVL* CrossSectAtStation(double station);
    // Fills a combo box with the stations of the cross sections that have a
    // surface of that label (any surface when none is given), each with the
    // surface as its item data.
    void FillCrossSectStations(CComboBox* list, LPCTSTR surfaceName);
    int CollectSurfaceNames(CStringArray& list);
    void getHUDInfo(CString& text) override;

    // ---- Graphics (AlignmentGraphics.cpp)
    // Texts of a station equation's label and the marker bitmaps (the
    // legacy ids when the map uses its older high-density bitmaps).
    enum : UINT {
        IDS_EQUATION_BACK = 16161,
        IDS_EQUATION_AHEAD = 16162,
        IDB_START_MARKER = 1448,
        IDB_STATION_MARKER = 1443,
        IDB_START_MARKER_LEGACY = 3178,
        IDB_STATION_MARKER_LEGACY = 3176,
    };
    // Marker kinds of the map scene: the start, and stations and key stations.
    static constexpr int kStartMarkerKind = 7;
    static constexpr int kStationMarkerKind = 8;
    // Creates the alignment's segment under the name and shares it with the
    // element lists and the profiles.
    void CreateSegment(LPCTSTR name);
    // Deletes the alignment's segment from its owner's segment.
    void DeleteSegment();
    // Redraws the work area's highlight "workarea/alignment" (flag 1), or
    // only empties it (flag 0).
    void Draw(int flag);
    // Builds the elements into the open segment and refreshes the markers.
    void UpdateGraphics();
    // Every element redraws itself in its own segment, then the highlight
    // (when this is the project's current alignment), then the map.
    void RefreshElements();
    // Draws the road on the map in its own segment under its road set's
    // (made when missing, below the document's alignment segment) and
    // shows it: every element, then the highlight when it is current.
    void ShowOnMap();
    // Every element's figure into the open segment.
    void DrawElements();
    // Clears the start and station markers; unless clearOnly, puts them.
    void DrawStationMarkers(int clearOnly);
    // Label text size by the size mode: 6.0, 8.0 or 10.0.
    double GetLabelSize();
    // Label angle at an internal station by the orientation mode.
    double GetLabelAngle(double station);
    // 1 when key-station labels are on or the interval is set, and this is
    // the open project's current alignment.
    int LabelsWanted();

    // ---- Road selections (not owned): the chosen vertical profile, the
    // section surface in use, the chosen template set and surface, and the
    // cross section of the station being staked.
    ProfAlign* m_pCurrentProfile = nullptr;
    CrossSectSurfVL* m_pCurrentCrossSectSurf = nullptr;
    GradeSurfaceVL* m_TemplateSet = nullptr;
    SurfaceVL* m_Surface = nullptr;
    CrossSectVL* m_CurrentSection = nullptr;

    // ---- LandXML
    void toXml(FStream& stream) override;

private:
    CrossSectsVL* m_pCrossSects = nullptr;
    ProfileCollection* m_pProfiles = nullptr;
    CoordGeomCollectionVL* m_pCoordGeoms = nullptr;
    CString m_LastReport;
    // The elements' search index, made when first asked and again after any
    // edit of plan geometry.
    std::unique_ptr<AlignmentPlanIndex> m_PlanIndex;
};

// The alignments of a set by name.
class AlignmentCollectionVL : public MapCollectionVL<AlignmentVL> {
public:
    explicit AlignmentCollectionVL(Object* owner = nullptr) : MapCollectionVL(owner) {}
};

// A named set of alignments (LandXML Alignments).
class Alignments : public Object {
public:
    explicit Alignments(Object* owner = nullptr);
    ~Alignments() override;

    AlignmentCollectionVL* GetAlignmentCollection() { return m_pAlignments; }
    // The alignment map (the set's alignments by name).
    OrderedPtrMap<AlignmentVL>& GetAlignments() { return m_pAlignments->GetMap(); }
    FeatureCollection* Feature() { return m_pFeatures; }

    CString getName() const { return m_Name; }
    void setName(LPCTSTR v) { m_Name = v ? v : L""; m_HasName = 1; }
    bool hasValue_Name() const { return m_HasName != 0; }
    void resetValue_Name() { m_HasName = 0; }
    CString getDesc() const { return m_Desc; }
    void setDesc(LPCTSTR v) { m_Desc = v ? v : L""; m_HasDesc = 1; }
    bool hasValue_Desc() const { return m_HasDesc != 0; }
    void resetValue_Desc() { m_HasDesc = 0; }
    int getState() const { return m_StateValue; }
    void setState(int v) { m_StateValue = v; m_HasState = 1; }
    bool hasValue_State() const { return m_HasState != 0; }
    void resetValue_State() { m_HasState = 0; }
    // Whether the road list shows the set's roads under it (open at first).
    int IsExpanded() const { return m_Expanded; }
    void SetExpanded(int expanded) { m_Expanded = expanded ? 1 : 0; }
    // Kept for the document's callers: the set's name.
    CString GetName() const { return m_Name; }
    void SetName(LPCTSTR v) { setName(v); }

    void toXml(FStream& stream) override;
    void ReadAttributes(const char** attributes);
    void OnLoaded();
    void getHUDInfo(CString& text) override;

private:
    CString m_Name;
    unsigned char m_HasName = 0;
    CString m_Desc;
    unsigned char m_HasDesc = 0;
    int m_StateValue = 0;
    unsigned char m_HasState = 0;
    AlignmentCollectionVL* m_pAlignments = nullptr;
    FeatureCollection* m_pFeatures = nullptr;
    int m_Expanded = 1;
};

// The document's alignment sets by name.
class AlignmentsCollectionVL : public MapCollectionVL<Alignments> {
public:
    explicit AlignmentsCollectionVL(Object* owner = nullptr) : MapCollectionVL(owner, 73) {}
};
