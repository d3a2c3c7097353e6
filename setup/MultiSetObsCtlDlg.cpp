/*
 * Shows the progress of a robotic multi-set observation in a modeless panel laid over the map
 * view, and turns the instrument to the point being observed. The caller feeds it counters, a
 * point and whether a direction is known; the panel composes its lines from these and does not
 * advance the sets itself. Turn finds a direction, brings it to the wanted face, starts the turn
 * and then makes the point's own target the active one. The point record is only referred to, so
 * it must outlive its use here or be replaced through SetPoint.
 */
#include "MultiSetObsCtlDlg.h"

#include "CgPoint.h"
#include "Cogo.h"
#include "Dc.h"
#include "HiDpi.h"
#include "KWDialog.h"
#include "MultiSetRoboticRecords.h"
#include "Orientate.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "SettingsXML.h"
#include "T2.h"
#include "TargetCollection.h"
#include "TraverseCtrl.h"
#include "TraverseCtrlSupport.h"

using namespace travctl;

namespace {

constexpr int kEndRoboticMultiSet = 12;
constexpr int kTargetKindForesight = 1;
constexpr int kTargetKindBacksight = 2;
constexpr int kInstrumentHeight = 4;
constexpr int kTurnIconSize = 32;
constexpr int kCloseIconSize = 32;
// Heights of the bold set and point lines, in pixels of the standard screen.
constexpr int kSetLineHeight = 18;
constexpr int kPointLineHeight = 20;

int IsLandscape()
{
    CVLBaseApp* app = App();
    return app && app->IsLandscape() ? 1 : 0;
}

CTargetCollection* Targets()
{
    T2* t2 = Driver();
    return t2 ? t2->GetTargetCollection() : nullptr;
}

bool IsBacksight(const structMSRoboticListRec* point)
{
    return point && point->m_Kind == L"BS";
}

} // namespace

BEGIN_MESSAGE_MAP(CMultiSetObsCtlDlg, CDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CMultiSetObsCtlDlg::CMultiSetObsCtlDlg() : CDialog(IsLandscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, nullptr) {}

// The window is destroyed here, while the member controls attached to its children still exist.
CMultiSetObsCtlDlg::~CMultiSetObsCtlDlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

int CMultiSetObsCtlDlg::Create()
{
    if (m_Created)
        return 1;
    CVLBaseApp* app = App();
    // On a dense screen the template's font becomes Tahoma at its size
    // scaled for the screen.
    if (app && app->IsHD()) {
        // The font is made before the window because OnInitDialog, which hands it to the controls,
        // runs inside CDialog::Create. The size comes from the current library's template, else
        // from the base library's, else it is 8. CreatePointFont counts in tenths of a point, so a
        // scaled size of 16 is passed as 160.
        const vl::res::ResourceLibrary* library = vl::res::Current();
        const vl::res::DialogTemplate* tmpl = library ? library->Template(m_nIDTemplate) : nullptr;
        if (!tmpl && vl::res::Base())
            tmpl = vl::res::Base()->Template(m_nIDTemplate);
        const int points = tmpl && tmpl->fontSize > 0 ? tmpl->fontSize : 8;
        m_DialogFont.CreatePointFont(CKWDialog::AppScaling().ScaleY2(points) * 10, L"Tahoma");
    }
    CVLBaseMainFrame* frame = Frame();
    if (!CDialog::Create(m_nIDTemplate, frame))
        return 0;
    // Set only after success, so the next Show tries again when the window could not be made.
    m_Created = 1;
    return 1;
}

void CMultiSetObsCtlDlg::Show(int show)
{
    if (!m_Created && !Create())
        return;
    if (show) {
        // Placed before it is shown, so the panel does not appear first at the template's size.
        Layout();
        ShowWindow(SW_SHOW);
        SetFocus();
    } else {
        ShowWindow(SW_HIDE);
    }
}

int CMultiSetObsCtlDlg::IsVisible()
{
    return GetSafeHwnd() && IsWindowVisible() ? 1 : 0;
}

void CMultiSetObsCtlDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SET_LINE, m_SetLine);
    DDX_Text(pDX, IDC_POINT_LINE, m_PointLine);
    DDX_Text(pDX, IDC_TARGET_NAME, m_TargetName);
    DDX_Text(pDX, IDC_TARGET_HEIGHT, m_TargetHeight);
}

