#include "ObservationToolbar.h"

#include "G2.h"
#include "G2Data.h"
#include "LoadStr.h"
#include "MeasureUiServices.h"
#include "Pnt.h"
#include "Shot.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CObservationToolbar, CKWToolbar)

namespace {

constexpr wchar_t kUpdateMessageName[] = L"ObsToolbarUpdate_Message";
// Row labels.
constexpr UINT IDS_HA = 24188, IDS_VA = 24189, IDS_SD = 24190, IDS_HD = 24191, IDS_VD = 24192;
constexpr UINT IDS_STATION = 23897, IDS_OFFSET = 24700, IDS_CUTFILL = 16229;
constexpr UINT IDS_LAT = 24193, IDS_LON = 24194, IDS_ELLHGT = 24195;
constexpr UINT IDS_HPREC = 24196, IDS_VPREC = 24197, IDS_PDOP = 24198;
constexpr UINT IDS_SPEED = 24199, IDS_COURSE = 24200, IDS_TIME = 24201;
constexpr UINT IDS_DEPTH = 16812;
// The GNSS values while there is no position or no grid position.
constexpr UINT IDS_NO_POSITION1 = 24202, IDS_NO_POSITION2 = 24203;
constexpr UINT IDS_NO_GRID1 = 24205, IDS_NO_GRID2 = 24206;
// A precision the receiver did not report (its deviations or PDOP are 0).
constexpr UINT IDS_PRECISION_UNKNOWN = 65420;
constexpr UINT IDS_DEPTH_INVALID = 26448;
// The project's coordinate labels, in display order, when there is no
// survey utility to name them.
constexpr UINT IDS_COORD1 = 61005, IDS_COORD2 = 61006, IDS_COORD3 = 61007;
constexpr UINT IDS_NEXTPAGE = 61002, IDS_LARGER = 61003, IDS_SMALLER = 61004;
constexpr int IDI_NEXTPAGE = 2653;
constexpr int kMetres = 1;
constexpr int kMaxStakePages = 4;

const UINT kLabelIds[3] = {CObservationToolbar::IDC_LABEL1, CObservationToolbar::IDC_LABEL2,
                           CObservationToolbar::IDC_LABEL3};
const UINT kValueIds[3] = {CObservationToolbar::IDC_VALUE1, CObservationToolbar::IDC_VALUE2,
                           CObservationToolbar::IDC_VALUE3};

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

CString Distance(CSurveyUtility* util, double value, int fromMetres)
{
    if (value == Pnt::kUnset || !std::isfinite(value))
        return CString();
    if (!util) {
        CString text;
        text.Format(L"%.3f", value);
        return text;
    }
    DistanceFormat format;
    format.from = fromMetres ? kMetres : 0;
    return util->FormatDistance(value, format);
}

CString Angle(CSurveyUtility* util, double degrees, int to = 0)
{
    if (degrees == Pnt::kUnset || !std::isfinite(degrees))
        return CString();
    if (!util) {
        CString text;
        text.Format(L"%.4f", degrees);
        return text;
    }
    return util->FormatAngle(degrees, 0, ANG_DEGREES, to, -1);
}

// The three coordinates of a point in the project's display order.
void CoordinateTexts(CSurveyUtility* util, double northing, double easting, double elevation, CString out[3])
{
    const double byIndex[3] = {northing, easting, elevation};
    for (int position = 0; position < 3; ++position) {
        const int index = util ? util->GetCoordIndex(position) : position;
        out[position] = index < 0 ? CString() : Distance(util, byIndex[index], 0);
    }
}

} // namespace

// ---- Page list ----------------------------------------------------------------

void CObservationPages::AddPage(int kind, int key, int inRotation, UINT label1, UINT label2, UINT label3)
{
    int index = 0;
    if (FindPage(kind, key, &index))
        return;
    auto page = std::make_unique<CObservationPage>();
    page->m_Kind = kind;
    page->m_Key = key;
    page->m_InRotation = inRotation;
    // Labels are read from the language library when the page is shown, so
    // that pages made before the library was loaded get their texts too.
    page->m_LabelId[0] = label1;
    page->m_LabelId[1] = label2;
    page->m_LabelId[2] = label3;
    m_Pages.push_back(std::move(page));
}

