/*
 * Computes a point from a station along the line between two known points and an offset to its
 * left or right, previews it on the map and stores it. Focus messages drive the work: entering an
 * id field arms a map pick, leaving it runs ResolveId, and leaving a value field runs ReadValue.
 * Both end in Draw, which rebuilds the whole preview from the members through Compute. OnStore
 * uses the same Compute, so the stored point follows the same rules as the one shown.
 */
#include "BaselineToolbar.h"

#include "CgPoint.h"
#include "Cogo.h"
#include "CogoToolServices.h"
#include "DlgEditPnts.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "SurveyUtility.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CBaselineToolbar, CKWToolbar)

namespace {

// Marks a station or offset without a usable entry. It is only assigned, not calculated, so
// comparing with == is reliable, and zero stays a valid value.
constexpr double kUnset = -99999999.0;
constexpr int kEditFocus = 0x100;   // EN_SETFOCUS
constexpr int kEditLost = 0x200;    // EN_KILLFOCUS
constexpr UINT kKindText = 256, kKindDistance = 388;
// Markers: start, end, computed point (high-density legacy bitmaps first).
enum : UINT {
    IDB_START = 2742, IDB_START_HD = 3186, IDB_END = 2743, IDB_END_HD = 3187, IDB_POINT = 521,
    IDB_POINT_HD = 3175,
};
constexpr int kComputedColour = 5, kBaselineColour = 1;

CVLBaseApp* BaseApp() { return GetVLBaseApp(); }

CSurveyUtility* BaseUtil()
{
    CVLBaseApp* app = BaseApp();
    return app ? app->GetUtil() : nullptr;
}

NDCModel* BaseModel()
{
    CVLBaseApp* app = BaseApp();
    return app ? app->GetNDCModel() : nullptr;
}

void BaseUpdateMap()
{
    CVLBaseApp* app = BaseApp();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}

// The denser bitmaps need both conditions: legacy bitmaps in use and a high-density screen.
bool HighDensityLegacy()
{
    CVLBaseApp* app = BaseApp();
    return app && app->UsesLegacyBitmaps() && CKWToolbar::Scaling().IsHighDensity();
}

} // namespace

CBaselineToolbar::CBaselineToolbar() = default;
CBaselineToolbar::~CBaselineToolbar() = default;

void CBaselineToolbar::OnBarCreated()
{
    m_EndEdit.SubclassDlgItem(IDC_END_ID, this);
    m_StartEdit.SubclassDlgItem(IDC_START_ID, this);
    m_OffsetEdit.SubclassDlgItem(IDC_OFFSET, this);
    m_StationEdit.SubclassDlgItem(IDC_STATION, this);
    m_StartEdit.Init(kKindText);
    m_EndEdit.Init(kKindText);
    m_StationEdit.Init(kKindDistance);
    m_OffsetEdit.Init(kKindDistance);
    m_Created = 1;
}

void CBaselineToolbar::Activate()
{
    // Runs on the first showing only. Later showings keep the side, the points and the values,
    // which RefreshTexts writes back into the fields.
    if (m_Created && !m_Initialised) {
        SetupButton(m_Store, IDC_STORE, 0, IDS_STORE, 0, 32);
        SetupButton(m_Close, kCloseCommand, 0, IDS_CLOSE, 0, 32);
        const UINT labels[][2] = {{IDC_START_LABEL, IDS_START}, {IDC_END_LABEL, IDS_END},
                                  {IDC_STATION_LABEL, IDS_STATION}, {IDC_OFFSET_LABEL, IDS_OFFSET},
                                  {IDC_LEFT, IDS_LEFT}, {IDC_RIGHT, IDS_RIGHT}};
        for (const auto& l : labels)
            SetDlgItemText(l[0], CString(CLoadStr(l[1])));
        m_Side = IDC_LEFT;
        CheckRadioButton(IDC_LEFT, IDC_RIGHT, IDC_LEFT);
        if (Scaling().IsHighDensity())
            if (CFont* font = GetBarFont())
                for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
                    child->SetFont(font);
        m_Initialised = 1;
    }
    SetStarted(1);
    SetActive(1);
    RefreshTexts();
    // OnCloseTool wipes the preview from the map, so it is drawn again from the kept members.
    Draw(0);
    UpdateButtons();
    RequestLayout();
}

