/*
 * Drives the screen from which points along a picked line, or the line itself, are staked.
 * Station, offset, start station and both intervals are kept as numbers, and a parallel set of
 * strings is exchanged with the edit fields. Commands change a number and then call Refresh, which
 * rewrites the strings and the controls from the numbers. Picking a line stores a figure pointer;
 * OK turns that figure into an alignment and hands it to the stake bar. The dialog hides itself
 * when it gives way to the map, so its state is still there afterwards.
 */
#include "StkLineDlg.h"

#include "AlignmentElementsVL.h"
#include "AlignmentVL.h"
#include "Btn.h"
#include "DXFObject.h"
#include "EditEx.h"
#include "Figures.h"
#include "LoadStr.h"
#include "StakeServices.h"
#include "StkManager.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <cmath>

namespace {

constexpr const wchar_t* kHelpPage = L"Stake_Line.htm";
constexpr int kButtonsOkCancel = 3;
constexpr int kStakeIcon = 637;
constexpr UINT kEditOptions = 260;
constexpr int kButtonIconSize = 32;
constexpr int kLineSelectionMode = 12;
constexpr UINT kResumeMenuCommand = 2589;
// Marks "no value read" in LineParse, so an entry that parses to exactly this number is refused as
// well.
constexpr double kUnset = -99999999.0;

CVLBaseApp* LineApp() { return GetVLBaseApp(); }

StkManager* LineManager()
{
    CVLBaseApp* app = LineApp();
    return app ? app->GetStakeManager() : nullptr;
}

// Null when there is no application object; LineFormat and LineParse then fall back to plain C
// formatting and parsing.
CSurveyUtility* LineUtil()
{
    CVLBaseApp* app = LineApp();
    return app ? app->GetUtil() : nullptr;
}

CString LineFormat(double value, int station)
{
    if (CSurveyUtility* util = LineUtil()) {
        DistanceFormat f;
        f.station = station;
        return util->FormatDistance(value, f);
    }
    // The fallback ignores the station flag: 12.5 reads 12.500 as a distance and as a station.
    CString text;
    text.Format(L"%.3f", value);
    return text;
}

// A typed distance or station; false (the value stays) when unreadable.
bool LineParse(const CString& text, int station, double* value)
{
    CString t = text;
    t.Trim();
    if (t.IsEmpty())
        return false;
    CString error;
    // Starting from the unset mark means a parser that reports no error but delivers no value is
    // still caught by the test at the end.
    double v = kUnset;
    if (station) {
        if (!StaEquation::ConvertStationStr(t, &v, &error))
            return false;
    } else if (CSurveyUtility* util = LineUtil()) {
        v = util->ParseDistanceEntry(t, 0, 0, 0, &error, 0, 1);
    } else {
        wchar_t* end = nullptr;
        v = std::wcstod(t.GetString(), &end);
        // wcstod stops at the first character it can't use, so "12.5" passes while "12.5m" leaves
        // end on the "m" and is refused. It also accepts "inf" and "nan", which the isfinite test
        // below turns away.
        if (!end || *end)
            return false;
    }
    if (!error.IsEmpty() || v == kUnset || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

CString LineText(UINT id) { return CString(CLoadStr(id)); }

} // namespace

// The button and edit objects are made here, ahead of the window, because OnInitDialog and Refresh
// dereference them without a test. The intervals start from the manager's settings if there is
// one.
CStkLineDlg::CStkLineDlg(StkManager* manager, CWnd* parent)
    : CKWDialog(LineApp() && LineApp()->IsLandscape() ? IDD_LANDSCAPE : IDD, parent), m_pManager(manager)
{
    if (StkManager* stk = Manager()) {
        m_LineStationInterval = stk->m_StationInterval;
        m_LineOffsetInterval = stk->m_OffsetInterval;
    }
    for (auto& b : m_Buttons)
        b = std::make_unique<CBtn>();
    for (auto& e : m_Edits)
        e = std::make_unique<CEditEx>();
}

CStkLineDlg::~CStkLineDlg() = default;

// A manager given to the constructor wins over the application's. The result can be null, so
// callers test it.
StkManager* CStkLineDlg::Manager() const { return m_pManager ? m_pManager : LineManager(); }

// ---- The figure ------------------------------------------------------------------------

CString CStkLineDlg::DescribeFigure(const FigInfo* figure)
{
    // The text describes the end of the figure, so the work runs backwards from the last node. A
    // null figure and one without nodes give the same "no line" text.
    const SegmentPnt* node = figure ? figure->Last() : nullptr;
    if (!node)
        return LineText(IDS_NO_LINE);
    CString text;
    if (figure->source == FigInfo::kDxfLine) {
        const UINT id = node->calcType == 2   ? IDS_DRAWING_ARC_POINT
                        : node->calcType == 1 ? IDS_DRAWING_ARC_CENTRE
                                              : IDS_DRAWING_LINE;
        text.Format(LineText(id), static_cast<LPCTSTR>(figure->name));
        return text;
    }
    if (figure->source == CFigures::SEG_SINGLE_POINT)
        return LineText(IDS_OTHER_SOURCE);
    // A named figure shows as name and number, for example "EP:3"; an unnamed one gets a numbered
    // text from the resources.
    CString name;
    if (!figure->name.IsEmpty())
        name.Format(L"%s:%d", static_cast<LPCTSTR>(figure->name), static_cast<int>(figure->number));
    else
        name.Format(LineText(IDS_LINE_NUMBER), static_cast<int>(figure->number));
    const CString id = node->point.GetIdTxt();
    const SegmentPnt* previous = node->prev;
    if (!previous) {
        text.Format(LineText(IDS_SINGLE_POINT), static_cast<LPCTSTR>(name), static_cast<LPCTSTR>(id));
        return text;
    }
    const CString previousId = previous->point.GetIdTxt();
    const SegmentPnt* earlier = previous->prev;
    const CString earlierId = earlier ? earlier->point.GetIdTxt() : CString();
    // A segment's shape is held by its middle node: if the node before the last is an arc node,
    // the last three nodes belong together. The open texts serve an arc that has no node before
    // its arc node.
    switch (previous->nodeKind) {
    case CFigures::SEG_ON_ARC:
    case CFigures::SEG_ARC_SHORT:
    case CFigures::SEG_ARC_LONG: {
        const bool onArc = previous->nodeKind == CFigures::SEG_ON_ARC;
        if (earlier)
            text.Format(LineText(onArc ? IDS_ARC_POINT : IDS_ARC_CENTRE), static_cast<LPCTSTR>(name),
                        static_cast<LPCTSTR>(id), static_cast<LPCTSTR>(previousId), static_cast<LPCTSTR>(earlierId));
        else
            text.Format(LineText(onArc ? IDS_ARC_POINT_OPEN : IDS_ARC_CENTRE_OPEN), static_cast<LPCTSTR>(name),
                        static_cast<LPCTSTR>(id), static_cast<LPCTSTR>(previousId));
        break;
    }
    default:
        text.Format(LineText(IDS_SEGMENT), static_cast<LPCTSTR>(name), static_cast<LPCTSTR>(id),
                    static_cast<LPCTSTR>(previousId));
        break;
    }
    return text;
}

// The caller owns the result, which is not null: without a figure it is an empty alignment that
// still carries the start station.
std::unique_ptr<AlignmentVL> CStkLineDlg::BuildLineAlignment(const FigInfo* figure, double startStation)
{
    auto alignment = std::make_unique<AlignmentVL>();
    alignment->SetName(figure ? figure->name : CString());
    alignment->setStaStart(startStation);
    CoordGeomVL* geom = alignment->GetCoordGeoms()->GetFirst();
    if (!figure || !geom)
        return alignment;
    // Compares x and y only, so two points one above the other count as the same place.
    auto samePlace = [](const Pnt& a, const Pnt& b) { return std::hypot(a.x - b.x, a.y - b.y) < 1e-9; };
    // The loop has no step of its own because an arc uses up two nodes and a straight segment one;
    // each path through the body must move node on.
    for (const SegmentPnt* node = figure->First(); node && node->next;) {
        const SegmentPnt* next = node->next;
        const int kind = next->nodeKind;
        const bool arc = kind == CFigures::SEG_ARC_SHORT || kind == CFigures::SEG_ARC_LONG ||
                         kind == CFigures::SEG_ON_ARC;
        // The kind belongs to the node being reached. An arc needs the node after that as its end;
        // an arc node that closes the figure goes to the straight-segment branch below.
        if (arc && next->next) {
            const Pnt& s = node->point;
            const Pnt& e = next->next->point;
            Pnt centre;
            if (CFigures::GetArcCentre(node, centre) && !samePlace(s, e)) {
                int counterClockwise = 0;
                if (kind == CFigures::SEG_ON_ARC) {
                    const Pnt& m = next->point;
                    // The sign of the cross product tells on which side of the chord the middle
                    // point lies. With s (0,0), e (10,0) and m (5,-2) it is 5*0 - (-2)*10 = 20,
                    // which is positive, so the arc runs counter-clockwise with x to the right and
                    // y up.
                    counterClockwise = (m.x - s.x) * (e.y - s.y) - (m.y - s.y) * (e.x - s.x) > 0.0 ? 1 : 0;
                } else {
                    counterClockwise = CFigures::IsArcCounterClockwise(s, centre, e, kind == CFigures::SEG_ARC_LONG);
                }
                auto* curve = new CurveVL(geom);
                // The last argument gives the direction of rotation: 2 for counter-clockwise, 1
                // for clockwise.
                curve->Init(s, centre, e, counterClockwise ? 2 : 1);
                geom->GeomList().push_back(curve);
            } else {
                auto* line = new LineVL(geom);
                line->SetEndPoints(s, e);
                geom->GeomList().push_back(line);
            }
            // The arc's end starts the next segment: nodes A, arc node, B, C give a curve A-B and
            // then a line B-C.
            node = next->next;
            continue;
        }
        // Spline runs are not staked; segments of no length add nothing.
        if (kind != CFigures::SEG_SPLINE && !samePlace(node->point, next->point)) {
            auto* line = new LineVL(geom);
            line->SetEndPoints(node->point, next->point);
            geom->GeomList().push_back(line);
        }
        node = next;
    }
    return alignment;
}

// Keeps the pointer without copying the figure, so the figure must outlive its use in Refresh and
// OnOK. A null figure with pick 1 starts picking on the map and returns 0 with the dialog hidden;
// a null figure otherwise just clears the line.
int CStkLineDlg::SetLine(FigInfo* figure, int pick)
{
    m_LineFigure = figure;
    if (StkManager* stk = Manager()) {
        m_LineStationInterval = stk->m_StationInterval;
        m_LineOffsetInterval = stk->m_OffsetInterval;
    }
    if (!figure && pick == 1) {
        HideModeless();
        CVLBaseApp* app = LineApp();
        if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
            frame->ShowSelectLineToolbar(1, this);
        return 0;
    }
    Refresh();
    return figure ? 1 : 0;
}

// ---- The screen ------------------------------------------------------------------------

void CStkLineDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_OFFSET_INTERVAL, m_LineOffsetIntervalText);
    DDX_Text(pDX, IDC_OFFSET, m_LineOffsetText);
    DDX_Text(pDX, IDC_STATION_INTERVAL, m_LineStationIntervalText);
    DDX_Text(pDX, IDC_STATION, m_LineStationText);
    DDX_Text(pDX, IDC_START_STATION, m_LineStartStationText);
}