bool CObservationPages::FindPage(int kind, int key, int* index) const
{
    int i = 0;
    for (const auto& page : m_Pages) {
        if (page->m_Kind == kind && page->m_Key == key) {
            if (index)
                *index = i;
            return true;
        }
        ++i;
    }
    if (index)
        *index = i;
    return false;
}

CObservationPage* CObservationPages::Find(int kind, int key)
{
    int index = 0;
    return FindPage(kind, key, &index) ? m_Pages[static_cast<size_t>(index)].get() : nullptr;
}

void CObservationPages::SetPageInRotation(int kind, int key, int inRotation)
{
    if (CObservationPage* page = Find(kind, key))
        page->m_InRotation = inRotation ? 1 : 0;
}

void CObservationPages::SetPageLabels(int kind, int key, LPCTSTR label1, LPCTSTR label2, LPCTSTR label3)
{
    CObservationPage* page = Find(kind, key);
    if (!page)
        return;
    const LPCTSTR labels[3] = {label1, label2, label3};
    for (int i = 0; i < 3; ++i) {
        page->m_Label[i] = labels[i] ? labels[i] : L"";
        page->m_LabelId[i] = 0;
    }
}

void CObservationPages::SetPageValues(int kind, int key, LPCTSTR value1, LPCTSTR value2, LPCTSTR value3,
                                      COLORREF colour1, COLORREF colour2, COLORREF colour3)
{
    CObservationPage* page = Find(kind, key);
    if (!page)
        return;
    page->m_Value[0] = value1 ? value1 : L"";
    page->m_Value[1] = value2 ? value2 : L"";
    page->m_Value[2] = value3 ? value3 : L"";
    page->m_Colour[0] = colour1;
    page->m_Colour[1] = colour2;
    page->m_Colour[2] = colour3;
}

void CObservationPages::RemoveStakePages()
{
    m_Pages.erase(std::remove_if(m_Pages.begin(), m_Pages.end(),
                                 [](const std::unique_ptr<CObservationPage>& p) {
                                     return p->m_Kind == CObservationToolbar::KIND_STAKING;
                                 }),
                  m_Pages.end());
}

// ---- The bar ------------------------------------------------------------------

UINT CObservationToolbar::GetUpdateMessage()
{
    static const UINT message = RegisterWindowMessage(kUpdateMessageName);
    return message;
}

CObservationToolbar::CObservationToolbar()
{
    // Total-station pages until an instrument says otherwise.
    SetInstrumentMode(MODE_TS);
}

CObservationToolbar::~CObservationToolbar()
{
    m_PostTarget = nullptr;
}

void CObservationToolbar::OnBarCreated()
{
    for (int i = 0; i < 3; ++i) {
        m_Labels[i].SubclassDlgItem(kLabelIds[i], this);
        m_Values[i].SubclassDlgItem(kValueIds[i], this);
        m_Labels[i].SetBold(TRUE);
        m_Values[i].SetBold(TRUE);
    }
    SetupButton(m_btnNext, IDC_NEXTPAGE, IDI_NEXTPAGE, 0, 0, 28);
    m_btnNext.SetTooltipText(CLoadStr(IDS_NEXTPAGE));
    SetupButton(m_btnLarger, IDC_LARGER, 0, 0, 0, 0, CCeButtonST::ST_ALIGN_HORIZ);
    m_btnLarger.SetTooltipText(CLoadStr(IDS_LARGER));
    SetupButton(m_btnSmaller, IDC_SMALLER, 0, 0, 0, 0, CCeButtonST::ST_ALIGN_HORIZ);
    m_btnSmaller.SetTooltipText(CLoadStr(IDS_SMALLER));
    m_btnLarger.EnableLargeFont(TRUE);
    m_btnSmaller.EnableLargeFont(TRUE);
    // A tap on the bubble opens the tilt and level dialog.
    m_Level.Create(this, CRect(0, 0, 10, 10), IDC_BUBBLE, WS_CHILD);
    m_Level.m_Interactive = 1;
    m_ButtonsReady = 1;
    ApplyFont();
    ShowPage(GetCurrentPage());
    m_PostTarget = GetSafeHwnd();
}

void CObservationToolbar::OnDestroy()
{
    m_PostTarget = nullptr;
    CKWToolbar::OnDestroy();
}

