// Rotate, translate and scale points: a modeless page on which the surveyor
// moves a set of stored points: rotation about a pivot point, translation
// (from one point to another, by coordinate deltas, by an azimuth and
// distance) and scaling about a base point. One OK applies every operation
// that has values, always in the order rotate, translate, scale, to the
// points of a point-id range typed at OK time, or to the rows selected in
// the point database grid when the page was opened from there.
//
// Before anything changes, a copy of each point as it was is held by the
// page; the restore item of the menu and the page's third button store the
// copies back. Localisation holds the points it changes in the same list.
// Every run is logged in the raw file as comment records followed by one
// "AP" record per point.
//
// The application creates the page once and keeps it for the run.
#pragma once

#include "HeldPoints.h"
#include "KWDialog.h"
#include "Pnt.h"

#include <memory>
#include <vector>

class CBtn;
class CEditEx;
class CGridCtrl;

// Moves a control of a dialog by dx, dy pixels (with repaint).
void MoveControlBy(CWnd* dialog, int control, int dx, int dy);

// The point arithmetic of the page, on plain values. Angles are decimal
// degrees, a positive angle turning clockwise; unset coordinates stay unset.
namespace rottrans {
// The point turned about the pivot; a point without plan coordinates, or
// the pivot itself (same id), is left alone. The elevation does not change.
void RotatePoint(const Pnt& pivot, double angle, Pnt& point);
// The point scaled about the base; the base itself (same id) and points
// without plan coordinates are left alone. The elevation does not change.
void ScalePoint(const Pnt& base, double factor, Pnt& point);
// Adds the deltas (easting, northing, elevation) to the set coordinates.
void TranslatePoint(double de, double dn, double dz, Pnt& point);
// Reads a scale factor: a plain number in the C locale, above 0 and
// finite. False for anything else (value unchanged).
bool ParseScaleFactor(const CString& text, double* value);
} // namespace rottrans