void CBaselineToolbar::RefreshTexts()
{
    if (!m_Created)
        return;
    CSurveyUtility* util = BaseUtil();
    auto text = [&](double v) {
        // An unset value is shown as an empty field, so the marker number does not reach the user.
        if (v == kUnset)
            return CString();
        return util ? util->FormatDistance(v, DistanceFormat {}) : CString();
    };
    m_StationEdit.SetWindowText(text(m_Station));
    m_OffsetEdit.SetWindowText(text(m_Offset));
    m_StartEdit.SetWindowText(m_StartKnown ? m_Start.GetIdTxt() : CString());
    m_EndEdit.SetWindowText(m_EndKnown ? m_End.GetIdTxt() : CString());
}

// The sign of the offset: right is positive, left negative. An offset of 5 with Left chosen goes
// to the calculation as -5, and a value of -5 with Left becomes +5, on the right.
double CBaselineToolbar::Side() const { return m_Side == IDC_RIGHT ? 1.0 : -1.0; }

// Tests the two points only, by id and not by position. Station and offset are checked separately,
// so the Store button can be enabled while one of them is still empty.
int CBaselineToolbar::CanStore() const
{
    return m_StartKnown && m_EndKnown && m_Start.GetIdTxt() != m_End.GetIdTxt() ? 1 : 0;
}

// Returns 1 only when everything asked for was calculated; on 0 the outputs must not be used. The
// foot is the point on the baseline at the same station.
int CBaselineToolbar::Compute(Pnt& out, Pnt* foot) const
{
    if (!CanStore() || m_Station == kUnset || m_Offset == kUnset)
        return 0;
    // The stacalc_xy calls below name no baseline; they work on the one set here, so this has to
    // succeed first.
    if (!stacalc_initWithPnts(0, 0, 0.0, &m_Start, nullptr, nullptr, nullptr, &m_End))
        return 0;
    if (stacalc_xy(m_Station, m_Offset * Side(), out) != 1)
        return 0;
    if (foot && stacalc_xy(m_Station, 0.0, *foot) != 1)
        return 0;
    return 1;
}

void CBaselineToolbar::UpdateButtons()
{
    if (m_Store.GetSafeHwnd())
        m_Store.EnableWindow(CanStore() ? TRUE : FALSE);
}

// Clears everything the bar draws, then rebuilds it from the current state. Partial input gives a
// partial preview: one known point shows its marker alone, and the computed point appears once
// Compute succeeds. A non-zero clearOnly stops after the clearing.
void CBaselineToolbar::Draw(int clearOnly)
{
    NDCModel* model = BaseModel();
    if (!model)
        return;
    model->ClearConstructionLines(0);
    model->ClearConstructionLines(1);
    for (int kind = 0; kind <= 2; ++kind)
        model->ClearMarkers(kind);
    if (!clearOnly) {
        const bool hd = HighDensityLegacy();
        if (m_StartKnown)
            model->InsertMarker(m_Start, hd ? IDB_START_HD : IDB_START, 0, 0);
        if (m_EndKnown)
            model->InsertMarker(m_End, hd ? IDB_END_HD : IDB_END, 1, 0);
        if (m_StartKnown && m_EndKnown)
            model->InsertConstructionLine(m_Start, m_End, kBaselineColour, 1, 0);
        Pnt point, foot;
        if (Compute(point, &foot) == 1) {
            model->InsertMarker(point, hd ? IDB_POINT_HD : IDB_POINT, 2, 0);
            // The line from the point to its foot shows the offset.
            model->InsertConstructionLine(point, foot, kComputedColour, 1, 1);
        }
    }
    BaseUpdateMap();
}

// Target 1 is the start and 2 the end. It is remembered because Notify receives only the point,
// not the field it is meant for.
void CBaselineToolbar::PickFocus(int target)
{
    if (!m_Initialised)
        return;
    m_PickTarget = target;
    ArmMapPick(kPickPoints, this, target == 1 ? IDS_PICK_START : IDS_PICK_END);
}

