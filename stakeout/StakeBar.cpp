/*
 * Runs the staking bar: takes a point, station and offset, line, elevation or surface to stake,
 * follows the rod, and shows how far it is from the design. The entries clear the old job, set the
 * kind and target, and end in BeginStaking, which holds m_Ready at 0 until a one-shot timer opens
 * the bar to positions. GNSS fixes are queued and posted to the window, total station shots come
 * in directly, and both reach UpdatePosition. That computes m_Guide, the shared state from which
 * the caption, rows, buttons, section view and stake view are refreshed.
 */
#include "StakeBar.h"

#include "AlignmentVL.h"
#include "CgPoint.h"
#include "ControlsList.h"
#include "Cogo.h"
#include "CrossSectsVL.h"
#include "G2Data.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "ObservationToolbar.h"
#include "Orientate.h"
#include "SectionView.h"
#include "StakeBarServices.h"
#include "StakeInfoDlg.h"
#include "StkManager.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>
#include <cmath>
#include <memory>

IMPLEMENT_DYNAMIC(CStakeBar, CKWToolbar)

using namespace stakeguide;

namespace {

// RegisterWindowMessage gives the same number for the same text, so whoever registers this string
// can address the bar. A changed text is a different message.
constexpr const wchar_t* kUpdateMessageName = L"StakeToolbarUpdate_Message";
constexpr UINT IDS_PAGE_LABEL = 69604;
constexpr UINT IDS_STORE_AUTOLOC = 15670, IDS_STORE = 70801;
constexpr UINT IDS_AUTOLOCATE = 15671, IDS_AUTOLOCATE_POINT = 15690;
constexpr int kStakeMethodWall = 4;
// The measuring bar's mode while something is staked. BeginStaking compares with it so that it
// does not record the staking mode as the one to go back to.
constexpr int kMeasureModeStake = 18;

// Page list entries: page and text.
struct PageText {
    int page;
    UINT text;
};
// The page numbers are powers of two because SetProcedure joins pages into m_ViewFlags with a
// bitwise or. FillPageList looks the list text up here, and a page without a row would get text 0.
constexpr PageText kPageTexts[] = {{1, 24598}, {2, 24599}, {4, 24607}, {8, 24608}, {16, 24609}};


CVLBaseApp* BaseApp() { return GetVLBaseApp(); }

// Null while there is no application object. The callers test for it and fall back on fixed
// defaults, so the bar's logic also runs without the program around it.
StkManager* Manager()
{
    CVLBaseApp* app = BaseApp();
    return app ? app->GetStakeManager() : nullptr;
}

T2* Driver()
{
    CVLBaseApp* app = BaseApp();
    return app ? app->GetT2() : nullptr;
}

CSurveyUtility* Utility()
{
    CVLBaseApp* app = BaseApp();
    return app ? app->GetUtil() : nullptr;
}

// Formats of the rows through the survey utility (the project's units).
class BarFormats : public Formats {
public:
    CString Distance(double value) override
    {
        // Without a survey utility the base class formats the value, here and in the other
        // overrides, so rows can be built at any time.
        CSurveyUtility* u = Utility();
        return u ? u->FormatDistance(value, DistanceFormat{}) : Formats::Distance(value);
    }
    CString Station(double value) override
    {
        CSurveyUtility* u = Utility();
        DistanceFormat f;
        f.station = 1;
        return u ? u->FormatDistance(value, f) : Formats::Station(value);
    }
    CString Angle(double degrees, int direction) override
    {
        CSurveyUtility* u = Utility();
        return u ? u->FormatAngle(degrees, direction, 0, 0, -1) : Formats::Angle(degrees, direction);
    }
    double Shown(double value) override
    {
        CSurveyUtility* u = Utility();
        if (!u)
            return Formats::Shown(value);
        // The value goes through its own display text and back, which leaves it rounded as the
        // rows show it. With two decimals set, 12.3456 would come back as 12.35, so a sum or
        // difference of such values agrees with the figures on the screen.
        return u->ParseDistanceEntry(u->FormatDistance(value, DistanceFormat{}), 0, 0, 0, nullptr, 0, 0);
    }
};

// The alignment as the guidance reads it. With a reference station the
// foot is kept near it (a road that turns back on itself); without one the
// nearest element takes the point.
class AlignmentLine : public LineGeometry {
public:
    // The reference station is copied, so the pointer passed in need not outlive the constructor.
    // The alignment is kept as a bare pointer and may be null, so callers hand the object on as a
    // LineGeometry only when there is an alignment.
    AlignmentLine(AlignmentVL* a, const double* reference)
        : m_A(a), m_HasReference(reference != nullptr), m_Reference(reference ? *reference : 0.0)
    {
    }
    int StationOffset(const Pnt& p, double* s, double* o) override
    {
        return m_A->StationOffsetOfPoint(s, o, p, 0, m_HasReference ? &m_Reference : nullptr, 0);
    }
    int PointAt(double s, Pnt& out) override { return m_A->PointAtStation(out, s, 0.0, 0, 0); }
    int IntersectRay(const Pnt& p, double azimuth, Pnt& a, Pnt& b) override
    {
        // The azimuth may arrive outside one full circle, for instance after an angle was added to
        // it, so it is normalised before the alignment sees it.
        return m_A->IntersectRay(p, NormalizeAzimuth(azimuth), a, b);
    }
    double DisplayStation(double s) override { return m_A->ToDisplayStation(s, 0, nullptr); }
    double StartStation() override { return m_A->DistanceToStation(0.0); }
    double Length() override { return m_A->GetLength(); }

private:
    AlignmentVL* m_A;
    bool m_HasReference;
    double m_Reference;
};

// One entry with a command or a name is enough. UpdatePosition gives a turn angle only for
// instruments that pass this test.
int HasEdmModes(T2* t2)
{
    if (!t2)
        return 0;
    for (const EdmModeEntry& e : t2->GetModelRecord().EdmModes)
        if (e.Command.Has() || e.LongName[0])
            return 1;
    return 0;
}

void ClearPnt(Pnt& p)
{
    p = Pnt();
}

} // namespace

UINT CStakeBar::GetUpdateMessage()
{
    // The static is initialised once, and C++ guards that against two threads arriving together,
    // so all callers see one number.
    static const UINT message = RegisterWindowMessage(kUpdateMessageName);
    return message;
}

// Registers the message while the bar is being built, before a fix can be posted to its window.
CStakeBar::CStakeBar()
{
    (void)GetUpdateMessage();
}

CStakeBar::~CStakeBar() = default;

// ---- Instrument and settings ---------------------------------------------------------

int CStakeBar::InstrumentKind() const
{
    // Without an application the kind is 64, which neither IsGnss nor IsTotalStation accepts, so
    // the bar then behaves as if no instrument of either sort were there.
    CVLBaseApp* app = BaseApp();
    return app ? app->GetInstrumentType() : 64;
}

int CStakeBar::IsGnss() const
{
    const int k = InstrumentKind();
    return k == 4 || k == 16 || k == 32;
}

int CStakeBar::IsTotalStation() const
{
    const int k = InstrumentKind();
    return k == 2 || k == 3 || k == 256;
}

// Needs both the robotic setting and a driver with measure modes. Where it holds, the surveyor is
// not told to turn the instrument: FillPageList and SetProcedure leave out the turn page,
// TargetShotStep skips its dialog and UpdatePosition gives no turn angle.
int CStakeBar::RoboticWithModes() const
{
    StkManager* stk = Manager();
    T2* t2 = Driver();
    return stk && stk->m_RoboticMode && t2 && t2->HasMeasureModes();
}

int CStakeBar::ReferenceMode() const
{
    StkManager* stk = Manager();
    return stk ? stk->GetReferenceMode() : 0;
}

void CStakeBar::SetReferenceMode(int mode)
{
    if (StkManager* stk = Manager())
        stk->SetReferenceMode(mode);
}

// The page is remembered separately for surfaces and elevations, lines, points by station and
// offset, and plain points. The answer therefore depends on m_Kind and m_ByStationOffset, which an
// entry must set before it calls BeginStaking.
int CStakeBar::PageSetting() const
{
    StkManager* stk = Manager();
    if (m_Kind == KIND_SURFACE || m_Kind == KIND_ELEVATION)
        return stk ? stk->m_StakeMethodSurface : PAGE_ELEVATION;
    if (!stk)
        return PAGE_COMPONENTS;
    if (m_Kind == KIND_LINE)
        return stk->m_StakeMethodLine;
    return m_ByStationOffset ? stk->m_StakeMethodPointRoad : stk->m_StakeMethodPoint;
}

