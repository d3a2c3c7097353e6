/*
 * Collects shots to known points, keeps the resection solved as they arrive, and stores the
 * resulting station. A point id, typed or picked on the map, becomes the target; AddObservation
 * joins the next shot to it and uses it up. Recompute follows changes to the observations or the
 * height, and passes the result to the status line, the buttons and the map sketch. Accepting
 * stores the station, logs the observations and, if one is marked as backsight, hands the setup
 * on. The stored station id is remembered so that a repeated accept does not store again.
 */
#include "ResectionToolbar.h"

#include "CgPoint.h"
#include "DlgEditPnts.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Orientate.h"
#include "Prompt.h"
#include "ResectionDlg.h"
#include "SetupDialogServices.h"
#include "SetupDlgSupport.h"
#include "SetupServices.h"
#include "StaticEx.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CResectionToolbar, CKWToolbar)

namespace {

enum : UINT {
    IDS_PICK_PROMPT = 15069,
    IDS_RESECTION = 24154,
    IDS_USED_HORIZONTAL = 24155,
    IDS_UNUSED_HORIZONTAL = 24156,
    IDS_USED_VERTICAL = 24157,
    IDS_UNUSED_VERTICAL = 24158,
    IDS_PRECISION_COMMENT = 24159,
    IDS_POINT_LABEL = 65141,
    IDS_HEIGHT_LABEL = 65142,
    IDS_MEASURED_HEIGHT_LABEL = 65143,
    IDS_HEIGHT_FAILED = 65144,
    IDS_MEASURE_HEIGHT = 65145,
};
enum : UINT { IDB_STATION = 2866 };
constexpr int kPromptSound = 4;
// The driver's height of kind 4: the instrument height, in metres.
constexpr int kInstrumentHeightKind = 4;
// The store-point dialog's flags for the station.
constexpr int kStoreFlags = 1;
constexpr int kMaxWidth = 400;
constexpr int kGap = 3;
constexpr int kSmallIcon = 16;

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

CVLBaseMainFrame* Frame()
{
    CVLBaseApp* app = App();
    return app ? app->FindBaseFrame() : nullptr;
}

NDCModel* Model()
{
    CVLBaseApp* app = App();
    return app ? app->GetNDCModel() : nullptr;
}

CString FormatLength(double value)
{
    CSurveyUtility* util = setupdlg::Util();
    return util ? util->FormatDistance(value, DistanceFormat()) : CString();
}

} // namespace

CResectionToolbar::CResectionToolbar() : m_Status(std::make_unique<CStaticEx>()) {}

// The windows are destroyed while the members still exist and this class's overrides still take
// part; in the base destructors neither would hold.
CResectionToolbar::~CResectionToolbar()
{
    if (m_pListDlg && m_pListDlg->GetSafeHwnd())
        m_pListDlg->DestroyWindow();
    if (GetSafeHwnd())
        DestroyWindow();
}

void CResectionToolbar::OnBarCreated()
{
    SetupControls();
}

void CResectionToolbar::SetupControls()
{
    // Both OnBarCreated and OnShow come here. The flag keeps the controls from being subclassed
    // twice, and since it stays 0 while there is no window, a later OnShow can still do the work.
    if (m_ControlsReady || !GetSafeHwnd())
        return;
    SetupButton(m_Accept, IDC_ACCEPT, 559, 0, 0, kSmallIcon, CCeButtonST::ST_ALIGN_HORIZ);
    if (m_Accept.GetSafeHwnd())
        m_Accept.SetDisabledIcon(3219, kSmallIcon, kSmallIcon);
    SetupButton(m_List, IDC_LIST, 2888, 0, 0, kSmallIcon, CCeButtonST::ST_ALIGN_HORIZ);
    if (m_List.GetSafeHwnd())
        m_List.SetDisabledIcon(3218, kSmallIcon, kSmallIcon);
    SetupButton(m_Close, IDC_CLOSE, 593, 0, 0, kSmallIcon, CCeButtonST::ST_ALIGN_HORIZ);
    SetupButton(m_HeightButton, IDC_HEIGHT_BUTTON, 0, IDS_MEASURE_HEIGHT, 0, 32, CCeButtonST::ST_ALIGN_HORIZ);
    m_Status->SubclassDlgItem(IDC_STATUS, this);
    if (m_PointEdit.SubclassDlgItem(IDC_POINT_ID, this))
        m_PointEdit.Init(EDK_POINT | EDK_PICKABLE | EDK_TEXT);
    if (m_HeightEdit.SubclassDlgItem(IDC_HEIGHT, this))
        m_HeightEdit.Init(EDK_TEXT);
    SetDlgItemText(IDC_POINT_LABEL, CString(CLoadStr(IDS_POINT_LABEL)));
    SetDlgItemText(IDC_HEIGHT_LABEL, CString(CLoadStr(IDS_HEIGHT_LABEL)));
    for (UINT id : {IDC_POINT_ID, IDC_HEIGHT, IDC_STATUS, IDC_POINT_LABEL, IDC_HEIGHT_LABEL})
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->SetFont(GetBarFont(), FALSE);
    m_ControlsReady = 1;
}

