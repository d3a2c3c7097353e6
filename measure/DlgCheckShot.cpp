// The check-shot dialog (see the header).
#include "DlgCheckShot.h"

#include "LoadStr.h"
#include "Orientate.h"
#include "SetupDlgSupport.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "TDSRaw.h"
#include "TraverseCtrlBase.h"

#include <cmath>

using namespace setupdlg;

namespace {

constexpr int kOkAndCancel = 3;
// Taken from Pnt, so that Minus recognises the unset coordinates of the points it is given.
constexpr double kUnset = Pnt::kUnset;

// The controls of the fifteen texts, in the order of m_Texts.
const int kTextControls[15] = {
    CDlgCheckShot::IDC_DIFF_0,       CDlgCheckShot::IDC_DIFF_1,       CDlgCheckShot::IDC_DIFF_2,
    CDlgCheckShot::IDC_DISTANCE,     CDlgCheckShot::IDC_MEASURED_0,   CDlgCheckShot::IDC_MEASURED_1,
    CDlgCheckShot::IDC_MEASURED_2,   CDlgCheckShot::IDC_DIFF_LABEL_0, CDlgCheckShot::IDC_DIFF_LABEL_1,
    CDlgCheckShot::IDC_DIFF_LABEL_2, CDlgCheckShot::IDC_LABEL_0,      CDlgCheckShot::IDC_LABEL_1,
    CDlgCheckShot::IDC_LABEL_2,      CDlgCheckShot::IDC_DESCRIPTION,  CDlgCheckShot::IDC_POINT,
};

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

// a - b; unset when either is.
double Minus(double a, double b)
{
    return a == kUnset || b == kUnset ? kUnset : a - b;
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgCheckShot, CKWDialog)
END_MESSAGE_MAP()

CDlgCheckShot::CDlgCheckShot(CWnd* parent) : CKWDialog(IDD, parent) {}

CDlgCheckShot::~CDlgCheckShot() = default;

// Only the pointers are kept, so the caller's objects must outlive the modal run. All three are
// set each time, which leaves nothing from an earlier run behind.
INT_PTR CDlgCheckShot::Run(const Pnt* checkPoint, const Shot* shot, const Pnt* measured)
{
    m_pCheck = checkPoint;
    m_pShot = shot;
    m_pGivenPoint = measured;
    return DoModal();
}

CString CDlgCheckShot::FormatShot(const Shot& shot)
{
    return Text(IDS_SHOT_HZ) + FormatDirection(shot.m_HzAngle) + Text(IDS_SHOT_V) + FormatPlainAngle(shot.m_VAngle) +
           Text(IDS_SHOT_SD) + FormatLength(shot.m_SlopeDist) + Text(IDS_SHOT_HT) + FormatLength(shot.m_TargetHeight);
}

void CDlgCheckShot::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    for (int i = 0; i < 15; ++i)
        DDX_Text(pDX, kTextControls[i], m_Texts[i]);
}

BOOL CDlgCheckShot::OnInitDialog()
{
    SetTitle(Text(IDS_TITLE));
    SetButtonMode(kOkAndCancel);
    SetOkButton(Text(IDS_OK));
    SetCancelButton(GetStockCaption26296());
    SetHelpTopic(L"check_shot.htm");
    CKWDialog::OnInitDialog();

    // A given point takes precedence; the shot is computed into a position only when there is
    // none.
    if (m_pShot && !m_pGivenPoint) {
        // Cleared first because the result of the computation is not tested: without a driver the
        // point stays as InitPnt leaves it, not as the previous run left it.
        m_Measured.InitPnt();
        TraverseCtrlBase* ctrl = Ctrl();
        T2* t2 = Driver();
        if (t2)
            t2->ComputeObservedPoint(*m_pShot, &m_Measured, 1, ctrl ? ctrl->GetOrientation() : nullptr);
        m_ShotText = FormatShot(*m_pShot);
    } else if (m_pGivenPoint) {
        m_Measured = *m_pGivenPoint;
    }
    CSurveyUtility* util = Util();
    const Pnt check = m_pCheck ? *m_pCheck : Pnt();
    if (util) {
        // Labels and values are both fetched from the utility by the index i, so a label and its
        // value stay paired as long as both loops use the same index.
        for (int i = 0; i < 3; ++i) {
            m_Texts[7 + i] = Text(IDS_DIFF_PREFIX) + util->GetCoordLabel(i, 1, 1, -1, 0);
            m_Texts[10 + i] = util->GetCoordLabel(i, 1, 1, -1, 0);
        }
    }
    m_Texts[13] = check.GetDesc();
    m_Texts[14] = check.GetIdTxt();
    // Differences and the distance with an unset coordinate stay empty: the
    // unset value never enters the arithmetic.
    if (util) {
        // SetCoordValue loads the utility and GetCoordValue reads back from it, so the three
        // differences must be fetched before the measured point is loaded further down. The sign
        // is check minus measured: northing 1000.00 against 999.98 gives 0.02.
        util->SetCoordValue(Minus(check.y, m_Measured.y), Minus(check.x, m_Measured.x), Minus(check.z, m_Measured.z));
        for (int i = 0; i < 3; ++i)
            m_Texts[i] = util->GetCoordValue(i);
    }
    // The opposite sign to the differences above, which the squares cancel: 0.03 and 0.04 give
    // 0.05. The elevation takes no part, so an unset z does not suppress the distance.
    const double dN = Minus(m_Measured.y, check.y);
    const double dE = Minus(m_Measured.x, check.x);
    m_Texts[3] = dN != kUnset && dE != kUnset ? FormatLength(std::sqrt(dN * dN + dE * dE)) : CString();
    if (util) {
        util->SetCoordValue(m_Measured.y, m_Measured.x, m_Measured.z);
        for (int i = 0; i < 3; ++i)
            m_Texts[4 + i] = util->GetCoordValue(i);
    }
    UpdateData(FALSE);
    return TRUE;
}

// Relies on the texts OnInitDialog filled, so the raw file repeats what the window showed. It
// writes nine records, or ten when a shot was given, and nothing at all without a raw file or the
// utility, which supplies the labels.
void CDlgCheckShot::WriteCheckComments()
{
    CTDSRaw* raw = Raw();
    CSurveyUtility* util = Util();
    if (!raw || !util)
        return;
    raw->WriteCommentString(Text(IDS_LINE1));
    raw->WriteCommentString(Text(IDS_LINE_POINT) + m_Texts[14]);
    for (int i = 0; i < 3; ++i)
        raw->WriteCommentString(Text(IDS_LINE_DIFF) + util->GetCoordLabel(i, 1, 1, 13, 0) + m_Texts[i]);
    raw->WriteCommentString(Text(IDS_LINE_DISTANCE) + m_Texts[3]);
    if (m_pShot)
        raw->WriteCommentString(Text(IDS_LINE_SHOT) + m_ShotText);
    for (int i = 0; i < 3; ++i)
        raw->WriteCommentString(Text(IDS_LINE_MEASURED) + util->GetCoordLabel(i, 1, 1, 11, 0) + m_Texts[4 + i]);
}

void CDlgCheckShot::OnOK()
{
    // Written before the base class ends the dialog. OnCancel does the same, so a refused check
    // leaves the same records as an accepted one.
    WriteCheckComments();
    CKWDialog::OnOK();
}

void CDlgCheckShot::OnCancel()
{
    WriteCheckComments();
    CKWDialog::OnCancel();
}