BOOL CStkLineDlg::OnInitDialog()
{
    SetTitle(LineText(IDS_TITLE));
    SetOkButton(LineText(IDS_STAKE_POINT), 0);
    SetButtonMode(kButtonsOkCancel);
    SetCancelButton(GetStockCaption26296().IsEmpty() ? LineText(IDS_CLOSE) : GetStockCaption26296());
    SetHelpTopic(kHelpPage);
    CKWDialog::OnInitDialog();
    // The order matters: Refresh addresses the two mode buttons as entries 5 and 6, and the loop
    // below gives entries from 5 on a different style argument.
    const int buttons[7] = {IDC_STATION_UP, IDC_STATION_DOWN, IDC_OFFSET_UP, IDC_OFFSET_DOWN,
                            IDC_PICK_LINE,  IDC_MODE_POINTS,  IDC_MODE_LINE};
    for (int i = 0; i < 7; ++i)
        m_Buttons[i]->Initialize(this, buttons[i], 0, nullptr, i >= 5 ? 1 : 0, kButtonIconSize, 0);
    SetDlgItemText(IDC_MODE_POINTS, LineText(IDS_MODE_POINTS));
    SetDlgItemText(IDC_MODE_LINE, LineText(IDS_TITLE));
    const int edits[5] = {IDC_START_STATION, IDC_STATION, IDC_STATION_INTERVAL, IDC_OFFSET, IDC_OFFSET_INTERVAL};
    for (int i = 0; i < 5; ++i)
        if (m_Edits[i]->SubclassDlgItem(edits[i], this))
            m_Edits[i]->Init(kEditOptions);
    Refresh();
    return TRUE;
}