// ---------------------------------------------------------------------------
// Showing, shots and the computation

void CResectionToolbar::OnShow()
{
    SetupControls();
    // The list window's object is kept between showings; OnList creates it too if it is still
    // missing.
    if (!m_pListDlg)
        m_pListDlg = std::make_unique<CResectionDlg>(GetParentFrame());
    {
        CWaitCursor wait;
        T2* t2 = setupdlg::Driver();
        m_HeightMeasurable = t2 && t2->SupportsInstrumentHeightMeasurement() == 1 ? 1 : 0;
    }
    // The bar must be active before the layout and the SetFocus below: OnLayout returns at once on
    // an inactive bar, and OnPointIdFocus would not switch map picking on.
    SetActive(1);
    SetStarted(1);
    m_Resection.Clear();
    m_pTarget = nullptr;
    m_PointText.Empty();
    m_StoredStationId.Empty();
    m_HeightText = FormatLength(m_Resection.m_InstrumentHeight);
    RequestLayout();
    Recompute();
    if (m_PointEdit.GetSafeHwnd())
        m_PointEdit.SetFocus();
}

void CResectionToolbar::AddObservation(Shot shot)
{
    // A shot without a target point is dropped.
    if (!m_pTarget)
        return;
    m_Resection.AddObservation(m_pTarget, shot);
    // The target serves one shot only; the next shot needs a point id again, even for the same
    // point.
    m_pTarget = nullptr;
    m_PointText.Empty();
    // A new observation makes a new station: it is stored anew.
    m_StoredStationId.Empty();
    Recompute();
    if (m_PointEdit.GetSafeHwnd())
        m_PointEdit.SetFocus();
}

void CResectionToolbar::Recompute()
{
    // Compute comes first because WriteControls and Draw both read the result it leaves in the
    // resection.
    const int result = m_Resection.Compute();
    m_StatusText = m_Resection.GetMessage();
    m_StatusColour = result == 1 ? kSolvedColour : kFailedColour;
    if (m_Status->GetSafeHwnd())
        m_Status->SetTextColor(m_StatusColour);
    WriteControls();
    Draw(0);
}

void CResectionToolbar::WriteControls()
{
    if (!m_ControlsReady)
        return;
    // SetWindowText on an edit control sends EN_CHANGE before it returns. With this flag up,
    // OnPointIdChanged ignores it; otherwise TakePointId would call back into this method.
    m_WritingControls = 1;
    CString current;
    m_PointEdit.GetWindowText(current);
    // While the user types, the text already matches and is left alone. Writing it again would
    // throw the caret back to the start of the field.
    if (current != m_PointText)
        m_PointEdit.SetWindowText(m_PointText);
    m_HeightEdit.GetWindowText(current);
    if (current != m_HeightText)
        m_HeightEdit.SetWindowText(m_HeightText);
    SetDlgItemText(IDC_STATUS, m_StatusText);
    m_Accept.EnableWindow(m_Resection.m_Result == 1 ? TRUE : FALSE);
    m_List.EnableWindow(m_Resection.GetCount() > 0 ? TRUE : FALSE);
    m_WritingControls = 0;
}

