// The check-shot dialog: a measured position set against a known point of
// the project (the check point): the coordinate differences and the
// horizontal distance between them. The check goes to the raw file as
// comments whether the surveyor accepts the shot (OK) or not (Cancel); the
// caller stores the point on OK. The measured position is a total-station
// shot (computed through the setup in force) or a point measured otherwise
// (a GNSS point in project coordinates).
#pragma once

#include "KWDialog.h"
#include "Pnt.h"
#include "Shot.h"
#include "WinString.h"

class CDlgCheckShot : public CKWDialog {
public:
    enum : UINT { IDD = 180 };
    enum : int {
        IDC_DIFF_0 = 1848,
        IDC_DIFF_1 = 1849,
        IDC_DIFF_2 = 1851,
        IDC_DISTANCE = 1850,
        IDC_MEASURED_0 = 1070,
        IDC_MEASURED_1 = 1071,
        IDC_MEASURED_2 = 1514,
        IDC_DIFF_LABEL_0 = 2702,
        IDC_DIFF_LABEL_1 = 2703,
        IDC_DIFF_LABEL_2 = 2928,
        IDC_LABEL_0 = 2704,
        IDC_LABEL_1 = 2705,
        IDC_LABEL_2 = 2929,
        IDC_DESCRIPTION = 1564,
        IDC_POINT = 949,
    };
    enum : UINT {
        IDS_TITLE = 21196,
        IDS_OK = 21197,
        IDS_DIFF_PREFIX = 21202,
        IDS_SHOT_HZ = 21206,
        IDS_SHOT_V = 21207,
        IDS_SHOT_SD = 21208,
        IDS_SHOT_HT = 21209,
        IDS_LINE1 = 21210,
        IDS_LINE_POINT = 21211,
        IDS_LINE_DIFF = 21212,
        IDS_LINE_DISTANCE = 21215,
        IDS_LINE_SHOT = 21216,
        IDS_LINE_MEASURED = 21217,
    };

    explicit CDlgCheckShot(CWnd* parent = nullptr);
    ~CDlgCheckShot() override;

    // Runs the check of the point against the shot or the measured point
    // (at least one given; a given point is used as it is). 1 for OK.
    virtual INT_PTR Run(const Pnt* checkPoint, const Shot* shot, const Pnt* measured);
    // The shot as the raw comment gives it.
    static CString FormatShot(const Shot& shot);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void WriteCheckComments();
    const Pnt& GetMeasuredPoint() const { return m_Measured; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    CString m_Texts[15];
    const Pnt* m_pCheck = nullptr;
    const Pnt* m_pGivenPoint = nullptr;
    const Shot* m_pShot = nullptr;
    Pnt m_Measured;
    CString m_ShotText;
};