class CPageRotTrans : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 155, IDD_LANDSCAPE = 2142 };
    enum : int {
        IDC_BASE_ID = 991, IDC_TO_ID = 1001, IDC_FROM_ID = 1003, IDC_PIVOT_ID = 995, IDC_AZIMUTH1 = 2738,
        IDC_AZIMUTH2 = 752, IDC_TAB_TRANSLATE = 1157, IDC_TAB_SCALE = 1158, IDC_TAB_ROTATE = 1151,
        IDC_SCALE = 836, IDC_ANGLE = 993, IDC_DELTA2 = 796, IDC_DELTA0 = 999, IDC_DELTA1 = 997,
        IDC_DISTANCE = 1005, IDC_TRANS_AZIMUTH = 1004, IDC_BY_ANGLE = 1195, IDC_BY_AZIMUTHS = 1202,
        IDC_ROTATE_LEAD = 2730, IDC_TRANSLATE_LEAD = 2732, IDC_SCALE_LEAD = 2731,
        IDC_DELTA0_LABEL = 2734, IDC_DELTA1_LABEL = 2735, IDC_DELTA2_LABEL = 2801,
    };
    enum : UINT {
        IDS_TITLE = 23410, IDS_APPLY = 23411, IDS_RESTORE = 23412, IDS_TAB_ROTATE = 23415,
        IDS_TAB_TRANSLATE = 23416, IDS_TAB_SCALE = 23417, IDS_ASK_RESET = 23418, IDS_PROGRESS_TITLE = 23419,
        IDS_PIVOT = 23420, IDS_ANGLE = 23421, IDS_AZIMUTH1 = 23422, IDS_AZIMUTH2 = 23423, IDS_FROM = 23424,
        IDS_TO = 23425, IDS_DELTA0 = 23426, IDS_DELTA1 = 23427, IDS_DELTA2 = 23428, IDS_AZIMUTH = 23429,
        IDS_DISTANCE = 23430, IDS_BASE = 23431, IDS_SCALE = 23432, IDS_DONE = 23433, IDS_TRANSLATING = 23435,
        IDS_ROTATING = 23436, IDS_SCALING = 23437, IDS_STORING = 23438, IDS_RANGE = 23444,
        IDS_SETUP_CLEARED = 23445, IDS_ASK_RESTORE = 23446, IDS_RESTORING = 23448, IDS_RESTORE_COMMENT = 23449,
        IDS_NOTHING_HELD = 23450, IDS_RESTORED = 23505, IDS_COMMENT_HEAD = 23506,
        IDS_BAD_SCALE = 71420,
    };
    enum : UINT { kResumeMenuCommand = 2589, kPointDatabaseCommand = 1573 };

    explicit CPageRotTrans(UINT templateId);
    ~CPageRotTrans() override;

    // Before showing: the grid of the point database dialog, or null from
    // the menu. After the first use it asks whether to start afresh.
    void Prepare(CGridCtrl* grid);
    bool HasHeldPoints() const { return !m_Held.IsEmpty(); }
    std::size_t GetHeldCount() const { return m_Held.GetCount(); }
    // The held copies, shared with the localisation's apply to points.
    CHeldPoints& GetHeldPoints() { return m_Held; }
    // Stores the held copies back (after asking); true when done.
    bool RestoreHeldPoints();
    void ClearHeldPoints();
    // Holds a copy of the point (null does nothing).
    void HoldPoint(const Pnt* point);
    // Applies every active operation to the chosen points.
    void Apply();
    // Stores the held copies back without asking; the count stored.
    int StoreHeldPoints();

    // The values a caller sets in place of the fields: rotation about the
    // pivot, a total shift, scaling about the base, the point-id range.
    void SetRotation(const Pnt& pivot, double angle)
    {
        m_Pivot = pivot;
        m_Angle = angle;
        m_RotationInput = 0;
    }
    void SetTotalShift(double de, double dn, double dz)
    {
        m_TotalE = de;
        m_TotalN = dn;
        m_TotalZ = dz;
    }
    void SetScaling(const Pnt& base, double factor)
    {
        m_Base = base;
        m_Scale = factor;
    }
    void SetRangeText(LPCTSTR range) { m_Range = range ? range : L""; }

    int GetTab() const { return m_Tab; }
    double GetScaleFactor() const { return m_Scale; }
    double GetAngle() const { return m_Angle; }
    CString GetRangeText() const { return m_Range; }
    int GetSetupMoved() const { return m_SetupMoved; }
    // The count of the last pass of the last Apply.
    int GetLastCount() const { return m_LastCount; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaintContent(CDC* pDC) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void RefreshFields();
    void OnFieldLeft(int id);
    void OnRestore();
    void Layout();
    void SetTab(int tab);
    // The points of the run: the rows selected in the grid, or the points
    // whose ids are in the range text.
    std::vector<CgPoint*> ChosenPoints();
    // The run over the chosen points; the number of points handled.
    int Pass(const std::vector<CgPoint*>& chosen, bool translate, bool rotate, bool scale);
    // One point of the run: 1 handled, 0 skipped, -1 the store failed.
    int PassPoint(CgPoint* point, bool translate, bool rotate, bool scale, bool alwaysStore);
    // The reference point as stored; the stored point, or null.
    CgPoint* Reload(Pnt& reference);
    CString FieldText(int id);
    double ReadDistance(int id);
    double ReadDirection(int id, int angleOnly);

    std::vector<std::unique_ptr<CEditEx>> m_Edits;
    std::unique_ptr<CBtn> m_Tabs[3];
    int m_Tab = 0;
    Pnt m_From, m_To, m_Base, m_Pivot, m_Delta;
    double m_Distance = 0, m_TransAzimuth = 0, m_DeltaE = 0, m_DeltaN = 0, m_DeltaZ = 0, m_Angle = 0;
    double m_Scale = 1.0, m_Azimuth1 = 0, m_Azimuth2 = 0, m_TotalE = 0, m_TotalN = 0, m_TotalZ = 0;
    int m_RotationInput = 0;
    CGridCtrl* m_pGrid = nullptr;
    CString m_Range;
    int m_SetupMoved = 0;
    int m_UsedBefore = 0;
    int m_LastCount = 0;
    int m_GroupsMoved = 0;
    int m_LayoutDue = 1;
    // Active operations of the running Apply.
    bool m_DoRotate = false, m_DoScale = false, m_DoByPoints = false, m_DoByDelta = false;
    CHeldPoints m_Held;
};
