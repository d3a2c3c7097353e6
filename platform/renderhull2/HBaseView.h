// View classes of the graphics library: the model (a tree of the program's
// drawings), the view that shows a model in a window through a camera, the
// event record the view's window hands to the current operator, the operator
// base and the selection set.
//
// The view keeps a scene segment holding the camera's world: it includes the
// model's segment and has a construction segment (rubber bands of operators)
// and a window-space segment (window-fixed drawings of operators). Drawing
// goes through the painting layer into the window's client area (HRender.h).
//
// Camera: position, target, up vector, field (width and height of the
// smallest world area the window shows around the target) and projection.
// Window coordinates run from -1 to 1 across the window in x and y (y
// upwards); pixels from the client area's top-left corner.
#pragma once

#include "HScene.h"
#include "HLabelSpace.h"
#include "RenderHull.h"
#include "WinGeometry.h"
#include "WinTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDC;
class CWnd;
class HBaseOperator;
class HBaseView;

// Projections of the camera.
enum : int {
    HProjOrthographic = 0,
    HProjPerspective = 1,   // drawn as orthographic by this library's renderer
    HProjStretched = 2,     // field fills the window in both directions
};

struct HCamera {
    HPoint position{0.0, 0.0, 1000.0};
    HPoint target{0.0, 0.0, 0.0};
    HPoint up{0.0, 1.0, 0.0};
    double width = 100.0;
    double height = 100.0;
    int projection = HProjOrthographic;
};

// Event kinds of the event record.
enum : int {
    HE_LButtonDown = 1,
    HE_LButtonUp = 2,
    HE_MButtonDown = 4,
    HE_MButtonUp = 5,
    HE_MouseMove = 10,
};

// Event flags (the view converts the window's mouse flags to these).
enum : UINT {
    MVO_SHIFT = 0x04,
    MVO_CONTROL = 0x02,
    MVO_LBUTTON = 0x10,
    MVO_MBUTTON = 0x20,
    MVO_RBUTTON = 0x40,
};

// One pointer event as an operator receives it.
class HEventInfo {
public:
    explicit HEventInfo(HBaseView* view = nullptr) : m_pView(view) {}
    // Fills the record for a pointer event at a client pixel: the window
    // and world positions are computed by the view.
    void SetPoint(int kind, int x, int y, UINT flags);

    int GetType() const { return m_Type; }
    UINT GetFlags() const { return m_Flags; }
    CPoint GetMousePixelPos() const { return m_Pixel; }
    HPoint GetMouseWindowPos() const { return m_Window; }
    HPoint GetMouseWorldPos() const { return m_World; }
    HBaseView* GetView() const { return m_pView; }

private:
    HBaseView* m_pView;
    int m_Type = 0;
    UINT m_Flags = 0;
    CPoint m_Pixel;
    HPoint m_Window;
    HPoint m_World;
};

// Results of operator handlers.
enum : int {
    HOP_OK = 0,
    HOP_NOT_HANDLED = 1,
    HOP_CANCEL = 2,
    HOP_READY = 3,
};

// The base of the view operators: one is installed in a view at a time and
// receives the pointer events of its window. The base handlers do nothing
// but report the event as handled; OnMouseMove hands a move to the drag
// handler of the button held (from the event's flags).
class HBaseOperator {
public:
    HBaseOperator(HBaseView* view, int doRepeat = 0, int doCapture = 1);
    virtual ~HBaseOperator();
    HBaseOperator(const HBaseOperator&) = delete;
    HBaseOperator& operator=(const HBaseOperator&) = delete;

    virtual int OnLButtonDown(HEventInfo& event);
    virtual int OnMouseMove(HEventInfo& event);
    virtual int OnLButtonUp(HEventInfo& event);
    virtual int OnLButtonDblClk(HEventInfo& event);
    virtual int OnMButtonDown(HEventInfo& event);
    virtual int OnMButtonUp(HEventInfo& event);
    virtual HBaseOperator* Clone();
    virtual const char* GetName();
    virtual int OnLButtonDownAndMove(HEventInfo& event);
    virtual int OnMButtonDownAndMove(HEventInfo& event);
    virtual int OnNoButtonDownAndMove(HEventInfo& event);

    HBaseView* GetView() const { return m_pView; }
    // 1 when the window should capture the pointer while a button is down.
    int GetCaptureFlag() const { return m_doCapture; }
    int GetRepeatFlag() const { return m_doRepeat; }
    // The gesture-started flag: set by a press, cleared by the release.
    bool OperatorStarted() const { return m_bOpStarted; }
    void SetOperatorStarted(bool started) { m_bOpStarted = started; }

protected:
    HBaseView* m_pView;
    int m_doRepeat;
    int m_doCapture;
    bool m_bOpStarted = false;
    HPoint m_ptFirst;
    HPoint m_ptNew;
};

