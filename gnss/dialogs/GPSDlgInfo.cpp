// The receiver information (see GPSDlgInfo.h).
#include "GPSDlgInfo.h"

#include "App.h"
#include "G2.h"
#include "G2Base.h"
#include "G2DataStatus.h"
#include "GNSSModels.h"
#include "GPSConfig.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "Prompt.h"

namespace {

enum : int { kPromptSound = 4, kIconOk = 594, kIconOkDisabled = 628 };
// Unscaled column widths. OnInitDialog scales them for the display, and AskReceiver later fits
// them to the content.
enum : int { kLabelWidth = 120, kValueWidth = 400 };

} // namespace

CGPSDlgInfo::CGPSDlgInfo(CWnd* parent) : CKWDialog(IDD, parent), m_pG2(G2::GetActive())
{
    SetButtonMode(1);
}

CGPSDlgInfo::~CGPSDlgInfo() = default;

// Prepares an empty grid only. The rows come from AskReceiver, once the first layout has posted
// its message.
BOOL CGPSDlgInfo::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetHelpTopic(L"GPS_Sensor_Information.htm");
    SetButtonMode(1);
    SetContentControl(&m_Grid);
    SetContentFill(0);
    CKWDialog::OnInitDialog();
    const CHiDpi dpi = AppScaling();
    m_Grid.ShowWindow(SW_SHOW);
    m_Grid.SetVirtualMode(FALSE);
    m_Grid.SetRowCount(0);
    m_Grid.SetColumnCount(2);
    m_Grid.SetFixedRowCount(0);
    m_Grid.SetFixedColumnCount(0);
    m_Grid.SetGridLines(GVL_BOTH);
    m_Grid.SetListMode(FALSE);
    m_Grid.ResetSelectedRange();
    m_Grid.SetEditable(FALSE);
    m_Grid.SetColumnWidth(0, dpi.ScaleX(kLabelWidth));
    m_Grid.SetColumnWidth(1, dpi.ScaleX(kValueWidth));
    return TRUE;
}

void CGPSDlgInfo::AskReceiver()
{
    if (m_Asked)
        return;
    // Set before the query, because more layouts may post the message again, even while the prompt
    // below is open. A second pass would ask again and insert the rows twice.
    m_Asked = 1;
    // Brings the empty grid up to date before the query holds up the window.
    m_Grid.Refresh();
    G2Base* driver = m_pG2 ? m_pG2->GetDriver() : nullptr;
    if (!driver)
        return;
    int answered = 0;
    {
        // The inner block ends the wait cursor before a prompt can appear.
        CWaitCursor wait;
        answered = driver->QueryReceiverInfo();
    }
    // A failed query is only reported. The rows are still filled, with whatever the driver holds.
    if (answered == 0) {
        CPrompt prompt(GetTitle(), this, kPromptSound, 0);
        prompt.ShowSingleButton(kNoAnswer, CString(), nullptr, kIconOk, kIconOkDisabled);
    }
    m_pG2->Pause(1000);
    const GNSSModelRecord& model = *m_pG2->GetConfig()->GetActiveModel();
    const G2DataHardware& hardware = driver->GetHardware();
    auto add = [this](const CString& label, const CString& value) {
        const int row = m_Grid.InsertRow(label);
        m_Grid.SetItemText(row, 1, value);
    };
    add(CString(CLoadStr(IDS_MODEL)), CString(model.Name));
    for (int i = 0; i < 28; ++i) {
        if (model.InfoLabels[i][0] == 0)
            continue;
        // The 28 labels run across three arrays: 0 to 2 in group A, 3 to 12 in group B and 13 to
        // 27 in group C. Label 5 reads m_GroupB[2] and label 20 reads m_GroupC[7]. Empty labels
        // were skipped above, so models differ in their number of rows.
        const CString& value = i < 3 ? hardware.m_GroupA[i] : i < 13 ? hardware.m_GroupB[i - 3] : hardware.m_GroupC[i - 13];
        add(CString(model.InfoLabels[i]), value);
    }
    m_Grid.AutoSizeColumn(0);
    m_Grid.ExpandLastColumn();
    m_Grid.Refresh();
}

LRESULT CGPSDlgInfo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ASK_RECEIVER) {
        AskReceiver();
        return 0;
    }
    return CKWDialog::WindowProc(message, wParam, lParam);
}

void CGPSDlgInfo::Layout()
{
    CRect content;
    GetClientRect(&content);
    LayoutFrame(content);
    m_nLayoutPending = 0;
    if (m_Grid.GetSafeHwnd()) {
        m_Grid.MoveWindow(content.left + 1, content.top + 1, content.Width() - 2, content.Height() - 2);
        m_Grid.ExpandLastColumn();
    }
    // Posted rather than called, so the query does not run inside the paint handler that triggered
    // the layout. Each layout posts it, and m_Asked lets only the first one through.
    PostMessage(WM_ASK_RECEIVER, 0, 0);
}

void CGPSDlgInfo::OnPaint()
{
    if (m_nLayoutPending)
        Layout();
    CKWDialog::OnPaint();
}
