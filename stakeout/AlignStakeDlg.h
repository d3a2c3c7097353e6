// Road staking: the surveyor chooses a station along the road, an offset to
// the left or right, an extra horizontal offset and a vertical offset; the
// dialog shows the design elevation the road's design source gives there
// (cross sections, a template set, a surface, or the vertical profile
// alone), draws the road's cross section at the station with the chosen
// point, marks the centre-line point, the stake point and the section line
// on the map, and hands the design point to the stake bar through the main
// frame. The staking manager keeps the one instance and shows it modeless.
//
// The computations do not need the window: without one the controls are
// simply not touched, so the design point can be worked out for any station
// and offset (the benchmarks and tests do).
#pragma once

#include "RoadHolders.h"
#include "KWDialog.h"
#include "Pnt.h"

#include <memory>
#include <vector>

class AlignmentVL;
class CBtn;
class CComboBox;
class CEditEx;
class CNDCControl;
class CrossSectSurfVL;
class CrossSectVL;
class StkManager;

class CAlignStakeDlg : public CKWDialog, public RoadHolder {
    DECLARE_DYNCREATE(CAlignStakeDlg)
public:
    enum : UINT { IDD = 2145, IDD_LANDSCAPE = 2631 };
    enum : int {
        IDC_STATION_LIST = 1693,
        IDC_STATION = 1789,
        IDC_OFFSET = 1788,
        IDC_TOTAL_OFFSET = 1248,
        IDC_EXTRA_OFFSET = 1246,
        IDC_VERT_OFFSET = 1247,
        IDC_DESIGN_ELEV = 1245,
        IDC_INTERVAL = 1699,
        IDC_SIDE = 1887,
        IDC_INTERVAL_LABEL = 1888,
        IDC_SOURCE = 2600,
        IDC_SECTION_VIEW = 2611,
        IDC_STAKE_POINT = 1016,
        IDC_STAKE_SECTION = 1017,
        IDC_ROAD_SETTINGS = 1209,
        IDC_PREV_STATION = 1655,
        IDC_NEXT_STATION = 1659,
        IDC_NEXT_RIGHT = 1305,
        IDC_NEXT_LEFT = 1772,
        IDC_MAP = 1723,
        IDC_ZOOM_IN = 2625,
        IDC_ZOOM_OUT = 2626,
        IDC_RESET_VIEW = 1299,
    };
    enum : UINT {
        IDS_SIDE_RIGHT = 20243,
        IDS_SIDE_LEFT = 20244,
        IDS_SIDE_ON_LINE = 20245,
        IDS_TITLE = 20246,
        IDS_SETTINGS = 20247,
        IDS_SETTINGS_TEXT = 20248,
        IDS_STAKE = 20249,
        IDS_STAKE_TEXT = 20250,
        IDS_STAKE_SECTION = 20251,
        IDS_STAKE_SECTION_TEXT = 20252,
        IDS_MAP = 20253,
        IDS_ZOOM_IN = 20254,
        IDS_ZOOM_OUT = 20255,
        IDS_RESET_VIEW = 20256,
        IDS_PREV_STATION = 20257,
        IDS_NEXT_STATION = 20258,
        IDS_NEXT_RIGHT = 20259,
        IDS_NEXT_LEFT = 20260,
        IDS_ROAD_TITLE = 20261,
        IDS_SOURCE_SECTIONS = 20262,
        IDS_SOURCE_TEMPLATE = 20263,
        IDS_SOURCE_SURFACE = 20264,
        IDS_STATION_ERROR = 71950,
    };
    enum : int {
        IDI_STAKE = 637,
        IDI_SETTINGS = 589,
        IDI_ZOOM_IN = 2644,
        IDI_ZOOM_OUT = 2645,
        IDI_RESET_VIEW = 682,
        IDB_POSITION = 1445,
        IDB_POSITION_LEGACY = 3177,
        IDB_MAP_MARKER = 1443,
        IDB_MAP_MARKER_LEGACY = 3176,
    };
    // The command that clears the dialog's map markers.
    static constexpr UINT kClearMarkersCommand = 52;
    // Map items: the marker kind and the two construction lines.
    static constexpr int kMarkerKind = 9;
    static constexpr int kSectionLineId = 83;
    static constexpr int kOffsetLineId = 84;
    static constexpr double kUnset = -99999999.0;

    CAlignStakeDlg();
    ~CAlignStakeDlg() override;

    // ---- The road
    // Gives the dialog its road: reset 1 starts at the road's start, 0
    // resumes the road's remembered station and offsets.
    void SetAlignment(AlignmentVL* road, int reset);
    AlignmentVL* GetAlignment() const { return m_Alignment; }
    // The road is about to go (deleted from the project): every hold on it
    // and on its sections is dropped, the map markers cleared.
    void ForgetAlignment(const AlignmentVL* road);
    // The road list removes a road: as ForgetAlignment; a road shown here
    // is being staked.
    void ForgetRoad(const AlignmentVL* road) override { ForgetAlignment(road); }
    int IsStakingRoad(const AlignmentVL* road) const override;
    // The project's model (the road with it) is already gone: the holds are
    // dropped without touching it.
    void OnModelFreed();

    // ---- The computations (usable without a window)
    void LoadSection();
    void ComputeDesignPoint();
    // Typed offset, signed (negative = left).
    void SetTypedOffset(double signedOffset);
    void StepStation(int forward);
    void StepPoint(int right);
    // The section's index of the point at the signed offset, -1 for none.
    int PointIndexAt(double signedOffset) const;
    // The road's remembered staking values from the dialog's.
    void StoreStakeState();

