// Which points the rotate, translate and scale tool moves when it is not
// given a grid selection: the points collected in the raw file, the points of
// a typed range, or both. The range edit is usable only while its check box
// is ticked; unticking it empties the edit.
#pragma once

#include "ControlsButton.h"
#include "EditEx.h"
#include "KWDialog.h"
#include "WinString.h"

class CTransformSelectDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 435, IDD_LANDSCAPE = 65201, IDS_TITLE = 23507 };
    enum : int { IDC_RAW_POINTS = 436, IDC_RANGE_CHECK = 437, IDC_RANGE = 438 };
    enum : int { RANGE_LIMIT = 256 };

    explicit CTransformSelectDlg(CWnd* parent = nullptr);
    ~CTransformSelectDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPaint() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Enables the range edit while its check box is ticked; otherwise
    // disables and empties it.
    afx_msg void OnRangeCheck();

    // Results after OK: the check states of the two boxes and the range.
    int m_UseRawPoints = 0;
    int m_UseRange = 0;
    CString m_Range;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CButton m_RawPoints;
    CButton m_RangeCheck;
    CEditEx m_RangeEdit;
};
