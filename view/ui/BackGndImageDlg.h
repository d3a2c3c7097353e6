// The image dialog of the layer manager: one image layer's file name, its
// size in pixels, its upper-left and lower-right corners in project
// coordinates (as distances in the project's units), and the value kept with
// the image (0 to 100, set with the edit or its spin buttons). OK stores the
// value into the node; a value outside 0 to 100 keeps the dialog open.
// Cancel changes nothing.
#pragma once

#include "ControlsRange.h"
#include "EditEx.h"
#include "KWDialog.h"
#include "WinString.h"

class RecTree;

class CBackGndImageDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2853 };
    enum : int {
        IDC_VALUE = 2847,
        IDC_SPIN = 1085,
        IDC_NAME = 2823,
        IDC_SIZE = 2854,
        IDC_CORNER1_Y = 2850,
        IDC_CORNER1_X = 2851,
        IDC_CORNER2_X = 2853,
        IDC_CORNER2_Y = 2852,
        // Labels.
        IDC_NAME_LABEL = 2855,
        IDC_SIZE_LABEL = 2856,
        IDC_CORNER1_Y_LABEL = 2857,
        IDC_CORNER1_X_LABEL = 2858,
        IDC_CORNER2_Y_LABEL = 2859,
        IDC_CORNER2_X_LABEL = 2860,
        IDC_VALUE_LABEL = 2861,
    };
    enum : UINT { IDS_TITLE = 15005 };

    explicit CBackGndImageDlg(CWnd* parent = nullptr);

    // Runs the dialog modally for the image node; the modal result (1 after OK).
    INT_PTR Edit(RecTree* node);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnPaint() override;

private:
    RecTree* m_pNode = nullptr;
    CEditEx m_editValue;
    CSpinButtonCtrl m_spin;
    int m_nValue = 100;
    CString m_strName, m_strSize, m_strCorner1X, m_strCorner1Y, m_strCorner2X, m_strCorner2Y;
};
