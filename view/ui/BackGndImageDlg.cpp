/*
 * Shows the facts of one image layer and lets the user change a single number kept with it. Edit
 * borrows the node for the modal run, OnInitDialog formats its size and corners into text members,
 * and DoDataExchange carries them to the controls. OnOK copies back only the number, after the
 * range check has passed. OnPaint lays the rows out again when a layout is pending.
 */
#include "BackGndImageDlg.h"

#include "BackGndMgrDlg.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "SurveyUtilityBase.h"
#include "VLBaseApp.h"

namespace {

// A coordinate as a distance in the project's units, default precision.
CString Distance(double value)
{
    CVLBaseApp* app = GetVLBaseApp();
    if (CSurveyUtilityBase* util = app ? app->UtilBase() : nullptr)
        return util->FormatDistance(value, DistanceFormat{});
    // Without an application or its utility object the number is shown plainly with three
    // decimals, so 12.5 becomes "12.500".
    CString text;
    text.Format(L"%.3f", value);
    return text;
}

} // namespace

CBackGndImageDlg::CBackGndImageDlg(CWnd* parent) : CKWDialog(IDD, parent) {}

INT_PTR CBackGndImageDlg::Edit(RecTree* node)
{
    m_pNode = node;
    return DoModal();
}

BOOL CBackGndImageDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetHelpTopic(L"DXF_Layer_Manager.htm");
    SetButtonMode(3);
    CKWDialog::OnInitDialog();
    // The edit and the spin control are attached by the exchange during the base initialisation,
    // so they are set up only after it.
    m_spin.SetBuddy(&m_editValue);
    m_spin.SetRange32(0, 100);
    m_editValue.Init(256);
    if (m_pNode) {
        m_nValue = m_pNode->imageValue;
        m_strName = m_pNode->text;
        m_strSize.Format(L"%d x %d", m_pNode->width, m_pNode->height);
        m_strCorner1Y = Distance(m_pNode->corner1.y);
        m_strCorner1X = Distance(m_pNode->corner1.x);
        m_strCorner2X = Distance(m_pNode->corner2.x);
        m_strCorner2Y = Distance(m_pNode->corner2.y);
    }
    UpdateData(FALSE);
    // The spin control holds its own position, so it is set to the node's value to make the first
    // step start from there.
    m_spin.SetPos32(m_nValue);
    OnMoveOrSize();
    return TRUE;
}

void CBackGndImageDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VALUE, m_editValue);
    DDX_Control(pDX, IDC_SPIN, m_spin);
    DDX_Text(pDX, IDC_VALUE, m_nValue);
    // The range check has to follow the exchange of the same field, because it tests the member
    // just read and refers to that control on failure.
    DDV_MinMaxInt(pDX, m_nValue, 0, 100);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Text(pDX, IDC_SIZE, m_strSize);
    DDX_Text(pDX, IDC_CORNER1_Y, m_strCorner1Y);
    DDX_Text(pDX, IDC_CORNER1_X, m_strCorner1X);
    DDX_Text(pDX, IDC_CORNER2_X, m_strCorner2X);
    DDX_Text(pDX, IDC_CORNER2_Y, m_strCorner2Y);
}

void CBackGndImageDlg::OnOK()
{
    // The range check keeps the dialog open on a value outside 0 to 100.
    if (!UpdateData(TRUE))
        return;
    if (m_pNode)
        m_pNode->imageValue = m_nValue;
    CKWDialog::OnOK();
}

// Labels in the left part of the content, values in the rest, on the rows
// of the template, for either orientation; the value's spin buttons sit
// right of its edit.
void CBackGndImageDlg::OnPaint()
{
    const bool pending = m_nLayoutPending != 0 && GetSafeHwnd();
    CKWDialog::OnPaint();
    if (!pending)
        return;
    const CHiDpi dpi = AppScaling();
    const CRect content = GetContentRect(dpi);
    const int margin = dpi.ScaleX(8);
    // Three margins are left out: left edge, gap and right edge. With a width of 320 and a margin
    // of 8, labels get (320 - 24) * 2 / 5 = 118, values start at 134 and are 178 wide.
    const int labelWidth = (content.Width() - 3 * margin) * 2 / 5;
    const int valueLeft = content.left + 2 * margin + labelWidth;
    const int valueWidth = content.right - margin - valueLeft;
    const auto place = [&](int id, int left, int width) {
        CWnd* control = GetDlgItem(id);
        if (!control)
            return;
        CRect rect;
        control->GetWindowRect(&rect);
        ScreenToClient(&rect);
        control->MoveWindow(left, rect.top, width, rect.Height());
    };
    const int pairs[][2] = {{IDC_NAME_LABEL, IDC_NAME},           {IDC_SIZE_LABEL, IDC_SIZE},
                            {IDC_CORNER1_Y_LABEL, IDC_CORNER1_Y}, {IDC_CORNER1_X_LABEL, IDC_CORNER1_X},
                            {IDC_CORNER2_Y_LABEL, IDC_CORNER2_Y}, {IDC_CORNER2_X_LABEL, IDC_CORNER2_X},
                            {IDC_VALUE_LABEL, 0}};
    // A zero in the second column marks the row whose edit shares its space with the spin buttons;
    // that pair is placed after the loop.
    for (const auto& [label, value] : pairs) {
        place(label, content.left + margin, labelWidth);
        if (value)
            place(value, valueLeft, valueWidth);
    }
    const int spinWidth = dpi.ScaleX(32);
    const int editWidth = std::min(valueWidth - spinWidth, dpi.ScaleX(120));
    place(IDC_VALUE, valueLeft, editWidth);
    place(IDC_SPIN, valueLeft + editWidth, spinWidth);
}