BOOL CMultiSetObsCtlDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_DialogFont.GetSafeHandle()) {
        // The shared font is handed out first, and the set and point lines get their own weight
        // and height after it.
        SetFont(&m_DialogFont, FALSE);
        SendMessageToDescendants(WM_SETFONT, reinterpret_cast<WPARAM>(m_DialogFont.GetSafeHandle()), FALSE);
    }
    m_btnTargetName.Initialize(this, IDC_TARGET_NAME, 0, Text(IDS_TARGET_NAME), 0, 0, 1);
    m_btnTargetHeight.Initialize(this, IDC_TARGET_HEIGHT, 0, Text(IDS_TARGET_HEIGHT), 0, 0, 1);
    m_btnTurn.Initialize(this, IDC_TURN, IDI_TURN, Text(IDS_TURN), 0, kTurnIconSize, 1);
    for (CBtn* button : {&m_btnTargetName, &m_btnTargetHeight, &m_btnTurn})
        button->SetFlat(FALSE, FALSE);
    m_SetText.SubclassDlgItem(IDC_SET_LINE, this);
    m_PointText.SubclassDlgItem(IDC_POINT_LINE, this);
    m_NameLabel.SubclassDlgItem(IDC_NAME_LABEL, this);
    m_HeightLabel.SubclassDlgItem(IDC_HEIGHT_LABEL, this);
    m_Separator.SubclassDlgItem(IDC_SEPARATOR, this);
    const CHiDpi dpi = CKWDialog::AppScaling();
    m_SetText.SetBold(TRUE);
    m_SetText.SetFontHeight(dpi.ScaleY(kSetLineHeight));
    m_PointText.SetBold(TRUE);
    m_PointText.SetFontHeight(dpi.ScaleY(kPointLineHeight));
    m_NameLabel.SetWindowText(Text(IDS_NAME_LABEL));
    m_HeightLabel.SetWindowText(Text(IDS_HEIGHT_LABEL));
    // The close button: it asks to end the observation.
    m_btnClose.AddButton(this, IDC_CLOSE, 0, CRect(0, 0, 10, 10), IDI_CLOSE, nullptr, 0, kCloseIconSize, 0);
    m_btnClose.SetWindowText(Text(IDS_CLOSE));
    m_btnClose.SetFlat(TRUE);
    m_btnClose.EnableLargeFont(TRUE);
    m_btnClose.SetDisabledIcon(IDI_CLOSE_DISABLED, kCloseIconSize, kCloseIconSize);
    // Turn starts disabled: 1 says that no direction is known yet.
    EnableTurn(1);
    ComposeTexts();
    UpdateData(FALSE);
    return TRUE;
}

// Only stores the numbers. They reach the screen when the texts are next composed, by SetPoint or
// by a repaint, so set them before SetPoint.
void CMultiSetObsCtlDlg::SetCounters(int set, int setCount, int position, int pointCount, int face)
{
    m_Set = set;
    m_SetCount = setCount;
    m_Position = position;
    m_PointCount = pointCount;
    m_Face = face;
}

CTarget* CMultiSetObsCtlDlg::RoleTarget(int ensureEdm) const
{
    CTargetCollection* targets = Targets();
    // A backsight uses active target 0 and everything else target 1, including the case where no
    // point is set.
    return targets ? targets->GetActiveTarget(IsBacksight(m_pPoint) ? 0 : 1, ensureEdm) : nullptr;
}

