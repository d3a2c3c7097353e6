// The zone editor: one zone of a road template in depth. Its summary (name,
// priority, start and end station, width and vertical value), and its
// station records, one kind at a time chosen with three buttons: slope
// records (type, start and end station, slope in percent and the vertical
// offset it gives), width records and cut and fill slopes. Records are
// added, deleted one by one or all at once. OK keeps the changes; Cancel
// puts the zone back as it was when the editor opened.
//
// The template tool opens it on the selected zone (after showing it) and is
// shown again and refreshed when it closes. Stations are shown and typed
// through the tool's bound alignment.
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"

#include <memory>
#include <vector>

class CBtn;
class CTemplateTool;
class Zone;

class CZoneEditorDlg : public CKWDialog {
    DECLARE_DYNAMIC(CZoneEditorDlg)
public:
    enum : UINT {
        IDD = 2628,
        IDD_LANDSCAPE = 65031,
        IDD_1947 = 2788,
        IDC_SLOPES = 2618,
        IDC_WIDTHS = 2619,
        IDC_CUTFILL = 1610,
        IDC_ADD = 2587,
        IDC_DELETE_ALL = 1602,
        IDC_DELETE = 1721,
        IDC_GRID = 1150,
    };
    enum : int { kModeSummary = 0, kModeSlopes = 1, kModeWidths = 2, kModeCutFill = 3 };

    CZoneEditorDlg();
    ~CZoneEditorDlg() override;

    void Open(Zone* zone, CTemplateTool* tool);
    // The template tool lets go of its road: the editor hides without
    // touching the zone.
    void Forget();

    // ---- What the buttons and the grid do
    void OnModeButton(int mode);
    void OnAdd();
    void OnDelete();
    void OnDeleteAll();
    void OnGridClick(int row, int column);
    void OnGridEndEdit(int row, int column);
    void Close(int keep);

    int GetMode() const { return m_Mode; }
    int GetSelected() const { return m_Selected; }
    Zone* GetZone() const { return m_pZone; }
    CGridCtrl& GetGrid() { return m_Grid; }
    CBtn* GetButton(UINT id) const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaintContent(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    void RefreshView();
    void FillSummary();
    void FillSlopes();
    void FillWidths();
    void FillCutFills();
    void WriteSlopeRow(int row);
    void UpdateButtons();
    void PlaceControls();
    int RecordCount(int mode) const;
    CString Station(double station) const;
    // A typed station: true with the internal station when it parsed.
    bool TypedStation(const CString& text, double* station);
    double WidthAt(double station) const;

    CGridCtrl m_Grid;
    Zone* m_pZone = nullptr;
    std::unique_ptr<Zone> m_pBackup;
    CTemplateTool* m_pTool = nullptr;
    int m_Mode = kModeSummary;
    int m_Selected = -1;
    int m_Relayout = 1;
    std::vector<std::unique_ptr<CBtn>> m_Buttons;
};
