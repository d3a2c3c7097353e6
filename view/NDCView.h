// The map view: binds the map scene (NDCModel) to the map window through the
// graphics library's view, and owns what is per window: the camera, the
// segments of the view ("workarea" for the program's drawings around the
// scene, "hud" for window-fixed overlays), the redraw with its overlays
// (background grid, scale bar, north arrow, the text line over the map, the
// position arrow), and the picking of objects.
//
// There is one map view for the run: the view window makes it on its first
// activation and hands it to the application, which deletes it at exit.
//
// Camera values as the view window's camera history keeps them: position x,
// y, z, target x, y, z, field width, field height.
#pragma once

#include "HBaseView.h"
#include "Pnt.h"
#include "TimedMutex.h"
#include "WinString.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

class CgPoint;
class NDCModel;

class NDCView : public HBaseView {
public:
    // model: the map scene; alias "?project"; driver "msw"; window: the map
    // window (null: drawing only into given device contexts).
    NDCView(NDCModel* model, const char* alias, const char* driver, CWnd* window);
    ~NDCView() override;

    // Sets up the view's segments, colours and camera (top view over the
    // origin), the work area, and the stored map rotation.
    void Init() override;
    // Re-reads the scene: the work area is made again (the arrow cleared).
    void Refresh();
    // Resets the view's scene state after a project was opened: the work
    // area, the arrow and the recentre mark (the camera is left to the
    // caller's reset to the whole map).
    void Reset();
    NDCModel* GetNDCModel() const { return m_pNDCModel; }

    // ---- Drawing
    // Redraws the map when map updates are enabled (the application's map
    // ready flag); force 1 also rebuilds the overlays. An update that cannot
    // have the update lock within 10 ms is not drawn itself: it is marked
    // pending and the update holding the lock draws once more when it ends,
    // so the last change always reaches the screen.
    virtual void Update(int force);
    // Update's drawing under the update lock (after the ready check).
    void UpdateLocked(int force);
    // "redraw everything" on a segment (the root when none), then Update(0).
    void RedrawAll(HC_KEY key = HC_NO_KEY);
    // The palette from the colour table of the resource library (256 rows);
    // false (the built-in table kept) when there is none or it is broken.
    static bool LoadPalette();
    // A driver segment for another window ("/driver/msw/window0+<n>", n
    // counted for the run); HC_NO_KEY without a window handle.
    HC_KEY CreateDriverWindow(CWnd* window);
    // Redraw without the ready check (Update's body).
    void Redraw(int withOverlays);
    // Re-applies the window's size to the scene (after a size change).
    void ApplyWindowSize();
    // Redraws made (tests and diagnostics).
    int GetRedrawCount() const { return m_RedrawCount; }
    // Tests: called at the start of every redraw (any thread).
    static void SetRedrawObserver(std::function<void()> observer);

    // ---- Text line over the map
    // mode 0: the text also becomes the remembered text line; mode 1 with an
    // empty text shows the remembered one again. An empty text with mode 0
    // clears the line.
    void SetHudText(LPCTSTR text, int mode);
    CString GetHudText() const { return m_HudText; }
    CString GetRememberedHudText() const { return m_RememberedHudText; }
    // The window that holds the map may show the text line in a strip of its
    // own beside the map, so that it covers none of the points a person is
    // asked to tap: the shower gets every change of the text, and the view
    // then no longer writes it over the map. An empty function puts the text
    // back over the map.
    using HudTextShower = std::function<void(const CString& text)>;
    void SetHudTextShower(HudTextShower shower);