// The keys picked by the selection operators.
class HSelectionSet {
public:
    void Init() { DeSelectAll(); }
    void Select(HC_KEY key);
    void DeSelect(HC_KEY key);
    void DeSelectAll() { m_Keys.clear(); }
    bool IsSelected(HC_KEY key) const;
    int GetSize() const { return static_cast<int>(m_Keys.size()); }
    HC_KEY GetAt(int index) const;
    // Highlight colour (0x00BBGGRR) and the two further highlight settings.
    void SetHighlightColour(COLORREF colour) { m_Highlight = colour; }
    COLORREF GetHighlightColour() const { return m_Highlight; }
    void SetHighlightWeights(double line, double transparency) { m_LineWeight = line; m_Transparency = transparency; }

private:
    std::vector<HC_KEY> m_Keys;
    COLORREF m_Highlight = RGB(0, 0, 255);
    double m_LineWeight = 2.0;
    double m_Transparency = 0.5;
};

// A model: the program's drawings, shown by one or more views.
class HBaseModel {
public:
    HBaseModel();
    virtual ~HBaseModel();
    HBaseModel(const HBaseModel&) = delete;
    HBaseModel& operator=(const HBaseModel&) = delete;

    virtual void Init() {}
    HSegment* GetModelSegment() { return &m_Model; }
    HC_KEY GetModelKey() const { return m_Model.Key(); }

private:
    HSegment m_Model;
};

class HBaseView {
public:
    // alias names the view's project segment ("?project"); driver the
    // drawing driver ("msw": the window's client area); window the window
    // drawn into (null: drawing only into a given device context).
    HBaseView(HBaseModel* model, const char* alias, const char* driver, CWnd* window);
    virtual ~HBaseView();
    HBaseView(const HBaseView&) = delete;
    HBaseView& operator=(const HBaseView&) = delete;

    virtual void Init();

    HBaseModel* GetModel() const { return m_pModel; }
    CWnd* GetWindow() const { return m_pWindow; }
    // The window is going away: the view draws only into given contexts
    // from now on.
    void DetachWindow() { m_pWindow = nullptr; }
    const std::string& GetAlias() const { return m_Alias; }
    const std::string& GetDriver() const { return m_Driver; }

    // ---- Segments
    HSegment* GetViewSegment() { return &m_ViewSegment; }
    HSegment* GetSceneSegment() { return m_pScene; }
    HSegment* GetConstructionSegment() { return m_pConstruction; }
    HSegment* GetWindowspaceSegment() { return m_pWindowspace; }
    HSelectionSet* GetSelection() { return &m_Selection; }
    // Window colour (the background the view is drawn on).
    void SetWindowColor(COLORREF colour) { m_WindowColour = colour; }
    COLORREF GetWindowColor() const { return m_WindowColour; }
    // World distance between the lines of a background grid (0: no grid)
    // and its colour.
    void SetGrid(double step, COLORREF colour) { m_GridStep = step; m_GridColour = colour; }
    double GetGridStep() const { return m_GridStep; }
    COLORREF GetGridColour() const { return m_GridColour; }

    // ---- Operator: installs one, deleting the one installed before; null
    // leaves the view without one.
    void SetOperator(HBaseOperator* op);
    HBaseOperator* GetOperator() const { return m_pOperator; }
    // While an event is being handed to an operator, an operator replaced
    // (the pick it handles may change the tool) is deleted only when the
    // outermost dispatch ends, so that its handler can return safely.
    void BeginDispatch() { ++m_Dispatching; }
    void EndDispatch();

    // ---- Camera
    const HCamera& GetCamera() const { return m_Camera; }
    virtual void SetCamera(const HCamera& camera);
    // The field is divided by the factor (a factor above 1 brings things closer).
    void ZoomCamera(double factor);
    // Turns the position about the target: theta degrees about the up vector,
    // phi degrees about the camera's right-hand axis (the up vector turns too).
    void OrbitCamera(double theta, double phi);
    // Turns the up vector about the viewing direction.
    void RollCamera(double degrees);
    // Told after the camera changed (the base keeps a count).
    virtual void CameraPositionChanged(bool emitMessage = true, bool smooth = false);
    int GetCameraChanges() const { return m_CameraChanges; }
    // Handedness of the world (1 right-handed, 0 left-handed).
    int GetHandedness() const { return m_Handedness; }
    void SetHandedness(int handedness) { m_Handedness = handedness; }
    int GetViewMode() const { return m_ViewMode; }
    void SetViewMode(int mode) { m_ViewMode = mode; }

