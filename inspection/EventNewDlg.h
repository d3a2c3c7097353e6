// The new-event dialog: the proposed ID, the controller's identifier and
// the start time of a new inspection event, and the surveyor's name. OK
// takes the four boxes as they are, except an ID that cannot name a report
// folder or that another event already has.
#pragma once

#include "KWDialog.h"

class ConstInspManager;

class CEventNewDlg : public CKWDialog {
public:
    enum : UINT { IDD = 3812, IDD_LANDSCAPE = 65312 };
    enum : int { IDC_USER = 3813, IDC_DEVICE = 3814, IDC_EVENT_ID = 3815, IDC_DATE = 3816 };
    enum : UINT { IDS_TITLE = 16853 };

    // The manager checks a typed ID (none: every ID of safe characters).
    explicit CEventNewDlg(const ConstInspManager* manager = nullptr);

    // Fills the boxes and runs the dialog; IDOK when confirmed.
    INT_PTR Run(const CString& eventId, const CString& deviceId, const CString& date);

    CString m_User;
    CString m_Device;
    CString m_EventId;
    CString m_Date;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    const ConstInspManager* m_pManager;
};