void CStakeBar::SetPageSetting(int page)
{
    // Surfaces and elevations offer no page list, so nothing is stored for them. For the other
    // kinds the program settings are written at once, not when the bar closes.
    StkManager* stk = Manager();
    if (!stk || m_Kind == KIND_SURFACE || m_Kind == KIND_ELEVATION)
        return;
    if (m_Kind == KIND_LINE)
        stk->SetStakeMethodLine(page);
    else if (m_ByStationOffset)
        stk->SetStakeMethodPointRoad(page);
    else
        stk->SetStakeMethodPoint(page);
    StakeBarServices::Get().SaveProgramSettings();
}

int CStakeBar::GetSelectedPage() const
{
    auto* list = static_cast<CComboBox*>(const_cast<CStakeBar*>(this)->GetDlgItem(IDC_PAGE_LIST));
    // 0 stands for no list or no selection, and is no page number. The page comes from the item
    // data that FillPageList attached, not from the position in the list, since the entries differ
    // from job to job.
    if (!list || list->GetCurSel() < 0)
        return 0;
    return static_cast<int>(list->GetItemData(list->GetCurSel()));
}

// ---- Window ----------------------------------------------------------------------------

void CStakeBar::OnBarCreated()
{
    m_Title = CLoadStr(IDS_NONE);
    // The title must be attached to m_TitleCtrl before SetBold, which works on the attached
    // window.
    m_TitleCtrl.SubclassDlgItem(IDC_TITLE, this);
    m_TitleCtrl.SetBold(TRUE);
    SetDlgItemText(IDC_TITLE, m_Title);
    SetDlgItemText(IDC_PAGE_LABEL, CLoadStr(IDS_PAGE_LABEL));
}

// Decides from the kind, the procedure and the settings which controls are shown, then places them
// in rows and derives the bar's height. Whatever changes one of those inputs has to request a
// layout, as BeginStaking and SetProcedure do.
void CStakeBar::OnLayout(const CRect& client)
{
    const CHiDpi dpi = Scaling();
    const bool plainPoint = m_Kind == KIND_POINT && !m_ByStationOffset;
    const bool surfaceOrElevation = m_Kind == KIND_SURFACE || m_Kind == KIND_ELEVATION;
    StkManager* stk = Manager();
    const bool autoLocation = stk && stk->IsStakeMethod(StkManager::STAKE_METHOD_ANY_AUTO);
    // The page list is for lines and for points by station and offset. Auto-location hides it for
    // these too.
    const bool pages = !(plainPoint || autoLocation || surfaceOrElevation);
    auto show = [&](UINT id, bool on) {
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    show(IDC_PAGE_LABEL, pages);
    show(IDC_PAGE_LIST, pages);
    // The order of this table is the order of the buttons from left to right. Store is put in
    // front of them afterwards, settings and close behind them.
    const struct {
        UINT id;
        bool on;
    } optional[] = {
        {IDC_PROCEDURE, plainPoint},
        {IDC_REPORT, !(surfaceOrElevation || (m_Kind == KIND_LINE && !m_ByStationOffset))},
        {IDC_OBSBAR, m_Procedure >= 1 && m_Procedure <= 3 && plainPoint},
        {IDC_ZOOM, m_Procedure == 0 && !surfaceOrElevation},
        {IDC_SECTION, (m_ByStationOffset && !m_FromLineDlg) || m_RoadTemplate},
        {IDC_NEXT, plainPoint},
    };
    std::vector<UINT> row;
    for (const auto& o : optional) {
        show(o.id, o.on);
        if (o.on)
            row.push_back(o.id);
    }
    show(IDC_STORE, true);
    row.insert(row.begin(), IDC_STORE);
    show(IDC_SETTINGS, true);
    show(IDC_CLOSE, true);
    row.push_back(IDC_SETTINGS);

    const int width = std::min(client.Width(), dpi.ScaleX(400));
    const int captionHeight = dpi.ScaleY(16);
    const int buttonHeight = dpi.ScaleY(32);
    int y = client.top + dpi.ScaleY(1);
    PlaceControl(IDC_TITLE, CRect(client.left + dpi.ScaleX(3), y, client.left + width, y + captionHeight));
    y += captionHeight;
    if (pages) {
        const int rowHeight = dpi.ScaleY(21);
        PlaceControl(IDC_PAGE_LABEL, CRect(client.left, y + 2, client.left + dpi.ScaleX(90), y + rowHeight - 2));
        // The height given to a drop-down list includes its opened part, so 120 is room for the
        // entries and not the height of the closed box, which takes one row of 21.
        PlaceControl(IDC_PAGE_LIST, CRect(client.left + dpi.ScaleX(94), y, client.left + width, y + dpi.ScaleY(120)));
        y += rowHeight + dpi.ScaleY(4);
    } else {
        y += dpi.ScaleY(3);
    }
    const int n = static_cast<int>(row.size()) - 1;   // buttons shown before settings
    // The row has n buttons, then settings and close, so n + 2 cells with a gap of one pixel
    // between them. A plain point under procedure 3 shows store, procedure, report, observation
    // bar and next, so n = 5; at a width of 400 a cell is (400 - 7) / 7 = 56 pixels.
    const int cell = (width - n - 2) / (n + 2);
    int x = client.left;
    for (UINT id : row) {
        PlaceControl(id, CRect(x, y, x + cell, y + buttonHeight));
        x += cell + 1;
    }
    // Close runs to the right edge and takes up what the division left over: in the example above
    // it starts at 6 x 57 = 342 and is 58 wide instead of 56.
    PlaceControl(IDC_CLOSE, CRect(x, y, client.left + width, y + buttonHeight));
    // The bar is as high as its rows; the frame lays its bars out again when
    // that changed.
    const int height = y + buttonHeight + dpi.ScaleY(1) - client.top;
    // The comparison ends the cycle. The new layout requested here calls this method again, finds
    // the height unchanged and asks for nothing more.
    if (m_sizeDefault.cy != height) {
        m_sizeDefault.cy = height;
        if (CFrameWnd* frame = GetDockingFrame())
            frame->DelayRecalcLayout();
    }
}

BOOL CStakeBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_PAGE_LIST) {
        // Opening, closing and focus notifications of the list are taken without effect; a changed
        // selection alone switches the page.
        if (code == CBN_SELCHANGE)
            OnPageChanged();
        return TRUE;
    }
    // BN_CLICKED is 0, and so is the code of a command posted with a bare id, such as CMD_NEGATIVE
    // from TargetShotStep. Other notifications go to the base class.
    if (code != BN_CLICKED && code != 0)
        return CKWToolbar::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_CLOSE:
        OnCloseTool();
        return TRUE;
    case IDC_PROCEDURE:
        OnProcedureMenu();
        return TRUE;
    case IDC_SETTINGS:
        // A second press while the settings are open does nothing. m_InSettings and m_Ready are
        // put back by OnSettingsClosed, and until then incoming positions do not change the
        // guidance.
        if (m_InSettings)
            return TRUE;
        m_InSettings = 1;
        m_Ready = 0;
        StakeBarServices::Get().ShowStakingSettings();
        return TRUE;
    case IDC_ZOOM:
        OnZoom();
        return TRUE;
    case IDC_STORE:
        OnStoreCommand();
        return TRUE;
    case IDC_NEXT:
        OnNextPoint();
        return TRUE;
    case IDC_REPORT:
        ShowStakeReport();
        return TRUE;
    case IDC_SECTION:
        // The check button sees its click first and toggles its state.
        if (CWnd* child = lParam ? FromHandle(reinterpret_cast<HWND>(lParam)) : nullptr; child && child != this) {
            LRESULT reflected = 0;
            // This case returns without calling the base class, through which MFC would pass the
            // click on to the button, so it is passed on by hand.
            child->OnChildNotify(WM_COMMAND, wParam, lParam, &reflected);
        }
        OnSectionView();
        return TRUE;
    case CMD_NEGATIVE:
        return TRUE;
    default:
        break;
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}

LRESULT CStakeBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A registered message gets its number at run time, so it cannot be a case label or a message
    // map constant and is compared here.
    if (message == GetUpdateMessage()) {
        // The fix travels in the message; taking it back from the bar's
        // list of fixes in flight frees it.
        std::unique_ptr<GnssFix> fix;
        {
            // The lock covers just the search and the removal. It is released before ApplyFix,
            // which recomputes and redraws, so OnGnssFix never waits for the drawing.
            std::lock_guard<std::mutex> lock(m_FixLock);
            auto it = std::find_if(m_FixesInFlight.begin(), m_FixesInFlight.end(),
                                   [lParam](const std::unique_ptr<GnssFix>& f) {
                                       // The parameter is compared as a number and not used as a
                                       // pointer. A value that matches no entry, for example from
                                       // a message sent by someone else, leaves fix empty and is
                                       // ignored.
                                       return reinterpret_cast<LPARAM>(f.get()) == lParam;
                                   });
            if (it != m_FixesInFlight.end()) {
                fix = std::move(*it);
                m_FixesInFlight.erase(it);
            }
        }
        if (fix)
            ApplyFix(fix->northing, fix->easting, fix->elevation, fix->speed, fix->heading);
        return 0;
    }
    // From here on OnGnssFix turns fixes away instead of posting them to a window that is going.
    if (message == WM_DESTROY)
        m_Ready = 0;
    return CKWToolbar::WindowProc(message, wParam, lParam);
}

