// Everything known about the current GNSS position, refreshed once a
// second: geodetic position, antenna height, baseline, project coordinates,
// coordinate system and vertical datum, solution, precisions, PDOP,
// satellites, the fix's date and time and, when an echo sounder ran at the
// opening, its depth. Only reads the driver's latest snapshot.
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"
#include "WinString.h"

#include <memory>

class G2;
class G2Data;

class CGPSDlgDatumInfo : public CKWDialog {
public:
    enum : UINT { IDD = 464 };
    enum : int { IDC_GRID = 1150 };
    enum : UINT {
        IDS_TITLE = 26678,
        IDS_LATITUDE = 26679,
        IDS_LONGITUDE = 26680,
        IDS_HEIGHT = 26681,
        IDS_SYSTEM = 26682,
        IDS_VERTICAL = 26683,
        IDS_SOLUTION = 26684,
        IDS_HORIZONTAL_PRECISION = 26685,
        IDS_VERTICAL_PRECISION = 26686,
        IDS_PDOP = 26687,
        IDS_SATELLITES = 26688,
        IDS_DATE = 26689,
        IDS_TIME = 26690,
        IDS_NOT_CONVERTED = 26691,
        IDS_NO_POSITION = 26692,
        IDS_LOCALISATION = 26693,
        IDS_ANTENNA = 26694,
        IDS_BASELINE = 26695,
        IDS_BASELINE_UNKNOWN = 26696,
        IDS_DEPTH = 16811,
        IDS_DEPTH_INVALID = 26448,
        IDS_SOUNDER_LINE = 16808,
        IDS_ELLIPSOID_LABEL = 73601,
    };
    enum : UINT_PTR { kRefreshTimer = 1 };
    // The rows, in order.
    enum Row : int {
        ROW_LATITUDE, ROW_LONGITUDE, ROW_HEIGHT, ROW_ANTENNA, ROW_BASELINE, ROW_COORD0, ROW_COORD1, ROW_COORD2,
        ROW_SYSTEM, ROW_VERTICAL, ROW_SOLUTION, ROW_HORIZONTAL, ROW_VERTICAL_SD, ROW_PDOP, ROW_SATELLITES, ROW_DATE,
        ROW_TIME, ROW_DEPTH, ROW_SOUNDER, ROW_COUNT
    };
    static constexpr COLORREF kRed = 0x000000FF;   // RGB(255, 0, 0)

    explicit CGPSDlgDatumInfo(CWnd* parent = nullptr);
    ~CGPSDlgDatumInfo() override;

    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnPaint() override;

    // Copies the latest snapshot and shows it; nothing changes without one.
    void Refresh();
    // Writes the value cells for a snapshot (cells whose text is unchanged
    // are left alone); the number of cells rewritten.
    int Show(const G2Data& data);
    // The grid row of a row of the table, -1 when it was not created.
    int GridRow(Row row) const { return m_Rows[row]; }
    CString ValueText(Row row) const;
    COLORREF ValueColour(Row row) const;
    CGridCtrl& Grid() { return m_Grid; }

private:
    void Layout();
    int SetValue(Row row, const CString& text, bool red);

    G2* m_pG2 = nullptr;
    CGridCtrl m_Grid;
    int m_Rows[ROW_COUNT];
    std::unique_ptr<G2Data> m_pSnapshot;
};
