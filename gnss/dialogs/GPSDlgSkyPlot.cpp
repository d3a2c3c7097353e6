#include "GPSDlgSkyPlot.h"

#include "G2.h"
#include "G2Base.h"
#include "GridCtrl.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "STScreenBuffer.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>

namespace {

enum : int { kButtonsOk = 1, kButtonsOkCancel = 3, kButtonsWithThird = 4 };
constexpr DWORD kTreeOptions = OTS_SHADEMARGIN | OTS_SHADETOPLEVEL;
constexpr double kPi = 3.14159265358979323846;
constexpr COLORREF kGrey = RGB(180, 180, 180);
constexpr COLORREF kWhite = RGB(255, 255, 255);

enum : int { kGps = 4, kGlonass = 8, kGalileo = 16, kBds = 32, kSbas = 64, kQzss = 256 };
// The switchable systems in the order the systems page lists them.
constexpr int kSwitchable[] = {kGps, kGlonass, kGalileo, kBds, kSbas};
// The legend's order, from the bottom up.
constexpr int kLegend[] = {kQzss, kSbas, kGlonass, kGalileo, kBds, kGps};
// Signal bits in column order and the headers of the second to sixth.
constexpr int kSignalBits[] = {1, 2, 4, 8, 0x10, 0x20};
constexpr UINT kSignalHeaders[] = {27008, 27009, 27010, 27011, 27012, 27013};

UINT SkyPlotTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CGPSDlgSkyPlot::IDD_LANDSCAPE : CGPSDlgSkyPlot::IDD;
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

// The text height of "X" and the symbol radius of the font selected.
void Measure(CDC& dc, int& h, int& s)
{
    h = dc.GetTextExtent(CString(L"X")).cy;
    s = std::max(4, static_cast<int>(0.3 * h));
}

} // namespace

CGPSDlgSkyPlot::CGPSDlgSkyPlot(CWnd* parent)
    : CKWDialog(SkyPlotTemplate(), parent), m_pTree(std::make_unique<COptionTree>()),
      m_pFont(std::make_unique<CFont>()), m_pGrid(std::make_unique<CGridCtrl>()),
      m_pWork(std::make_unique<CSTScreenBuffer>()), m_pBackground(std::make_unique<CSTScreenBuffer>())
{
}

CGPSDlgSkyPlot::~CGPSDlgSkyPlot()
{
    if (m_pTree->GetSafeHwnd())
        m_pTree->DestroyWindow();
}

G2Base* CGPSDlgSkyPlot::Driver() const
{
    G2* g2 = G2::GetActive();
    return g2 ? g2->GetDriver() : nullptr;
}

// ---- Geometry -----------------------------------------------------------------------

bool CGPSDlgSkyPlot::SatellitePoint(CPoint centre, int radius, int azimuth, int elevation, CPoint& at)
{
    if (elevation < 0)
        return false;
    const int r = static_cast<int>((90 - elevation) * radius / 90.0);
    const double a = azimuth * kPi / 180.0;
    at.x = centre.x + static_cast<int>(r * std::sin(a));
    at.y = centre.y + static_cast<int>(-r * std::cos(a));
    return true;
}

int CGPSDlgSkyPlot::MaskRadius(int radius, int mask)
{
    return mask == 0 ? 0 : static_cast<int>((90 - mask) * radius / 90.0);
}

COLORREF CGPSDlgSkyPlot::SystemColour(int system)
{
    switch (system) {
    case kGps: return RGB(0, 170, 0);
    case kGlonass: return RGB(255, 128, 0);
    case kGalileo: return RGB(0, 128, 255);
    case kBds: return RGB(255, 0, 0);
    default: return RGB(0, 0, 0);
    }
}

// ---- Opening, pages and refresh -------------------------------------------------------