void CStakeBar::OnTimer(UINT_PTR id)
{
    if (id == kStartTimer)
        OnStartTimer();
    else
        CKWToolbar::OnTimer(id);
}

// Ends the start delay set up by BeginStaking. The timer is stopped at its first tick, so this
// runs once per job.
void CStakeBar::OnStartTimer()
{
    if (GetSafeHwnd())
        KillTimer(kStartTimer);
    m_TimerId = 0;
    m_Ready = 1;
    // Lets the next fix through even when the rod stands still. Without it, a surveyor who waited
    // on one spot during the delay would see no guidance until moving.
    m_ForceUpdate = 1;
    if (CVLBaseApp* app = BaseApp()) {
        // Undoes the switch-off in BeginStaking and then has the map view updated.
        app->SetMapUpdatesEnabled(1);
        app->UpdateMapView(1);
    }
}

void CStakeBar::OnCloseTool()
{
    // The close button returns to the menu; the next point follows a store.
    CloseStakeBar(1);
}

void CStakeBar::OnSettingsClosed(int ok)
{
    ++m_SettingsClosedCount;
    m_LastSettingsOutcome = ok;
    m_InSettings = 0;
    // Positions resume only if something is being staked. This has to come before UpdatePosition
    // below, which would otherwise blank the guidance instead of computing it.
    if (m_Kind)
        m_Ready = 1;
    if (ok) {
        // The cut and fill slopes may have changed in the settings, so the slope engine is marked
        // for a restart and the last position is run again. That shows the effect at once, without
        // waiting for the rod to move.
        m_SlopeDirty = 1;
        UpdatePosition(m_Guide.current.y, m_Guide.current.x, m_Guide.current.z, 0.0, 0.0);
    }
    DrawSectionView();
}

// ---- Entries ---------------------------------------------------------------------------

CString CStakeBar::SideWord(double offset) const
{
    // Positive offsets lie to the right. Below 0.001 either way the point counts as on the line:
    // -0.0004 gives the on-line word, -0.25 the left one.
    if (std::fabs(offset) < 0.001)
        return CString(CLoadStr(IDS_SIDE_ON));
    return CString(CLoadStr(offset > 0 ? IDS_SIDE_RIGHT : IDS_SIDE_LEFT));
}

// The common first step of the entries. It does not reset the station, offset, design point,
// caption or kind; StakeByStationOffset relies on this when it sets station, offset and caption
// and then calls StakeAlignment, which clears again.
void CStakeBar::ClearForStart()
{
    ClearPnt(m_Guide.current);
    ClearPnt(m_Target);
    m_pPoint = nullptr;
    m_Alignment = nullptr;
    m_RefLineLogic = nullptr;
    m_RoadTemplate = 0;
    m_ByStationOffset = 0;
    m_FromLineDlg = 0;
    m_FromPointDlg = 0;
}

int CStakeBar::StakePoint(CgPoint* point, const Pnt* target)
{
    ClearForStart();
    m_Kind = KIND_POINT;
    m_Origin = 1;
    m_pPoint = point;
    if (point)
        m_Target = point->getPnt();
    if (target && HasPlan(*target)) {
        // Only the coordinates are taken over. The rest of the point's record, such as the id text
        // that TargetShotStep shows in its dialog, stays that of the map point.
        m_Target.x = target->x;
        m_Target.y = target->y;
        m_Target.z = target->z;
    }
    m_Station = m_Offset = 0.0;
    m_FromPointDlg = 1;
    m_TargetId = point ? point->getName() : CString();
    const CString none = CString(CLoadStr(IDS_NONE));
    const CString id = m_TargetId.IsEmpty() ? none : m_TargetId;
    const CString desc = point && !point->getDesc().IsEmpty() ? point->getDesc() : none;
    m_Caption.Format(CString(CLoadStr(IDS_POINT_CAPTION)), static_cast<LPCTSTR>(id), static_cast<LPCTSTR>(desc));
    // Must come before BeginStaking: the step may change the stored page, which BeginStaking reads
    // when it fills the list. The result is 0 only when the instrument failed to turn, and staking
    // starts in that case too.
    const int result = IsGnss() ? 1 : TargetShotStep();
    UpdateCaption();
    BeginStaking(nullptr);
    T2* t2 = Driver();
    int procedure = 0;
    // Auto-location works with the rows, procedure 0. Instruments of kind 2 or 256 that are not
    // driven robotically get procedure 3, whatever is stored. The others get the stored staking
    // system.
    if (t2 && t2->IsAutoLocationEnabled())
        procedure = 0;
    else if ((InstrumentKind() == 2 || InstrumentKind() == 256) && !RoboticWithModes())
        procedure = 3;
    else if (StkManager* stk = Manager())
        procedure = stk->GetStakeSystem();
    // Comes after BeginStaking, which clears m_ProcedureSet, so the procedure is applied again
    // even when it is the same as in the last job.
    m_TurnResult = SetProcedure(procedure);
    return result;
}

int CStakeBar::StakeByStationOffset(AlignmentVL* alignment, const Pnt* point, int fromLineDlg, double station,
                                   double offset, CAlignStakeRefLogic* refLineLogic)
{
    ClearForStart();
    m_Kind = KIND_POINT;
    m_Origin = 2;
    if (point)
        m_Target = *point;
    m_Alignment = alignment;
    m_FromLineDlg = fromLineDlg;
    m_ByStationOffset = alignment ? 1 : 0;
    m_Station = station;
    m_Offset = offset;
    m_TargetId.Empty();
    T2* t2 = Driver();
    // Without an alignment, staking goes on only under auto-location, where the point alone is the
    // target. Otherwise nothing is started and the answer is 0.
    if (!alignment && !(t2 && t2->IsAutoLocationEnabled()))
        return 0;
    // Reference-line staking stakes its design point, never the road's section.
    const bool road = !refLineLogic && alignment && alignment->m_UseCrossSections;
    CString stationText, distance;
    if (CSurveyUtility* u = Utility()) {
        DistanceFormat f;
        f.station = 1;
        stationText = u->FormatDistance(alignment ? alignment->ToDisplayStation(station, 0, nullptr) : station, f);
        // The distance is written without its sign because the side word in the caption already
        // tells left from right.
        distance = u->FormatDistance(std::fabs(offset), DistanceFormat{});
    }
    m_Caption.Format(L"%s%s %s %s", road ? static_cast<LPCTSTR>(CString(CLoadStr(IDS_ROAD_PREFIX))) : L"",
                     static_cast<LPCTSTR>(stationText), static_cast<LPCTSTR>(SideWord(offset)),
                     static_cast<LPCTSTR>(distance));
    if (road) {
        // A road with cross sections is staked as the road, with its section:
        // the section point handed over (SetRoadSectionPoint) is the hinge
        // that slope staking starts from.
        const Pnt hinge = m_RoadSectionPoint;
        // Side -1 keeps UpdateSlopeStaking from replacing the hinge by a template point. A road
        // with sections also keeps the caption composed above, as StakeAlignment writes its own
        // only for lines without them.
        StakeAlignment(alignment, -1, 0, 1);
        // Set only now because BeginStaking, called within StakeAlignment, clears m_Design.
        m_Design = hinge;
        return 1;
    }
    const int result = IsGnss() ? 1 : TargetShotStep();
    UpdateCaption();
    if (CObservationToolbar* obs = StakeBarServices::Get().GetObservationBar())
        obs->SetStakeMode(1, 1);
    BeginStaking(refLineLogic);
    return result;
}

void CStakeBar::StakeAlignment(AlignmentVL* alignment, int side, int fromLineDlg, int byStationOffset)
{
    ClearForStart();
    m_Kind = KIND_LINE;
    m_Origin = 3;
    m_ByStationOffset = byStationOffset;
    m_Alignment = alignment;
    m_RoadTemplate = alignment && alignment->m_UseCrossSections ? 1 : 0;
    // A side of 0 or more is the index of the template point that serves as hinge and is looked up
    // again at the rod's station. A negative side means that the hinge is given from outside.
    m_RoadSide = side;
    m_SlopeDirty = 1;
    m_FromLineDlg = fromLineDlg;
    // The previous line's foot and crossing must go, since ComputeCutFill would take its elevation
    // from the old foot.
    ClearPnt(m_Guide.linePoint);
    ClearPnt(m_Guide.intersect1);
    if (!m_RoadTemplate)
        m_Caption = CLoadStr(IDS_LINE_CAPTION);
    UpdateCaption();
    if (CObservationToolbar* obs = StakeBarServices::Get().GetObservationBar())
        obs->SetStakeMode(1, 1);
    BeginStaking(nullptr);
}