void CObservationToolbar::BuildPages(int mode)
{
    m_Pages.RemoveAll();
    if (mode == MODE_TS || mode == MODE_TS_STAKE) {
        m_Pages.AddPage(KIND_MEASUREMENT, 1, 1, IDS_HA, IDS_VA, IDS_SD);
        m_Pages.AddPage(KIND_MEASUREMENT, 2, 1, IDS_HA, IDS_HD, IDS_VD);
        m_Pages.AddPage(KIND_MEASUREMENT, 3, 1, IDS_COORD1, IDS_COORD2, IDS_COORD3);
        m_Pages.AddPage(KIND_ADDITIONAL, KEY_ALIGNMENT, 0, IDS_STATION, IDS_OFFSET, IDS_CUTFILL);
    } else if (mode == MODE_GNSS || mode == MODE_GNSS_STAKE) {
        m_Pages.AddPage(KIND_MEASUREMENT, 1, 1, IDS_LAT, IDS_LON, IDS_ELLHGT);
        m_Pages.AddPage(KIND_MEASUREMENT, 2, 1, IDS_COORD1, IDS_COORD2, IDS_COORD3);
        m_Pages.AddPage(KIND_MEASUREMENT, 3, 1, IDS_HPREC, IDS_VPREC, IDS_PDOP);
        m_Pages.AddPage(KIND_MEASUREMENT, 4, 1, IDS_SPEED, IDS_COURSE, IDS_TIME);
        m_Pages.AddPage(KIND_MEASUREMENT, KEY_LBAND, 1, 0, 0, 0);
        m_Pages.SetPageLabels(KIND_MEASUREMENT, KEY_LBAND, L"Status", L"BER", L"AGC");
        m_Pages.AddPage(KIND_ADDITIONAL, KEY_DEPTH, 0, IDS_DEPTH, 0, 0);
        m_Pages.AddPage(KIND_ADDITIONAL, KEY_TILT, 0, 0, 0, 0);
        m_Pages.AddPage(KIND_ADDITIONAL, KEY_ALIGNMENT, 0, IDS_STATION, IDS_OFFSET, IDS_CUTFILL);
    }
    // The coordinate labels follow the project's display order.
    if (CSurveyUtility* util = Util()) {
        const int key = mode == MODE_GNSS || mode == MODE_GNSS_STAKE ? 2 : 3;
        m_Pages.SetPageLabels(KIND_MEASUREMENT, key, util->GetCoordLabel(0), util->GetCoordLabel(1),
                              util->GetCoordLabel(2));
    }
}

void CObservationToolbar::SetModeLocked(int mode)
{
    m_Pages.RemoveStakePages();
    const bool tsPair = mode == MODE_TS || mode == MODE_TS_STAKE;
    const bool gnssPair = mode == MODE_GNSS || mode == MODE_GNSS_STAKE;
    const bool wasTs = m_Mode == MODE_TS || m_Mode == MODE_TS_STAKE;
    const bool wasGnss = m_Mode == MODE_GNSS || m_Mode == MODE_GNSS_STAKE;
    // The page set changes only between the two pairs; the current index
    // survives and is corrected when the page is next shown.
    if ((tsPair && !wasTs) || (gnssPair && !wasGnss))
        BuildPages(mode);
    m_Mode = mode;
}

void CObservationToolbar::SetInstrumentMode(int mode)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    SetModeLocked(mode);
}

int CObservationToolbar::GetInstrumentMode() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Mode;
}

int CObservationToolbar::IsStaking() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Staking;
}

int CObservationToolbar::GetPageCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return const_cast<CObservationPages&>(m_Pages).GetCount();
}

int CObservationToolbar::GetCurrentPage() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_CurrentPage;
}

bool CObservationToolbar::GetCurrentPageKey(int* kind, int* key) const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    auto& pages = const_cast<CObservationPages&>(m_Pages);
    if (m_CurrentPage < 0 || m_CurrentPage >= pages.GetCount())
        return false;
    *kind = pages.At(m_CurrentPage).m_Kind;
    *key = pages.At(m_CurrentPage).m_Key;
    return true;
}

bool CObservationToolbar::IsPageInRotation(int kind, int key) const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    const CObservationPage* page = const_cast<CObservationPages&>(m_Pages).Find(kind, key);
    return page && page->m_InRotation;
}