    // ---- Operator and tool state
    using HBaseView::SetOperator;
    // The map's record of the active tool (12 orbit, 1 zoom, 2 zoom box, 6 pan,
    // 0 none).
    void SetOperatorNumber(int number) { m_OperatorNumber = number; }
    int GetOperatorNumber() const { return m_OperatorNumber; }
    // Display mode (2 selects the program's own zoom window) and projection
    // mode (1 perspective, 2 orthographic).
    void SetDisplayMode(int mode) { m_DisplayMode = mode; }
    int GetDisplayMode() const { return m_DisplayMode; }
    void SetProjMode(int mode);
    int GetProjMode() const { return m_ProjMode; }
    // Busy flag of the zoom window's selection (a nested one does nothing).
    int m_ZoomSelectionBusy = 0;

    // ---- Camera
    using HBaseView::GetCamera;
    using HBaseView::SetCamera;
    void GetCamera(double out[8]) const;
    void SetCamera(const double in[8]);
    // step +1 zooms in by 1.25 (not past the zoom limit), else out by 0.75;
    // without a segment the map redraws.
    void Zoom(int step, void* segment = nullptr);
    // Moves position and target by a tenth of the field width times dx and
    // of its height times dy, then updates.
    void PanStep(double dx, double dy, void* segment = nullptr);
    // Orbits the camera by 5 degrees times dx and dy, then updates.
    void OrbitStep(double dx, double dy);
    // The point's place in the centre of the map (option 1 also sets the
    // centre mark). A point without easting or northing changes nothing.
    void RecenterOnPoint(const Pnt& point, int option);
    // True when the field's width or height is below 0.05.
    bool IsZoomLimit() const;
    // Fits the camera to the whole scene and the background layers' extents
    // (SetBackgroundExtents); returns the centre.
    HPoint FitScene();
    // Extents of the background layers in project coordinates (valid 0: none).
    void SetBackgroundExtents(int valid, double xmin, double ymin, double xmax, double ymax)
    {
        m_BgValid = valid;
        m_Bg[0] = xmin;
        m_Bg[1] = ymin;
        m_Bg[2] = xmax;
        m_Bg[3] = ymax;
    }
    void SetStandardView(int kind) { FitCamera(kind); }
    // Both points in view with a margin (a fraction of their distance);
    // with the zoom limit reached only a recentre on a.
    void ShowTwoPoints(const Pnt& a, const Pnt& b, double margin);
    // A place to keep in sight: a point (project coordinates) with room
    // around it of radius project units, and at least pad pixels (for a
    // marker drawn at a fixed size).
    struct SightPoint {
        Pnt at;
        double radius = 0.0;
        double pad = 0.0;
    };
    // Keeps the places inside the window: when one of them is outside (or
    // always is set) the camera frames them all with a margin (a fraction of
    // their span) and keeps the map's rotation. Returns whether the camera
    // moved.
    bool KeepInSight(const std::vector<SightPoint>& places, double margin, int always);
    // Looking from c at the middle of a and b, up to height above them
    // (project coordinates), in perspective.
    void SetSectionCamera(const Pnt& a, const Pnt& b, const Pnt& c, double height);
    // Camera of the scene by volume over the given local extents (margin a
    // fraction of the extent; stretched 1 fills the window both ways).
    void SetCameraExtents(double xmin, double xmax, double ymin, double ymax, double margin, int stretched);
    // Standard view: 2 top, 3 bottom, 4 front, 5 back, 6 and 7 the sides,
    // 8 isometric (1 only stores the kind). The camera is fitted to the scene
    // first.
    void FitCamera(int kind);
    int GetViewKind() const { return m_ViewKind; }
    // Frames one object (its key; the object the view holds for framing
    // when none is given).
    void ZoomToObject(HC_KEY key = HC_NO_KEY);
    // Frames everything a segment holds (its sub-segments too), with a
    // margin; nothing changes for an unknown or empty segment.
    void ZoomToSegment(HC_KEY key);
    void SetFramingObject(HC_KEY key) { m_FramingKey = key; }
    HC_KEY GetFramingObject() const { return m_FramingKey; }
    // Field and target in project coordinates.
    void GetCameraField(double& width, double& height, HPoint& target) const;