// Fills the strings, not the numbers. A typed value counts once OnEditDone has parsed it; until
// then the next Refresh overwrites it.
void CStkLineDlg::ReadControls()
{
    if (GetSafeHwnd())
        UpdateData(TRUE);
}

// Because the strings are rebuilt from the numbers, an unreadable entry falls back to the last
// good value. Without a window just the strings are updated, so SetLine can be called before the
// dialog exists.
void CStkLineDlg::Refresh()
{
    m_LineStationIntervalText = LineFormat(m_LineStationInterval, 0);
    m_LineStartStationText = LineFormat(m_LineStartStation, 1);
    m_LineStationText = LineFormat(m_LineStation, 1);
    m_LineOffsetIntervalText = LineFormat(m_LineOffsetInterval, 0);
    m_LineOffsetText = LineFormat(m_LineOffset, 0);
    if (!GetSafeHwnd())
        return;
    UpdateData(FALSE);
    const bool points = m_LineMode == MODE_POINTS;
    SetOkButton(LineText(points ? IDS_STAKE_POINT : IDS_STAKE_LINE), kStakeIcon);
    RefreshButtons();
    if (CWnd* ok = GetBottomButton(0))
        ok->EnableWindow(m_LineFigure ? TRUE : FALSE);
    m_Buttons[5]->SetCheck(points ? 1 : 0);
    m_Buttons[6]->SetCheck(points ? 0 : 1);
    // These captions fix the sign of the offset: the up button adds and reads "right", so positive
    // offsets lie to the right of the line and negative ones to the left.
    SetDlgItemText(IDC_OFFSET_DOWN, LineText(IDS_LEFT));
    SetDlgItemText(IDC_OFFSET_UP, LineText(IDS_RIGHT));
    if (!points)
        SetDlgItemText(IDC_LINE_TEXT, DescribeFigure(m_LineFigure));
    static const int pointGroup[] = {2988, 2989, 2909, 1711, 2711, 821, 823, IDC_START_STATION, IDC_STATION,
                                     IDC_STATION_INTERVAL, IDC_OFFSET, IDC_OFFSET_INTERVAL, IDC_STATION_UP,
                                     IDC_STATION_DOWN, IDC_OFFSET_UP, IDC_OFFSET_DOWN};
    static const int lineGroup[] = {IDC_PICK_LINE, IDC_LINE_TEXT, IDC_LINE_ANCHOR, IDC_LINE_SPARE};
    for (int id : pointGroup)
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(points ? SW_SHOW : SW_HIDE);
    for (int id : lineGroup)
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(points ? SW_HIDE : SW_SHOW);
    // The line group takes the place of the station-and-offset group.
    CWnd* anchor = GetDlgItem(IDC_LINE_ANCHOR);
    CWnd* label = GetDlgItem(IDC_LABEL_OFFSET);
    if (anchor && label) {
        CRect a, l;
        anchor->GetWindowRect(&a);
        label->GetWindowRect(&l);
        if (a != l) {
            // The shift is the distance from the anchor to the offset label. With the anchor at
            // (10,120) and the label at (10,40) it is (0,-80), and the whole group moves up by 80.
            // The anchor is in the group and moves along, so later calls find no distance left and
            // the group doesn't drift.
            const int dx = l.left - a.left, dy = l.top - a.top;
            for (int id : lineGroup) {
                if (CWnd* w = GetDlgItem(id)) {
                    CRect r;
                    w->GetWindowRect(&r);
                    // GetWindowRect gives screen coordinates, while MoveWindow expects a child's
                    // position in the dialog's client area.
                    ScreenToClient(&r);
                    r.OffsetRect(dx, dy);
                    w->MoveWindow(&r);
                }
            }
        }
    }
}

