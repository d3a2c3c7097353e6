// The remembered Bluetooth devices as a list: the user searches for new
// devices, renames them or changes their PIN, and deletes them. OK writes the
// program settings file. PINs are never shown.
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"

#include <memory>

class CBTDeviceCollection;
class CButton;
class CGPSSerial;

class CBTDeviceListDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3403, IDD_LANDSCAPE = 63896 };
    enum : int { IDC_GRID = 1150, IDC_SEARCH = 3404, IDC_EDIT = 1015, IDC_DELETE = 1721 };
    static constexpr const wchar_t* kHiddenPin = L"\u2022\u2022\u2022\u2022";

    explicit CBTDeviceListDlg(CWnd* parent = nullptr);
    ~CBTDeviceListDlg() override;

    // The devices, the index selected at the start, and the port that runs
    // the search (an instrument's first port; none: the port set before, if
    // any, else no search).
    void SetDevices(CBTDeviceCollection* devices, int selected, CGPSSerial* searchPort);
    // The port that searches.
    void SetSearchPort(CGPSSerial* port) { m_pSearchPort = port; }
    void GetSelectedIndex(int* index) const { *index = m_Selected; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;

    void OnSearch();
    void OnEdit();
    void OnDelete();
    // Rebuilds the rows and the buttons' states.
    void FillGrid();
    CGridCtrl& Grid() { return m_Grid; }

private:
    void UpdateButtons();
    void Layout();

    CBTDeviceCollection* m_pDevices = nullptr;
    int m_Selected = 0;
    bool m_RowSelected = false;
    CGPSSerial* m_pSearchPort = nullptr;
    CGridCtrl m_Grid;
};