CString CObservationToolbar::GetPageValue(int kind, int key, int row) const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    const CObservationPage* page = const_cast<CObservationPages&>(m_Pages).Find(kind, key);
    return page && row >= 1 && row <= 3 ? page->m_Value[row - 1] : CString();
}

void CObservationToolbar::SetPageValues(int kind, int key, LPCTSTR v1, LPCTSTR v2, LPCTSTR v3, COLORREF c1,
                                        COLORREF c2, COLORREF c3, int post)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        m_Pages.SetPageValues(kind, key, v1, v2, v3, c1, c2, c3);
    }
    if (post)
        PostUpdate();
}

void CObservationToolbar::PostUpdate()
{
    // Producers run on any thread: the bar copies the page on its own. The
    // window handle is read from the atomic copy, never from the window
    // object that the user-interface thread owns.
    if (HWND h = m_PostTarget.load())
        ::PostMessage(h, GetUpdateMessage(), 0, 0);
}

void CObservationToolbar::ShowAlignmentPage(int on)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        m_Pages.SetPageInRotation(KIND_ADDITIONAL, KEY_ALIGNMENT, on);
        int index = 0;
        if (on)
            m_Pages.FindPage(KIND_ADDITIONAL, KEY_ALIGNMENT, &index);
        else
            m_Pages.FindPage(KIND_MEASUREMENT, 1, &index);
        m_CurrentPage = index;
    }
    PostUpdate();
}

void CObservationToolbar::SetStakeMode(int on, int pageCount)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (on) {
            if (m_Mode == MODE_TS)
                SetModeLocked(MODE_TS_STAKE);
            else if (m_Mode == MODE_GNSS)
                SetModeLocked(MODE_GNSS_STAKE);
            m_Staking = 1;
            // The row groups of this staking replace those of the last.
            m_Pages.RemoveStakePages();
            const int count = std::clamp(pageCount, 0, kMaxStakePages);
            for (int i = 0; i < count; ++i)
                m_Pages.AddPage(KIND_STAKING, KEY_FIRST_STAKE + i, 1, 0, 0, 0);
            int index = 0;
            if (m_Pages.FindPage(KIND_STAKING, KEY_FIRST_STAKE, &index))
                m_CurrentPage = index;
        } else {
            if (m_Mode == MODE_TS_STAKE)
                SetModeLocked(MODE_TS);
            else if (m_Mode == MODE_GNSS_STAKE)
                SetModeLocked(MODE_GNSS);
            else
                m_Pages.RemoveStakePages();
            m_Staking = 0;
        }
    }
    // The frame shows the bar when staking starts.
    if (on)
        MeasureUiServices::Get().ShowObservationBar();
    PostUpdate();
}

void CObservationToolbar::ShowStakeRows(int index, LPCTSTR l1, LPCTSTR l2, LPCTSTR l3, LPCTSTR v1, LPCTSTR v2,
                                      LPCTSTR v3, COLORREF c1, COLORREF c2, COLORREF c3, int post)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (m_Mode != MODE_TS_STAKE && m_Mode != MODE_GNSS_STAKE)
            return;
        const int key = index >= 1 && index <= 3 ? KEY_FIRST_STAKE + index : KEY_FIRST_STAKE;
        m_Pages.SetPageLabels(KIND_STAKING, key, l1, l2, l3);
        m_Pages.SetPageValues(KIND_STAKING, key, v1, v2, v3, c1, c2, c3);
    }
    if (post)
        PostUpdate();
}

