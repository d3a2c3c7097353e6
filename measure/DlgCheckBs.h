// The check-backsight dialog: a fresh observation of the backsight set
// against the backsight shot of the setup in force (angles, the horizontal
// distance against the points' distance, the elevation of the sighted
// point). The check goes to the raw file as a block of comments, once per
// run: when the surveyor makes the fresh shot the setup's backsight shot
// (the setup is then written again), or else at OK.
#pragma once

#include "KWDialog.h"
#include "Shot.h"
#include "WinString.h"

#include <memory>

class CBtn;
class COrientate;

class CDlgCheckBs : public CKWDialog {
public:
    enum : UINT { IDD = 177 };
    enum : int {
        IDC_STORE = 1783,
        IDC_HZ_STORED = 1853,
        IDC_HZ_CHECK = 1854,
        IDC_HZ_DIFF = 1855,
        IDC_V_STORED = 823,
        IDC_V_CHECK = 3263,
        IDC_V_DIFF = 825,
        IDC_DIST_POINTS = 1856,
        IDC_DIST_MEASURED = 1857,
        IDC_DIST_DIFF = 1858,
        IDC_VERTICAL_DIFF = 3302,
    };
    enum : UINT {
        IDS_TITLE = 21154,
        IDS_STORED = 21155,
        IDS_SHOT_HZ = 21156,
        IDS_SHOT_V = 21157,
        IDS_SHOT_SD = 21158,
        IDS_SHOT_HT = 21159,
        IDS_NONE = 21160,
        IDS_NOT_STORED = 21163,
        IDS_WAS_STORED = 21164,
        IDS_LINE1 = 21165,
    };

    explicit CDlgCheckBs(CWnd* parent = nullptr);
    ~CDlgCheckBs() override;

    // The check shot (copied) before the modal run.
    virtual void Prepare(const Shot& shot);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnStoreBacksight();
    // The nine comment records of the check.
    void WriteCheckComments();
    // The sighted point's elevation from the check shot against the one
    // from the stored shot, through the setup in force: negative when the
    // check sights lower (a larger zenith angle); 0 when either point
    // cannot be computed.
    static double VerticalDifference(const Shot& stored, const Shot& check, const COrientate* setup);

    int IsStored() const { return m_Stored; }
    int IsWritten() const { return m_Written; }
    CString GetShotText() const { return m_ShotText; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CBtn> m_StoreButton;
    CString m_Texts[10];
    CString m_ShotText;
    Shot m_Shot;
    int m_Stored = 0;
    int m_Written = 0;
};