// May be called before the window exists, since the members are filled either way and OnInitDialog
// composes the lines again. A null point clears only the pointer: the id and the target texts keep
// their last values.
void CMultiSetObsCtlDlg::SetPoint(structMSRoboticListRec* point)
{
    m_pPoint = point;
    if (point) {
        m_PointId = point->m_Name;
        if (const CTarget* target = RoleTarget(1)) {
            CSurveyUtility* util = Util();
            m_TargetHeight = util ? util->FormatDistance(ProjectLength(target->GetHeight()), DistanceFormat())
                                  : CString();
            m_TargetName = target->GetName();
        }
    }
    ComposeTexts();
    if (GetSafeHwnd()) {
        UpdateData(FALSE);
        Invalidate();
    }
}

void CMultiSetObsCtlDlg::EnableTurn(int noDirection)
{
    m_NoDirection = noDirection;
    T2* t2 = Driver();
    const int autoRun = t2 ? t2->MultiSetAutoRun : 0;
    // The button needs a known direction and is also off while the driver runs the sets by itself,
    // so call this again when either changes.
    if (m_btnTurn.GetSafeHwnd())
        m_btnTurn.EnableWindow(noDirection == 0 && !autoRun ? TRUE : FALSE);
}

void CMultiSetObsCtlDlg::ComposeTexts()
{
    CString counts;
    counts.Format(Text(IDS_SET_LINE), m_Set, m_SetCount, m_Position, m_PointCount);
    m_SetLine = Text(IDS_SET_TITLE) + L" : " + counts;
    // For a kind other than BS or FS, or without a point, the point line keeps its previous text.
    if (m_pPoint && (m_pPoint->m_Kind == L"BS" || m_pPoint->m_Kind == L"FS")) {
        const UINT id = m_pPoint->m_Kind == L"BS" ? IDS_BACKSIGHT_LINE : IDS_FORESIGHT_LINE;
        m_PointLine.Format(Text(id), static_cast<LPCTSTR>(m_PointId), m_Face);
    }
}

// Composes the texts again on each paint, which is how counters stored by SetCounters become
// visible without a call of their own.
void CMultiSetObsCtlDlg::OnPaint()
{
    ComposeTexts();
    UpdateData(FALSE);
    if (m_NameLabel.GetSafeHwnd())
        m_NameLabel.SetWindowText(Text(IDS_NAME_LABEL));
    if (m_HeightLabel.GetSafeHwnd())
        m_HeightLabel.SetWindowText(Text(IDS_HEIGHT_LABEL));
    Layout();
    // Nothing is drawn with it, but creating and releasing the paint DC validates the window;
    // without it Windows would go on sending WM_PAINT.
    CPaintDC dc(this);
}