BOOL CGPSDlgSkyPlot::OnInitDialog()
{
    SetContentControl(m_pGrid.get());
    SetButtonMode(kButtonsWithThird);
    CKWDialog::OnInitDialog();
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(20, 20);
    if (!m_pTree->Create(WS_CHILD | WS_VISIBLE, rc, this, kTreeOptions, IDC_TREE)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_pGrid->Create(rc, this, IDC_GRID, WS_CHILD);
    m_pGrid->SetListMode(FALSE);
    m_pGrid->EnableSelection(FALSE);
    ShowPage(PAGE_PLOT);
    Refresh();
    SetTimer(REFRESH_TIMER, kRefreshMs, nullptr);
    return TRUE;
}

void CGPSDlgSkyPlot::Refresh()
{
    G2Base* driver = Driver();
    G2* g2 = G2::GetActive();
    if (driver)
        driver->RequestSatelliteInfo(0);
    if (!g2 || g2->GetCurrentData(m_Data) != 1)
        return;
    m_Data.m_Satellites.Sort();
    if (m_Page == PAGE_PLOT)
        InvalidateRect(PlotArea(), FALSE);
    else if (m_Page == PAGE_LIST)
        FillList();
}

void CGPSDlgSkyPlot::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == REFRESH_TIMER) {
        Refresh();
        return;
    }
    CKWDialog::OnTimer(nIDEvent);
}

void CGPSDlgSkyPlot::ShowPage(int page)
{
    m_PreviousPage = m_Page;
    m_Page = page;
    G2Base* driver = Driver();
    const int switchable = driver ? driver->GetSwitchableSystems() : 0;
    const int viewMode = switchable == 0 ? kButtonsOkCancel : kButtonsWithThird;
    if (page == PAGE_SYSTEMS) {
        SetTitle(Text(IDS_SYSTEMS));
        SetOkButton(Text(IDS_OK_CAPTION), 594);
        SetButtonMode(kButtonsOk);
        m_pGrid->ShowWindow(SW_HIDE);
        BuildSystemsTree();
        m_pTree->ShowWindow(SW_SHOW);
    } else {
        const bool plot = page == PAGE_PLOT;
        SetTitle(Text(plot ? IDS_PLOT_TITLE : IDS_LIST_TITLE));
        SetOkButton(Text(plot ? IDS_TO_LIST : IDS_TO_PLOT), 0);
        SetHelpTopic(plot ? L"GPS_Satellite_Plot.htm" : L"GPS_Satellite_List.htm");
        SetButtonMode(viewMode);
        m_pTree->ShowWindow(SW_HIDE);
        if (plot) {
            m_pGrid->ShowWindow(SW_HIDE);
        } else {
            m_pGrid->ShowWindow(SW_SHOW);
            FillList();
        }
    }
    SetCancelButton(GetStockCaption26296());
    SetThirdButton(Text(IDS_SYSTEMS), 0);
    if (GetSafeHwnd()) {
        RefreshButtons();
        OnMoveOrSize();
    }
    m_nLayoutPending = 1;
    Invalidate();
}

void CGPSDlgSkyPlot::OnOK()
{
    switch (m_Page) {
    case PAGE_PLOT:
        ShowPage(PAGE_LIST);
        break;
    case PAGE_LIST:
        ShowPage(PAGE_PLOT);
        break;
    default:
        ApplySystems();
        break;
    }
}

void CGPSDlgSkyPlot::OnSystems()
{
    G2Base* driver = Driver();
    const int read = driver ? driver->RunOperation(11, Text(IDS_SYSTEMS)) : 0;
    if (driver)
        m_SystemsRead = driver->GetRequestedSystems();
    if (read == 1) {
        ShowPage(PAGE_SYSTEMS);
        return;
    }
    CPrompt prompt(IDS_SYSTEMS, this, 0, 0);
    prompt.ShowOk(Text(IDS_READ_FAILED), CString(), nullptr, 594, 628);
}

COptionTreeItem* CGPSDlgSkyPlot::SystemItem(int bit) const
{
    for (int i = 0; i < 5; ++i)
        if (kSwitchable[i] == bit)
            return m_Items[i + 1];
    return nullptr;
}