// Rebuilds the sketch from nothing on each call. With clearOnly set, or while the frame is in
// another mode, it ends up empty. Once solved, the points are joined to the station by lines;
// before that they are only marked.
void CResectionToolbar::Draw(int clearOnly)
{
    NDCModel* model = Model();
    if (!model)
        return;
    model->ClearSketch(kSketch);
    CVLBaseMainFrame* frame = Frame();
    if (!clearOnly && frame && frame->GetCurrentMode() == kFrameMode) {
        const HC_KEY segment = model->NewSketchSegment(kSketch);
        const int solved = m_Resection.m_Result == 1;
        Pnt station;
        if (solved) {
            m_Resection.GetStationPnt(station);
            if (model->OpenSegmentByKey(segment)) {
                model->InsertBitmapAtPnt(station, IDB_STATION, 1);
                model->CloseSegment();
            }
        }
        // A point observed several times is drawn once, with the line pattern chosen by the
        // observation this walk returns for it.
        for (structResectionObs* obs = m_Resection.GetFirstDistinctUsed(); obs;
             obs = m_Resection.GetNextDistinctUsed()) {
            const Pnt point(obs->m_Name, obs->m_Easting, obs->m_Northing, obs->m_Elevation);
            // A solid line means the horizontal reading is used. A dashed one means the point
            // takes part through its vertical use alone.
            if (solved)
                model->InsertLineSegment(segment, station, point, 1, obs->m_UseHorizontal ? "----" : "- - ", 1.0, 1);
            else
                model->InsertSketchMarker(segment, point, 5, "(*)", 4.0, 1.0, 1);
        }
        if (m_pTarget)
            model->InsertSketchMarker(segment, m_pTarget->getPnt(), 1, "(*)", 4.0, 0.0, 0);
    }
    if (NDCView* view = setupdlg::MapView())
        view->Update(0);
}

// ---------------------------------------------------------------------------
// The target point

int CResectionToolbar::Notify(int code, void* thing, void*, int)
{
    // Returns 1 only for a map pick taken while the bar is active; other notifications get 0.
    if (!IsMapPick(code, thing) || !IsActive())
        return 0;
    auto* picked = static_cast<CgPoint*>(thing);
    ResetMapTool();
    // A pick goes through the same lookup by id as typed text, so both routes set the text, the
    // target and the sketch alike.
    TakePointId(picked->getName());
    if (m_HeightEdit.GetSafeHwnd())
        m_HeightEdit.SetFocus();
    return 1;
}

void CResectionToolbar::OnPointIdFocus()
{
    if (!IsActive())
        return;
    if (NDCView* view = setupdlg::MapView())
        view->SetHudText(CString(CLoadStr(IDS_PICK_PROMPT)), 0);
    // Entering the id field is what turns map picking on, with this bar passed along; the pick is
    // handled in Notify. Moving on to the height field turns it off again.
    if (CVLBaseMainFrame* frame = Frame())
        frame->SetSelectMode(kMapPickMode, this);
}

void CResectionToolbar::OnPointIdChanged()
{
    // Runs on each keystroke as well as on leaving the field. On the way to typing 12, point 1
    // becomes the target for a moment if the lookup finds it.
    if (!IsActive() || m_WritingControls)
        return;
    CString text;
    m_PointEdit.GetWindowText(text);
    TakePointId(text);
}

void CResectionToolbar::TakePointId(const CString& id)
{
    m_PointText = id;
    CgPoint* point = nullptr;
    CSurveyUtility* util = setupdlg::Util();
    // An empty or unknown id leaves no target, so a shot arriving now would be dropped. The typed
    // text stays in the field for correction.
    if (id.IsEmpty() || !util || !util->FindPointById(id, &point, 0))
        point = nullptr;
    m_pTarget = point;
    WriteControls();
    Draw(0);
}

// ---------------------------------------------------------------------------
// The instrument height

void CResectionToolbar::OnHeightChanged()
{
    // Called when the field loses the focus, not on each keystroke, so a half-typed height is not
    // parsed.
    if (!IsActive() || m_WritingControls)
        return;
    CString text;
    m_HeightEdit.GetWindowText(text);
    CSurveyUtility* util = setupdlg::Util();
    if (util) {
        // A bad entry shows the parser's message and keeps the height.
        CString error;
        const double height = util->ParseDistanceEntry(text, 0, 0, 1, &error, 0, 1);
        if (error.IsEmpty())
            m_Resection.m_InstrumentHeight = height;
    }
    // The text is formatted from the stored height, so a rejected entry gives way to the last good
    // value and an accepted one appears in the project's format.
    m_HeightText = FormatLength(m_Resection.m_InstrumentHeight);
    Recompute();
}

