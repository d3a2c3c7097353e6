// The check-backsight dialog (see the header).
#include "DlgCheckBs.h"

#include "Btn.h"
#include "CgPoint.h"
#include "Cogo.h"
#include "LoadStr.h"
#include "Orientate.h"
#include "SetupDlgSupport.h"
#include "T2.h"
#include "TDSRaw.h"
#include "TraverseCtrlBase.h"

#include <cmath>

using namespace setupdlg;

namespace {

constexpr int kOneButton = 1;
// Marks a value that was never measured. It is compared with ==, so it has to be passed on
// untouched; any rounding or arithmetic would turn it into an ordinary number.
constexpr double kUnset = -99999999.0;

// The controls of the ten result texts, in the order of m_Texts.
const int kTextControls[10] = {
    CDlgCheckBs::IDC_HZ_STORED,   CDlgCheckBs::IDC_HZ_CHECK,      CDlgCheckBs::IDC_HZ_DIFF,
    CDlgCheckBs::IDC_V_STORED,    CDlgCheckBs::IDC_V_CHECK,       CDlgCheckBs::IDC_V_DIFF,
    CDlgCheckBs::IDC_DIST_POINTS, CDlgCheckBs::IDC_DIST_MEASURED, CDlgCheckBs::IDC_DIST_DIFF,
    CDlgCheckBs::IDC_VERTICAL_DIFF,
};

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

// Looked up anew at each call, so OnStoreBacksight writes to the setup in force at the click. Null
// without a controller, and callers go on without a setup.
COrientate* InForce()
{
    TraverseCtrlBase* ctrl = Ctrl();
    return ctrl ? ctrl->GetOrientation() : nullptr;
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgCheckBs, CKWDialog)
    ON_BN_CLICKED(IDC_STORE, &CDlgCheckBs::OnStoreBacksight)
END_MESSAGE_MAP()

CDlgCheckBs::CDlgCheckBs(CWnd* parent) : CKWDialog(IDD, parent), m_StoreButton(std::make_unique<CBtn>()) {}

CDlgCheckBs::~CDlgCheckBs() = default;

// Has to run before DoModal: OnInitDialog builds the texts from m_Shot once, and a later change
// would not reach them.
void CDlgCheckBs::Prepare(const Shot& shot)
{
    m_Shot = shot;
}

void CDlgCheckBs::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    for (int i = 0; i < 10; ++i)
        DDX_Text(pDX, kTextControls[i], m_Texts[i]);
}

// The size comes from the two elevations, the sign from the zenith angles alone. With elevations
// 99.98 (check) and 100.00 (stored) and zenith angles 90.010 and 90.000, the size is 0.02 and the
// angle grows by 0.010, more than 0.001, so the result is -0.02. A growth of 0.001 degrees or less
// leaves it positive.
double CDlgCheckBs::VerticalDifference(const Shot& stored, const Shot& check, const COrientate* setup)
{
    T2* t2 = Driver();
    Pnt fromCheck, fromStored;
    if (!t2 || !t2->ComputeObservedPoint(check, &fromCheck, 1, setup) ||
        !t2->ComputeObservedPoint(stored, &fromStored, 1, setup))
        return 0.0;
    // An unset elevation must not reach the subtraction, where it would give a difference of
    // nearly a hundred million.
    if (fromCheck.z == kUnset || fromStored.z == kUnset)
        return 0.0;
    const double difference = std::fabs(fromCheck.z - fromStored.z);
    return check.m_VAngle - stored.m_VAngle > 0.001 ? -difference : difference;
}