void CObservationToolbar::ShowTotalStationObservation(const Shot& current, const Shot& measured, LPCTSTR message)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (!m_Staking)
            SetModeLocked(MODE_TS);
    }
    CSurveyUtility* util = Util();
    CVLBaseApp* app = GetVLBaseApp();
    T2* t2 = app ? app->GetT2() : nullptr;
    CString hz = Angle(util, current.m_HzAngle);
    CString zenith = Angle(util, current.m_VAngle);
    CString slope, horizontal, vertical, coords[3], station, offset, cutFill;
    COLORREF colour = 0;
    if (message && *message) {
        // The message takes the first row of the angle and coordinate pages.
        hz = message;
        zenith.Empty();
        coords[0] = message;
        horizontal = message;
        colour = kRed;
    } else if (measured.m_SlopeDist != kNoDistance && std::isfinite(measured.m_SlopeDist)) {
        slope = Distance(util, measured.m_SlopeDist, 0);
        const double z = measured.m_VAngle * M_PI / 180.0;
        horizontal = Distance(util, measured.m_SlopeDist * std::sin(z), 0);
        vertical = Distance(util, measured.m_SlopeDist * std::cos(z), 0);
        if (t2 && t2->IsStationOriented() == 1) {
            Shot shot = measured;
            const double metres = t2->GetTargetHeight(t2->GetCurrentTargetKind());
            shot.m_TargetHeight =
                util && metres != Pnt::kUnset ? util->ConvertLength(metres, kMetres, 0) : metres;
            Pnt point;
            if (t2->ComputeObservedPoint(shot, &point, 0, nullptr) == 1) {
                CoordinateTexts(util, point.y, point.x, point.z, coords);
                MeasureUiServices::Get().GetStationOffsetTexts(point, 0, &station, &offset, &cutFill);
            }
        }
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (message && *message) {
            m_Pages.SetPageValues(KIND_MEASUREMENT, 1, message, L"", L"", colour, 0, 0);
            m_Pages.SetPageValues(KIND_MEASUREMENT, 2, message, L"", L"", colour, 0, 0);
            m_Pages.SetPageValues(KIND_MEASUREMENT, 3, message, L"", L"", colour, 0, 0);
        } else {
            m_Pages.SetPageValues(KIND_MEASUREMENT, 1, hz, zenith, slope, colour, 0, 0);
            m_Pages.SetPageValues(KIND_MEASUREMENT, 2, hz, horizontal, vertical, colour, 0, 0);
            m_Pages.SetPageValues(KIND_MEASUREMENT, 3, coords[0], coords[1], coords[2], colour, 0, 0);
        }
        m_Pages.SetPageValues(KIND_ADDITIONAL, KEY_ALIGNMENT, station, offset, cutFill, colour, 0, 0);
    }
    PostUpdate();
}