void CStakeBar::StakeElevation(double elevation)
{
    ClearForStart();
    m_Kind = KIND_ELEVATION;
    m_Origin = 6;
    // ComputeCutFill copies this into m_Target.z with each position, so the target has an
    // elevation although it has no place in plan.
    m_DesignElevation = elevation;
    CString text;
    if (CSurveyUtility* u = Utility())
        text = u->FormatDistance(elevation, DistanceFormat{});
    m_Caption.Format(CString(CLoadStr(IDS_STAKE_ELEVATION)), static_cast<LPCTSTR>(text));
    if (CObservationToolbar* obs = StakeBarServices::Get().GetObservationBar())
        obs->SetStakeMode(1, 1);
    BeginStaking(nullptr);
    UpdateCaption();
}

void CStakeBar::StakeSurface()
{
    ClearForStart();
    m_Kind = KIND_SURFACE;
    m_Origin = 5;
    CString name;
    // Called for the name alone; the elevation at the empty point is not used. The elevations
    // under the rod are asked for in ComputeCutFill.
    StakeBarServices::Get().SurfaceElevation(Pnt(), &name);
    m_Caption = CString(CLoadStr(IDS_STAKE_SURFACE)) + name;
    if (CObservationToolbar* obs = StakeBarServices::Get().GetObservationBar())
        obs->SetStakeMode(1, 1);
    BeginStaking(nullptr);
    UpdateCaption();
}

// Works out the shot that would hit the target, lets the surveyor confirm it and turns the
// instrument there if wanted. Returns 0 only when the turn fails; a missing driver or target, or a
// cancelled dialog, gives 1.
int CStakeBar::TargetShotStep()
{
    T2* t2 = Driver();
    StkManager* stk = Manager();
    // Unset first, so that an early return leaves no angle from an earlier target for
    // UpdatePosition to guide by.
    m_TargetShot = Shot{kUnset, kUnset, kUnset, 0.0};
    if (!t2 || !HasPlan(m_Target))
        return 1;
    // The shot from the station under the setup's orientation, with the
    // instrument's and the target's heights in the project unit.
    CVLBaseApp* app = BaseApp();
    TraverseCtrl* trav = app ? app->GetTraverseCtrl() : nullptr;
    const COrientate* setup = trav ? trav->GetOrientation() : nullptr;
    const Pnt* station = setup ? setup->GetStationPnt() : nullptr;
    CSurveyUtility* util = Utility();
    auto toProject = [util](double metres) {
        // An unset height is passed on as unset, because converting the marker value would make it
        // look like a real height. Without the utility the metres are used as they are.
        return !IsSet(metres) ? kUnset : util ? util->ConvertLength(metres, 1, 0) : metres;
    };
    Shot shot;
    if (station && shotcalc_shotToPnt(shot, setup->m_BacksightObs.m_HzAngle, setup->m_BacksightAzimuth, *station,
                                      toProject(t2->GetTargetHeight(4)), toProject(t2->GetTargetHeight(1)),
                                      m_Target)) {
        m_TargetShot = shot;
        if (CSurveyUtility* u = Utility())
            if (u->GetDirection() == 1)
                m_TargetShot.m_HzAngle = NormalizeAzimuth(m_TargetShot.m_HzAngle + 180.0);
    }
    // Robotic staking and auto-location need no confirmation, but the shot computed above is kept
    // for them.
    if (RoboticWithModes() || t2->IsAutoLocationEnabled())
        return 1;
    m_NoReturnAfterStore = 0;
    CStakeInfoDlg info(this);
    info.SetPointId(m_Target.GetIdTxt());
    if (IsSet(m_TargetShot.m_HzAngle))
        info.m_Shot = m_TargetShot;
    if (info.DoModal() != IDOK) {
        m_NoReturnAfterStore = 1;
        // Posted rather than sent, so it is handled after this call and the entry that made it
        // have finished.
        if (GetSafeHwnd())
            PostMessage(WM_COMMAND, CMD_NEGATIVE, 0);
        return 1;
    }
    // Without a computed angle the dialog's wish to turn is ignored. With one, the shot is taken
    // back from the dialog, since it may differ from the one handed in.
    const int turn = IsSet(m_TargetShot.m_HzAngle) ? info.m_Turn : 0;
    if (IsSet(m_TargetShot.m_HzAngle))
        m_TargetShot = info.m_Shot;
    // Once the instrument turns to the target by itself, a stored page 1 is replaced by page 2.
    // FillPageList reads the stored value afterwards.
    if (turn && stk && stk->m_StakeMethodPoint == 1) {
        stk->SetStakeMethodPoint(2);
        StakeBarServices::Get().SaveProgramSettings();
    }
    if (!turn || !IsSet(m_TargetShot.m_HzAngle))
        return 1;
    double vertical = m_TargetShot.m_VAngle;
    // The vertical angle of the target is used only with 3D turning on and the angle known.
    // Otherwise the instrument is asked for its present angles so that the turn stays horizontal,
    // and 90 degrees stands in when that reading fails.
    if (!(stk && stk->m_Turn3D) || !IsSet(vertical)) {
        Shot angles;
        int error = 0;
        vertical = t2->Measure(&angles, 2, nullptr, &error, 0) ? angles.m_VAngle : 90.0;
    }
    int error = 0;
    if (!t2->TurnTo(m_TargetShot.m_HzAngle, vertical, 1, nullptr, &error)) {
        StakeBarServices::Get().ReportInstrumentError(error);
        return 0;
    }
    return 1;
}

// Builds the pages the kind allows, then picks one and stores it. The entries are kept in
// m_PageEntries, so this also works before the bar has a window. The view flags are reset here,
// and SetProcedure sets them again later for the row view.
void CStakeBar::FillPageList()
{
    m_ViewFlags = 0;
    m_PageEntries.clear();
    if (m_Kind == KIND_POINT) {
        StkManager* stk = Manager();
        const bool robotic = stk && stk->m_RoboticMode && Driver() && Driver()->HasMeasureModes();
        if (!IsGnss() && !robotic)
            m_PageEntries.push_back(PAGE_TURN);
        m_PageEntries.push_back(PAGE_COMPONENTS);
        m_PageEntries.push_back(PAGE_DIRDIST);
        if (m_ByStationOffset) {
            m_PageEntries.push_back(PAGE_STAOFF);
            m_PageEntries.push_back(PAGE_STAOFF_DIFF);
        }
    } else if (m_Kind == KIND_LINE) {
        m_PageEntries = {PAGE_COMPONENTS, PAGE_STAOFF, PAGE_STAOFF_DIFF};
    }
    auto* list = static_cast<CComboBox*>(GetSafeHwnd() ? GetDlgItem(IDC_PAGE_LIST) : nullptr);
    if (list)
        list->ResetContent();
    if (m_PageEntries.empty())
        return;
    // The stored page, or the nearest entry.
    const int stored = PageSetting();
    int chosen = 0;
    // The nearest page is the one with the smallest difference in number, and on a tie the earlier
    // entry wins. With 2, 8 and 16 on offer and 4 stored, the differences are 2, 4 and 12, so page
    // 2 is chosen.
    for (size_t i = 0; i < m_PageEntries.size(); ++i)
        if (std::abs(m_PageEntries[i] - stored) < std::abs(m_PageEntries[static_cast<size_t>(chosen)] - stored))
            chosen = static_cast<int>(i);
    if (list) {
        for (int page : m_PageEntries) {
            UINT text = 0;
            for (const PageText& t : kPageTexts)
                if (t.page == page)
                    text = t.text;
            const int index = list->AddString(CLoadStr(text));
            list->SetItemData(index, static_cast<DWORD_PTR>(page));
        }
        list->SetCurSel(chosen);
    }
    if (m_PageEntries[static_cast<size_t>(chosen)] != stored || m_Kind == KIND_POINT || m_Kind == KIND_LINE)
        SetPageSetting(m_PageEntries[static_cast<size_t>(chosen)]);
}

