/*
 * Collects the details of a new inspection event and holds them until they can be accepted. Run
 * loads the members, DoDataExchange moves them to and from the boxes, and OnOK keeps the dialog
 * open until the ID passes its check. The caller reads the final values from the public members
 * after Run returns IDOK.
 */
#include "EventNewDlg.h"

#include "ConstInspManager.h"
#include "InspectionUi.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "VLBaseApp.h"

namespace {

enum : UINT { IDI_NEW_OK = 594, IDI_NEW_OK_DISABLED = 628 };


} // namespace

CEventNewDlg::CEventNewDlg(const ConstInspManager* manager)
    : CKWDialog(vl::inspection::IsLandscapeScreen() ? IDD_LANDSCAPE : IDD, nullptr), m_pManager(manager)
{
}

INT_PTR CEventNewDlg::Run(const CString& eventId, const CString& deviceId, const CString& date)
{
    m_EventId = eventId;
    m_Device = deviceId;
    m_Date = date;
    // Clears the name left by an earlier run on the same object.
    m_User.Empty();
    return DoModal();
}

BOOL CEventNewDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    CKWDialog::OnInitDialog();
    UpdateData(FALSE);
    if (CWnd* user = GetDlgItem(IDC_USER))
        user->SetFocus();
    // FALSE tells the framework to leave the focus on the box chosen here.
    return FALSE;
}

void CEventNewDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_USER, m_User);
    DDX_Text(pDX, IDC_DEVICE, m_Device);
    DDX_Text(pDX, IDC_EVENT_ID, m_EventId);
    DDX_Text(pDX, IDC_DATE, m_Date);
}

void CEventNewDlg::OnOK()
{
    UpdateData(TRUE);
    // The ID becomes a folder and file name and tells the event's points
    // apart: an empty one, one of other characters or one another event has
    // is refused.
    UINT refusal = 0;
    // Zero accepts the ID; any other value is the string ID of the message, which is formatted
    // with the typed ID.
    if (m_pManager)
        refusal = m_pManager->CheckNewEventId(m_EventId);
    else if (!vl::inspection::IsSafeEventId(m_EventId))
        refusal = ConstInspManager::IDS_BAD_EVENT_ID;
    if (refusal != 0) {
        CString message;
        message.Format(CString(CLoadStr(refusal)), m_EventId.GetString());
        CPrompt prompt(GetTitle(), nullptr, 4, 0);
        prompt.ShowSingleButton(message, CString(), nullptr, IDI_NEW_OK, IDI_NEW_OK_DISABLED);
        if (CWnd* box = GetDlgItem(IDC_EVENT_ID))
            box->SetFocus();
        return;
    }
    CKWDialog::OnOK();
}