void CObservationToolbar::ShowGnssData(const G2Data& data, int positionFlag, int statusFlag)
{
    CVLBaseApp* app = GetVLBaseApp();
    G2* g2 = app ? app->GetG2() : nullptr;
    G2Base* driver = g2 ? g2->GetDriver() : nullptr;
    DepthSounder* sounder = driver ? driver->GetDepthSounder() : nullptr;
    const bool sounderRuns = sounder && sounder->IsRunning();
    if (positionFlag == 1) {
        {
            std::lock_guard<std::recursive_mutex> lock(m_Lock);
            if (!m_Staking)
                SetModeLocked(MODE_GNSS);
        }
        CSurveyUtility* util = Util();
        const CString none1 = CString(CLoadStr(IDS_NO_POSITION1));
        const CString none2 = CString(CLoadStr(IDS_NO_POSITION2));
        CString geo[3] = {none1, none2, CString()};
        CString grid[3] = {none1, none2, CString()};
        CString precision[3] = {none1, none2, CString()};
        CString motion[3] = {none1, none2, CString()};
        CString alignment[3] = {none1, none2, CString()};
        CString lband[3], depth[3], tilt[3];
        const G2DataPosition& pos = data.m_Position;
        if (pos.m_SolutionType != G2_SOLUTION_NONE) {
            geo[0] = util ? util->FormatAngle(pos.m_Position.m_Latitude, 0, ANG_DEGREES, ANG_LATITUDE, -1)
                          : Angle(nullptr, pos.m_Position.m_Latitude);
            geo[1] = util ? util->FormatAngle(pos.m_Position.m_Longitude, 0, ANG_DEGREES, ANG_LONGITUDE, -1)
                          : Angle(nullptr, pos.m_Position.m_Longitude);
            geo[2] = Distance(util, pos.m_Position.m_Height, 1);
            if (pos.m_Grid.m_Status == G2_GRID_NOT_CONVERTED) {
                const CString noGrid[3] = {none1, CString(CLoadStr(IDS_NO_GRID1)), CString(CLoadStr(IDS_NO_GRID2))};
                for (int i = 0; i < 3; ++i)
                    grid[i] = alignment[i] = noGrid[i];
            } else {
                CoordinateTexts(util, pos.m_Grid.m_Y, pos.m_Grid.m_X, pos.m_Grid.m_Z, grid);
                Pnt point;
                point.x = pos.m_Grid.m_X;
                point.y = pos.m_Grid.m_Y;
                point.z = pos.m_Grid.m_Z;
                for (CString& text : alignment)
                    text.Empty();
                MeasureUiServices::Get().GetStationOffsetTexts(point, 1, &alignment[0], &alignment[1],
                                                               &alignment[2]);
            }
            // A receiver that gives no deviations (plain NMEA without GST)
            // leaves them 0: shown as unknown, never as a perfect 0.000 m.
            const CString unknown = CString(CLoadStr(IDS_PRECISION_UNKNOWN));
            const G2DataPosGeod& g = pos.m_Position;
            precision[0] = g.m_SigmaLatitude <= 0.0 && g.m_SigmaLongitude <= 0.0
                               ? unknown
                               : Distance(util,
                                          std::sqrt(g.m_SigmaLatitude * g.m_SigmaLatitude +
                                                    g.m_SigmaLongitude * g.m_SigmaLongitude),
                                          1);
            precision[1] = g.m_SigmaHeight <= 0.0 ? unknown : Distance(util, g.m_SigmaHeight, 1);
            if (data.m_Satellites.m_Pdop > 0.0)
                precision[2].Format(L"%.2f", data.m_Satellites.m_Pdop);
            else
                precision[2] = unknown;
            motion[0] = pos.m_Speed == -99.0 ? CString() : Distance(util, pos.m_Speed, 1) + L"/s";
            motion[1] = pos.m_Course == -99.0 ? CString()
                        : util ? util->FormatAngle(pos.m_Course, 1, ANG_DEGREES, 0, -1)
                               : Angle(nullptr, pos.m_Course);
            SYSTEMTIME st {};
            int hour = -1, minute = -1, second = -1;
            if (pos.m_FixTime.GetAsSystemTime(st)) {
                hour = st.wHour;
                minute = st.wMinute;
                second = st.wSecond;
            }
            motion[2].Format(L"%02d:%02d:%02d %s", hour, minute, second,
                             static_cast<LPCTSTR>(pos.GetTimeSystemText(1)));
            motion[2].TrimRight();
        }
        if (sounderRuns) {
            double value = 0.0;
            CString line;
            int status = 1;
            if (sounder->GetDepth(&value, &line, &status) == 1) {
                depth[0] = status == 1 ? CString(CLoadStr(IDS_DEPTH_INVALID)) : Distance(Util(), value, 1);
                const int comma = line.Find(L',');
                if (comma < 0) {
                    depth[1] = line;
                } else {
                    depth[1] = line.Left(comma);
                    depth[2] = line.Mid(comma + 1);
                }
                depth[1].Trim(L" ");
                depth[2].Trim(L" ");
            }
        }
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        m_Pages.SetPageValues(KIND_MEASUREMENT, 1, geo[0], geo[1], geo[2], 0, 0, 0);
        m_Pages.SetPageValues(KIND_MEASUREMENT, 2, grid[0], grid[1], grid[2], 0, 0, 0);
        m_Pages.SetPageValues(KIND_MEASUREMENT, 3, precision[0], precision[1], precision[2], 0, 0, 0);
        m_Pages.SetPageValues(KIND_MEASUREMENT, 4, motion[0], motion[1], motion[2], 0, 0, 0);
        m_Pages.SetPageValues(KIND_MEASUREMENT, KEY_LBAND, lband[0], lband[1], lband[2], 0, 0, 0);
        m_Pages.SetPageValues(KIND_ADDITIONAL, KEY_DEPTH, depth[0], depth[1], depth[2], 0, 0, 0);
        m_Pages.SetPageValues(KIND_ADDITIONAL, KEY_TILT, tilt[0], tilt[1], tilt[2], 0, 0, 0);
        m_Pages.SetPageValues(KIND_ADDITIONAL, KEY_ALIGNMENT, alignment[0], alignment[1], alignment[2], 0, 0, 0);
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        m_Pages.SetPageInRotation(KIND_ADDITIONAL, KEY_DEPTH, sounderRuns ? 1 : 0);
        // The L-band page only while the receiver runs an L-band service: the
        // flag its last reading left (this runs on the driver's reader
        // thread, which must not send a command and wait for its reply).
        m_Pages.SetPageInRotation(KIND_MEASUREMENT, KEY_LBAND, driver && driver->GetLBandServiceFlag() == 1 ? 1 : 0);
    }
    // The bubble page while the receiver reports its tilt and the profile
    // has tilt switched on. The bubble control is a window: it takes its
    // values on the user-interface thread, from the copy kept here.
    const bool tiltReady = driver && driver->IsTiltAvailable() == 1 && (positionFlag == 1 || statusFlag == 1);
    if (tiltReady) {
        const auto profile = g2 ? g2->GetConfig()->GetActiveProfile() : nullptr;
        const int enabled = profile ? profile->Tilt.Enable : 0;
        const int sensor = driver->HasTiltSensor();
        const int heading = driver->ReportsHeading();
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        m_Pages.SetPageInRotation(KIND_ADDITIONAL, KEY_TILT, enabled);
        m_TiltPosition = data.m_Position;
        m_TiltSensor = sensor;
        m_TiltHeading = heading;
        if (profile) {
            m_TiltReject = profile->Tilt.TiltReject ? 1 : 0;
            m_TiltRejectValue = profile->Tilt.TiltRejectValue;
        }
    }
    PostUpdate();
}