void CGPSDlgSkyPlot::BuildSystemsTree()
{
    COptionTree& tree = *m_pTree;
    tree.DeleteAllItems();
    std::fill(std::begin(m_Items), std::end(m_Items), nullptr);
    m_Items[0] = tree.InsertItem(new COptionTreeItem, nullptr, L"System");
    G2Base* driver = Driver();
    const int switchable = driver ? driver->GetSwitchableSystems() : 0;
    for (int i = 0; i < 5; ++i) {
        const int bit = kSwitchable[i];
        if ((switchable & bit) == 0)
            continue;
        auto* check = static_cast<COptionTreeItemCheckBox*>(
            tree.InsertItem(new COptionTreeItemCheckBox, m_Items[0], G2DataSatelliteList::GetSystemName(bit)));
        check->CreateCheckBoxItem((m_SystemsRead & bit) != 0, OTI_CHECK_SHOWBOX);
        m_Items[i + 1] = check;
    }
    tree.ExpandAllItems();
    PostOptionTreeUpdate(m_pTree.get());
}

void CGPSDlgSkyPlot::ApplySystems()
{
    int systems = 0;
    for (int i = 0; i < 5; ++i)
        if (auto* check = static_cast<COptionTreeItemCheckBox*>(m_Items[i + 1]); check && check->GetCheck())
            systems |= kSwitchable[i];
    G2Base* driver = Driver();
    if (driver && systems != m_SystemsRead) {
        driver->SetRequestedSystems(systems);
        if (driver->RunOperation(10, Text(IDS_SYSTEMS)) == 0) {
            CPrompt prompt(IDS_SYSTEMS, this, 0, 0);
            prompt.ShowOk(Text(IDS_APPLY_FAILED), CString(), nullptr, 594, 628);
        }
    }
    ShowPage(m_PreviousPage);
}

