// The point tool (frame bar mode 5): comes up when a point is tapped on the
// map while a topo bar, the line command bar or the tool itself is showing.
// It names the point on the map's head-up line, marks it with a sketch
// marker ("pointtoolbar"), lets the surveyor type another name or step
// through the stored points, and offers the commands that act on one point:
// centre, stake, inverse, draw, offset, edit, delete, key in a new point,
// pick from the coordinate database, seed a GNSS receiver, and store a point
// that is not in the project's point database yet (a point of a background
// drawing, or of another point collection of the model).
//
// The tool is the map's pick receiver while it is up: Notify(2382, point)
// makes the picked point the current one, Notify(2472) closes the tool.
//
// What the tool needs of other subsystems goes through Services; each hook
// left empty is served by the application (point store, raw file, store
// dialog, frame, map), so tests can answer single hooks.
#pragma once

#include "Btn.h"
#include "EditEx.h"
#include "KWToolbar.h"
#include "Pnt.h"
#include "Subject.h"

#include <array>
#include <functional>

class CgPoint;
class CgPointsVL;
class Object;

class CPointTool : public CKWToolbar, public Object {
    DECLARE_DYNAMIC(CPointTool)
public:
    enum : UINT { IDD = 2031 };
    // Buttons (control and command ids) and the name box.
    enum : UINT {
        IDC_ADD = 2807,
        IDC_DATABASE = 2986,
        IDC_CLOSE = 2691,
        IDC_CENTRE = 1632,
        IDC_EDIT = 1184,
        IDC_STAKE = 1995,
        IDC_NEXT = 1719,
        IDC_PREVIOUS = 1641,
        IDC_DELETE = 1188,
        IDC_OFFSET = 1152,
        IDC_DRAW = 50,
        IDC_STORE = 2837,
        IDC_INVERSE = 2683,
        IDC_SEED = 53,
        IDC_NAME = 2813,
    };
    // Texts: head-up lines, store labels, delete and seed messages.
    enum : UINT {
        IDS_HUD_BLOCK = 16299,
        IDS_STORE_BLOCK = 16301,
        IDS_HUD_DRAWING = 23853,
        IDS_STORE_DRAWING = 23865,
        IDS_HUD_OTHER = 23868,
        IDS_STORE_OTHER = 23866,
        IDS_HUD_STORED = 23867,
        IDS_DELETE_TITLE = 23839,
        IDS_DELETE_LABEL = 61190,
        IDS_DELETE_OCCUPIED = 15301,
        IDS_DELETE_OCCUPIED_CODE = 15302,
        IDS_DELETE_BACKSIGHT = 15303,
        IDS_DELETE_BACKSIGHT_CODE = 15304,
        IDS_DELETE = 23859,
        IDS_DELETE_CODE = 23869,
        IDS_SEED_LIST_TITLE = 23860,
        IDS_SEED_NO_GEODETIC_1 = 23861,
        IDS_SEED_NO_GEODETIC_2 = 23862,
        IDS_SEED_TITLE = 23863,
    };
    // Modes of the shown point.
    enum : int { MODE_STORED = 1, MODE_DRAWING = 2, MODE_OTHER = 3 };
    // Pick codes of the map's selection operator.
    enum : int { kPickCode = 2382, kPickCancelled = 2472 };
    // Object kinds the frame hands over: a model point, a drawing point.
    enum : int { kKindModelPoint = 6, kKindDrawingPoint = 61 };
    // Role of a point in the current setup (Services::setupRole).
    enum : int { ROLE_NONE = 0, ROLE_OCCUPIED = 1, ROLE_BACKSIGHT = 2 };
    // Command posted to the topo measuring bar before a new point is keyed in.
    enum : UINT { kTopoNewPointCommand = 1761 };