void CObservationToolbar::Refresh()
{
    ShowPage(GetCurrentPage());
}

int CObservationToolbar::OnShow()
{
    ShowPage(GetCurrentPage());
    const int kept = MeasureUiServices::Get().GetObservationTextSize();
    if (kept > 0)
        m_TextSize = kept;
    ChangeFontSize(0);
    return 1;
}

void CObservationToolbar::ShowPage(int index)
{
    CObservationPage page;
    bool found = false;
    G2Data tiltData;
    int tiltSensor = 1, tiltHeading = 0, tiltReject = 1;
    double tiltRejectValue = 0.5;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (index < 0 || index >= m_Pages.GetCount()) {
            index = 0;
        }
        m_CurrentPage = index;
        if (index < m_Pages.GetCount()) {
            page = m_Pages.At(index);
            found = true;
        }
        tiltData.m_Position = m_TiltPosition;
        tiltSensor = m_TiltSensor;
        tiltHeading = m_TiltHeading;
        tiltReject = m_TiltReject;
        tiltRejectValue = m_TiltRejectValue;
    }
    if (!GetSafeHwnd() || !m_Labels[0].GetSafeHwnd())
        return;
    const bool bubble = found && page.m_InRotation && page.m_Kind == KIND_ADDITIONAL && page.m_Key == KEY_TILT;
    for (int i = 0; i < 3; ++i) {
        CString label = page.m_Label[i];
        if (label.IsEmpty() && page.m_LabelId[i])
            label = CLoadStr(page.m_LabelId[i]);
        m_Labels[i].SetWindowText(found ? label : CString());
        m_Values[i].SetWindowText(found ? page.m_Value[i] : CString());
        if (found && page.m_InRotation) {
            m_Values[i].SetTextColor(page.m_Colour[i]);
            m_ShownColour[i] = page.m_Colour[i];
        }
        m_Labels[i].ShowWindow(bubble ? SW_HIDE : SW_SHOW);
        m_Values[i].ShowWindow(bubble ? SW_HIDE : SW_SHOW);
    }
    if (m_Level.GetSafeHwnd()) {
        if (bubble) {
            m_Level.m_ShowHeading = tiltHeading ? 1 : 0;
            m_Level.m_CheckLimit = tiltReject;
            m_Level.m_TiltLimit = tiltRejectValue;
            m_Level.SetData(tiltData, tiltSensor ? 1 : 0);
        }
        m_Level.ShowWindow(bubble ? SW_SHOW : SW_HIDE);
    }
}

void CObservationToolbar::OnNextPage()
{
    int next = 0;
    {
        // The count and the rotation flags are read under the lock: a
        // producer may rebuild the pages at any moment.
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        const int count = m_Pages.GetCount();
        if (count == 0)
            return;
        // Step to the next page in rotation; with none in rotation stop after
        // the second wrap.
        int index = m_CurrentPage;
        int wraps = 0;
        while (true) {
            ++index;
            if (index >= count) {
                index = 0;
                ++wraps;
            }
            if (m_Pages.At(index).m_InRotation || wraps >= 2)
                break;
        }
        next = index;
    }
    ShowPage(next);
}