void CResectionToolbar::OnMeasureHeight()
{
    double height = 0.0;
    int measured = 0;
    {
        // The inner block ends the wait cursor before the prompt below can open.
        CWaitCursor wait;
        T2* t2 = setupdlg::Driver();
        measured = t2 ? t2->MeasureInstrumentHeight(&height) : 0;
    }
    // Anything other than 1 counts as failure, including a missing driver, and leaves the previous
    // height in place.
    if (measured != 1) {
        CPrompt prompt(CString(CLoadStr(IDS_RESECTION)), this, kPromptSound, 0);
        prompt.ShowSingleButton(CString(CLoadStr(IDS_HEIGHT_FAILED)), CString(), L"", 594, 628);
        return;
    }
    // The driver hands the height over in the project's length unit.
    m_Resection.m_InstrumentHeight = height;
    m_HeightText = FormatLength(height);
    Recompute();
}

// ---------------------------------------------------------------------------
// The point list

void CResectionToolbar::OnList()
{
    ResetMapTool();
    if (!m_pListDlg)
        m_pListDlg = std::make_unique<CResectionDlg>(GetParentFrame());
    m_pListDlg->DoModalFor(&m_Resection);
    // The dialog has changed flags in m_Resection itself, so the bar's own status, buttons and
    // sketch have to catch up.
    Recompute();
    if (m_PointEdit.GetSafeHwnd())
        m_PointEdit.SetFocus();
}

// ---------------------------------------------------------------------------
// Accepting and closing

int CResectionToolbar::StoreStation()
{
    // Returns 1 once the point is stored, even when there is no raw file to write to, and 0 when
    // the store call does not answer 1. In that case nothing is logged.
    TraverseCtrl* ctrl = TraverseCtrl::Current();
    Pnt station;
    m_Resection.GetStationPnt(station);
    station.SetIdTxt(ctrl ? ctrl->GetPointId() : CString());
    CDlgEditPnts dialog;
    if (SetupServices::Get().StorePointWithAveraging(nullptr, &dialog, station, kStoreFlags, nullptr, L"") != 1)
        return 0;
    // Set before the raw file is looked at, so a missing raw file does not make OnAccept store the
    // station again.
    m_StoredStationId = station.GetIdTxt();

    CTDSRaw* raw = setupdlg::Raw();
    if (!raw)
        return 1;
    raw->WriteCommentString(CString(CLoadStr(IDS_RESECTION)));
    // The known points are logged ahead of the observations that refer to them, once each, however
    // often they were observed.
    for (structResectionObs* obs = m_Resection.GetFirstDistinctUsed(); obs; obs = m_Resection.GetNextDistinctUsed())
        if (obs->m_pPoint)
            raw->WriteStorePointFromCgPoint(obs->m_pPoint);
    T2* t2 = setupdlg::Driver();
    if (t2)
        t2->SetTargetHeight(setupdlg::MetresFromProject(m_Resection.m_InstrumentHeight), kInstrumentHeightKind);
    // The height is read back from the driver, so the log holds the value the driver reports. The
    // driver works in metres, hence the conversion both ways; without a driver the resection's own
    // height is logged.
    const double hi = t2 ? setupdlg::ProjectFromMetres(t2->GetTargetHeight(kInstrumentHeightKind))
                         : m_Resection.m_InstrumentHeight;
    for (structResectionObs* obs = m_Resection.GetFirst(); obs; obs = m_Resection.GetNext()) {
        // An observation with both uses switched off leaves no record. With one switched off it is
        // still written, and the comment names the state of both.
        if (!obs->m_UseHorizontal && !obs->m_UseVertical)
            continue;
        raw->WriteCommentString(CString(CLoadStr(obs->m_UseHorizontal ? IDS_USED_HORIZONTAL : IDS_UNUSED_HORIZONTAL)) +
                                CString(CLoadStr(obs->m_UseVertical ? IDS_USED_VERTICAL : IDS_UNUSED_VERTICAL)));
        raw->WriteHeights(hi, obs->m_Shot.m_TargetHeight, 0);
        const double observation[3] = {obs->m_Shot.m_HzAngle, obs->m_Shot.m_VAngle, obs->m_Shot.m_SlopeDist};
        raw->WriteResection(obs->m_Name, observation);
    }
    CString precision;
    // The northing precision fills the first placeholder and the easting the second, so the
    // resource text must keep that order. GetString is needed because Format takes variable
    // arguments.
    precision.Format(CString(CLoadStr(IDS_PRECISION_COMMENT)), FormatLength(m_Resection.m_NorthingPrecision).GetString(),
                     FormatLength(m_Resection.m_EastingPrecision).GetString());
    raw->WriteCommentString(precision);
    raw->WriteStorePoint(station);
    return 1;
}

