// The reference-line setup page: the surveyor measures two points A and B of
// a line from the measuring bar, types the instrument height, the line's
// azimuth and the three distances A-C, C-D and D-B, and OK stores the
// computed station and the four line points, sets up the station with A as
// the backsight and writes the setup to the raw file. The page is modeless:
// it hides while a point is measured and shows again when the shot arrives.
#pragma once

#include "KWDialog.h"
#include "ReferenceLine.h"

#include <memory>

class CEditEx;

class CReferenceLineDlg : public CKWDialog {
public:
    enum : UINT { IDD_LANDSCAPE = 2987, IDD_PORTRAIT = 2988 };
    enum : int {
        IDC_HEIGHT = 2657,
        IDC_D1 = 2999,
        IDC_AZIMUTH = 1887,
        IDC_D2 = 772,
        IDC_D3 = 746,
        IDC_ERROR = 1553,
        IDC_MEASURE_A = 1157,
        IDC_MEASURE_B = 1158,
        IDC_DRAW = 2624,
    };
    enum : UINT {
        IDS_TITLE = 15050,
        IDS_OK = 15051,
        IDS_DRAW = 15052,
        IDS_PROMPT_A = 15053,
        IDS_PROMPT_B = 15054,
        IDS_ERROR = 65200,
        IDS_MEASURE_A = 65201,
        IDS_MEASURE_B = 65202,
        IDS_MEASURED = 65203,
    };
    // The sketch segment the line is drawn into.
    static constexpr const char* kSketch = "referenceline";

    explicit CReferenceLineDlg(CWnd* parent = nullptr);
    ~CReferenceLineDlg() override;

    // A new use of the mode: the typed values unset, the shots not received.
    void Start();
    // A measurement from the bar: fills the shot chosen by the measure
    // buttons and shows the page again.
    void SetShot(const Shot& shot);
    void UpdateFields();
    void DrawLine(int keep);

    const refline::Input& GetInput() const { return m_In; }
    const refline::Solution& GetSolution() const { return m_Out; }
    int GetNextPoint() const { return m_NextPoint; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

protected:
    DECLARE_MESSAGE_MAP()

    void OnDraw();
    void OnMeasureFirst();
    void OnMeasureSecond();
    void OnFieldKillFocus();
    void OnFieldChange();

private:
    void Measure(int which);
    void ReadFields();
    void EndMode();
    // The misclosure, the shot marks and the buttons by the solution.
    void ShowState();

    std::unique_ptr<CEditEx> m_Edits[5];
    CString m_strHeight, m_strD1, m_strAzimuth, m_strD2, m_strD3;
    int m_Refreshing = 0;   // the fields are being filled, not typed in
    refline::Input m_In;
    refline::Solution m_Out;
    int m_NextPoint = 0;
};
