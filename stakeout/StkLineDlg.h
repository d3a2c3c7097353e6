// The line staking screen: a figure of the project's linework staked either
// at a station and offset along it (point staking by station and offset) or
// as the whole line. The figure becomes a temporary alignment for the stake
// bar; that alignment belongs to the dialog alone and never enters the
// project's roads. Modeless, made once by the staking manager.
#pragma once

#include "KWDialog.h"

#include <memory>

class AlignmentVL;
class CBtn;
class CEditEx;
class StkManager;
class FigInfo;

class CStkLineDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2977, IDD_LANDSCAPE = 2978 };
    enum : int {
        IDC_OFFSET_INTERVAL = 746,
        IDC_OFFSET = 1235,
        IDC_STATION_INTERVAL = 752,
        IDC_STATION = 772,
        IDC_START_STATION = 2982,
        IDC_STATION_UP = 1739,
        IDC_STATION_DOWN = 1727,
        IDC_OFFSET_UP = 2935,
        IDC_OFFSET_DOWN = 1153,
        IDC_PICK_LINE = 1155,
        IDC_LINE_TEXT = 825,
        IDC_LINE_ANCHOR = 3304,
        IDC_LINE_SPARE = 3305,
        IDC_MODE_POINTS = 1151,
        IDC_MODE_LINE = 1157,
        IDC_LABEL_OFFSET = 1711,
    };
    enum : UINT {
        IDS_TITLE = 22709,
        IDS_STAKE_POINT = 22710,
        IDS_STAKE_LINE = 22711,
        IDS_MODE_POINTS = 22717,
        IDS_NO_LINE = 22718,
        IDS_LEFT = 20902,
        IDS_RIGHT = 20243,
        IDS_DRAWING_ARC_POINT = 22765,
        IDS_DRAWING_ARC_CENTRE = 22766,
        IDS_DRAWING_LINE = 22767,
        IDS_OTHER_SOURCE = 22768,
        IDS_LINE_NUMBER = 22769,
        IDS_ARC_POINT = 22770,
        IDS_ARC_POINT_OPEN = 22771,
        IDS_ARC_CENTRE = 22772,
        IDS_ARC_CENTRE_OPEN = 22782,
        IDS_SEGMENT = 27572,
        IDS_SINGLE_POINT = 22774,
        IDS_CLOSE = 26296,
    };
    enum : int { MODE_POINTS = 1, MODE_LINE = 2 };

    // The staking manager whose settings and dialogs it uses (the
    // application's when none is given).
    explicit CStkLineDlg(StkManager* manager = nullptr, CWnd* parent = nullptr);
    ~CStkLineDlg() override;

    // The figure to stake; the intervals come from the staking manager
    // again. Without a figure and with pick 1 the dialog hides and the map's
    // line selection bar asks for one. 1 when the dialog shows a figure.
    int SetLine(FigInfo* figure, int pick);
    FigInfo* GetLine() const { return m_LineFigure; }
    AlignmentVL* GetLineAlignment() const { return m_LineAlignment.get(); }
    int GetMode() const { return m_LineMode; }
    double GetStation() const { return m_LineStation; }
    double GetStartStation() const { return m_LineStartStation; }
    double GetOffset() const { return m_LineOffset; }
    double GetStationInterval() const { return m_LineStationInterval; }
    double GetOffsetInterval() const { return m_LineOffsetInterval; }

    // The description of the figure's last segment for the line label.
    static CString DescribeFigure(const FigInfo* figure);
    // The figure's temporary alignment: its first point at the start
    // station, a line for each straight connection, a curve for each arc
    // (connection codes 1 to 3), spline runs left out.
    static std::unique_ptr<AlignmentVL> BuildLineAlignment(const FigInfo* figure, double startStation);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    StkManager* Manager() const;
    void Refresh();
    void ReadControls();
    void OnEditDone(int id);
    void SetMode(int mode);

    CString m_LineOffsetIntervalText;
    CString m_LineOffsetText;
    CString m_LineStationIntervalText;
    CString m_LineStationText;
    CString m_LineStartStationText;
    double m_LineStationInterval = 10.0;
    double m_LineStartStation = 0.0;
    double m_LineStation = 0.0;
    double m_LineOffsetInterval = 1.0;
    double m_LineOffset = 0.0;
    FigInfo* m_LineFigure = nullptr;
    StkManager* m_pManager = nullptr;
    std::unique_ptr<AlignmentVL> m_LineAlignment;
    int m_LineMode = MODE_POINTS;
    std::unique_ptr<CBtn> m_Buttons[7];
    std::unique_ptr<CEditEx> m_Edits[5];
};