void CStkLineDlg::SetMode(int mode)
{
    ReadControls();
    m_LineMode = mode;
    Refresh();
}

// Commits just the field named by id, although the strings of all five are read. The closing
// Refresh shows the accepted value in its standard format or restores the old one.
void CStkLineDlg::OnEditDone(int id)
{
    ReadControls();
    StkManager* stk = Manager();
    double v = 0.0;
    switch (id) {
    case IDC_OFFSET_INTERVAL:
        if (LineParse(m_LineOffsetIntervalText, 0, &v)) {
            m_LineOffsetInterval = v;
            // Intervals are shared settings, so a new one goes to the manager and is saved. The
            // comparison avoids a save each time the user merely leaves the field.
            if (stk && stk->m_OffsetInterval != v) {
                stk->m_OffsetInterval = v;
                StakeServices::Get().SaveProgramSettings();
            }
        }
        break;
    case IDC_STATION_INTERVAL:
        if (LineParse(m_LineStationIntervalText, 0, &v)) {
            m_LineStationInterval = v;
            if (stk && stk->m_StationInterval != v) {
                stk->m_StationInterval = v;
                StakeServices::Get().SaveProgramSettings();
            }
        }
        break;
    case IDC_OFFSET:
        if (LineParse(m_LineOffsetText, 0, &v))
            m_LineOffset = v;
        break;
    case IDC_STATION:
        if (LineParse(m_LineStationText, 1, &v))
            m_LineStation = v;
        break;
    case IDC_START_STATION:
        // A new start station also moves the current station to the start of the line: changing 0
        // to 100 sets both to 100. Leaving the field unchanged must not do this, or a station
        // already chosen would be lost.
        if (LineParse(m_LineStartStationText, 1, &v) && v != m_LineStartStation) {
            m_LineStartStation = v;
            m_LineStation = v;
        }
        break;
    default:
        break;
    }
    Refresh();
}