void CResectionToolbar::OnAccept()
{
    if (m_Resection.m_Result != 1)
        return;
    // A station already stored whose setup was left open in the summary
    // is not stored (nor written) a second time.
    if (m_StoredStationId.IsEmpty() && !StoreStation()) {
        // The bar stays open with its observations when the station was not stored, so the user
        // can accept again.
        MarkAssistantDone();
        return;
    }
    // The backsight is optional. Without one the station is only stored, and the bar closes with
    // no orientation handed on.
    if (structResectionObs* backsight = m_Resection.FindBacksight()) {
        CSvPnts* store = setupdlg::Store();
        structSetupRec record;
        // The station is looked up by its stored id, so the orientation refers to the point in the
        // store and not to a local copy. Both points must be set before the azimuth is computed
        // from them.
        record.m_Orientation.SetStationPoint(store ? store->LookupPoint(m_StoredStationId) : nullptr);
        record.m_Orientation.SetBacksightPoint(backsight->m_pPoint);
        record.m_Orientation.m_InstrumentHeight = m_Resection.m_InstrumentHeight;
        record.m_Orientation.m_HeightSet = 1;
        record.m_Orientation.ComputeBacksightAzimuth();
        TraverseCtrl* ctrl = TraverseCtrl::Current();
        const int answer = ctrl ? ctrl->AcceptResectionSetup(&record, &backsight->m_Shot) : 0;
        // On 2 the bar stays open and m_StoredStationId keeps its value, so the next accept skips
        // StoreStation and goes straight to the setup. Without a traverse control the answer is 0
        // and the bar closes.
        if (answer == 2) {
            MarkAssistantDone();
            return;
        }
    }
    ResetMapTool();
    if (NDCModel* model = Model())
        model->ClearSketch(kSketch);
    if (NDCView* view = setupdlg::MapView())
        view->Update(0);
    if (CVLBaseMainFrame* frame = Frame())
        frame->ShowResectionToolbar(0);
    if (CT2DialogBar* bar = setupdlg::Bar())
        bar->RestoreMeasureMode();
    MarkAssistantDone();
}

void CResectionToolbar::OnClose()
{
    ResetMapTool();
    if (NDCModel* model = Model())
        model->ClearSketch(kSketch);
    if (NDCView* view = setupdlg::MapView())
        view->Update(0);
    // From here on the edit handlers ignore notifications, such as a focus loss caused by hiding
    // the bar. The observations stay in memory until OnShow clears them.
    SetActive(0);
    SetStarted(0);
    if (CVLBaseMainFrame* frame = Frame())
        frame->ShowResectionToolbar(0);
    if (CT2DialogBar* bar = setupdlg::Bar())
        bar->RestoreMeasureMode();
    MarkAssistantDone();
}

void CResectionToolbar::OnCloseTool()
{
    OnClose();
}

void CResectionToolbar::MarkAssistantDone()
{
    setupdlg::MarkAssistantDone();
}