// The common last step of the entries: it resets what the last job left, puts the measuring bar
// into staking and starts the delay after which positions count. Kind, target, alignment and
// caption must be set before it, a design point after it.
void CStakeBar::BeginStaking(CAlignStakeRefLogic* refLineLogic)
{
    m_FirstDraw = 1;
    // The button objects attach to their controls once; later jobs on the same window reuse them.
    if (GetSafeHwnd() && !m_ButtonsMade) {
        m_ButtonsMade = 1;
        SetupButton(m_BtnStore, IDC_STORE, 594, 24601, 0, 32);
        SetupButton(m_BtnClose, IDC_CLOSE, 595, 24602, 0, 32);
        SetupButton(m_BtnSettings, IDC_SETTINGS, 589, 24604, 0, 32);
        SetupButton(m_BtnSection, IDC_SECTION, 643, 24603, 1, 32);
        SetupButton(m_BtnZoom, IDC_ZOOM, 630, 24600, 0, 32);
        SetupButton(m_BtnReport, IDC_REPORT, 2741, 24606, 0, 32);
        SetupButton(m_BtnNext, IDC_NEXT, 697, 0, 0, 32);
        SetupButton(m_BtnObsBar, IDC_OBSBAR, 424, 26283, 0, 32);
        SetupButton(m_BtnProcedure, IDC_PROCEDURE, 2712, 0, 0, 32);
        m_BtnNext.SetTooltipText(L"Select Next Point");
        m_BtnProcedure.SetTooltipText(L"Select Staking Method");
    }
    StkManager* stk = Manager();
    const bool autoLocation = stk && stk->IsStakeMethod(StkManager::STAKE_METHOD_ANY_AUTO);
    if (GetSafeHwnd())
        SetDlgItemText(IDC_STORE, CLoadStr(autoLocation ? IDS_STORE_AUTOLOC : IDS_STORE));
    FillPageList();
    // The measuring bar stakes until the bar closes, then measures as before.
    if (const int mode = StakeBarServices::Get().GetMeasureMode(); mode >= 0 && mode != kMeasureModeStake)
        m_MeasureModeBefore = mode;
    // Set after the old mode was read. When a new job starts while the bar is still staking, the
    // mode found is the staking one, and the mode recorded earlier stays the one to return to.
    StakeBarServices::Get().SetMeasureMode(kMeasureModeStake);
    if (m_BtnSection.GetSafeHwnd())
        m_BtnSection.SetCheck(BST_UNCHECKED);
    if (m_SectionSegment != HC_NO_KEY) {
        // The key is forgotten before the view is hidden, so DrawSectionView has no segment to
        // draw into until the button is pressed again.
        m_SectionSegment = HC_NO_KEY;
        StakeBarServices::Get().ShowSectionView(0);
    }
    ClearPnt(m_Design);
    // With no hinge remembered, the first design point counts as a moved hinge and starts the
    // slope engine.
    ClearPnt(m_SlopeHinge);
    // Reference mode 6 is kept for lines only; for other kinds it falls back to 0.
    if (m_Kind != KIND_LINE && ReferenceMode() == 6)
        SetReferenceMode(0);
    m_Guide.delta1 = m_Guide.delta2 = m_Guide.cutFill = m_Guide.horizDist = kUnset;
    // No direction within one circle comes within 5 of 999, so the first computed position rotates
    // the map in any case.
    m_LastArrow = 999.0;
    m_Guide.intersectDist1 = 0.0;
    m_LastShot.m_HzAngle = kUnset;
    m_ProcedureSet = 0;
    m_Guide.intersectState = -1;
    // The bar is closed to positions until OnStartTimer sets this to 1.
    m_Ready = 0;
    m_RefLineLogic = refLineLogic;
    SetStarted(1);
    if (GetSafeHwnd()) {
        m_TimerId = SetTimer(kStartTimer, kStartDelayMs);
        RequestLayout();
    }
    if (CVLBaseApp* app = BaseApp())
        app->SetMapUpdatesEnabled(0);
    // The strip above the map names what is staked, not what was stored last.
    StakeBarServices::Get().SetMapStrip(m_Caption);
    // As m_Ready is 0, this computes nothing: it sets the differences and the cut or fill to unset
    // and hands them to the stake view, so no figures of the previous job stay on the screen.
    // ShowGuidance then does the same for the rows.
    UpdatePosition(kUnset, kUnset, kUnset, 0.0, 0.0);
    ShowGuidance();
}

// Switches between the rows (procedure 0) and the stake view (the others) and returns the
// procedure that was in force before.
int CStakeBar::SetProcedure(int procedure)
{
    const int previous = m_Procedure;
    m_Procedure = procedure;
    // Repeating the current procedure is a no-op, except for the first call after BeginStaking,
    // which must set up the views for the new job.
    if (m_ProcedureSet && procedure == previous)
        return previous;
    m_ProcedureSet = 1;
    CObservationToolbar* obs = StakeBarServices::Get().GetObservationBar();
    if (procedure == 0) {
        m_ViewFlags = PAGE_COMPONENTS | PAGE_DIRDIST;
        // The number of row groups matches the number of page flags set, because ShowGuidance
        // fills one group per page: two normally, three when a total station also gets the turn
        // page.
        int groups = 2;
        if (IsTotalStation() && !RoboticWithModes()) {
            m_ViewFlags |= PAGE_TURN;
            groups = 3;
        }
        StakeBarServices::Get().ShowStakeView(0, L"");
        if (obs)
            obs->SetStakeMode(1, groups);
    } else {
        m_ViewFlags = 0;
        StakeBarServices::Get().ShowStakeView(1, L"");
        if (obs)
            obs->SetStakeMode(0, 1);
    }
    // The last position is run again so that the view just opened does not stay empty until the
    // rod moves.
    UpdatePosition(m_Guide.current.y, m_Guide.current.x, m_Guide.current.z, 0.0, 0.0);
    if (GetSafeHwnd()) {
        RequestLayout();
        Invalidate();
    }
    return previous;
}

void CStakeBar::OnProcedureMenu()
{
    const int kind = InstrumentKind();
    StkManager* stk = Manager();
    const int robotic = stk ? stk->m_RoboticMode : 0;
    CMenu1Dlg menu(GetParentFrame());
    menu.SetTitle(CLoadStr(IDS_PROC_TITLE));
    menu.AddItem(CLoadStr(IDS_PROC_GRID), 2, 3442, 0, 1);
    if ((kind == 2 || kind == 3) && !robotic)
        menu.AddItem(CLoadStr(IDS_PROC_TURN), 3, 3252, 0, 1);
    if ((kind == 2 && robotic && RoboticWithModes()) || kind == 4 || kind == 32)
        menu.AddItem(CLoadStr(IDS_PROC_WALK), 1, 3443, 0, 1);
    menu.AddItem(CLoadStr(IDS_PROC_ROWS), 0, 2712, 0, 1);
    if (menu.ShowMenu(0) != CMenu1Dlg::RESULT_PICKED)
        return;
    const int chosen = menu.GetSelectedAction();
    // What comes back is a procedure number from 0 to 3. Anything else leaves the procedure as it
    // is.
    if (chosen < 0 || chosen > 3)
        return;
    if (chosen == 3)
        ClearPnt(m_Guide.current);
    SetProcedure(chosen);
    if (stk) {
        // Procedure 3 is stored as 2. StakePoint chooses 3 by the instrument and does not need it
        // in the settings.
        stk->SetStakeSystem(static_cast<unsigned>(chosen == 3 ? 2 : chosen));
        StakeBarServices::Get().SaveProgramSettings();
    }
}

// ---- Positions -------------------------------------------------------------------------

void CStakeBar::OnGnssPosition(const G2Data& data)
{
    const G2DataPosition& p = data.m_Position;
    // A fix without a solution, or one not converted to the project grid, has no usable
    // coordinates and is dropped.
    if (p.m_SolutionType == G2_SOLUTION_NONE || p.m_Grid.m_Status != G2_GRID_CONVERTED)
        return;
    // The grid's Y is the northing and its X the easting, and the northing is passed first.
    OnGnssFix(p.m_Grid.m_Y, p.m_Grid.m_X, p.m_Grid.m_Z, p.m_Speed, p.m_Course);
}