BOOL CGPSDlgSkyPlot::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == CMD_SYSTEMS && HIWORD(wParam) == BN_CLICKED) {
        OnSystems();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

// ---- The list -----------------------------------------------------------------------

bool CGPSDlgSkyPlot::BuildListHeader()
{
    const int mask = m_Data.m_Satellites.GetSignalMask();
    if (m_ColumnsBuilt && mask == m_SignalMaskUsed)
        return false;
    CGridCtrl& grid = *m_pGrid;
    if (!m_pImages) {
        m_pImages = std::make_unique<CImageList>();
        const int size = AppScaling().ScaleX(16);
        CVLBaseApp* app = GetVLBaseApp();
        const UINT strip = app && app->UsesLegacyBitmaps() ? IDB_SATELLITES_LEGACY : IDB_SATELLITES;
        if (m_pImages->Create(size, size, ILC_COLOR24 | ILC_MASK, 16, 1)) {
            if (HBITMAP hbm = app ? app->LoadResBitmap(strip) : nullptr) {
                CBitmap bitmap;
                bitmap.Attach(hbm);
                m_pImages->Add(&bitmap, kWhite);
            }
        }
        grid.SetImageList(m_pImages.get());
    }
    grid.DeleteAllItems();
    grid.SetRowCount(1);
    grid.SetFixedRowCount(1);
    grid.SetColumnCount(4);
    grid.SetFixedColumnCount(1);
    grid.SetItemText(0, 0, Text(IDS_COL_NUMBER));
    grid.SetItemText(0, 1, Text(IDS_COL_SYSTEM));
    grid.SetItemText(0, 2, Text(IDS_COL_AZIMUTH));
    grid.SetItemText(0, 3, Text(IDS_COL_ELEVATION));
    for (int i = 0; i < 6; ++i) {
        if ((mask & kSignalBits[i]) == 0)
            continue;
        const int column = grid.GetColumnCount();
        grid.SetColumnCount(column + 1);
        grid.SetItemText(0, column, i == 0 && mask == 1 ? CString(L"SNR") : Text(kSignalHeaders[i]));
    }
    if (grid.GetColumnCount() <= 5)
        grid.ExpandColumnsToFit();
    m_SignalMaskUsed = mask;
    m_ColumnsBuilt = 1;
    return true;
}

void CGPSDlgSkyPlot::SetCell(int row, int column, const CString& text, int image)
{
    CGridCtrl& grid = *m_pGrid;
    if (grid.GetItemText(row, column) == text && grid.GetItemImage(row, column) == image)
        return;
    grid.SetItemText(row, column, text);
    grid.SetItemImage(row, column, image);
    grid.RedrawCell(row, column);
    ++m_CellWrites;
}

void CGPSDlgSkyPlot::FillList()
{
    if (!m_pGrid->GetSafeHwnd())
        return;
    const bool rebuilt = BuildListHeader();
    const G2DataSatelliteList& list = m_Data.m_Satellites;
    CGridCtrl& grid = *m_pGrid;
    const int count = list.GetCount();
    grid.SetRowCount(count + 1);
    const int columns = grid.GetColumnCount();
    const int mask = list.GetSignalMask();
    for (int i = 0; i < count; ++i) {
        const G2DataSatellite* s = list.GetAt(i);
        const int row = i + 1;
        CString text;
        text.Format(L"%d", s->m_Number);
        SetCell(row, 0, text, s->m_Used == 1 ? IMAGE_USED : IMAGE_UNUSED);
        SetCell(row, 1, G2DataSatelliteList::GetSystemName(s->m_System), -1);
        text.Format(L"%d\u00b0", s->m_Azimuth);
        SetCell(row, 2, text, -1);
        text.Format(L"%d\u00b0", s->m_Elevation);
        SetCell(row, 3, text, -1);
        if (columns < 5)
            continue;
        int column = 4;
        for (int b = 0; b < 6 && column < columns; ++b) {
            if ((mask & kSignalBits[b]) == 0)
                continue;
            const double value = s->m_Signal[b];
            if (value == 0.0)
                text.Empty();
            else
                text.Format(L"%.1lf", value);
            SetCell(row, column++, text, -1);
        }
    }
    // Many columns do not fit the width: each takes what its texts need
    // (the first with room for its image), sized once per header.
    if (rebuilt && columns > 5) {
        grid.SetItemImage(0, 0, IMAGE_USED);
        grid.AutoSizeColumns();
        grid.SetItemImage(0, 0, -1);
    }
}

// ---- The plot -----------------------------------------------------------------------

CRect CGPSDlgSkyPlot::PlotArea()
{
    CRect rc;
    if (!GetSafeHwnd())
        return rc;
    GetClientRect(&rc);
    LayoutFrame(rc);
    return rc;
}

void CGPSDlgSkyPlot::DrawBackground(CDC& dc, int width, int height)
{
    dc.SetBkMode(TRANSPARENT);
    CFont* oldFont = m_FontReady ? dc.SelectObject(m_pFont.get()) : nullptr;
    int h = 0, s = 0;
    Measure(dc, h, s);
    const CPoint c(width / 2, height / 2);
    const int R = static_cast<int>(0.4 * std::min(width, height));
    CPen grey(PS_SOLID, 1, kGrey);
    CBrush white(kWhite);
    CPen* oldPen = dc.SelectObject(&grey);
    CBrush* oldBrush = dc.SelectObject(&white);
    dc.Ellipse(c.x - R, c.y - R, c.x + R, c.y + R);
    dc.SelectStockObject(NULL_BRUSH);
    for (const int r : {static_cast<int>(R * 2 / 3.0), static_cast<int>(R / 3.0)})
        dc.Ellipse(c.x - r, c.y - r, c.x + r, c.y + r);
    const CPoint ends[4] = {{c.x, c.y - R}, {c.x, c.y + R}, {c.x - R, c.y}, {c.x + R, c.y}};
    for (const CPoint& e : ends) {
        dc.MoveTo(c);
        dc.LineTo(e);
    }
    dc.SetTextColor(RGB(0, 0, 0));
    const UINT single = DT_SINGLELINE | DT_NOCLIP;
    CRect n(c.x - 50, c.y - R - 50, c.x + 50, c.y - R);
    dc.DrawText(L"N", -1, &n, single | DT_CENTER | DT_BOTTOM);
    CRect so(c.x - 50, c.y + R, c.x + 50, c.y + R + 50);
    dc.DrawText(L"S", -1, &so, single | DT_CENTER | DT_TOP);
    CRect e(c.x + R + 2, c.y - 25, c.x + R + 102, c.y + 25);
    dc.DrawText(L"E", -1, &e, single | DT_LEFT | DT_VCENTER);
    CRect w(c.x - R - 102, c.y - 25, c.x - R - 2, c.y + 25);
    dc.DrawText(L"W", -1, &w, single | DT_RIGHT | DT_VCENTER);

    if (!m_LegendStarted) {
        G2Base* driver = Driver();
        m_LegendSystems |= driver ? driver->GetSystemsInUse() : 0;
        m_LegendStarted = 1;
    }
    int y = height - h;
    for (const int system : kLegend) {
        if ((m_LegendSystems & system) == 0)
            continue;
        CPen pen(PS_SOLID, 1, SystemColour(system));
        CBrush brush(SystemColour(system));
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
        dc.Ellipse(h - s, y - s, h + s, y + s);
        CRect label(h + 2 * s, y - h, width, y + h);
        dc.DrawText(G2DataSatelliteList::GetSystemName(system), -1, &label, single | DT_LEFT | DT_VCENTER);
        y -= static_cast<int>(1.15 * h);
        dc.SelectObject(&grey);
        dc.SelectObject(&white);
    }
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    if (oldFont)
        dc.SelectObject(oldFont);
}

int CGPSDlgSkyPlot::DrawnSystems(CPoint centre, int radius) const
{
    int legend = 0;
    for (const int system : kLegend)
        legend |= system;
    int systems = 0;
    const G2DataSatelliteList& list = m_Data.m_Satellites;
    for (int i = 0; i < list.GetCount(); ++i) {
        const G2DataSatellite* sat = list.GetAt(i);
        CPoint at;
        if (SatellitePoint(centre, radius, sat->m_Azimuth, sat->m_Elevation, at))
            systems |= sat->m_System & legend;
    }
    return systems;
}

void CGPSDlgSkyPlot::DrawPlot(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    // A satellite of a system the legend does not name yet (the driver's
    // systems in use leave it out) has the legend drawn again with it.
    const int drawnSystems = DrawnSystems(CPoint(width / 2, height / 2), static_cast<int>(0.4 * std::min(width, height)));
    if (m_BackgroundDrawn && (drawnSystems & ~m_LegendSystems) != 0)
        m_BackgroundDrawn = 0;
    m_LegendSystems |= drawnSystems;
    if (!m_BackgroundDrawn) {
        m_pWork->Create(width, height);
        m_pBackground->Create(width, height);
        LOGFONT logFont{};
        if (CFont* own = GetFont();
            !m_FontReady && own && own->GetLogFont(&logFont) && m_pFont->CreateFontIndirect(&logFont))
            m_FontReady = 1;
        DrawBackground(*m_pBackground->GetDC(), width, height);
        m_BackgroundDrawn = 1;
        m_WorkCopied = 0;
    }
    // The work buffer becomes the background again. After the first copy
    // only the area the last paint drew over differs from it.
    const BOOL copied = m_Dirty.IsRectEmpty() || !m_WorkCopied
                            ? m_pBackground->DrawInto(*m_pWork, 0, 0, SRCCOPY)
                            : m_pBackground->DrawPart(m_pWork->GetDC(), m_Dirty.left, m_Dirty.top, m_Dirty.Width(),
                                                      m_Dirty.Height(), m_Dirty.left, m_Dirty.top, SRCCOPY);
    if (!copied)
        return;
    m_WorkCopied = 1;
    m_Dirty.SetRectEmpty();
    const auto drawn = [this](const CRect& area) {
        CRect grown = area;
        grown.InflateRect(2, 2);
        if (m_Dirty.IsRectEmpty())
            m_Dirty = grown;
        else
            m_Dirty.UnionRect(&m_Dirty, &grown);
    };
    CDC& dc = *m_pWork->GetDC();
    dc.SetBkMode(TRANSPARENT);
    CFont* oldFont = m_FontReady ? dc.SelectObject(m_pFont.get()) : nullptr;
    int h = 0, s = 0;
    Measure(dc, h, s);
    const CPoint c(width / 2, height / 2);
    const int R = static_cast<int>(0.4 * std::min(width, height));
    G2Base* driver = Driver();
    const int mask = driver ? driver->GetElevationMask() : 0;
    CPen* oldPen = nullptr;
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    CPen dashed(PS_DASH, 1, RGB(255, 0, 0));
    if (const int r = MaskRadius(R, mask); r > 0) {
        oldPen = dc.SelectObject(&dashed);
        dc.Ellipse(c.x - r, c.y - r, c.x + r, c.y + r);
        drawn(CRect(c.x - r, c.y - r, c.x + r, c.y + r));
    }
    dc.SetTextColor(RGB(0, 0, 0));
    CBrush white(kWhite);
    // One pen and brush per colour: GPS, GLONASS, Galileo, BDS and black.
    const int kinds[5] = {kGps, kGlonass, kGalileo, kBds, 0};
    CPen pens[5];
    CBrush brushes[5];
    for (int k = 0; k < 5; ++k) {
        pens[k].CreatePen(PS_SOLID, 1, SystemColour(kinds[k]));
        brushes[k].CreateSolidBrush(SystemColour(kinds[k]));
    }
    const G2DataSatelliteList& list = m_Data.m_Satellites;
    for (int i = 0; i < list.GetCount(); ++i) {
        const G2DataSatellite* sat = list.GetAt(i);
        CPoint at;
        if (!SatellitePoint(c, R, sat->m_Azimuth, sat->m_Elevation, at))
            continue;
        const int k = sat->m_System == kGps       ? 0
                      : sat->m_System == kGlonass ? 1
                      : sat->m_System == kGalileo ? 2
                      : sat->m_System == kBds     ? 3
                                                  : 4;
        CPen* previousPen = dc.SelectObject(&pens[k]);
        if (!oldPen)
            oldPen = previousPen;
        dc.SelectObject(sat->m_Used == 1 ? &brushes[k] : &white);
        dc.Ellipse(at.x - s, at.y - s, at.x + s, at.y + s);
        CString number;
        number.Format(L"%d", sat->m_Number);
        CRect label(at.x + s, at.y - s + 1 - h, at.x + s + 100, at.y - s + 1);
        dc.DrawText(number, -1, &label, DT_SINGLELINE | DT_NOCLIP | DT_LEFT | DT_BOTTOM);
        drawn(CRect(at.x - s, label.top, label.right, at.y + s));
        dc.SelectStockObject(NULL_BRUSH);
    }
    if (oldPen)
        dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    if (oldFont)
        dc.SelectObject(oldFont);
}

void CGPSDlgSkyPlot::OnPaint()
{
    if (m_nLayoutPending && m_pGrid->GetSafeHwnd()) {
        CRect rc;
        GetClientRect(&rc);
        LayoutFrame(rc);
        m_pGrid->MoveWindow(rc.left + 1, rc.top + 1, rc.Width() - 2, rc.Height() - 2);
        m_pTree->MoveWindow(rc.left + 1, rc.top + 1, rc.Width() - 2, rc.Height() - 3);
    }
    CKWDialog::OnPaint();
}

void CGPSDlgSkyPlot::OnPaintContent(CDC* pDC)
{
    if (m_Page != PAGE_PLOT || !pDC)
        return;
    const CRect area = PlotArea();
    DrawPlot(area.Width(), area.Height());
    if (m_BackgroundDrawn)
        m_pWork->Draw(pDC, area.left, area.top, SRCCOPY);
}