BOOL CResectionToolbar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // The id is followed while it is typed, whereas the height below is taken only when its field
    // is left. Other notifications from either field are swallowed.
    if (id == IDC_POINT_ID) {
        if (code == EN_SETFOCUS)
            OnPointIdFocus();
        else if (code == EN_CHANGE || code == EN_KILLFOCUS)
            OnPointIdChanged();
        return TRUE;
    }
    if (id == IDC_HEIGHT) {
        if (code == EN_SETFOCUS && IsActive())
            ResetMapTool();
        else if (code == EN_KILLFOCUS)
            OnHeightChanged();
        return TRUE;
    }
    if (code != BN_CLICKED)
        return CKWToolbar::OnCommand(wParam, lParam);
    // Recorded for any clicked button, including those passed on to the base class.
    m_LastCommand = id;
    switch (id) {
    case IDC_ACCEPT: OnAccept(); return TRUE;
    case IDC_LIST: OnList(); return TRUE;
    case IDC_CLOSE: OnClose(); return TRUE;
    case IDC_HEIGHT_BUTTON: OnMeasureHeight(); return TRUE;
    default: return CKWToolbar::OnCommand(wParam, lParam);
    }
}

// ---------------------------------------------------------------------------
// Layout: three rows within the first 400 pixels: the status line with the
// list button; accept, the point label and id; close, the height label (and
// the height button) and the height.

void CResectionToolbar::OnLayout(const CRect& client)
{
    if (!m_ControlsReady || !IsActive())
        return;
    const CHiDpi dpi = Scaling();
    const int gap = dpi.ScaleX(kGap);
    // The controls stay within the first 400 unscaled pixels, however wide the bar is. A client
    // 500 wide gives min(500, 400) - 6 = 394, starting at 3.
    const int width = std::min(client.Width(), dpi.ScaleX(kMaxWidth)) - 2 * gap;
    const int left = client.left + gap;
    // Four gaps: above, below and two between the rows. A client 100 high gives (100 - 12) / 3 =
    // 29, so the rows start at 3, 35 and 67, and the odd pixel is left at the bottom.
    const int rowHeight = (client.Height() - 4 * gap) / 3;
    auto rowTop = [&](int row) { return client.top + gap + row * (rowHeight + gap); };

    int top = rowTop(0);
    PlaceControl(IDC_STATUS, CRect(left, top, left + width - rowHeight - gap, top + rowHeight));
    PlaceControl(IDC_LIST, CRect(left + width - rowHeight, top, left + width, top + rowHeight));

    // With width 394 the buttons get 137 and the labels 157 - 3 = 154, so the edit fields start at
    // 3 + 137 + 3 + 154 + 3 = 300. They take what remains up to 397, which absorbs the rounding.
    const int first = width * 35 / 100;
    const int second = width * 40 / 100 - gap;
    const int rest = left + first + gap + second + gap;
    top = rowTop(1);
    PlaceControl(IDC_ACCEPT, CRect(left, top, left + first, top + rowHeight));
    PlaceControl(IDC_POINT_LABEL, CRect(left + first + gap, top, left + first + gap + second, top + rowHeight));
    PlaceControl(IDC_POINT_ID, CRect(rest, top, left + width, top + rowHeight));

    top = rowTop(2);
    PlaceControl(IDC_CLOSE, CRect(left, top, left + first, top + rowHeight));
    const int labelLeft = left + first + gap;
    CWnd* heightButton = GetDlgItem(IDC_HEIGHT_BUTTON);
    // The label column is shared with the measuring button if the driver supports it. From a
    // column of 154 the label gets 75 and the button the 76 after the gap. The flag is set in
    // OnShow, so a change to it takes effect only with a new layout.
    if (m_HeightMeasurable) {
        const int half = (second - gap) / 2;
        SetDlgItemText(IDC_HEIGHT_LABEL, CString(CLoadStr(IDS_MEASURED_HEIGHT_LABEL)));
        PlaceControl(IDC_HEIGHT_LABEL, CRect(labelLeft, top, labelLeft + half, top + rowHeight));
        PlaceControl(IDC_HEIGHT_BUTTON, CRect(labelLeft + half + gap, top, labelLeft + second, top + rowHeight));
        if (heightButton)
            heightButton->ShowWindow(SW_SHOW);
    } else {
        SetDlgItemText(IDC_HEIGHT_LABEL, CString(CLoadStr(IDS_HEIGHT_LABEL)));
        PlaceControl(IDC_HEIGHT_LABEL, CRect(labelLeft, top, labelLeft + second, top + rowHeight));
        if (heightButton)
            heightButton->ShowWindow(SW_HIDE);
    }
    PlaceControl(IDC_HEIGHT, CRect(rest, top, left + width, top + rowHeight));
    Invalidate(FALSE);
}