// Filters the fixes and hands the rest to the window, so that UpdatePosition and its drawing run
// in the window's own thread whichever thread delivers the fix.
void CStakeBar::OnGnssFix(double northing, double easting, double elevation, double speed, double heading)
{
    if (m_Ready.load() != 1)
        return;
    const double fix[3] = {easting, northing, elevation};
    // A change of more than 0.001 in one axis is enough. The comparison is with the fix just
    // before, whether or not that one was posted.
    const bool moved = std::fabs(fix[1] - m_PrevFix[1]) > 0.001 || std::fabs(fix[0] - m_PrevFix[0]) > 0.001 ||
                       std::fabs(fix[2] - m_PrevFix[2]) > 0.001;
    // Reads and clears the flag in one step, so a request made by OnStartTimer at the same moment
    // is not lost and serves a single fix.
    const bool forced = m_ForceUpdate.exchange(0) == 1;
    m_PrevFix[0] = fix[0];
    m_PrevFix[1] = fix[1];
    m_PrevFix[2] = fix[2];
    if (!moved && !forced)
        return;
    HWND window = GetSafeHwnd();
    if (!window)
        return;
    // A copy of the fix goes with the message; the bar keeps it until its
    // window takes it (or frees it with the bar when the message is lost).
    auto copy = std::make_unique<GnssFix>(GnssFix{northing, easting, elevation, speed, heading});
    // The address is taken before the pointer moves into the list. It identifies the fix both in
    // the message and when a failed post has to be undone.
    const LPARAM message = reinterpret_cast<LPARAM>(copy.get());
    {
        std::lock_guard<std::mutex> lock(m_FixLock);
        // Must be done before posting. The window may handle the message at once, and WindowProc
        // ignores a fix that it does not find in the list.
        m_FixesInFlight.push_back(std::move(copy));
    }
    if (::PostMessage(window, GetUpdateMessage(), 0, message)) {
        ++m_PostedFixes;
        return;
    }
    std::lock_guard<std::mutex> lock(m_FixLock);
    // The message was not accepted, so nobody will collect the fix and it is removed here. The
    // lock was not held while posting.
    std::erase_if(m_FixesInFlight, [message](const std::unique_ptr<GnssFix>& f) {
        return reinterpret_cast<LPARAM>(f.get()) == message;
    });
}

void CStakeBar::ApplyFix(double northing, double easting, double elevation, double speed, double heading)
{
    UpdatePosition(northing, easting, elevation, speed, heading);
}

int CStakeBar::GetShotPoint(Pnt& out)
{
    // No shot has come in since BeginStaking, which unsets this angle, so there is no point to
    // compute.
    if (!IsSet(m_LastShot.m_HzAngle))
        return 0;
    T2* t2 = Driver();
    if (!t2)
        return 0;
    return t2->ComputeObservedPoint(m_LastShot, &out, 0, nullptr) ? 1 : 0;
}

void CStakeBar::OnTotalStationShot(const Shot& shot)
{
    // The shot is kept even while the bar is not ready, so its angle is at hand for the turn as
    // soon as positions count.
    m_LastShot = shot;
    ++m_ShotCount;
    if (m_Ready.load() != 1)
        return;
    Pnt p;
    // A shot with a distance gives a new position. One with angles only leaves the rod where it
    // was, and the update then just refreshes the turn angle.
    if (IsSet(shot.m_SlopeDist) && shot.m_SlopeDist > 0.0 && GetShotPoint(p))
        UpdatePosition(p.y, p.x, p.z, 0.0, 0.0);
    else
        UpdatePosition(m_Guide.current.y, m_Guide.current.x, m_Guide.current.z, 0.0, 0.0);
}

// The result is positive for cut and negative for fill, or unset when there is nothing to compare.
// For surfaces and elevations it also writes the design elevation into m_Target.z, so callers must
// copy the target afterwards.
double CStakeBar::ComputeCutFill(const Pnt& position)
{
    StkManager* stk = Manager();
    double result = kUnset;
    // An active surface takes precedence over the kind: a plain point is then compared with the
    // surface under the rod and not with its own elevation.
    if ((stk && stk->m_SurfaceActive) || m_Kind == KIND_SURFACE) {
        const double z = StakeBarServices::Get().SurfaceElevation(position, nullptr);
        m_Target.z = z;
        result = CutFill(position.z, z);
    } else if (m_Kind == KIND_ELEVATION) {
        m_Target.z = m_DesignElevation;
        result = CutFill(position.z, m_DesignElevation);
    } else if (m_Kind == KIND_POINT) {
        result = CutFill(position.z, m_Target.z);
    } else if (m_Kind == KIND_LINE && m_RoadTemplate) {
        const double toSlope = slopestk_getCutFillToSlope(m_Guide.current);
        // The slope engine counts the other way round, so its sign is turned: 0.35 from the engine
        // becomes -0.35, a fill.
        result = IsSet(toSlope) ? -toSlope : kUnset;
    } else if (m_Kind == KIND_LINE && HasPlan(position) && HasPlan(m_Guide.linePoint)) {
        result = CutFill(position.z, m_Guide.linePoint.z);
    }
    // With a total station the rod's elevation is derived from the station's. If that is missing,
    // the cut or fill would be meaningless and is unset whatever was computed above.
    if (IsTotalStation()) {
        CVLBaseApp* app = BaseApp();
        TraverseCtrl* trav = app ? app->GetTraverseCtrl() : nullptr;
        const Pnt* station = trav ? trav->GetOrientation()->GetStationPnt() : nullptr;
        if (!station || !IsSet(station->z))
            result = kUnset;
    }
    return result;
}

// Every new or repeated position ends here. The order matters: slope staking sets the target,
// Compute derives the guidance from it, the cut or fill completes the target's elevation, and the
// displays come last.
void CStakeBar::UpdatePosition(double northing, double easting, double elevation, double speed, double heading)
{
    StkManager* stk = Manager();
    T2* t2 = Driver();
    const int mode = ReferenceMode();
    const double targetAngle = m_TargetShot.m_HzAngle;
    m_Turn = kUnset;
    // Worked out before the readiness test, so the stake view gets the turn angle during the start
    // delay too.
    if (IsSet(targetAngle) && IsSet(m_LastShot.m_HzAngle) && HasEdmModes(t2) && !RoboticWithModes())
        m_Turn = TurnAngle(targetAngle, m_LastShot.m_HzAngle, mode);
    if (m_Ready.load() != 1) {
        // While the bar is not ready the guidance is blanked, not left at its last values, so an
        // old difference is not taken for a current one.
        m_Guide.cutFill = m_Guide.delta1 = m_Guide.delta2 = m_Guide.intersectDist1 = kUnset;
        StakeBarServices::Get().UpdateStakeView(m_Procedure, m_Guide.delta1, m_Guide.delta2, m_Guide.cutFill, speed,
                                                heading, targetAngle, m_Turn);
        return;
    }
    Inputs in;
    in.kind = m_Kind;
    in.referenceMode = mode;
    in.roadTemplate = m_RoadTemplate;
    in.lineMode = stk ? stk->m_LineMode : 0;
    // Lives on the stack for the length of this call; in.line must not be kept beyond it.
    AlignmentLine line(m_Alignment, GuidanceReference());
    in.line = m_Alignment ? &line : nullptr;
    CVLBaseApp* app = BaseApp();
    if (TraverseCtrl* trav = app ? app->GetTraverseCtrl() : nullptr)
        if (const Pnt* station = trav->GetOrientation()->GetStationPnt()) {
            in.hasStation = HasPlan(*station);
            in.station = *station;
        }
    if (CSurveyUtility* u = Utility()) {
        in.metresPerUnit = u->ConvertLength(1.0, 0, 1);
        if (stk && mode == 4 && !stk->GetRefPnt().IsEmpty())
            in.refPointFound = u->GetPointCoordsById(stk->GetRefPnt(), &in.refPoint, 0) ? 1 : 0;
        // A reference line needs both of its points. If either is not found, refLineFound stays 0.
        if (stk && mode == 7 && !stk->GetRefLine1().IsEmpty() && !stk->GetRefLine2().IsEmpty())
            in.refLineFound = u->GetPointCoordsById(stk->GetRefLine1(), &in.refLine1, 0) &&
                                      u->GetPointCoordsById(stk->GetRefLine2(), &in.refLine2, 0)
                                  ? 1
                                  : 0;
    }
    if (m_Kind == KIND_LINE && m_Alignment && m_RoadTemplate && IsSet(northing) && IsSet(easting)) {
        Pnt rod;
        rod.x = easting;
        rod.y = northing;
        rod.z = elevation;
        // Has to run before the target is copied into m_Guide: on a road with sections the target
        // is the catch point, which moves with the rod.
        UpdateSlopeStaking(rod, m_Target, 0);
    }
    m_Guide.target = m_Target;
    UINT notice = 0;
    if (Compute(in, northing, easting, elevation, m_Guide, &notice) == FALLBACK) {
        // The chosen reference direction could not be used. The mode goes back to 0, the surveyor
        // is told if there is a notice, and the same position is computed afresh. The heading is
        // still unturned at this point, so it is not corrected twice.
        SetReferenceMode(0);
        if (notice)
            StakeBarServices::Get().ShowNotice(CLoadStr(IDS_NOTICE_TITLE), CLoadStr(notice));
        UpdatePosition(northing, easting, elevation, speed, heading);
        return;
    }
    // The components are in the frame of the reference direction, so the
    // direction of travel handed to the stake view is too.
    if (IsSet(heading) && heading >= 0.0)
        heading = NormalizeAzimuth(heading - m_Guide.direction);
    // The map follows the direction only after a change of more than 5 degrees, so it does not
    // swing with small movements: from 100 it stays at 104 and turns at 106. Stake methods 4 and 5
    // leave the map alone.
    if (!(stk && (stk->IsStakeMethod(4) || stk->IsStakeMethod(5))) && std::fabs(m_LastArrow - m_Guide.direction) > 5.0) {
        StakeBarServices::Get().SetMapRotation(m_Guide.direction, CLoadStr(m_Guide.caption));
        m_LastArrow = m_Guide.direction;
    }
    if (m_Guide.valid) {
        if (m_Kind == KIND_LINE && m_Alignment && m_RoadTemplate)
            m_Guide.linePoint = m_Target;
        m_Guide.cutFill = ComputeCutFill(m_Guide.current);
        // Copied a second time because ComputeCutFill may have changed the target's elevation.
        m_Guide.target = m_Target;
        UpdateCaption();
        ShowGuidance();
        DrawSectionView();
        DrawStakeGraphics(0);
        if (GetSafeHwnd())
            PostMessage(WM_MOVE, 0, 0);
    }
    // Sent for an invalid result as well, so the stake view does not go on showing an earlier
    // position.
    StakeBarServices::Get().UpdateStakeView(m_Procedure, m_Guide.delta1, m_Guide.delta2, m_Guide.cutFill, speed,
                                            heading, targetAngle, m_Turn);
}