void CBaselineToolbar::ResolveId(int target)
{
    if (!m_Initialised)
        return;
    CEditEx& edit = target == 1 ? m_StartEdit : m_EndEdit;
    Pnt& point = target == 1 ? m_Start : m_End;
    int& known = target == 1 ? m_StartKnown : m_EndKnown;
    CString id;
    edit.GetWindowText(id);
    id.Trim();
    // Assumed unknown until the lookup succeeds, so an emptied or wrong id cannot leave the former
    // point in use.
    known = 0;
    if (!id.IsEmpty()) {
        Pnt found;
        CSurveyUtility* util = BaseUtil();
        if (util && util->GetPointCoordsById(id, &found, 1)) {
            point = found;
            known = 1;
        }
    }
    if (!known) {
        point.Clear();
        // An id that is not found is removed from the field, keeping the text and the known flag
        // in step.
        if (!id.IsEmpty())
            edit.SetWindowText(L"");
    }
    UpdateButtons();
    Draw(0);
}

void CBaselineToolbar::ReadValue(UINT id)
{
    CEditEx& edit = id == IDC_STATION ? m_StationEdit : m_OffsetEdit;
    double& value = id == IDC_STATION ? m_Station : m_Offset;
    CString text;
    edit.GetWindowText(text);
    text.Trim();
    // Set first, so that an empty or unreadable entry ends as unset and does not keep the former
    // value.
    value = kUnset;
    if (!text.IsEmpty()) {
        // In return modes 0 and 1 the edit control supplies the number itself; otherwise the text
        // is parsed as a distance here.
        if (edit.GetReturnMode() == 0 || edit.GetReturnMode() == 1) {
            value = edit.GetReturnValue();
        } else if (CSurveyUtility* util = BaseUtil()) {
            CString error;
            const double parsed = util->ParseDistanceEntry(text, 0, 0, 1, &error, 1, 1);
            if (error.IsEmpty() && std::isfinite(parsed))
                value = parsed;
        }
    }
    CSurveyUtility* util = BaseUtil();
    // Writes the accepted value back in the project's distance format, or empties the field when
    // there is none.
    edit.SetWindowText(value == kUnset || !util ? CString() : util->FormatDistance(value, DistanceFormat {}));
    Draw(0);
}

int CBaselineToolbar::Notify(int code, void* thing, void*, int)
{
    if (!IsMapPick(code, thing) || !m_Created)
        return 0;
    auto* picked = static_cast<CgPoint*>(thing);
    CEditEx& edit = m_PickTarget == 2 ? m_EndEdit : m_StartEdit;
    edit.SetWindowText(picked->getName());
    // Has to come before the focus moves on: if the next field is an id field, gaining focus arms
    // a new pick, which a later reset would cancel.
    ResetMapTool();
    ResolveId(m_PickTarget);
    if (CWnd* next = GetNextDlgTabItem(&edit))
        next->SetFocus();
    return 1;
}

CString CBaselineToolbar::CommentText() const
{
    CString text;
    // The resource text must take two strings and then two floating-point numbers, in this order,
    // as Format does not check its arguments. The offset is written with its sign, so 5 to the
    // left appears as -5.
    text.Format(CString(CLoadStr(IDS_COMMENT)), m_Start.GetIdTxt().GetString(), m_End.GetIdTxt().GetString(),
                m_Station, m_Offset * Side());
    return text;
}

void CBaselineToolbar::OnStore()
{
    ResetMapTool();
    if (m_Station == kUnset || m_Offset == kUnset)
        return;
    Pnt point;
    if (Compute(point) != 1)
        return;
    CVLBaseApp* app = BaseApp();
    if (!app || !app->IsProjectOpen())
        return;
    CDlgEditPnts dialog;
    // Any result other than 1 ends here, so the raw file gets records only for a point that was
    // stored.
    if (dialog.StorePoint(&point, 2, nullptr, nullptr, CString(CLoadStr(IDS_STORE_TITLE))) != 1)
        return;
    if (CTDSRaw* raw = app->GetZIRRaw()) {
        // The comment goes in ahead of the store record, so the origin of the point stands just
        // before it.
        raw->WriteCommentString(CommentText());
        raw->WriteStorePoint(point);
    }
    if (m_StationEdit.GetSafeHwnd()) {
        // Selects the station for overtyping. Points, side and offset stay, so a row of points
        // along the baseline needs only new stations.
        m_StationEdit.SetFocus();
        m_StationEdit.SetSel(0, -1);
    }
}

