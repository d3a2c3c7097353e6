// The point averaging dialog: every observation of one averaging entry in a
// grid with its residual from the mean (and, for GNSS observations, its
// quality figures), the mean and its standard deviations above the grid. A
// tap on a row leaves the observation out of the mean or takes it back in;
// the check box chooses the weighted mean (only when every observation is a
// GNSS one). OK keeps the observations, the store-average button keeps them
// and asks the caller to store the mean.
//
// The dialog works on the entry it is given and never owns it: callers give
// it a copy and copy the result back on OK. An entry without a point (a set
// of different points averaged into a new one) shows each observation's point
// id and description and offers only OK and Cancel.
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"
#include "WinString.h"

#include <memory>

class CCoordAverager;
class CImageList;
class Pnt;

class CCoordAveragerDlg : public CKWDialog {
    DECLARE_DYNCREATE(CCoordAveragerDlg)

public:
    enum : UINT { IDD = 3240, IDD_LANDSCAPE = 3241 };
    enum : int {
        IDC_MEAN_N = 821,
        IDC_MEAN_E = 823,
        IDC_MEAN_Z = 825,
        IDC_SD_N = 3263,
        IDC_SD_E = 3276,
        IDC_SD_Z = 3301,
        IDC_GRID = 1150,
        IDC_WEIGHTED = 1401,
    };
    enum : UINT {
        IDS_TITLE = 15510,
        IDS_MEAN_N = 15514,
        IDS_MEAN_E = 15515,
        IDS_MEAN_Z = 15516,
        IDS_SD_N = 16220,
        IDS_SD_E = 16221,
        IDS_SD_Z = 16222,
        IDS_KEEP = 16245,
        IDS_STORE_AVERAGE = 16246,
        IDS_NO_MEAN = 16251,
    };
    // Row images of the list strip.
    enum : int { IMAGE_UNUSED = 12, IMAGE_USED = 13 };

    CCoordAveragerDlg(CWnd* parent = nullptr);
    ~CCoordAveragerDlg() override;

    // The entry shown (not owned); the weighted flag starts as its method.
    void SetAverager(CCoordAverager* entry);
    // The action (1: ended by the store-average button, else 0); writes the
    // weighted flag when asked.
    int GetResult(int* weighted) const;

    CGridCtrl& GetGrid() { return m_Grid; }
    // The title for the entry: the dialog's name and the point's.
    CString BuildTitle() const;
    // Recomputes the mean and its deviations and refills labels, rows and title.
    void Refresh();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnPaint() override;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnStoreAverage();
    afx_msg void OnWeightedClicked();
    afx_msg void OnGridClick(NMHDR* pNMHDR, LRESULT* pResult);

private:
    // 1 when the chosen mean has at least one observation; else says so.
    int Validate();
    void FillRow(int i, const Pnt& residual);
    void Layout();

    CString m_Labels[6];
    CGridCtrl m_Grid;
    std::unique_ptr<CImageList> m_pImages;
    int m_Weighted = 0;
    CCoordAverager* m_pEntry = nullptr;
    int m_Action = 0;
};