// Starts from the caption set by the entry and replaces it by the target's live station and offset
// where there is an alignment and both rod and target have plan coordinates.
void CStakeBar::UpdateCaption()
{
    m_Title = m_Caption;
    if ((m_RoadTemplate || m_Kind == KIND_LINE || m_ByStationOffset) && HasPlan(m_Guide.current) &&
        HasPlan(m_Target) && m_Alignment) {
        double s = 0.0, o = 0.0;
        // The present station is the reference for finding the new one, and the result is stored
        // as the next reference. The search thus follows the target along the road and stays on
        // the right leg where the road turns back.
        if (m_Alignment->StationOffsetOfPoint(&s, &o, m_Target, 0, &m_Station, 0)) {
            m_Station = s;
            m_Offset = o;
            CString station;
            if (CSurveyUtility* u = Utility()) {
                DistanceFormat f;
                f.station = 1;
                station = u->FormatDistance(m_Alignment->ToDisplayStation(s, 0, nullptr), f);
            }
            m_Title.Format(L"Stk: CP %s %s %.3f", static_cast<LPCTSTR>(station), static_cast<LPCTSTR>(SideWord(o)),
                           std::fabs(o));
        }
    }
    // Auto-location along a line: the pipe method names the figure segment
    // the line was picked from (the caption stays when it came from none),
    // the wall method the point laid out on the wall.
    if (StkManager* stk = Manager()) {
        CString line;
        if (stk->IsStakeMethod(StkManager::STAKE_METHOD_PIPE) && StakeBarServices::Get().DescribeAutoLocLine(&line))
            m_Title = CString(CLoadStr(IDS_AUTOLOCATE)) + line;
        else if (stk->IsStakeMethod(kStakeMethodWall))
            m_Title.Format(CString(CLoadStr(IDS_AUTOLOCATE_POINT)), m_TargetId.GetString());
    }
    if (GetSafeHwnd())
        SetDlgItemText(IDC_TITLE, m_Title);
}

// Collects what one page needs and has BuildPage fill its rows. BuildPage also gets m_CanStore,
// from which UpdateButtons enables the store button.
int CStakeBar::UpdateGuidance(int page, Rows& rows)
{
    StkManager* stk = Manager();
    PageInputs in;
    in.kind = m_Kind;
    in.byStationOffset = m_ByStationOffset;
    in.roadTemplate = m_RoadTemplate;
    in.referenceMode = ReferenceMode();
    // Without a manager the tolerance is 0.03, the same default as in DrawSectionView, so rows and
    // section judge a position alike.
    in.tolerance = stk ? stk->GetTolerance(0) : 0.03;
    in.surfaceActive = stk ? stk->m_SurfaceActive : 0;
    in.stakingMethod = stk ? stk->GetStakingMethod() : 0;
    in.designStation = m_Station;
    in.designOffset = m_Offset;
    in.targetHz = m_TargetShot.m_HzAngle;
    in.currentHz = m_LastShot.m_HzAngle;
    AlignmentLine line(m_Alignment, GuidanceReference());
    in.line = m_Alignment ? &line : nullptr;
    BarFormats fmt;
    return BuildPage(page, in, m_Guide, fmt, rows, &m_CanStore);
}

void CStakeBar::ShowGuidance()
{
    CObservationToolbar* obs = StakeBarServices::Get().GetObservationBar();
    const std::vector<int> pages = PagesToShow(m_ViewFlags, m_Kind, PageSetting());
    BarFormats fmt;
    // With no page to show, the first group gets the placeholder texts, so the observation bar
    // does not keep the rows of an earlier job.
    if (pages.empty()) {
        if (obs)
            obs->ShowStakeRows(0, L"", L"", L"", fmt.Text(IDS_PLACEHOLDER1), fmt.Text(IDS_PLACEHOLDER2),
                               fmt.Text(IDS_PLACEHOLDER3), 0, 0, 0);
        return;
    }
    int group = 0;
    for (int page : pages) {
        Rows rows;
        UpdateGuidance(page, rows);
        if (obs)
            obs->ShowStakeRows(group, rows.label[0], rows.label[1], rows.label[2], rows.value[0], rows.value[1],
                               rows.value[2], rows.colour[0], rows.colour[1], rows.colour[2]);
        ++group;
    }
    // The pages decided whether a position may be stored.
    UpdateButtons();
}

void CStakeBar::UpdateButtons()
{
    if (!GetSafeHwnd())
        return;
    StkManager* stk = Manager();
    const bool surfaceOrElevation = m_Kind == KIND_SURFACE || m_Kind == KIND_ELEVATION;
    auto enable = [this](UINT id, bool on) {
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(on ? TRUE : FALSE);
    };
    // Surfaces and elevations have no target in plan to be near to, so a position may be stored
    // anywhere.
    enable(IDC_STORE, m_CanStore || m_Kind == KIND_SURFACE || m_Kind == KIND_ELEVATION);
    enable(IDC_ZOOM, HasPlan(m_Guide.current) && !surfaceOrElevation);
    enable(IDC_REPORT, !surfaceOrElevation && !(stk && stk->IsStakeMethod(StkManager::STAKE_METHOD_PIPE)));
    enable(IDC_SECTION, m_Alignment != nullptr);
}

void CStakeBar::OnPageChanged()
{
    const int page = GetSelectedPage();
    if (!page)
        return;
    // The setting is changed first because ShowGuidance reads the page from it.
    SetPageSetting(page);
    ShowGuidance();
}

// ---- Road section view -----------------------------------------------------------------

void CStakeBar::OnSectionView()
{
    const int on = m_BtnSection.GetSafeHwnd() && m_BtnSection.GetCheck() == BST_CHECKED ? 1 : 0;
    // The returned key is what switches the drawing on: with HC_NO_KEY, DrawSectionView returns at
    // once.
    m_SectionSegment = StakeBarServices::Get().ShowSectionView(on);
    if (m_SectionSegment != HC_NO_KEY)
        DrawSectionView();
}

// Finds the surface to draw and to stake from. A current surface set on the alignment wins
// whatever the station; then comes the section at the station, else the nearest one. Null means
// that there is no section or that it has no surfaces.
CrossSectSurfVL* CStakeBar::SectionSurface(double station)
{
    if (!m_Alignment)
        return nullptr;
    if (m_Alignment->m_pCurrentCrossSectSurf)
        return m_Alignment->m_pCurrentCrossSectSurf;
    CrossSectsVL* sections = m_Alignment->GetCrossSects();
    CrossSectVL* section = sections->FindAtStation(station);
    if (!section) {
        CrossSectVL* before = sections->FindPreviousBefore(station);
        CrossSectVL* after = sections->FindNextAfter(station);
        // The closer neighbour is taken, the earlier one on a tie, and the only one at the ends of
        // the road. With sections at 100 and 120, station 110 gives 100 and station 111 gives 120.
        section = !before ? after
                  : !after ? before
                  : station - before->getSta() <= after->getSta() - station ? before
                                                                            : after;
    }
    if (!section || section->Surfaces().empty())
        return nullptr;
    // The surface with the current name is preferred. If this section has none of that name, its
    // first surface is used.
    if (!m_Alignment->m_CurrentCrossSectSurfName.IsEmpty())
        if (CrossSectSurfVL* named = section->FindSurface(m_Alignment->m_CurrentCrossSectSurfName))
            return named;
    return section->Surfaces().front();
}

