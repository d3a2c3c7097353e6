#include "ObservationToolbar.h"

#include "LoadStr.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CObservationToolbar, CKWToolbar)

namespace {

constexpr wchar_t kUpdateMessageName[] = L"ObsToolbarUpdate_Message";
// Page kinds and keys.
constexpr int kKindMeasurement = 1;
constexpr int kKindAdditional = 2;
constexpr int kKindStaking = 3;
constexpr int kKeyAlignment = 11;
// Row labels.
constexpr UINT IDS_HA = 24188, IDS_VA = 24189, IDS_SD = 24190, IDS_HD = 24191, IDS_VD = 24192;
constexpr UINT IDS_STATION = 23897, IDS_OFFSET = 24700, IDS_CUTFILL = 16229;
constexpr UINT IDS_LAT = 24193, IDS_LON = 24194, IDS_ELLHGT = 24195;
constexpr UINT IDS_HPREC = 24196, IDS_VPREC = 24197, IDS_PDOP = 24198;
constexpr UINT IDS_SPEED = 24199, IDS_COURSE = 24200, IDS_TIME = 24201;
// The project's coordinate labels, in display order.
constexpr UINT IDS_COORD1 = 61005, IDS_COORD2 = 61006, IDS_COORD3 = 61007;
constexpr UINT IDS_NEXTPAGE = 61002, IDS_LARGER = 61003, IDS_SMALLER = 61004;
constexpr int IDI_NEXTPAGE = 2653;

const UINT kLabelIds[3] = {CObservationToolbar::IDC_LABEL1, CObservationToolbar::IDC_LABEL2,
                           CObservationToolbar::IDC_LABEL3};
const UINT kValueIds[3] = {CObservationToolbar::IDC_VALUE1, CObservationToolbar::IDC_VALUE2,
                           CObservationToolbar::IDC_VALUE3};

} // namespace

UINT CObservationToolbar::GetUpdateMessage()
{
    static const UINT message = RegisterWindowMessage(kUpdateMessageName);
    return message;
}

CObservationToolbar::CObservationToolbar()
{
    // Total-station pages until an instrument says otherwise.
    BuildPages(MODE_TS);
    m_Mode = MODE_TS;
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
    ApplyFont();
    ShowPage(m_CurrentPage);
    m_PostTarget = GetSafeHwnd();
}

void CObservationToolbar::OnDestroy()
{
    m_PostTarget = nullptr;
    CKWToolbar::OnDestroy();
}

void CObservationToolbar::AddPage(int kind, int key, int inRotation, UINT l1, UINT l2, UINT l3)
{
    for (const CObservationPage& p : m_Pages)
        if (p.m_Kind == kind && p.m_Key == key)
            return;
    CObservationPage page;
    page.m_Kind = kind;
    page.m_Key = key;
    page.m_InRotation = inRotation;
    const UINT labels[3] = {l1, l2, l3};
    // Labels are read from the language library when the page is shown, so
    // that pages made before the library was loaded get their texts too.
    for (int i = 0; i < 3; ++i)
        page.m_LabelId[i] = labels[i];
    m_Pages.push_back(page);
}

void CObservationToolbar::BuildPages(int mode)
{
    m_Pages.clear();
    if (mode == MODE_TS || mode == MODE_TS_STAKE) {
        AddPage(kKindMeasurement, 1, 1, IDS_HA, IDS_VA, IDS_SD);
        AddPage(kKindMeasurement, 2, 1, IDS_HA, IDS_HD, IDS_VD);
        AddPage(kKindMeasurement, 3, 1, IDS_COORD1, IDS_COORD2, IDS_COORD3);
        AddPage(kKindAdditional, kKeyAlignment, 0, IDS_STATION, IDS_OFFSET, IDS_CUTFILL);
    } else if (mode == MODE_GNSS || mode == MODE_GNSS_STAKE) {
        AddPage(kKindMeasurement, 1, 1, IDS_LAT, IDS_LON, IDS_ELLHGT);
        AddPage(kKindMeasurement, 2, 1, IDS_COORD1, IDS_COORD2, IDS_COORD3);
        AddPage(kKindMeasurement, 3, 1, IDS_HPREC, IDS_VPREC, IDS_PDOP);
        AddPage(kKindMeasurement, 4, 1, IDS_SPEED, IDS_COURSE, IDS_TIME);
        AddPage(kKindAdditional, kKeyAlignment, 0, IDS_STATION, IDS_OFFSET, IDS_CUTFILL);
    }
    m_CurrentPage = 0;
}