CString CObservationToolbar::GetLabelText(int row) const
{
    CString text;
    if (row >= 1 && row <= 3 && m_Labels[row - 1].GetSafeHwnd())
        m_Labels[row - 1].GetWindowText(text);
    return text;
}

CString CObservationToolbar::GetValueText(int row) const
{
    CString text;
    if (row >= 1 && row <= 3 && m_Values[row - 1].GetSafeHwnd())
        m_Values[row - 1].GetWindowText(text);
    return text;
}

COLORREF CObservationToolbar::GetValueColour(int row) const
{
    return row >= 1 && row <= 3 ? m_ShownColour[row - 1] : 0;
}

void CObservationToolbar::ChangeFontSize(int delta)
{
    m_TextSize = std::clamp(m_TextSize + delta, static_cast<int>(kMinTextSize), static_cast<int>(kMaxTextSize));
    MeasureUiServices::Get().SetObservationTextSize(m_TextSize);
    ApplyFont();
}

void CObservationToolbar::ApplyFont()
{
    if (!GetSafeHwnd() || !m_Labels[0].GetSafeHwnd())
        return;
    const int height = Scaling().ScaleY(m_TextSize + m_TextSize / 3);   // points to pixels at 96 dpi
    for (int i = 0; i < 3; ++i) {
        m_Labels[i].SetFontHeight(height);
        m_Values[i].SetFontHeight(height);
    }
    m_btnLarger.EnableWindow(m_TextSize < kMaxTextSize);
    m_btnSmaller.EnableWindow(m_TextSize > kMinTextSize);
    // Three rows of the text and a margin make the bar's height.
    m_sizeDefault.cy = height * 3 + Scaling().ScaleY(10);
    if (CFrameWnd* frame = GetDockingFrame())
        frame->DelayRecalcLayout();
    RequestLayout();
}

void CObservationToolbar::OnLayout(const CRect& client)
{
    const CHiDpi dpi = Scaling();
    const int btnW = dpi.ScaleX(54);
    const int right = client.right - dpi.ScaleX(1);
    PlaceControl(IDC_NEXTPAGE, CRect(right - btnW * 2 - 1, client.top + 1, right - btnW - 1, client.bottom - 1));
    const int mid = client.top + client.Height() / 2;
    PlaceControl(IDC_LARGER, CRect(right - btnW, client.top + 1, right, mid));
    PlaceControl(IDC_SMALLER, CRect(right - btnW, mid + 1, right, client.bottom - 1));
    const int rowH = (client.Height() - dpi.ScaleY(4)) / 3;
    const int labelW = dpi.ScaleX(110);
    const int valueRight = right - btnW * 2 - dpi.ScaleX(4);
    for (int i = 0; i < 3; ++i) {
        const int y = client.top + dpi.ScaleY(2) + rowH * i;
        PlaceControl(kLabelIds[i], CRect(client.left + dpi.ScaleX(6), y, client.left + labelW, y + rowH));
        PlaceControl(kValueIds[i], CRect(client.left + labelW + dpi.ScaleX(2), y, valueRight, y + rowH));
    }
    // The bubble takes the place of the rows.
    PlaceControl(IDC_BUBBLE, CRect(client.left + dpi.ScaleX(6), client.top + 1, valueRight, client.bottom - 1));
}

BOOL CObservationToolbar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_NEXTPAGE:
            m_LastCommand = IDC_NEXTPAGE;
            OnNextPage();
            return TRUE;
        case IDC_LARGER:
            m_LastCommand = IDC_LARGER;
            ChangeFontSize(+1);
            return TRUE;
        case IDC_SMALLER:
            m_LastCommand = IDC_SMALLER;
            ChangeFontSize(-1);
            return TRUE;
        default:
            break;
        }
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}

LRESULT CObservationToolbar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == GetUpdateMessage()) {
        Refresh();
        return 0;
    }
    return CKWToolbar::WindowProc(message, wParam, lParam);
}