const double* CStakeBar::GuidanceReference() const
{
    // A line staked as a whole has no design station: the rod's station
    // and offset come from the element nearest to it.
    if (m_Kind == KIND_LINE && !m_ByStationOffset && !m_RoadTemplate)
        return nullptr;
    return &m_Station;
}

// The station the rod stands at, or the design station when the rod has no position or cannot be
// placed on the road, so callers get a station to work with either way.
double CStakeBar::RodStation(const Pnt& rod)
{
    double s = kUnset;
    if (m_Alignment && HasPlan(rod) && m_Alignment->StationOffsetOfPoint(&s, nullptr, rod, 0, &m_Station, 0))
        return s;
    return m_Station;
}

// Feeds the rod to the slope engine and writes the catch point into target. It also refreshes
// m_Design, the hinge that the slope starts from, which DrawSectionView uses afterwards. With
// geometryOnly set, the hinge is refreshed but the engine is left alone and the result is 0.
int CStakeBar::UpdateSlopeStaking(const Pnt& current, Pnt& target, int geometryOnly)
{
    if (!m_Alignment)
        return 0;
    // The slope is taken at the section the rod stands by.
    const double station = RodStation(current);
    // A chosen template point is looked up again at the rod's station, so the hinge moves along
    // the road with the rod. A hinge handed in from outside stays where it is.
    if (m_RoadSide >= 0)
        TemplatePointAtStation(m_RoadSide, station, m_Design);
    double offset = kUnset;
    if (HasPlan(m_Design))
        m_Alignment->StationOffsetOfPoint(nullptr, &offset, m_Design, 0, &m_Station, 0);
    double direction = m_Alignment->NormalAzimuthAtStation(station);
    int side = 1;
    // The slope runs away from the road, so for a hinge left of the line the normal is reversed:
    // with a normal of 90 and an offset of -4 the direction becomes 270 and the side -1.
    if (IsSet(offset) && offset < 0.0 && IsSet(direction)) {
        direction = NormalizeAzimuth(direction - 180.0);
        side = -1;
    }
    if (geometryOnly)
        return 0;
    // The engine starts again when the slopes changed or the rod moved to
    // a section with another hinge.
    const bool hingeMoved = HasPlan(m_Design) && (!HasPlan(m_SlopeHinge) || dist(m_Design, m_SlopeHinge, 0) > 0.001 ||
                                                  m_Design.z != m_SlopeHinge.z);
    if (m_SlopeDirty || hingeMoved) {
        StkManager* stk = Manager();
        const double cut = stk ? stk->m_CutSlope : 1.0, fill = stk ? stk->m_FillSlope : 1.0;
        // The engine takes the inverse of the slope setting: 2 becomes 0.5. A setting of 0 would
        // divide by zero, so a very large ratio is used instead.
        const double cutRatio = cut == 0.0 ? 99999999999.0 : 1.0 / cut;
        const double fillRatio = fill == 0.0 ? 99999999999.0 : 1.0 / fill;
        // The running engine is ended before it is activated with new values. Hinge and flag are
        // then recorded, so the following positions reuse it until something changes.
        slopestk_done();
        slopestk_activate(side, m_Design, direction, cutRatio, fillRatio);
        m_SlopeHinge = m_Design;
        m_SlopeDirty = 0;
    }
    slopestk_pnt(current);
    // The engine answers for the point given last, so the rod must be passed to it first.
    return slopestk_getCalcdCatchPnt(target);
}

int CStakeBar::TemplatePointAt(int index, Pnt& out)
{
    return TemplatePointAtStation(index, RodStation(m_Guide.current), out);
}

int CStakeBar::TemplatePointAtStation(int index, double station, Pnt& out)
{
    CrossSectSurfVL* surface = SectionSurface(station);
    // Returns 0 with out untouched when there is no section. When there is one but the index has
    // no point, the answer is 1 and out is cleared, so callers must still test the point itself.
    if (!surface)
        return 0;
    ClearPnt(out);
    Pnt p;
    if (surface->PointAt(p, index, 0.0, 1))
        out = p;
    return 1;
}

void CStakeBar::DrawSectionView()
{
    // UpdatePosition calls this for each valid position, so a closed view or a job without an
    // alignment has to end here.
    if (m_SectionSegment == HC_NO_KEY || !m_Alignment)
        return;
    // The section at the rod's station, else at the design station.
    double station = m_Station, currentOffset = kUnset;
    const bool current = HasPlan(m_Guide.current) && IsSet(m_Guide.current.z);
    if (current) {
        double s = kUnset, o = kUnset;
        if (m_Alignment->StationOffsetOfPoint(&s, &o, m_Guide.current, 0, &m_Station, 0)) {
            station = s;
            currentOffset = o;
        }
    }
    CrossSectSurfVL* surface = SectionSurface(station);
    CStakeBarServices& services = StakeBarServices::Get();
    if (!surface) {
        // No section to draw: the view says so instead of showing the map.
        DrawNoSection(m_SectionSegment);
        SectionViewport visible;
        double exaggeration = 1.0;
        // The message stands at (0, 0), so the camera is set on a fixed window around it instead
        // of on a section's range.
        services.FitSectionView(SectionWindow{-0.3, 1.0, -1.0, 1.0, 1}, &visible, &exaggeration);
        return;
    }
    StkManager* stk = Manager();
    const double tolerance = stk ? stk->GetTolerance(0) : 0.03;
    SectionPicture picture;
    picture.surface = surface;
    // Offset and elevation are set together or not at all, because the picture shows the rod only
    // when it has both.
    if (IsSet(currentOffset)) {
        picture.currentOffset = currentOffset;
        picture.currentElevation = m_Guide.current.z;
    }
    auto offsetOf = [this](const Pnt& p) {
        double o = kUnset;
        if (HasPlan(p) && !m_Alignment->StationOffsetOfPoint(nullptr, &o, p, 0, &m_Station, 0))
            o = kUnset;
        return o;
    };
    // The offset is stored inside the condition, and the elevation follows only if the offset
    // could be found. A design point off the alignment is therefore left out of the picture, and
    // the target below likewise.
    if (IsSet(m_Design.z) && IsSet(picture.designOffset = offsetOf(m_Design)))
        picture.designElevation = m_Design.z;
    if (IsSet(m_Target.z) && IsSet(picture.targetOffset = offsetOf(m_Target)))
        picture.targetElevation = m_Target.z;
    if (stk) {
        picture.cutSlope = stk->m_CutSlope;
        picture.fillSlope = stk->m_FillSlope;
    }
    // Tells whether the rod is close enough in plan; the cut or fill has its own test below.
    picture.withinTolerance = IsSet(m_Guide.horizDist) && std::fabs(m_Guide.horizDist) <= tolerance ? 1 : 0;
    picture.cutFill = current ? m_Guide.cutFill : kUnset;
    if (IsSet(picture.cutFill)) {
        BarFormats fmt;
        // With a tolerance of 0.03, a value of 0.02 gives the on-line text in green, while -0.12
        // gives the fill word with 0.12 in red.
        const bool onGrade = std::fabs(picture.cutFill) <= tolerance;
        picture.cutFillText = onGrade ? fmt.Text(IDS_ON_LINE)
                                      : fmt.Text(picture.cutFill > 0.0 ? IDS_CUT : IDS_FILL) + L" " +
                                            fmt.Distance(std::fabs(picture.cutFill));
        picture.cutFillColour = onGrade ? kGreen : kRed;
    }
    // The function passed in is called twice while drawing: once to measure the view, then again
    // with the window enlarged for the legend. What is kept here is the section's own window,
    // without that room.
    m_SectionWindow = DrawSectionPicture(m_SectionSegment, picture,
                                         [&services](const SectionWindow& w, SectionViewport& v, double& e) {
                                             return services.FitSectionView(w, &v, &e) != 0;
                                         });
}

// ---- Roads that go -------------------------------------------------------------------------

void CStakeBar::ForgetRoad(const AlignmentVL* road)
{
    if (m_Alignment == road) {
        m_Alignment = nullptr;
        m_ByStationOffset = 0;
    }
    if (m_ReturnAlignment == road) {
        m_ReturnAlignment = nullptr;
        m_ReturnToRoad = 0;
    }
}

int CStakeBar::IsStakingRoad(const AlignmentVL* road) const
{
    if (!road)
        return 0;
    // A road that the bar is to return to after a store counts as in use even while the bar is
    // hidden.
    if (m_ReturnToRoad && m_ReturnAlignment == road)
        return 1;
    // A hidden bar may still hold the pointer of its last job, so the road counts only while the
    // window is visible.
    return m_Alignment == road && GetSafeHwnd() && IsWindowVisible() ? 1 : 0;
}