BOOL CStkLineDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Leaving a field is what commits it; there is no separate apply step.
    if (code == EN_KILLFOCUS) {
        switch (id) {
        case IDC_OFFSET_INTERVAL:
        case IDC_STATION_INTERVAL:
        case IDC_OFFSET:
        case IDC_STATION:
        case IDC_START_STATION:
            OnEditDone(id);
            return TRUE;
        default:
            break;
        }
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_MODE_POINTS: SetMode(MODE_POINTS); return TRUE;
        case IDC_MODE_LINE: SetMode(MODE_LINE); return TRUE;
        // The step buttons work on the numbers, so station 10 with interval 5 becomes 15. No limit
        // is applied here; a station for which no point can be computed is turned down in OnOK.
        case IDC_STATION_UP: m_LineStation += m_LineStationInterval; Refresh(); return TRUE;
        case IDC_STATION_DOWN: m_LineStation -= m_LineStationInterval; Refresh(); return TRUE;
        case IDC_OFFSET_UP: m_LineOffset += m_LineOffsetInterval; Refresh(); return TRUE;
        case IDC_OFFSET_DOWN: m_LineOffset -= m_LineOffsetInterval; Refresh(); return TRUE;
        case IDC_PICK_LINE: SetLine(nullptr, 1); return TRUE;
        default: break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

// Doesn't call the base class; the dialog is hidden rather than ended.
void CStkLineDlg::OnOK()
{
    if (!m_LineFigure)
        return;
    if (m_LineMode == MODE_POINTS) {
        Pnt point;
        // The figure counts its stations from zero at its own start, so the start station is taken
        // off: station 125 on a line starting at 100 is looked up at 25. On failure the dialog
        // stays open and the earlier alignment is kept.
        if (!CFigures::PointAtFigureStation(m_LineFigure, m_LineStation - m_LineStartStation, m_LineOffset, point))
            return;
        // The stake bar receives a bare pointer, so the member has to keep the alignment alive
        // while the bar uses it. Assigning a new one releases the member's hold on the previous
        // one.
        m_LineAlignment = BuildLineAlignment(m_LineFigure, m_LineStartStation);
        HideModeless();
        StakeServices::Get().ShowLineStakeBar(m_LineAlignment.get(), &point, m_LineStation, m_LineOffset);
        return;
    }
    m_LineAlignment = BuildLineAlignment(m_LineFigure, m_LineStartStation);
    HideModeless();
    // A null point tells the bar to stake the line as a whole; the zero station and offset go with
    // it.
    StakeServices::Get().ShowLineStakeBar(m_LineAlignment.get(), nullptr, 0.0, 0.0);
}

void CStkLineDlg::OnCancel()
{
    HideModeless();
    CVLBaseApp* app = LineApp();
    // Posted rather than sent, so the frame handles the command after this handler has returned.
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr; frame && frame->GetSafeHwnd())
        frame->PostMessage(WM_COMMAND, kResumeMenuCommand, 0);
}