    // ---- Window and coordinates
    // The client size drawn into (the window's, else the size set here).
    void GetWindowSize(int& width, int& height) const;
    void SetWindowSize(int width, int height) { m_Width = width; m_Height = height; }
    // Width / height of the window.
    double GetWindowAspect() const;
    HPoint PixelToWindow(double x, double y) const;
    CPoint WindowToPixel(const HPoint& window) const;
    // World point on the plane through the target facing the camera.
    HPoint WindowToWorld(const HPoint& window) const;
    HPoint WorldToWindow(const HPoint& world) const;
    HPoint PixelToWorld(double x, double y) const { return WindowToWorld(PixelToWindow(x, y)); }
    // World point to client pixels (fractions kept).
    void WorldToPixel(const HPoint& world, double& x, double& y) const;
    // The camera's world-to-pixel mapping taken once, for many points (a
    // drawing pass, a pick): valid until the camera or the window changes.
    struct Projector {
        HPoint target, right, up;
        double scaleX = 1.0, scaleY = 1.0, cx = 0.0, cy = 0.0;
        void Project(const HPoint& p, double& x, double& y) const
        {
            const double dx = p.x - target.x, dy = p.y - target.y, dz = p.z - target.z;
            x = cx + (dx * right.x + dy * right.y + dz * right.z) * scaleX;
            y = cy - (dx * up.x + dy * up.y + dz * up.z) * scaleY;
        }
    };
    Projector GetProjector() const;

    // ---- Picking: the selectable geometry nearest the client pixel within
    // proximity pixels (markers before lines); HC_NO_KEY when none.
    HC_KEY PickAt(int x, int y, int proximity) const;
    // Every selectable item within proximity pixels: markers nearest first,
    // then lines nearest first.
    std::vector<HC_KEY> PickAllAt(int x, int y, int proximity) const;
    // Every selectable item with a point inside the window-coordinate box.
    std::vector<HC_KEY> PickInWindowBox(const HPoint& a, const HPoint& b) const;

    // ---- Drawing
    // Draws into the window: into the paint context while the window paints
    // (SetPaintDC), else asks the window for a paint.
    virtual void Update();
    // The context the window's paint handler draws with, null after painting.
    void SetPaintDC(CDC* dc) { m_pPaintDC = dc; }
    CDC* GetPaintDC() const { return m_pPaintDC; }
    // Draws the scene into a context over a client rectangle.
    void Render(CDC* dc, const CRect& client);
    // Scene drawings made so far (each Render counts one).
    int GetRenderCount() const { return m_RenderCount; }
    // Where the labels of the last picture lie (view pixels): the scene's
    // labels, then whatever was painted over the picture (HLabelSpace.h).
    HLabelSpace& GetLabelSpace() { return m_Labels; }

private:
    struct Basis {
        HPoint right, up, dir;
        double scaleX = 1.0, scaleY = 1.0;   // pixels per world unit
        double cx = 0.0, cy = 0.0;           // window centre in pixels
    };
    Basis MakeBasis() const;
    void CollectPicks(const HSegment* seg, bool markersOn, bool linesOn, const Basis& basis,
                      const std::function<void(const HGeometry&, bool marker)>& visit) const;

    friend class HRenderer;

    HBaseModel* m_pModel;
    CWnd* m_pWindow;
    std::string m_Alias;
    std::string m_Driver;
    HSegment m_ViewSegment;
    HSegment* m_pScene = nullptr;
    HSegment* m_pConstruction = nullptr;
    HSegment* m_pWindowspace = nullptr;
    HSelectionSet m_Selection;
    HBaseOperator* m_pOperator = nullptr;
    int m_Dispatching = 0;
    std::vector<HBaseOperator*> m_Retired;
    HCamera m_Camera;
    int m_CameraChanges = 0;
    int m_Handedness = 1;
    int m_ViewMode = 0;
    int m_Width = 480;
    int m_Height = 640;
    COLORREF m_WindowColour = RGB(255, 255, 255);
    double m_GridStep = 0.0;
    COLORREF m_GridColour = RGB(220, 220, 220);
    CDC* m_pPaintDC = nullptr;
    int m_RenderCount = 0;
    HLabelSpace m_Labels;
    rh::CoordinateConverter m_Converter;
};
