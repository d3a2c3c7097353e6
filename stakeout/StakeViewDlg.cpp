/*
 * Shows staking guidance over the map as one of three pictures: a walking compass, a grid of three
 * differences, or a turn instruction. UpdateView converts the incoming numbers to texts, angles
 * and tolerance states held in members, then posts a message that invalidates the window; OnPaint
 * later draws from those members through an off-screen bitmap. A negative angle means that no
 * arrow is drawn. One-shot timers decide when the waiting caption, the standing-still text and the
 * switching notice appear or end, and Reset puts these states back. A button above the picture
 * changes the reference mode in the staking manager and resumes the stake bar.
 */
#include "StakeViewDlg.h"

#include "Btn.h"
#include "CgPoint.h"
#include "Dc.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "STScreenBuffer.h"
#include "SysMetrics.h"
#include "StakeBar.h"
#include "StakeBarServices.h"
#include "StakeServices.h"
#include "StkManager.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "WinCollections.h"

#include <algorithm>
#include <cmath>

// The dialog constructed last; null again once that one is destroyed.
CStakeViewDlg* g_pStakeViewDlg = nullptr;

namespace {

// The number is assigned by the system at run time, so the message map needs ON_REGISTERED_MESSAGE
// for it instead of a fixed ON_MESSAGE entry.
const UINT WM_STAKE_VIEW_UPDATE = RegisterWindowMessage(L"StakeViewDlgUpdate_Message");

constexpr double kPi = 3.14159265358979323846;
// Timer periods in milliseconds. The first two delay the caption, so that data arriving quickly
// replaces it before it is seen.
constexpr UINT kCaptionPeriod = 300;
constexpr UINT kNoCaptionPeriod = 1200;
constexpr UINT kStillPeriod = 10000;
constexpr UINT kSwitchPeriod = 3000;
constexpr DWORD kAndRop = 0x008800C6;

const COLORREF kWithin = RGB(0, 128, 0);
const COLORREF kOutside = RGB(202, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kArrowFill = RGB(128, 128, 128);
const COLORREF kNeedleRight = RGB(55, 55, 55);
const COLORREF kNeedleLeft = RGB(97, 97, 97);

// Rejects infinities and NaN as well as the unset mark, so the formulas in UpdateView work on
// finite input.
bool Set(double v) { return v != CStakeViewDlg::kUnset && std::isfinite(v); }

CVLBaseApp* ViewApp() { return GetVLBaseApp(); }

// Null without an application, and callers then fall back to defaults such as tolerance 0 and mode
// 0.
StkManager* ViewManager()
{
    CVLBaseApp* app = ViewApp();
    return app ? app->GetStakeManager() : nullptr;
}

CSurveyUtility* ViewUtil()
{
    CVLBaseApp* app = ViewApp();
    return app ? app->GetUtil() : nullptr;
}

// The text is also parsed again by ReadsAsZero, so its rounding decides when a distance counts as
// zero.
CString PlainDistance(double v)
{
    if (CSurveyUtility* util = ViewUtil())
        return util->FormatDistance(v, DistanceFormat{});
    CString text;
    text.Format(L"%.3f", v);
    return text;
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
int Round0(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// An odd size has a middle pixel, so a symbol can lie evenly about its centre: 40 becomes 41, 41
// stays.
int Odd(int e) { return e % 2 == 0 ? e + 1 : e; }

// One of the fixed polygons of the symbols, in units of the symbol size.
struct Uv {
    // Measured from the symbol's centre, u to the right and v downwards as on the screen; the
    // outer edges lie near 0.5.
    double u, v;
};
const Uv kTick[] = {{0.19, -0.22}, {0.31, -0.13}, {-0.07, 0.25}, {-0.31, 0.02}, {-0.2, -0.1}, {-0.07, 0.03}};
const Uv kCross[] = {{0.17, -0.27}, {0.27, -0.17}, {0.1, 0},    {0.27, 0.17},  {0.17, 0.27},  {0, 0.1},
                     {-0.17, 0.27}, {-0.27, 0.17}, {-0.1, 0},   {-0.27, -0.17}, {-0.17, -0.27}, {0, -0.1}};
// Drawn pointing up, which is angle 0. New shapes must keep this, because the angles set in
// UpdateView count clockwise from there.
const Uv kArrow[] = {{0, -0.5}, {0.5, 0.15}, {0.25, 0.15}, {0.25, 0.5}, {-0.25, 0.5}, {-0.25, 0.15}, {-0.5, 0.15}};
// The bar and the head touch at v = -0.2 and together form an arrow that ends at a line.
const Uv kLineBar[] = {{-0.5, -0.3}, {0.5, -0.3}, {0.5, -0.2}, {-0.5, -0.2}};
const Uv kLineHead[] = {{0, -0.2}, {0.5, 0.3}, {-0.5, 0.3}};
// The two halves share the axis from (0, -0.55) to (0, 0.25), so turned by the same angle they
// meet as one needle.
const Uv kNeedleR[] = {{0, -0.55}, {0.3, 0.45}, {0, 0.25}};
const Uv kNeedleL[] = {{0, -0.55}, {-0.3, 0.45}, {0, 0.25}};

// N is taken from the array itself, so the point buffer and the count passed to Polygon cannot
// disagree with the shape.
template <std::size_t N>
void TurnedPolygon(CDC* dc, const Uv (&shape)[N], int x, int y, int e, double a)
{
    POINT pts[N];
    for (std::size_t i = 0; i < N; ++i)
        pts[i] = CStakeViewDlg::SymbolPoint(x, y, shape[i].u, shape[i].v, e, a);
    dc->Polygon(pts, static_cast<int>(N));
}

} // namespace

BEGIN_MESSAGE_MAP(CStakeViewDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_REGISTERED_MESSAGE(WM_STAKE_VIEW_UPDATE, &CStakeViewDlg::OnUpdateMessage)
END_MESSAGE_MAP()

CStakeViewDlg::CStakeViewDlg() : m_RefModeBtn(std::make_unique<CBtn>())
{
    g_pStakeViewDlg = this;
    wcscpy(m_LogFont.lfFaceName, L"Tahoma");
}

// A manager set on the dialog takes precedence over the application's. The result can be null, and
// each caller tests it.
StkManager* CStakeViewDlg::Manager() const { return m_pManager ? m_pManager : ViewManager(); }

CStakeViewDlg::~CStakeViewDlg()
{
    // Another dialog constructed later may have taken the pointer over, and that one must stay
    // registered.
    if (g_pStakeViewDlg == this)
        g_pStakeViewDlg = nullptr;
    // The window must not outlive the object that handles its messages.
    if (GetSafeHwnd())
        DestroyWindow();
}

// ---- Life ------------------------------------------------------------------------------

void CStakeViewDlg::Activate(LPCTSTR caption)
{
    // The window, button and font description are made on the first call; later calls go straight
    // to the reset with a new caption.
    if (!m_Created) {
        m_Created = 1;
        Create(IDD, nullptr);
        ShowWindow(SW_SHOW);
        // Hidden until OnPaint gives it its place and shows it. Without a window of its own the
        // button is skipped there.
        if (m_RefModeBtn->Initialize(this, IDC_REF_MODE, 0, L"", 0, 32, 1))
            m_RefModeBtn->ShowWindow(SW_HIDE);
        // The font is made just to turn 10 points (100 tenths) into a LOGFONT. That description is
        // kept, and MakeFont replaces its height and weight.
        CFont font;
        font.CreatePointFont(100, L"Tahoma");
        font.GetLogFont(&m_LogFont);
    }
    CString text = caption ? caption : L"";
    UINT period = kCaptionPeriod;
    // Without a caption the waiting text is used, and it is held back longer, 1200 ms instead of
    // 300.
    if (text.IsEmpty()) {
        text = CLoadStr(IDS_WAITING);
        period = kNoCaptionPeriod;
    }
    Reset(text, period);
}

void CStakeViewDlg::Reset(LPCTSTR caption, UINT period)
{
    // -1 marks a row without an arrow or word, and tolerance state 0 a row without a mark.
    for (int i = 0; i < 3; ++i) {
        m_RowAngle[i] = -1.0;
        m_RowWord[i].Empty();
        m_RowValue[i].Empty();
        m_RowInTol[i] = 0;
    }
    m_TurnArrowAngle = -1.0;
    m_HasData = 0;
    m_TurnText.Empty();
    m_TurnValueText.Empty();
    m_DistanceText.Empty();
    // The heading starts at 0, not -1, so a slow first fix already gets a needle, measured from
    // the reference direction.
    m_ArrowAngle = 0.0;
    m_Heading = 0.0;
    m_Speed = 0.0;
    m_Caption = caption ? caption : L"";
    // The caption stays hidden until TIMER_START finds that no data has come.
    m_ShowCaption = 0;
    if (GetSafeHwnd()) {
        // Timers left from the previous target would otherwise set the standing-still state or end
        // a notice during the new one.
        KillTimer(TIMER_STILL);
        KillTimer(TIMER_SWITCH);
        m_StartTimerId = SetTimer(TIMER_START, period);
    }
    m_StandingStill = 0;
    m_StillTimerId = 0;
    m_Switching = 0;
    m_SwitchTimerId = 0;
}

// Posting leaves the drawing to the message loop, so an update returns without waiting for the
// paint. Without a window the members are still kept up to date.
void CStakeViewDlg::PostUpdate()
{
    if (GetSafeHwnd())
        PostMessage(WM_STAKE_VIEW_UPDATE, 0, 0);
}

LRESULT CStakeViewDlg::OnUpdateMessage(WPARAM, LPARAM)
{
    // No erase is asked for, because OnPaint covers the strip and the picture itself.
    Invalidate(FALSE);
    return 0;
}

// Erasing before each paint would make the picture flicker.
BOOL CStakeViewDlg::OnEraseBkgnd(CDC*) { return FALSE; }

// Windows timers repeat, so each of the three is killed on its first tick and its id cleared. The
// known ones end in a repaint; others go to the base class.
void CStakeViewDlg::OnTimer(UINT_PTR id)
{
    switch (id) {
    case TIMER_START:
        KillTimer(id);
        m_StartTimerId = 0;
        if (!m_HasData)
            m_ShowCaption = 1;
        break;
    case TIMER_STILL:
        KillTimer(id);
        m_StillTimerId = 0;
        m_StandingStill = 1;
        break;
    case TIMER_SWITCH:
        KillTimer(id);
        m_SwitchTimerId = 0;
        m_Switching = 0;
        break;
    default:
        CDialog::OnTimer(id);
        return;
    }
    PostUpdate();
}

bool CStakeViewDlg::ReadsAsZero(const CString& text) const
{
    CSurveyUtility* util = ViewUtil();
    if (!util)
        return std::wcstod(text.GetString(), nullptr) == 0.0;
    CString error;
    const double v = util->ParseDistanceEntry(text, 0, 0, 0, &error, 0, 0);
    return error.IsEmpty() && v == 0.0;
}

// ---- Updates ---------------------------------------------------------------------------

void CStakeViewDlg::UpdateView(int p, double d1, double d2, double dz, double speed, double direction,
                               double angle, double turn)
{
    // Stored even when the values are then ignored, as DrawPicture selects the picture by it. The
    // meaning of the other arguments depends on it: procedures 1 and 2 use the differences,
    // procedure 3 mainly the angles.
    m_Procedure = p;
    StkManager* stk = Manager();
    CSurveyUtility* util = ViewUtil();
    if (p == 1) {
        if (Set(d1) && Set(d2) && Set(dz)) {
            const double dist = std::sqrt(d1 * d1 + d2 * d2);
            // Near the target the bar is told to go on with the grid procedure, and a notice
            // covers the picture for three seconds. A further update inside the threshold sets the
            // same timer again, which restarts the period.
            if (stk && dist < stk->GetCompassThreshold(0)) {
                if (m_pStakeBar)
                    m_pStakeBar->SetProcedure(2);
                if (GetSafeHwnd())
                    m_SwitchTimerId = SetTimer(TIMER_SWITCH, kSwitchPeriod);
                m_Switching = 1;
            }
            m_DistanceText = PlainDistance(dist);
            // At the target a bearing has no meaning, so both the needle and the reference labels
            // are dropped. With the heading at -1 they stay away until a moving fix supplies a new
            // one.
            if (ReadsAsZero(m_DistanceText)) {
                m_ArrowAngle = -1.0;
                m_Heading = -1.0;
            } else {
                // The timer is started by the first slow fix and not restarted by the next ones,
                // so the text comes ten seconds after movement stopped. The heading keeps its last
                // moving value, since a direction taken at rest is unreliable.
                if (speed < kStillSpeed) {
                    if (!m_StillTimerId && !m_StandingStill && GetSafeHwnd())
                        m_StillTimerId = SetTimer(TIMER_STILL, kStillPeriod);
                } else {
                    // One moving fix cancels the count and takes the standing-still text away.
                    if (m_StillTimerId && GetSafeHwnd())
                        KillTimer(TIMER_STILL);
                    m_StillTimerId = 0;
                    m_Heading = direction;
                    m_StandingStill = 0;
                }
                // After the target was reached there is no direction of
                // walking until a fix moves again: the needle waits for it.
                if (m_Heading < 0.0) {
                    m_ArrowAngle = -1.0;
                } else {
                    // Both the components and the heading are in the
                    // reference frame: the needle is the target's bearing
                    // from the direction of walking.
                    m_ArrowAngle = std::atan2(d2, d1) * 180.0 / kPi - m_Heading;
                    // Negative must be lifted because it would mean no needle. With d1 = 10, d2 =
                    // 10 and heading 90 the bearing is 45 - 90 = -45, which becomes 315: ahead and
                    // to the left. No upper limit is needed, as atan2 gives at most 180 and the
                    // heading is not negative here.
                    while (m_ArrowAngle < 0.0)
                        m_ArrowAngle += 360.0;
                }
                m_Speed = speed;
            }
            m_HasData = 1;
            PostUpdate();
        }
    } else if (p == 2) {
        if (Set(d1) && Set(d2) && Set(dz)) {
            // One tolerance serves the two horizontal rows and the height row. Without a manager
            // it is 0, so just an exact 0 is within.
            const double tolerance = stk ? stk->GetTolerance(0) : 0.0;
            const double values[3] = {d1, d2, dz};
            for (int i = 0; i < 3; ++i) {
                m_RowValue[i] = PlainDistance(std::fabs(values[i]));
                m_RowInTol[i] = std::fabs(values[i]) <= tolerance ? 1 : -1;
                // The row keeps its value and mark but loses its arrow or word. The mark is judged
                // on the raw value, so with tolerance 0 a difference that reads as zero can still
                // be marked as outside.
                if (ReadsAsZero(m_RowValue[i])) {
                    m_RowAngle[i] = -1.0;
                    continue;
                }
                if (i == 0) {
                    const bool up = d1 > 0.0;
                    m_RowAngle[0] = up ? 0.0 : 180.0;
                    m_RowWord[0] = CLoadStr(up ? IDS_WORD_UP : IDS_WORD_DOWN);
                } else if (i == 1) {
                    const bool right = d2 > 0.0;
                    m_RowAngle[1] = right ? 90.0 : 270.0;
                    m_RowWord[1] = CLoadStr(right ? IDS_WORD_RIGHT : IDS_WORD_LEFT);
                } else {
                    // The height arrow runs against the sign: a dz of 0.12 gives 180, pointing
                    // down, and -0.12 gives 0, pointing up.
                    m_RowAngle[2] = dz > 0.0 ? 180.0 : 0.0;
                }
            }
            m_HasData = 1;
            // With an unset difference the rows are left as they were, and the branch below
            // repaints the last known values.
            PostUpdate();
        } else if (m_HasData) {
            PostUpdate();
        }
    } else if (p == 3) {
        // Once the three differences are known the turn is finished, and the bar is moved on to
        // the grid procedure.
        if (Set(d1) && Set(d2) && Set(dz)) {
            if (m_pStakeBar)
                m_pStakeBar->SetProcedure(2);
        } else if (angle != 0.0) {
            // The formatter is shared by the target angle and the remaining turn. Without the
            // utility object both appear as plain numbers with four decimals.
            const auto angleText = [util](double v) {
                if (util)
                    return util->FormatAngle(v, 1, 0, 0, -1);
                CString t;
                t.Format(L"%.4f", v);
                return t;
            };
            m_TurnText = CString(CLoadStr(IDS_TURN)) + angleText(angle);
            if (Set(turn)) {
                // The arrow follows every turn update.
                m_TurnValueText = angleText(std::fabs(turn));
                CString error;
                // The shown text is parsed back, as for distances, so the arrow disappears when
                // the turn reads as zero and not just when it is exactly zero. Otherwise a
                // positive turn points right (90) and a negative one left (270).
                const double back =
                    util ? util->ParseDirectionEntry(m_TurnValueText, 0, 0, 0, &error, 0, 0, 1) : std::fabs(turn);
                m_TurnArrowAngle = back == 0.0 ? -1.0 : (turn > 0.0 ? 90.0 : 270.0);
            }
            m_HasData = 1;
            PostUpdate();
        }
    }
    // The first data makes the waiting caption pointless, so its timer is stopped.
    if (m_HasData && m_StartTimerId) {
        if (GetSafeHwnd())
            KillTimer(TIMER_START);
        m_StartTimerId = 0;
    }
}

// ---- The reference-mode button ---------------------------------------------------------

CString CStakeViewDlg::ReferenceButtonText() const
{
    // The label is built anew from the manager at each paint, so a mode changed elsewhere appears
    // with the next one. A mode without a case here reads as no reference.
    StkManager* stk = Manager();
    if (!stk)
        return CString(CLoadStr(IDS_REFERENCE_NONE));
    const CString prefix = CLoadStr(IDS_REFERENCE);
    switch (stk->GetReferenceMode()) {
    case 0: return prefix + CLoadStr(27931);
    case 1: return prefix + CLoadStr(28933);
    case 2: return prefix + CLoadStr(28934);
    case 4: return prefix + CLoadStr(28935) + L" (" + stk->GetRefPnt() + L")";
    case 5: return prefix + CLoadStr(24814);
    case 6: return prefix + CLoadStr(28936);
    case 7: {
        CSurveyUtility* util = ViewUtil();
        CgPoint* first = nullptr;
        CgPoint* second = nullptr;
        // The manager holds the line by two point ids. Both must be found in order to show their
        // names; if one is missing the label is left empty.
        if (!util || !util->FindPointById(stk->GetRefLine1(), &first, 0) ||
            !util->FindPointById(stk->GetRefLine2(), &second, 0) || !first || !second)
            return CString();
        return prefix + CLoadStr(29004) + L" (" + first->getName() + L"-" + second->getName() + L")";
    }
    case 8: return prefix + CLoadStr(27932);
    default: return CString(CLoadStr(IDS_REFERENCE_NONE));
    }
}

BOOL CStakeViewDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Button clicks arrive as WM_COMMAND with the control id in the low word and the notification
    // in the high word.
    if (LOWORD(wParam) == IDC_REF_MODE && HIWORD(wParam) == BN_CLICKED) {
        OnRefModeButton();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CStakeViewDlg::OnRefModeButton()
{
    StkManager* stk = Manager();
    CVLBaseApp* app = ViewApp();
    if (!stk || !app)
        return;
    CMenu1Dlg page;
    page.SetTitle(CString(CLoadStr(IDS_MENU_TITLE)));
    CDWordArray texts, values, icons;
    // The instrument type decides which list of modes is offered; a type in neither group leaves
    // the arrays, and so the menu, empty.
    const int kind = app->GetInstrumentType();
    if (kind == 2 || kind == 3 || kind == 256)
        StkManager::GetRefModeChoicesTS(texts, values, icons);
    else if (kind == 4 || kind == 32)
        StkManager::GetRefModeChoicesGS(texts, values, icons);
    for (int i = 0; i < texts.GetSize(); ++i) {
        const int mode = static_cast<int>(values[i]);
        // Modes 6 and 7 are not offered from this button, though its label can show them when they
        // were set elsewhere.
        if (mode == 6 || mode == 7)
            continue;
        page.AddItem(CString(CLoadStr(texts[i])), mode, static_cast<int>(icons[i]), 0, 1);
    }
    if (page.ShowMenu(1) != CMenu1Dlg::RESULT_PICKED)
        return;
    const int mode = page.GetSelectedAction();
    // The point is chosen before the mode is set, so cancelling leaves the old mode in force.
    if (mode == 4 && ChooseReferencePoint() != 1)
        return;
    // The mode must be in the manager before the bar resumes, so that whatever the bar reads then
    // is the new one.
    stk->SetReferenceMode(mode);
    if (m_pStakeBar)
        m_pStakeBar->ResumeStaking(0);
}

// Returns 1 after a reference point was stored in the manager, and 0, with nothing changed, when
// the surveyor cancels or no point is found.
int CStakeViewDlg::ChooseReferencePoint()
{
    StkManager* stk = Manager();
    if (!stk)
        return 0;
    CMenu1Dlg page;
    page.SetTitle(CString(CLoadStr(IDS_REF_POINT_TITLE)));
    page.AddItem(CString(CLoadStr(IDS_REF_POINT_MAP)), 0, 0, 0, 1);
    page.AddItem(CString(CLoadStr(IDS_REF_POINT_LIST)), 1, 0, 0, 1);
    if (page.ShowMenu(1) != CMenu1Dlg::RESULT_PICKED)
        return 0;
    if (page.GetSelectedAction() == 0) {
        // The point selected on the map.
        Pnt selected;
        // The reference is kept by id, so a selected point without one cannot serve.
        if (StakeServices::Get().GetSelectedMapPoint(&selected) != 1 || selected.GetIdTxt().IsEmpty())
            return 0;
        stk->SetRefPnt(selected.GetIdTxt());
        return 1;
    }
    CgPoint* point = StakeServices::Get().PickPointFromDatabase();
    if (!point)
        return 0;
    stk->SetRefPnt(point->getName());
    return 1;
}

// ---- Layout and symbols ----------------------------------------------------------------

CStakeViewDlg::GridLayout CStakeViewDlg::ComputeGridLayout(const CRect& r)
{
    // Sizes follow the width, with a limit from the row height. An area of 240 by 270 gives rows
    // of 90, mark 30, arrow 37, gaps 7 and 15, and 143 left for the value. At 800 by 120 the mark
    // would be 100 in a row of 40, so mark and arrow are both cut to 37.
    GridLayout g{};
    const int w = r.Width(), h = r.Height();
    g.rowHeight = h / 3;
    g.markSize = static_cast<int>(w * 0.125);
    if (g.markSize > g.rowHeight)
        g.markSize = g.rowHeight - 3;
    g.arrowSize = static_cast<int>(g.markSize * 1.25);
    if (g.arrowSize > g.rowHeight)
        g.arrowSize = g.rowHeight - 3;
    g.gapSmall = static_cast<int>(g.markSize * 0.25);
    g.gapLarge = static_cast<int>(g.markSize * 0.5);
    g.valueWidth = w - g.arrowSize - g.gapSmall - g.gapLarge - g.gapSmall - g.markSize - 1;
    return g;
}

// Turns the point about the centre, clockwise on the screen because y grows downwards, and cuts
// the offsets to whole pixels. The arrow tip (0, -0.5) at size 41 and 90 degrees lands 20 pixels
// right of the centre.
CPoint CStakeViewDlg::SymbolPoint(int x, int y, double u, double v, int e, double a)
{
    const double rad = a * kPi / 180.0;
    const double c = std::cos(rad), s = std::sin(rad);
    return CPoint(x + static_cast<int>(c * u * e - s * v * e), y + static_cast<int>(c * v * e + s * u * e));
}

void CStakeViewDlg::MakeFont(CFont& font, int height)
{
    LOGFONT lf = m_LogFont;
    // A positive height sets the height of the whole character cell, so a text fits a row or strip
    // of that size.
    lf.lfHeight = height;
    lf.lfWeight = 700;
    font.CreateFontIndirect(&lf);
}

void CStakeViewDlg::DrawTextCentred(CDC* dc, const CString& text, int x, int y)
{
    // Measured first, so that the text has its own width about the point.
    CString t = text;
    // DT_CALCRECT fills in the rectangle without drawing. Two pixels are added to the width, and
    // DT_NOCLIP lets glyphs run over the edge.
    CRect size(0, 0, 0, 0);
    dc->DrawText(t, &size, DT_SINGLELINE | DT_CALCRECT);
    const int w = size.Width() + 2, h = size.Height();
    CRect r(x - w / 2, y - h / 2, x - w / 2 + w, y - h / 2 + h);
    dc->DrawText(t, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | m_TextFlags);
}

// The sign of the state selects the mark: positive a tick on a green disc, negative a cross on a
// red one, 0 nothing.
void CStakeViewDlg::DrawMark(CDC* dc, int state, int x, int y, int size)
{
    if (state == 0)
        return;
    const int e = Odd(size);
    CPen pen(PS_SOLID, 1, state > 0 ? kWithin : kOutside);
    CBrush disc(state > 0 ? kWithin : kOutside);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&disc);
    // About x = 100 with size 41 the edges fall at 80 and 121, which keeps the full 41 pixels.
    dc->Ellipse(Round0(x - e / 2.0), Round0(y - e / 2.0), Round0(x + e / 2.0), Round0(y + e / 2.0));
    CPen white(PS_SOLID, 1, kWhite);
    CBrush whiteBrush(kWhite);
    dc->SelectObject(&white);
    dc->SelectObject(&whiteBrush);
    const auto fill = [&](const Uv* shape, int n) {
        std::vector<POINT> pts;
        for (int i = 0; i < n; ++i)
            pts.push_back(CPoint(x + Round0(shape[i].u * e), y + Round0(shape[i].v * e)));
        dc->Polygon(pts.data(), n);
    };
    if (state > 0)
        fill(kTick, static_cast<int>(std::size(kTick)));
    else
        fill(kCross, static_cast<int>(std::size(kCross)));
    // The old objects go back before the local pens and brushes are destroyed, as a GDI object
    // must not be deleted while it is selected.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

void CStakeViewDlg::DrawArrow(CDC* dc, int x, int y, int size, double a, bool line)
{
    const int e = Odd(size);
    CPen pen(PS_SOLID, 2, kBlack);
    CBrush fill(kArrowFill);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&fill);
    // The height row uses the arrow that ends at a line; both of its parts take the same angle, so
    // they stay joined.
    if (line) {
        TurnedPolygon(dc, kLineBar, x, y, e, a);
        TurnedPolygon(dc, kLineHead, x, y, e, a);
    } else {
        TurnedPolygon(dc, kArrow, x, y, e, a);
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

void CStakeViewDlg::DrawNeedle(CDC* dc, int x, int y, int size, double a)
{
    const int e = Odd(size);
    CPen right(PS_SOLID, 1, kNeedleRight), left(PS_SOLID, 1, kNeedleLeft);
    CBrush rightFill(kNeedleRight), leftFill(kNeedleLeft);
    CPen* oldPen = dc->SelectObject(&right);
    CBrush* oldBrush = dc->SelectObject(&rightFill);
    // The halves differ just in their grey, which gives the needle a ridge along its axis.
    TurnedPolygon(dc, kNeedleR, x, y, e, a);
    dc->SelectObject(&left);
    dc->SelectObject(&leftFill);
    TurnedPolygon(dc, kNeedleL, x, y, e, a);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

// ---- Painting --------------------------------------------------------------------------

void CStakeViewDlg::OnPaint()
{
    // Needed even if nothing were drawn: it validates the window, and without that Windows would
    // keep sending WM_PAINT.
    CPaintDC paint(this);
    if (m_pMapWindow && m_pMapWindow->GetSafeHwnd()) {
        CRect map, own;
        m_pMapWindow->GetWindowRect(&map);
        GetWindowRect(&own);
        // The dialog takes over the map window's size while painting. Sizes alone are compared, so
        // a map that merely moved does not trigger this.
        if (map.Width() != own.Width() || map.Height() != own.Height()) {
            SetWindowPos(&wndTop, map.left, map.top, map.Width(), map.Height(), 0);
            m_Resized = 1;
        }
    }
    CRect client;
    GetClientRect(&client);
    // A tenth of the height but at least 20 pixels: 300 gives 30, 150 gives 20.
    const int strip = std::max(static_cast<int>(client.Height() * 0.1), 20);
    m_StripHeight = strip;
    if (m_RefModeBtn->GetSafeHwnd()) {
        m_RefModeBtn->SetWindowPos(nullptr, 1, 1, client.Width() - 2, strip - 2, SWP_NOZORDER | SWP_SHOWWINDOW);
        const CString text = ReferenceButtonText();
        CString shown;
        m_RefModeBtn->GetWindowText(shown);
        // Setting the same text again would repaint the button with each update.
        if (shown != text)
            m_RefModeBtn->SetWindowText(text);
    }
    // The strip's edge around the button (nothing is erased otherwise).
    paint.FillSolidRect(0, 0, client.Width(), strip, GetSysColor(COLOR_BTNFACE));
    // The picture has its own origin in the bitmap and is shifted down by the strip when copied.
    const CRect picture(0, 0, client.Width(), client.Height() - strip);
    CDC memory;
    memory.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    // A window no higher than the strip leaves no picture height, and a bitmap needs at least one
    // pixel each way.
    bitmap.CreateCompatibleBitmap(&paint, std::max(picture.Width(), 1), std::max(picture.Height(), 1));
    CBitmap* old = memory.SelectObject(&bitmap);
    DrawPicture(&memory, picture);
    paint.BitBlt(0, strip, picture.Width(), picture.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap has to be out of the memory context before its destructor deletes it.
    memory.SelectObject(old);
}

void CStakeViewDlg::DrawPicture(CDC* dc, const CRect& r)
{
    dc->FillSolidRect(&r, m_BackColor);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kBlack);
    // The switching notice goes before data, so grid values arriving within its three seconds are
    // stored but not yet seen. With no data, caption or notice the background alone is drawn.
    if (m_HasData && !m_Switching) {
        if (m_Procedure == 1)
            DrawWalk(dc, r);
        else if (m_Procedure == 2)
            DrawGrid(dc, r);
        else if (m_Procedure == 3)
            DrawTurn(dc, r);
    } else if (m_ShowCaption || m_Switching) {
        const int strip = m_StripHeight;
        CFont font;
        MakeFont(font, static_cast<int>(strip * 0.8));
        CFont* oldFont = dc->SelectObject(&font);
        CRect box(r.left + strip / 2, r.top + strip, r.right - strip / 2, r.bottom - strip);
        CString text = m_ShowCaption ? m_Caption : CString(CLoadStr(IDS_SWITCHING));
        dc->DrawText(text, &box, DT_CENTER | DT_VCENTER | DT_WORDBREAK | m_TextFlags);
        dc->SelectObject(oldFont);
    }
}

void CStakeViewDlg::DrawGrid(CDC* dc, const CRect& r)
{
    const GridLayout g = ComputeGridLayout(r);
    CFont valueFont, wordFont;
    MakeFont(valueFont, g.markSize);
    MakeFont(wordFont, g.arrowSize);
    StkManager* stk = Manager();
    const int mode = stk ? stk->GetReferenceMode() : 0;
    // Rows are one pixel apart, and the last one ends at the lower edge to take up the rounding.
    // For a height of 270 they run 1 to 91, 92 to 182 and 183 to 269.
    const int y1 = r.top + 1, y2 = y1 + g.rowHeight + 1, y3 = y2 + g.rowHeight + 1;
    const int tops[3] = {y1, y2, y3};
    const int bottoms[3] = {y1 + g.rowHeight, y2 + g.rowHeight, r.bottom - 1};
    for (int i = 0; i < 3; ++i) {
        const int middle = (tops[i] + bottoms[i]) / 2;
        const int iconX = r.left + g.gapSmall + g.arrowSize / 2;
        if (m_RowAngle[i] >= 0.0) {
            // In mode 0 the two horizontal rows name the direction in words; other modes, and the
            // height row in any mode, use an arrow.
            if (i < 2 && mode == 0) {
                CFont* old = dc->SelectObject(&wordFont);
                DrawTextCentred(dc, m_RowWord[i], iconX, middle);
                dc->SelectObject(old);
            } else {
                DrawArrow(dc, iconX, middle, g.arrowSize, m_RowAngle[i], i == 2);
            }
        }
        CFont* old = dc->SelectObject(&valueFont);
        const int valueX = r.left + g.gapSmall + g.arrowSize + g.gapLarge;
        CRect value(valueX, tops[i], valueX + g.valueWidth, bottoms[i]);
        dc->DrawText(m_RowValue[i], &value, DT_VCENTER | DT_SINGLELINE | m_TextFlags);
        dc->SelectObject(old);
        DrawMark(dc, m_RowInTol[i], valueX + g.valueWidth + g.markSize / 2 + 1, middle, g.markSize);
    }
}

void CStakeViewDlg::DrawTurn(CDC* dc, const CRect& r)
{
    const GridLayout g = ComputeGridLayout(r);
    CFont valueFont;
    MakeFont(valueFont, g.markSize);
    CFont* old = dc->SelectObject(&valueFont);
    CRect measured = r;
    // Measured first, since the number of lines depends on the width; the rectangle is then
    // centred in the upper two thirds. With height 270 and text height 60 it moves down by 60.
    dc->DrawText(m_TurnText, &measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT | m_TextFlags);
    const int h = r.Height();
    measured.OffsetRect((r.right + measured.left - r.left - measured.right) / 2,
                        static_cast<int>((h * 0.67 - measured.Height()) * 0.5));
    dc->DrawText(m_TurnText, &measured, DT_CENTER | DT_WORDBREAK | m_TextFlags);
    if (!m_TurnValueText.IsEmpty()) {
        // The same top as the third grid row: 1 + 2 * 90 + 2 = 183 for rows of 90.
        const int yb = r.top + 1 + 2 * g.rowHeight + 2;
        if (m_TurnArrowAngle >= 0.0)
            DrawArrow(dc, r.left + g.markSize + g.gapSmall + g.arrowSize / 2, yb + (r.bottom - yb - 1) / 2,
                      g.arrowSize, m_TurnArrowAngle, false);
        // This row has no tick or cross at its end, so arrow and value are moved right by the
        // mark's size and still fit the width.
        const int valueX = r.left + g.markSize + g.gapSmall + g.arrowSize + g.gapLarge;
        CRect value(valueX, yb, valueX + g.valueWidth, r.bottom - 1);
        dc->DrawText(m_TurnValueText, &value, DT_VCENTER | DT_SINGLELINE | m_TextFlags);
    }
    dc->SelectObject(old);
}

void CStakeViewDlg::DrawWalk(CDC* dc, const CRect& r)
{
    const int w = r.Width(), h = r.Height();
    // A window higher than wide gets a strip of double height for two lines of text. At 240 by 300
    // the strip is 60 and the font 27.
    const int k = h > w ? 2 : 1;
    const int t = std::max(static_cast<int>(h * k * 0.1), 20 * k);
    const int fontHeight = static_cast<int>(t * 0.9 / k);
    CFont font;
    MakeFont(font, fontHeight);
    CFont* oldFont = dc->SelectObject(&font);
    CVLBaseApp* app = ViewApp();
    // The text takes the place of the compass; the distance below is still drawn.
    if (m_StandingStill) {
        CRect box(r.left + 10, r.top + static_cast<int>(h * 0.25), r.right - 10, r.bottom);
        CString text = CLoadStr(app && app->GetInstrumentType() == 2 ? IDS_STANDING_STILL_TS : IDS_STANDING_STILL);
        dc->DrawText(text, &box, DT_CENTER | DT_WORDBREAK | m_TextFlags);
    } else {
        const int d = std::min(r.bottom - t - r.top, w);
        const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom - t) / 2;
        const int u = static_cast<int>(d * 0.9), n = static_cast<int>(d * 0.6);
        // The labels sit halfway between needle and ring. For d = 240 the ring is 216 and the
        // needle 144 across, so the labels lie 90 from the centre, outside the needle's tip at
        // about 79 and inside the ring at 108.
        const int radius = ((u + n) / 2) / 2;
        CPen ring(PS_SOLID, 2, kBlack);
        CPen* oldPen = dc->SelectObject(&ring);
        // An ellipse is filled with the current brush, so the null brush keeps the ring open.
        CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
        dc->Ellipse(cx - u / 2, cy - u / 2, cx + u / 2, cy + u / 2);
        dc->SelectObject(oldPen);
        dc->SelectObject(oldBrush);
        if (m_ArrowAngle >= 0.0)
            DrawNeedle(dc, cx, cy, n, m_ArrowAngle);
        if (m_Heading >= 0.0) {
            StkManager* stk = Manager();
            const int mode = stk ? stk->GetReferenceMode() : 0;
            // Up on the screen is the direction of walking, so the reference directions turn
            // against the heading. At heading 90 the first label, straight ahead at heading 0,
            // lies to the left.
            const CPoint at[4] = {SymbolPoint(cx, cy, 0, -1, radius, -m_Heading),
                                  SymbolPoint(cx, cy, 0, 1, radius, -m_Heading),
                                  SymbolPoint(cx, cy, -1, 0, radius, -m_Heading),
                                  SymbolPoint(cx, cy, 1, 0, radius, -m_Heading)};
            if (mode == 0 || mode == 8) {
                // The order must match the points above: up, down, left, right.
                const UINT words[4] = {IDS_WORD_UP, IDS_WORD_DOWN, IDS_WORD_LEFT, IDS_WORD_RIGHT};
                for (int i = 0; i < 4; ++i)
                    DrawTextCentred(dc, CString(CLoadStr(words[i])), at[i].x, at[i].y);
            } else if (mode == 1 || mode == 2) {
                CSTScreenBuffer probe;
                const UINT image = mode == 1 ? IDB_BACKSIGHT : IDB_NORTH;
                if (probe.CreateFromResource(image) && probe.GetHeight() > 0) {
                    // The picture is loaded once for its height and again scaled to the font:
                    // height 54 with font height 27 gives 0.5. If it cannot be loaded the
                    // direction stays without a label.
                    const double f = static_cast<double>(fontHeight) / probe.GetHeight();
                    CSTScreenBuffer scaled;
                    if (scaled.CreateFromResource(image, f))
                        scaled.Draw(dc, at[0].x - static_cast<int>(f * (probe.GetWidth() / 2.0)),
                                    at[0].y - static_cast<int>(f * (probe.GetHeight() / 2.0)), kAndRop);
                }
            } else {
                // The remaining modes mark just the reference direction itself.
                DrawTextCentred(dc, mode == 4 ? CString(L"Pnt") : CString(L"Ref"), at[0].x, at[0].y);
            }
        }
    }
    const CRect strip(r.left, r.bottom - t, r.right, r.bottom);
    const CString label = CLoadStr(IDS_DISTANCE);
    if (k == 1) {
        CRect line = strip;
        CString text = label + L" " + m_DistanceText;
        dc->DrawText(text, &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE | m_TextFlags);
    } else {
        // The halves meet at upper.bottom, so an odd pixel goes to the lower one.
        CRect upper(strip.left, strip.top, strip.right, strip.top + strip.Height() / 2);
        CRect lower(strip.left, upper.bottom, strip.right, strip.bottom);
        CString first = label, second = m_DistanceText;
        dc->DrawText(first, &upper, DT_CENTER | DT_VCENTER | DT_SINGLELINE | m_TextFlags);
        dc->DrawText(second, &lower, DT_CENTER | DT_VCENTER | DT_SINGLELINE | m_TextFlags);
    }
    dc->SelectObject(oldFont);
}