BOOL CBaselineToolbar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Field and side messages count only while the bar is active; Store and Close below are
    // handled in either state.
    if (m_Created && IsActive()) {
        if ((id == IDC_START_ID || id == IDC_END_ID) && code == kEditFocus) {
            PickFocus(id == IDC_START_ID ? 1 : 2);
            return TRUE;
        }
        if ((id == IDC_START_ID || id == IDC_END_ID) && code == kEditLost) {
            ResolveId(id == IDC_START_ID ? 1 : 2);
            return TRUE;
        }
        if ((id == IDC_STATION || id == IDC_OFFSET) && code == kEditFocus) {
            ResetMapTool();
            (id == IDC_STATION ? m_StationEdit : m_OffsetEdit).SetSel(0, -1);
            return TRUE;
        }
        if ((id == IDC_STATION || id == IDC_OFFSET) && code == kEditLost) {
            ReadValue(id);
            return TRUE;
        }
        if ((id == IDC_LEFT || id == IDC_RIGHT) && code == BN_CLICKED) {
            m_Side = static_cast<int>(id);
            CheckRadioButton(IDC_LEFT, IDC_RIGHT, id);
            // The side buttons do not use the map, so a pick armed by an id field is ended here.
            ResetMapTool();
            Draw(0);
            return TRUE;
        }
    }
    if (code == BN_CLICKED && id == IDC_STORE) {
        m_LastCommand = id;
        OnStore();
        return TRUE;
    }
    if (code == BN_CLICKED && id == kCloseCommand) {
        OnCloseTool();
        return TRUE;
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}

void CBaselineToolbar::OnLayout(const CRect& client)
{
    const CHiDpi dpi = Scaling();
    CVLBaseApp* app = BaseApp();
    const bool landscape = app && app->IsLandscape();
    // The width is capped, so on a wide bar the first five columns stop growing and the last one,
    // with Store and Close, takes the rest.
    const int W = std::min(client.Width(), dpi.ScaleX(400));
    // The 3 pixels are the gaps above, between and below the rows. A height of 51 gives rows of
    // 24, with tops at 1 and 26.
    const int rowH = (client.Height() - 3) / 2;
    // One pixel of each share is kept as the gap to the next column. With W at 400, a share of
    // 0.14 gives 56 - 1 = 55, so the second column starts at 1 + 55 + 1 = 57.
    auto col = [&](double f) { return static_cast<int>(std::floor(f * W)) - 1; };
    const int widths[5] = {col(0.14), col(0.10), col(landscape ? 0.15 : 0.20), col(0.24),
                           col(landscape ? 0.15 : 0.19)};
    const UINT rows[2][6] = {
        {IDC_START_LABEL, IDC_START_ID, IDC_STATION_LABEL, IDC_STATION, IDC_LEFT, IDC_STORE},
        {IDC_END_LABEL, IDC_END_ID, IDC_OFFSET_LABEL, IDC_OFFSET, IDC_RIGHT, kCloseCommand},
    };
    for (int r = 0; r < 2; ++r) {
        const int top = 1 + r * (rowH + 1);
        int x = 1;
        for (int i = 0; i < 6; ++i) {
            const int w = i < 5 ? widths[i] : client.right - 1 - x;
            // A client too narrow for the columns would make the last width zero or negative; it
            // is held at 1.
            PlaceControl(rows[r][i], CRect(x, top, x + std::max(w, 1), top + rowH));
            x += w + 1;
        }
    }
}

void CBaselineToolbar::OnCloseTool()
{
    ResetMapTool();
    // Switched off before hiding, so that a focus change caused by the hiding no longer runs
    // ResolveId or ReadValue, which would draw the preview again.
    SetActive(0);
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowBaselineToolbar(0);
    else
        CKWToolbar::OnCloseTool();
    Draw(1);
    CVLBaseApp* app = BaseApp();
    // The assistant is told that this tool is done only if the traverse settings open it.
    TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
    if (traverse && traverse->GetUseAssistantOnOpen())
        CogoToolServices::Get().SetAssistantDone(1);
}