    // ---- Rotation and north arrow
    // The map turns by angle degrees (clockwise north); caption: the north
    // arrow's caption (nullptr: the one given before; empty: the standard
    // one, which forgets the one given before).
    void SetRotation(double angle, LPCTSTR caption = nullptr);
    void ApplyRotation();
    double GetRotation() const { return m_Rotation; }
    CString GetNorthCaption() const { return m_NorthCaption; }

    // ---- Position arrow
    // refresh 1 draws the stored arrow again; 0 stores the new position
    // (northing, easting, height, speed, heading) and draws it.
    void ShowArrow(int refresh, double northing, double easting, double height, double speed, double heading);
    // Hides the arrow; returns whether it was shown.
    int ClearArrow();
    // Positions from the instrument: a position equal to the last one (within
    // 0.001 in every coordinate) is only stored unless a refresh is asked.
    void ShowArrowAtTsPosition(double northing, double easting, double height, double speed, double heading);
    void ShowArrowAtGnssPosition(double northing, double easting, double height, double speed, double heading);
    void SetArrowRefresh(int refresh) { m_ArrowRefresh = refresh; }
    // After an instrument (dis)connects: orientation shown for total
    // stations, the text line cleared for GNSS, the arrow cleared.
    void ResetForInstrument();
    // The stored arrow position; 1 while an arrow is shown.
    int GetArrowPosition(double& northing, double& easting) const
    {
        northing = m_Arrow[0];
        easting = m_Arrow[1];
        return m_ArrowShown;
    }
    int IsArrowShown() const { return m_ArrowShown; }
    // The arrow's values: northing, easting, height, speed, heading.
    void GetArrowValues(double out[5]) const { std::copy(m_Arrow, m_Arrow + 5, out); }
    // The tracked position from the instrument (northing, easting, height,
    // speed, direction of travel): positions that moved by at most 0.001 in
    // every coordinate since the last one drawn are only stored.
    void SetTrackPosition(double northing, double easting, double height, double speed, double direction);
    // The GNSS receiver's marker at its grid position (northing, easting,
    // elevation, speed in m/s, course in degrees).
    void UpdateReceiverMarker(double northing, double easting, double elevation, double speed, double course)
    {
        ShowArrowAtGnssPosition(northing, easting, elevation, speed, course);
    }
    // Redraws the map's text and geometry (the overlays with them).
    void RedrawTextAndGeometry() { Update(1); }
    // Empties and rebuilds the orientation and target marks.
    void BuildTargetMarks();

    // ---- Scale bar (the text and its middle in pixels; empty without a bar)
    void UpdateScaleBar(CString* text, int* x);
    CString GetScaleText() const { return m_ScaleText; }
    // The bar's length in world units for a nominal length (0: no bar) and
    // the decimals to show it with.
    static double ScaleBarLength(double nominal, int* decimals);

    // ---- Selectability: 1 switches markers, lines, respectively markers and
    // lines of the drawing layer selectable, any other value off.
    void SetPointSelectable(int value);
    void SetLineSelectable(int value);
    void SetDrawingSelectable(int value);
    // Selectability of the model segment for a selection kind of the main
    // frame (0 to 10).
    void SetSelectabilityForKind(int kind);
    // The object a picked key stands for (a survey point), or null.
    CgPoint* ResolvePickedKey(HC_KEY key) const;
    // The object a picked key stands for: a marker's own object, a point of a
    // point collection, else the object of the segment holding the key.
    void* ResolvePickedObject(HC_KEY key) const;
    // The selection resolved to one object: a picked non-marker object
    // directly; several points under the pen are offered in a "Multiple
    // Points" menu at the screen point (null: no menu, the first point).
    void* ResolveSelection(HSelectionSet* selection, const CPoint* screenPoint, HC_KEY key);
    // Tests answer the "Multiple Points" menu: the hook gets the rows and
    // returns the row picked (-1 none).
    static void SetChoiceHook(std::function<int(const std::vector<CString>&)> hook);

