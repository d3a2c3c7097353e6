// The sky plot: the satellites the connected receiver tracks, as a polar
// diagram of azimuth and elevation (one circle per satellite, coloured by
// satellite system, white when not used in the solution) or as a list with
// their signal values; a third page switches satellite systems on and off
// in the receiver. The dialog never talks to the port: every 5 s it asks
// the driver for one satellite output and copies the manager's snapshot.
// The plot's static background (rings, cross, compass letters and the
// legend of the systems in use) is drawn once per opening into an
// off-screen buffer; each paint copies it and draws the satellites over it.
#pragma once

#include "G2Data.h"
#include "KWDialog.h"
#include "WinString.h"

#include <memory>

class CFont;
class CGridCtrl;
class CImageList;
class COptionTree;
class COptionTreeItem;
class CSTScreenBuffer;
class G2Base;

class CGPSDlgSkyPlot : public CKWDialog {
public:
    enum : UINT { IDD = 2792, IDD_LANDSCAPE = 65161 };
    enum : int { IDC_TREE = 2578, IDC_GRID = 2793, CMD_SYSTEMS = 2624 };
    enum : UINT {
        IDS_PLOT_TITLE = 28814,
        IDS_TO_LIST = 28815,
        IDS_LIST_TITLE = 28816,
        IDS_TO_PLOT = 28817,
        IDS_SYSTEMS = 28818,
        IDS_APPLY_FAILED = 28819,
        IDS_READ_FAILED = 28820,
        IDS_COL_NUMBER = 27005,
        IDS_COL_AZIMUTH = 27006,
        IDS_COL_ELEVATION = 27007,
        IDS_COL_SIGNAL1 = 27008,
        IDS_COL_SYSTEM = 27014,
    };
    enum : UINT { IDB_SATELLITES = 3173, IDB_SATELLITES_LEGACY = 430 };
    enum : int { IMAGE_UNUSED = 12, IMAGE_USED = 13 };
    enum : int { PAGE_PLOT = 0, PAGE_LIST = 1, PAGE_SYSTEMS = 2 };
    enum : UINT_PTR { REFRESH_TIMER = 1 };
    static constexpr UINT kRefreshMs = 5000;

    explicit CGPSDlgSkyPlot(CWnd* parent = nullptr);
    ~CGPSDlgSkyPlot() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnPaint() override;
    void OnPaintContent(CDC* pDC) override;

    void Refresh();
    void ShowPage(int page);
    void OnSystems();
    void BuildSystemsTree();
    void ApplySystems();
    void FillList();

    // Where a satellite lies on a plot of the centre and horizon radius;
    // false below the horizon.
    static bool SatellitePoint(CPoint centre, int radius, int azimuth, int elevation, CPoint& at);
    // The radius of the elevation-mask ring; 0 for no mask.
    static int MaskRadius(int radius, int mask);
    // The system's colour; black for SBAS, QZSS and unknown systems.
    static COLORREF SystemColour(int system);
    // Draws the plot into the work buffer (creating the buffers and the
    // background at the first call) for an area of the size.
    void DrawPlot(int width, int height);

    int GetPage() const { return m_Page; }
    CGridCtrl& Grid() { return *m_pGrid; }
    COptionTree& Tree() { return *m_pTree; }
    CSTScreenBuffer& WorkBuffer() { return *m_pWork; }
    G2Data& Data() { return m_Data; }
    // The check item of a system bit on the systems page; null when absent.
    COptionTreeItem* SystemItem(int bit) const;
    // Cells written since the list was last built (tests: unchanged cells
    // are not rewritten).
    int GetCellWrites() const { return m_CellWrites; }

private:
    G2Base* Driver() const;
    // Builds the header when the signal mask changed; true when it did.
    bool BuildListHeader();
    void SetCell(int row, int column, const CString& text, int image);
    void DrawBackground(CDC& dc, int width, int height);
    // The legend's systems among those of the satellites above the horizon.
    int DrawnSystems(CPoint centre, int radius) const;
    CRect PlotArea();

    std::unique_ptr<COptionTree> m_pTree;
    std::unique_ptr<CFont> m_pFont;
    int m_Page = PAGE_PLOT;
    int m_PreviousPage = PAGE_PLOT;
    COptionTreeItem* m_Items[6] = {};
    int m_SystemsRead = 0;
    std::unique_ptr<CGridCtrl> m_pGrid;
    std::unique_ptr<CImageList> m_pImages;
    G2Data m_Data;
    std::unique_ptr<CSTScreenBuffer> m_pWork;
    std::unique_ptr<CSTScreenBuffer> m_pBackground;
    int m_BackgroundDrawn = 0;
    // The systems the legend names: the driver's systems in use at the
    // first paint, and every system a satellite was drawn in since.
    int m_LegendSystems = 0;
    int m_LegendStarted = 0;
    // The work buffer holds the background but for the area the last
    // paint drew over (empty: nothing drawn).
    int m_WorkCopied = 0;
    CRect m_Dirty;
    int m_FontReady = 0;
    int m_SignalMaskUsed = 0;
    int m_ColumnsBuilt = 0;
    int m_CellWrites = 0;
};