void CObservationToolbar::SetInstrumentMode(int mode)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Pages.erase(std::remove_if(m_Pages.begin(), m_Pages.end(),
                                 [](const CObservationPage& p) { return p.m_Kind == kKindStaking; }),
                  m_Pages.end());
    const bool tsPair = mode == MODE_TS || mode == MODE_TS_STAKE;
    const bool gnssPair = mode == MODE_GNSS || mode == MODE_GNSS_STAKE;
    const bool wasTs = m_Mode == MODE_TS || m_Mode == MODE_TS_STAKE;
    const bool wasGnss = m_Mode == MODE_GNSS || m_Mode == MODE_GNSS_STAKE;
    // The page set changes only between the two pairs.
    if ((tsPair && !wasTs) || (gnssPair && !wasGnss))
        BuildPages(mode);
    m_Mode = mode;
    if (m_CurrentPage >= static_cast<int>(m_Pages.size()))
        m_CurrentPage = 0;
}

int CObservationToolbar::GetInstrumentMode() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Mode;
}

int CObservationToolbar::GetPageCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return static_cast<int>(m_Pages.size());
}

void CObservationToolbar::SetPageValues(int kind, int key, LPCTSTR v1, LPCTSTR v2, LPCTSTR v3, COLORREF c1,
                                        COLORREF c2, COLORREF c3, int post)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        for (CObservationPage& p : m_Pages) {
            if (p.m_Kind != kind || p.m_Key != key)
                continue;
            p.m_Value[0] = v1 ? v1 : L"";
            p.m_Value[1] = v2 ? v2 : L"";
            p.m_Value[2] = v3 ? v3 : L"";
            p.m_Colour[0] = c1;
            p.m_Colour[1] = c2;
            p.m_Colour[2] = c3;
        }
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

void CObservationToolbar::SetAlignmentActive(int on)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        int index = 0;
        int first = -1;
        for (CObservationPage& p : m_Pages) {
            if (p.m_Kind == kKindAdditional && p.m_Key == kKeyAlignment) {
                p.m_InRotation = on ? 1 : 0;
                if (on)
                    m_CurrentPage = index;
            }
            if (first < 0 && p.m_Kind == kKindMeasurement && p.m_Key == 1)
                first = index;
            ++index;
        }
        if (!on)
            m_CurrentPage = first < 0 ? 0 : first;
    }
    PostUpdate();
}

void CObservationToolbar::Refresh()
{
    ShowPage(m_CurrentPage);
}

int CObservationToolbar::OnShow()
{
    ChangeFontSize(0);
    Refresh();
    return 1;
}

void CObservationToolbar::ShowPage(int index)
{
    CObservationPage page;
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (index < 0 || index >= static_cast<int>(m_Pages.size()))
            index = 0;
        m_CurrentPage = index;
        if (index < static_cast<int>(m_Pages.size())) {
            page = m_Pages[static_cast<size_t>(index)];
            found = true;
        }
    }
    if (!GetSafeHwnd() || !m_Labels[0].GetSafeHwnd())
        return;
    for (int i = 0; i < 3; ++i) {
        CString label = page.m_Label[i];
        if (label.IsEmpty() && page.m_LabelId[i])
            label = CLoadStr(page.m_LabelId[i]);
        m_Labels[i].SetWindowText(found ? label : CString());
        m_Values[i].SetWindowText(found ? page.m_Value[i] : CString());
        if (found && page.m_InRotation)
            m_Values[i].SetTextColor(page.m_Colour[i]);
    }
}

void CObservationToolbar::OnNextPage()
{
    int next = 0;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        const int count = static_cast<int>(m_Pages.size());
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
            if (m_Pages[static_cast<size_t>(index)].m_InRotation || wraps >= 2)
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

void CObservationToolbar::ChangeFontSize(int delta)
{
    m_TextSize = std::clamp(m_TextSize + delta, static_cast<int>(kMinTextSize), static_cast<int>(kMaxTextSize));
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