BOOL CDlgCheckBs::OnInitDialog()
{
    SetTitle(Text(IDS_TITLE));
    SetButtonMode(kOneButton);
    SetHelpTopic(L"check_backsight.htm");
    CKWDialog::OnInitDialog();
    CString label;
    GetDlgItemText(IDC_STORE, label);
    m_StoreButton->Initialize(this, IDC_STORE, -1, label, 0, 0, 0);

    const bool hasDistance = m_Shot.m_SlopeDist != kUnset;
    // Built once here and kept, because WriteCheckComments puts the same text into the raw file
    // later.
    m_ShotText = Text(IDS_SHOT_HZ) + FormatDirection(m_Shot.m_HzAngle) + Text(IDS_SHOT_V) +
                 FormatPlainAngle(m_Shot.m_VAngle);
    if (hasDistance)
        m_ShotText += Text(IDS_SHOT_SD) + FormatLength(m_Shot.m_SlopeDist) + Text(IDS_SHOT_HT) +
                      FormatLength(m_Shot.m_TargetHeight);

    const CString none = Text(IDS_NONE);
    COrientate* setup = InForce();
    // A copy, and the texts below are not rebuilt after it. When OnStoreBacksight replaces the
    // setup's shot, the window and the comments still show the comparison with the earlier
    // backsight.
    const Shot stored = setup ? setup->m_BacksightObs : Shot();
    auto angle = [&](double value, bool direction) {
        if (value == kUnset)
            return none;
        return direction ? FormatDirection(value) : FormatPlainAngle(value);
    };
    m_Texts[0] = L"Hz " + angle(stored.m_HzAngle, true);
    m_Texts[1] = L"Hz " + angle(m_Shot.m_HzAngle, true);
    m_Texts[2] = L"Hz " + angle(difazm(stored.m_HzAngle, m_Shot.m_HzAngle), false);
    m_Texts[3] = L"V " + angle(stored.m_VAngle, false);
    m_Texts[4] = L"V " + angle(m_Shot.m_VAngle, false);
    m_Texts[5] = L"V " + angle(difazm(stored.m_VAngle, m_Shot.m_VAngle), false);

    CgPoint* station = setup ? setup->GetStationPoint() : nullptr;
    CgPoint* backsight = setup ? setup->GetBacksightPoint() : nullptr;
    double pointsDistance = kUnset;
    // Horizontal distance from the coordinates. If either point is missing it stays unset, and the
    // points' distance and the difference both show the "none" text.
    if (station && backsight)
        pointsDistance = std::hypot(backsight->getEasting() - station->getEasting(),
                                    backsight->getNorthing() - station->getNorthing());
    const double measured = hasDistance ? hdist(m_Shot) : kUnset;
    m_Texts[6] = pointsDistance != kUnset ? FormatLength(pointsDistance) : none;
    m_Texts[7] = measured != kUnset ? FormatLength(measured) : none;
    // Points' distance minus measured distance: 100.000 against 99.985 gives 0.015, so a positive
    // value means the shot came out short.
    m_Texts[8] = pointsDistance != kUnset && measured != kUnset ? FormatLength(pointsDistance - measured) : none;
    m_Texts[9] = hasDistance && m_Shot.m_VAngle != kUnset
                     ? FormatLength(VerticalDifference(stored, m_Shot, setup))
                     : none;
    UpdateData(FALSE);
    return TRUE;
}

void CDlgCheckBs::OnStoreBacksight()
{
    if (m_Stored)
        return;
    if (COrientate* setup = InForce()) {
        // The shot goes into the setup before WriteCurrentSetup, so that the setup is already
        // changed when it is written again.
        setup->m_BacksightObs = m_Shot;
        setup->m_ObservationSet = 1;
    }
    if (CTDSRaw* raw = Raw())
        raw->WriteCurrentSetup();
    m_StoreButton->SetWindowText(Text(IDS_STORED));
    m_StoreButton->EnableWindow(FALSE);
    // Set before the comments are written, since WriteCheckComments chooses between the stored and
    // not stored wording by this flag. It also makes a second click do nothing.
    m_Stored = 1;
    WriteCheckComments();
}

void CDlgCheckBs::WriteCheckComments()
{
    CTDSRaw* raw = Raw();
    if (raw) {
        raw->WriteCommentString(Text(IDS_LINE1));
        raw->WriteCommentString(Text(IDS_LINE1 + 1) + m_ShotText);
        raw->WriteCommentString(Text(IDS_LINE1 + 2) + Text(m_Stored ? IDS_WAS_STORED : IDS_NOT_STORED));
        // The string ids are counted up from IDS_LINE1: 3 to 5 label the horizontal angles, 6 to 8
        // the distances, so these resources must stay consecutive. The zenith angles and the
        // elevation difference are shown but not written.
        for (int i = 0; i < 3; ++i)
            raw->WriteCommentString(Text(IDS_LINE1 + 3 + i) + m_Texts[i]);
        for (int i = 0; i < 3; ++i)
            raw->WriteCommentString(Text(IDS_LINE1 + 6 + i) + m_Texts[6 + i]);
    }
    // Set even when there is no raw file, so OnOK does not try again.
    m_Written = 1;
}

void CDlgCheckBs::OnOK()
{
    if (!m_Written)
        WriteCheckComments();
    CKWDialog::OnOK();
}