    // ---- The section view and the map (AlignStakeGraphics.cpp)
    int HasSectionView() const;
    void DrawSection(int fit);
    void DrawMarkers(int fit);
    void ClearMapMarkers();
    void ZoomSection(double factor);
    void ResetSectionView();
    // What the section view showed last (offset range and elevations as
    // the camera was fitted), for tests.
    struct ViewExtents {
        double minOffset = 0.0, maxOffset = 0.0, minElev = 0.0, maxElev = 0.0;
        int fitted = 0;
        int centred = 0;
        double centreX = 0.0, centreY = 0.0;
    };
    const ViewExtents& GetViewExtents() const { return m_ViewExtents; }
    CNDCControl* GetSectionView() const { return m_SectionView.get(); }

    // ---- Values (internal station; lengths and elevations in project units)
    double m_Station = 0.0;
    double m_Side = 1.0;
    double m_Offset = 0.0;
    double m_ExtraOffset = 0.0;
    double m_TotalOffset = 0.0;
    double m_VertOffset = 0.0;
    double m_OffsetElev = 0.0;
    double m_DesignElev = 0.0;
    double m_StationInterval = 0.0;
    int m_PointIndex = -1;
    CrossSectVL* m_Section = nullptr;
    CrossSectSurfVL* m_SectionSurf = nullptr;
    CString m_SectionName;
    int m_NoSectionSource = 0;
    CString m_SourceLabel;
    Pnt m_StakePoint;
    Pnt m_SectionPoint;
    double m_HalfWidth = 10.0;
    int m_Zoomed = 0;
    // The section the template set built at the station (not added to the
    // road); the one it replaces is freed at once, and the road's current
    // section never names a freed one.
    CrossSectVL* GetTemplateSection() const { return m_TemplateSection.get(); }

    // ---- Framework
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnPaintContent(CDC* pDC) override;
    void OnDestroy() override;

    // ---- Entry handlers (each reads the controls back first)
    void OnStationChanged();
    void OnStationSelected();
    void OnOffsetChanged();
    void OnTotalOffsetChanged();
    void OnExtraOffsetChanged();
    void OnVertOffsetChanged();
    void OnDesignElevChanged();
    void OnStationIntervalChanged();
    void OnPrevStation();
    void OnNextStation();
    void OnNextPointRight();
    void OnNextPointLeft();
    void OnStakePoint();
    void OnStakeSectionPoint();
    void OnRoadSettings();
    void OnShowMap();

    // ---- Typed values: what the dialog's edits accept
    // A distance as the survey utility reads it; false (value untouched)
    // for an empty or refused text.
    static bool ReadDistance(const CString& text, double* value);
    // A station through the road's station reader (station equations, the
    // place prompt where a display station occurs more than once); false
    // with the reader's message otherwise.
    static bool ReadStation(AlignmentVL* road, const CString& text, double* station, CString* error);
    // The display station of an internal station, as the dialog shows it.
    CString FormatStation(double station) const;
    CString FormatDistance(double value) const;
    CString SideWord() const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    StkManager* Manager() const;
    int IsCrossSectionMode() const;
    int IsTemplateMode() const;
    int IsSurfaceMode() const;
    // Offset and elevation of section point i.
    bool SectionPointAt(int index, double* offset, double* elevation) const;
    // The section's elevation at a signed offset (linear between the
    // neighbouring points of one point list); false outside the section.
    bool SectionElevationAt(double signedOffset, double* elevation) const;
    bool SurfaceElevationAt(const Pnt& at, double* elevation) const;
    double ProfileElevationAt(double station, bool* found) const;
    // Data exchange: fill (0) or read back (1) the controls.
    void Exchange(int read);
    void UpdateStationText();
    void UpdateControlStates();
    void LayoutControls();
    void AfterEntry();
    CString Text(int id) const;
    void SetText(int id, const CString& text);
    void ShowStationError(const CString& message);
    // Frees what the template set built before (the road's current section
    // is moved off a freed section first) and holds the new section.
    void ReplaceTemplateSection(CrossSectVL* next);
    // The checks before staking: instrument (when asked) and setup.
    int ReadyToStake(int needInstrument);
    void StartStakeBar(int bySection);

    // The road's sections holding the section surface, by station (built
    // on first use, again when the road, the name or the count changes).
    struct SectionEntry {
        double station;
        CrossSectVL* section;
        CrossSectSurfVL* surface;
    };
    CrossSectVL* FindSection(double station, CrossSectSurfVL** surface);
    std::vector<SectionEntry> m_SectionIndex;
    const void* m_IndexedSet = nullptr;
    std::size_t m_IndexedCount = 0;
    CString m_IndexedName;

    AlignmentVL* m_Alignment = nullptr;
    std::unique_ptr<CrossSectVL> m_TemplateSection;
    // A template surface built into one of the road's own sections.
    CrossSectSurfVL* m_TemplateSurface = nullptr;
    std::unique_ptr<CNDCControl> m_SectionView;
    std::unique_ptr<CComboBox> m_StationList;
    std::vector<std::unique_ptr<CEditEx>> m_Edits;
    std::vector<std::unique_ptr<CBtn>> m_Buttons;
    ViewExtents m_ViewExtents;
    int m_LayoutPending = 1;
    int m_Exchanging = 0;
};