    // ---- Colour lock: normal 1 draws normally; otherwise with lock 1 the
    // whole model shows in one colour (253 on the white map, else 249).
    void SetColorLock(int normal, int lock);
    int GetNormalColours() const { return m_NormalColours; }

    // ---- Section grid: a 10 x 10 grid standing on a-b up to height
    // (local coordinates) in the open segment; its key.
    HC_KEY SetSectionGrid(const HPoint& a, const HPoint& b, double height);
    HC_KEY ShowSectionGrid(const HPoint& a, const HPoint& b, double height);

    // The window's mouse flags (MK_*) as the event record's flags (MVO_*).
    static UINT EventModifiers(UINT mouseFlags);

    // The segment that holds the background drawings' layers (the project
    // document's "DXF layers"; HC_NO_KEY when none).
    void SetDxfLayerKey(HC_KEY key) { m_DxfLayerKey = key; }
    HC_KEY GetDxfLayerKey() const { return m_DxfLayerKey; }

    // Keys of the view's segments.
    HSegment* GetWorkarea() const { return m_pWorkarea; }
    HSegment* GetHud() const { return m_pHud; }

    // Map colours: background and foreground (from the application's map
    // colour setting at Init).
    COLORREF GetForegroundColour() const { return m_Foreground; }

    // ---- Point labels, painted over the map after each redraw by the
    // registered scene painters (ScenePainter.h)
    // All-labels mode (1, the default, so that the map names its points):
    // every point of the project and of the point sets of the LandXML
    // background layers marked for labels; 0: only the project's setup and
    // staking points.
    void SetAllLabels(int on) { m_AllLabels = on; }
    int GetAllLabels() const { return m_AllLabels; }

private:
    // The camera over the local box (widened by a twentieth each way, and
    // far more for a box of a point or two) in the window's proportions;
    // the box's centre.
    HPoint FrameBounds(HPoint lo, HPoint hi);
    void SetUpWorkarea();
    void BuildNorthArrow();
    void DrawWindowTexts(CDC* dc);
    void DrawArrowGeometry();

    NDCModel* m_pNDCModel;
    vl::sync::TimedMutex m_UpdateMutex;
    HSegment* m_pWorkarea = nullptr;
    HSegment* m_pHud = nullptr;
    int m_OperatorNumber = 0;
    int m_DisplayMode = 0;
    int m_ProjMode = 2;
    int m_ViewKind = 2;
    HC_KEY m_FramingKey = HC_NO_KEY;
    HC_KEY m_DxfLayerKey = HC_NO_KEY;
    double m_Rotation = 0.0;
    CString m_NorthCaption;
    CString m_UserNorthCaption;
    CString m_HudText;
    CString m_RememberedHudText;
    HudTextShower m_HudTextShower;
    COLORREF m_HudColour;
    COLORREF m_Foreground;
    CString m_ScaleText;
    int m_ScaleTextX = 0;
    int m_ArrowShown = 0;
    int m_ArrowRefresh = 0;
    double m_Arrow[5] = {};          // northing, easting, height, speed, heading
    double m_LastArrow[4] = {};      // last drawn: northing, easting, height, speed
    double m_LastTrack[3] = {};      // last tracked position handed in
    int m_HaveTrack = 0;
    int m_PointSelectable = 0;
    int m_LineSelectable = 0;
    int m_DrawingSelectable = 0;
    std::atomic<int> m_RedrawCount{0};
    std::atomic<int> m_UpdatePending{0};
    int m_PendingForce = 0;
    int m_NormalColours = 1;
    int m_BgValid = 0;
    double m_Bg[4] = {};
    HPoint m_SectionA, m_SectionB;
    HC_KEY m_SectionGridKey = HC_NO_KEY;
    double m_LastTsPosition[3] = {};
    double m_LastGnssPosition[3] = {};
    int m_HaveTsPosition = 0;
    int m_HaveGnssPosition = 0;
    int m_AllLabels = 1;
};
