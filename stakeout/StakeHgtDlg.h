// The stake height dialog, kept by the application for the run and shown
// modeless whenever the staking code asks for it; it shows the height handed
// to it.
#pragma once

#include "ListPageDlg.h"

class CStakeHgtDlg : public CListPageDlg {
public:
    enum : UINT { IDD = 61866, IDS_TITLE = 61808 };
    explicit CStakeHgtDlg(CWnd* parent = nullptr);

    // The height to show (metres, printed with three decimals).
    void SetValue(double value);
    double GetValue() const { return m_dValue; }

private:
    double m_dValue = 0.0;
};