    struct Services {
        // The project's point collection (null: no project).
        std::function<CgPointsVL*()> collection;
        // Stepping in database order on a point value (1 when stepped).
        std::function<int(Pnt&)> nextPoint;
        std::function<int(Pnt&)> previousPoint;
        // Deletes the stored point without asking; 1 when deleted.
        std::function<int(CgPoint*)> deletePoint;
        // Runs the store/edit point dialog on an existing point (flags 0);
        // 1 when stored (the value then holds what was stored).
        std::function<int(Pnt&)> editPoint;
        // Runs the store-with-averaging operation on a new point (flags 4);
        // 1 when stored.
        std::function<int(Pnt&)> storeNewPoint;
        // Raw records: SP of a stored point, DP of a deleted one.
        std::function<void(const Pnt&)> writeStoredRecord;
        std::function<void(const CString&)> writeDeletedRecord;
        // The point's role in the current setup (ROLE_*).
        std::function<int(const CString& name)> setupRole;
        // The traverse controller's next point id.
        std::function<CString()> nextPointId;
        // 1 when a connected receiver can take a seed position.
        std::function<int()> canSeed;
    };

    CPointTool();
    ~CPointTool() override;

    void SetServices(Services services) { m_Services = std::move(services); }

    // Shows the point (always given) and the tapped block insert (or null).
    void ShowPoint(CgPoint* point, void* blockInsert);
    // The frame's show: the point, and the object that asked for the tool.
    void Start(CgPoint* point, Object* source);
    Object* GetSource() const { return m_pSource; }

    // Recomputes what the tool shows; the has-point flag.
    int RefreshPointInfo();
    // Redraws (or, with hide, removes) the point marker.
    void DrawMarker(int hide);
    // Centres the map on the named point and zooms in one step.
    void CentreOnPoint();

    // Object: the has-point flag; picks (2382) and a cancelled pick (2472).
    int IsValid() override { return m_HasPoint; }
    int Notify(int code, void* thing, void* extra, int kind) override;

    int HasPoint() const { return m_HasPoint; }
    int GetMode() const { return m_Mode; }
    CgPoint* GetPoint() const { return m_pPoint; }
    const Pnt& GetCoords() const { return m_Coords; }
    CString GetNameText() const { return m_NameText; }
    CString GetHudText() const { return m_HudText; }
    // 1 while the seed button is part of the layout.
    int IsSeedShown() const { return m_SeedShown; }
    // The enable state the tool gives a command (the idle update's rule).
    BOOL IsCommandEnabled(UINT id) const;

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCloseTool() override;

private:
    void SetupControls();
    void UpdateControls();
    // The name box: read into the name text / written from it.
    void ReadNameBox();
    void WriteNameBox();
    void OnNameChanged();
    void OnNameKillFocus();
    CgPoint* LookupName(const CString& name) const;
    CgPointsVL* Collection() const;
    // Takes a stored point's values as the current point.
    void TakePoint(const Pnt& value);
    // The SP record of a stored point; the store-with-averaging run of a
    // new point (1 when stored).
    void WriteStored(const Pnt& point);
    // Database-order steps through the point store.
    int StepNext(Pnt& value);
    int StepPrevious(Pnt& value);
    int StoreNew(Pnt& point);

    void OnDatabase();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnStore();
    void OnStep(int forward);
    void OnSeed();
    void OnStake();
    void Close();

    Services m_Services;
    // add, database, close, centre, edit, stake, next, previous, delete,
    // offset, draw, store, inverse, seed
    std::array<CBtn, 14> m_Buttons;
    CString m_NameText;
    CEditEx m_NameBox;
    int m_HasPoint = 0;
    CgPoint* m_pPoint = nullptr;
    Pnt m_Coords;
    int m_Mode = MODE_STORED;
    void* m_pBlockInsert = nullptr;
    Object* m_pSource = nullptr;
    CString m_HudText;
    int m_Shown = 0;
    int m_ControlsReady = 0;
    int m_SeedShown = 0;
    // While the name box is written by the tool its change is not a keystroke.
    int m_WritingBox = 0;
};