void CMultiSetObsCtlDlg::Layout()
{
    if (!GetSafeHwnd())
        return;
    // Over the map view, when the panel is not already there.
    if (CVLBaseMainFrame* frame = Frame()) {
        if (CWnd* map = frame->GetMapView(); map && map->GetSafeHwnd()) {
            CRect mapRect, own;
            map->GetWindowRect(&mapRect);
            GetWindowRect(&own);
            if (mapRect.Width() > 0 && mapRect.Height() > 0 && own.Size() != mapRect.Size())
                SetWindowPos(nullptr, mapRect.left, mapRect.top, mapRect.Width(), mapRect.Height(),
                             SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    CRect client;
    GetClientRect(&client);
    // Painting calls this each time. Returning on an unchanged client area avoids moving the
    // controls again, which could cause further paints.
    if (client == m_LaidOut)
        return;
    m_LaidOut = client;
    const CHiDpi dpi = CKWDialog::AppScaling();
    const bool landscape = client.Width() > client.Height();
    const int margin = dpi.ScaleX(12);
    const int gap = dpi.ScaleY(landscape ? 6 : 12);
    const int lineHeight = dpi.ScaleY(landscape ? 30 : 36);
    const int buttonHeight = dpi.ScaleY(landscape ? 44 : 52);
    // Unscaled, a landscape client 800 wide leaves 776 between the margins, is capped at 600 and
    // starts at 100. A portrait one 480 wide gives 456 and starts at 12.
    const int width = std::min(client.Width() - 2 * margin, dpi.ScaleX(landscape ? 600 : 456));
    const int left = client.left + (client.Width() - width) / 2;
    int y = client.top + gap;
    // Takes y by reference, so each call uses the current line; y must be advanced between rows.
    // Controls without a window are skipped.
    auto place = [&](CWnd& wnd, int x, int w, int h) {
        if (wnd.GetSafeHwnd())
            wnd.MoveWindow(x, y, w, h);
    };
    place(m_SetText, left, width, lineHeight);
    y += lineHeight + gap;
    place(m_Separator, left, width, dpi.ScaleY(2));
    y += dpi.ScaleY(2) + gap;
    place(m_PointText, left, width, lineHeight);
    y += lineHeight + 2 * gap;
    // With a width of 456 the label column is 182 and the button beside it 274.
    const int labelWidth = width * 2 / 5;
    place(m_NameLabel, left, labelWidth - dpi.ScaleX(6), buttonHeight);
    place(m_btnTargetName, left + labelWidth, width - labelWidth, buttonHeight);
    y += buttonHeight + gap;
    place(m_HeightLabel, left, labelWidth - dpi.ScaleX(6), buttonHeight);
    place(m_btnTargetHeight, left + labelWidth, width - labelWidth, buttonHeight);
    // Turn at the foot of the panel, the close button beside it.
    const int footHeight = buttonHeight + dpi.ScaleY(landscape ? 4 : 12);
    // The foot row is measured up from the bottom edge, independent of the rows above. At an
    // unscaled portrait width of 456, Close gets 152 and Turn 456 - 152 - 12 = 292.
    y = client.bottom - gap - footHeight;
    const int closeWidth = width / 3;
    place(m_btnTurn, left, width - closeWidth - gap, footHeight);
    place(m_btnClose, left + width - closeWidth, closeWidth, footHeight);
}

// Left empty so that Enter, which arrives as IDOK, does not close the panel.
void CMultiSetObsCtlDlg::OnOK() {}

// Shared by Escape and the close button. The base class is not called, so the panel stays until
// the controller's action hides it.
void CMultiSetObsCtlDlg::OnCancel()
{
    CVLBaseApp* app = App();
    if (TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr)
        traverse->DoMultiSetAction(kEndRoboticMultiSet);
}

BOOL CMultiSetObsCtlDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_TARGET_NAME:
        case IDC_TARGET_HEIGHT:
            if (CT2DialogBar* bar = Bar())
                bar->EditTargets();
            return TRUE;
        case IDC_TURN:
            Turn();
            return TRUE;
        case IDC_CLOSE:
            OnCancel();
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Needs a point; Turn checks that before calling. An earlier reading is preferred because it is
// already a circle reading. Otherwise the direction is computed from the coordinates of the point
// and the station, and 0 is returned when a part of that is missing.
int CMultiSetObsCtlDlg::FindDirection(double& direction, double& zenith) const
{
    if (const structMSRoboticObsRec* first = m_pPoint->FirstReading()) {
        direction = first->m_Reading.m_HzAngle;
        zenith = first->m_Reading.m_VAngle;
        return 1;
    }
    CVLBaseApp* app = App();
    CgPoint* found = app ? app->FindPoint(m_pPoint->m_Name) : nullptr;
    TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
    const COrientate* setup = traverse ? traverse->GetOrientation() : nullptr;
    const Pnt* station = setup ? setup->GetStationPnt() : nullptr;
    T2* t2 = Driver();
    if (!found || !station || !t2)
        return 0;
    Pnt point;
    found->getPnt(point);
    // The height of the point's own target: the one recorded with it, else
    // the driver's target of its role.
    double targetHeight = m_pPoint->m_TargetCaptured
                              ? m_pPoint->m_Target.GetHeight()
                              : t2->GetTargetHeight(IsBacksight(m_pPoint) ? kTargetKindBacksight : kTargetKindForesight);
    const double instrumentHeight = t2->GetTargetHeight(kInstrumentHeight);
    // An unset value is a marker and not a height, so it must be caught before it enters the sum
    // below.
    if (targetHeight == Pnt::kUnset || instrumentHeight == Pnt::kUnset || point.z == Pnt::kUnset
        || station->z == Pnt::kUnset)
        return 0;
    // The aim goes from the instrument's axis to the target above the point. With the point at
    // 105, the station at 100, a target height of 2 and an instrument height of 1.5, the
    // difference is 5.5.
    const double heightDifference =
        point.z - station->z + ProjectLength(targetHeight) - ProjectLength(instrumentHeight);
    double slope = 0.0;
    if (!tscalc_zenithAndSlopeFromHV(&zenith, &slope, dist(*station, point, 1), heightDifference))
        return 0;
    // A grid azimuth becomes the circle reading of that direction.
    direction = T2::NormaliseAngle(azm(*station, point) - setup->m_BacksightAzimuth + traverse->GetCircleReading());
    return 1;
}

int CMultiSetObsCtlDlg::Turn()
{
    if (!m_pPoint)
        return 0;
    double direction = 0.0, zenith = 0.0;
    T2* t2 = Driver();
    if (!FindDirection(direction, zenith) || !t2 || !t2->CanTurn())
        return 0;
    // Zenith angles above 180 belong to face II. A zenith of 85 is therefore swapped when face 2
    // is wanted, while 275 is left as it is.
    if ((m_Face == 1 && zenith > 180.0) || (m_Face == 2 && zenith < 180.0))
        MultiSetSwapFace(direction, zenith);
    const int turned = t2->TurnTo(direction, zenith, 1, nullptr, nullptr);
    // Runs whatever the turn returned, because it also sets the active target and the recognition.
    // A mismatch only brings up the message; the result stays that of the turn.
    if (!ApplyPointTarget()) {
        CPrompt prompt(static_cast<LPCTSTR>(m_PromptTitle), this, 0, 0);
        prompt.ShowSingleButton(Text(IDS_TARGET_MISMATCH), CString(), nullptr, CKWDialog::IDI_OK,
                                CKWDialog::IDI_OK_DISABLED);
    }
    return turned;
}

// Applies the target of the point's role first and then, if a target was recorded with the point
// and is in the collection, selects that one. The result is 1 only when the recorded target is a
// prism and equals the active one.
int CMultiSetObsCtlDlg::ApplyPointTarget()
{
    T2* t2 = Driver();
    CTargetCollection* targets = Targets();
    if (!m_pPoint || !t2 || !targets)
        return 0;
    const bool backsight = IsBacksight(m_pPoint);
    t2->ApplyTarget(backsight ? kTargetKindBacksight : kTargetKindForesight, 1, nullptr);
    if (m_pPoint->m_TargetCaptured) {
        const int index = targets->IndexOf(m_pPoint->m_Target);
        if (index >= 0) {
            if (backsight)
                targets->SetBacksightIndex(index);
            else
                targets->SetForesightIndex(index);
            // The choice is stored in the profile even without a connection; only sending it needs
            // the instrument.
            targets->StoreIndices(t2->GetProfile(), 0);
            if (t2->IsConnected())
                targets->ApplyToInstrument();
        }
    }
    // Read again after the index may have changed, so that the match and the recognition are
    // judged by the target now in use.
    const CTarget* target = RoleTarget(0);
    const int match = m_pPoint->m_TargetCaptured && target && target->IsPrism()
                              && target->Equals(m_pPoint->m_Target)
                          ? 1
                          : 0;
    // Recognition follows the target: on for a prism when the sets read
    // automatically, off otherwise.
    if (target && target->IsPrism()) {
        // A prism without automatic reading leaves recognition as it stands. The other branch, for
        // a missing target or one that is not a prism, sends the command only when recognition is
        // on.
        if (t2->MultiSetAutoRead && t2->HasAtr())
            t2->SetAtr(1, nullptr);
    } else if (t2->GetAtrOn() == 1) {
        t2->SetAtr(0, nullptr);
    }
    return match;
}
