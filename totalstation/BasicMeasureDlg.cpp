#include "BasicMeasureDlg.h"

#include "BasicMeasure.h"
#include "Btn.h"
#include "EditEx.h"
#include "Gdi.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "T2BarServices.h"
#include "T2DialogBar.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

namespace {
constexpr int kMeasureIcon = 665;
constexpr int kMeasureIconDisabled = 3100;
constexpr int kTargetIcon = 3346;
constexpr int kTargetIconDisabled = 3362;
constexpr int kLaserIcon = 453;
constexpr int kValueFontTenths = 110;
constexpr int kBarMeasureIconSize = 32;
constexpr int kProjectUnit = 0;
constexpr int kDecimalDegrees = 0;

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

// The main frame's instrument bar, whose measure button the screen mirrors
// and drives; null without a frame.
CT2DialogBar* FrameBar()
{
    return T2BarServices().GetFrameBar();
}

// An angle (decimal degrees) as a plain angle in the project's angle unit
// with the default decimals; empty without a survey utility.
CString FormatPlainAngle(double degrees)
{
    CSurveyUtility* util = Util();
    return util ? util->FormatAngle(degrees, 0, kDecimalDegrees, 0, -1) : CString();
}

// Selects all text of the dialog's edit and scrolls the caret into view.
void SelectAllText(CWnd* dialog, int id)
{
    // The edit's operations are messages to its window, whatever object
    // wraps it.
    auto* edit = dialog ? static_cast<CEdit*>(dialog->GetDlgItem(id)) : nullptr;
    if (!edit)
        return;
    edit->SetSel(0, -1);
    edit->ScrollCaret();
}

bool LandscapeLayout()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape();
}

CSubject* FrameMeasureSubject()
{
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    return frame ? frame->GetMeasureSubject() : nullptr;
}

// The re-entry guard of one command.
class BusyScope {
public:
    explicit BusyScope(int& flag) : m_Flag(flag), m_Entered(flag == 0) { m_Flag = 1; }
    ~BusyScope()
    {
        if (m_Entered)
            m_Flag = 0;
    }
    bool Entered() const { return m_Entered; }

private:
    int& m_Flag;
    bool m_Entered;
};
} // namespace

void CBasicMeasureObserver::OnSubjectNotify(CSubject*, int, int, int)
{
    if (m_Dialog)
        m_Dialog->OnMeasureNotify();
}

BEGIN_MESSAGE_MAP(CBasicMeasureDlg, CKWDialog)
END_MESSAGE_MAP()

CBasicMeasureDlg::CBasicMeasureDlg(CBasicMeasure* holder, CWnd* parent)
    : CKWDialog(LandscapeLayout() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent),
      m_Holder(holder),
      m_Observer(std::make_unique<CBasicMeasureObserver>(this)),
      m_SetAngleButton(std::make_unique<CBtn>()),
      m_LaserButton(std::make_unique<CBtn>()),
      m_AngleEdit(std::make_unique<CEditEx>())
{
}

CBasicMeasureDlg::~CBasicMeasureDlg()
{
    if (m_Subject)
        m_Subject->Detach(m_Observer.get());
}

BOOL CBasicMeasureDlg::OnInitDialog()
{
    SetTitle(L"Basic Measure");
    SetButtonMode(4);
    SetCancelButton(L"Measure", kMeasureIcon, kMeasureIconDisabled);
    SetThirdButton(L"Target Manager", kTargetIcon, kTargetIconDisabled);
    SetHelpTopic(L"Basic_Measure.htm");
    CKWDialog::OnInitDialog();
    m_SetAngleButton->Initialize(this, IDC_SET_ANGLE, 0, CString(CLoadStr(IDS_SET_ANGLE)), 0, 0, 0);
    m_LaserButton->Initialize(this, IDC_LASER, kLaserIcon, CString(CLoadStr(IDS_LASER_OFF)), 0, 32, 0);
    m_AngleEdit->Init(0);
    if (m_Holder && !m_Holder->CanSetAngle()) {
        for (int id : {IDC_SET_ANGLE, IDC_ANGLE, IDC_ANGLE_LABEL})
            if (CWnd* control = GetDlgItem(id))
                control->EnableWindow(FALSE);
    }
    if (CBtn* measure = GetBottomButton(1))
        measure->SetFocus();

    m_ValueFont = std::make_unique<CFont>();
    CVLBaseApp* app = GetVLBaseApp();
    const int size = app ? app->GetHiDpi()->ScaleY2(kValueFontTenths) : kValueFontTenths;
    m_ValueFont->CreatePointFont(size, L"Tahoma");
    for (int id : {IDC_HZ, IDC_V, IDC_HD, IDC_VD, IDC_SD})
        if (CWnd* field = GetDlgItem(id))
            field->SetFont(m_ValueFont.get());

    m_Subject = FrameMeasureSubject();
    if (m_Subject)
        m_Subject->Attach(m_Observer.get());
    Refresh();
    OnMeasureNotify();
    return FALSE;
}

void CBasicMeasureDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    if (!m_AngleEdit->GetSafeHwnd())
        DDX_Control(pDX, IDC_ANGLE, *m_AngleEdit);
    if (m_Exchange == 1)
        DDX_Text(pDX, IDC_ANGLE, m_AngleText);
}

BOOL CBasicMeasureDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN)
        return TRUE;
    return CKWDialog::PreTranslateMessage(pMsg);
}

BOOL CBasicMeasureDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_SET_ANGLE: OnSetAngle(); return TRUE;
    case IDC_LASER: OnLaser(); return TRUE;
    case IDC_THIRD_BUTTON: OnTargetManager(); return TRUE;
    default: return CKWDialog::OnCommand(wParam, lParam);
    }
}

void CBasicMeasureDlg::OnOK()
{
    EndDialog(IDOK);
}

void CBasicMeasureDlg::OnCancel()
{
    OnMeasure();
}

void CBasicMeasureDlg::OnClose()
{
    EndDialog(IDOK);
}

void CBasicMeasureDlg::Refresh()
{
    if (!m_Holder || !GetSafeHwnd())
        return;
    if (CT2DialogBar* bar = FrameBar()) {
        CBtn* source = bar->GetButton(CT2DialogBar::IDC_MEASURE);
        CBtn* target = GetBottomButton(1);
        if (source && target && source->GetIconId() > 0)
            target->SetIcon(source->GetIconId(), kBarMeasureIconSize, kBarMeasureIconSize);
    }
    const int hasLaser = m_Holder->HasLaserPointer();
    m_LaserButton->EnableWindow(hasLaser ? TRUE : FALSE);
    m_LaserButton->SetWindowText(CString(CLoadStr(m_Holder->IsLaserPointerOn() ? IDS_LASER_ON : IDS_LASER_OFF)));
    m_AngleText = FormatPlainAngle(m_LastSetAngle);
    UpdateData(FALSE);
}

void CBasicMeasureDlg::OnMeasureNotify()
{
    if (!m_Holder || !GetSafeHwnd())
        return;
    CString texts[5];
    m_Holder->GetTexts(&texts[0], &texts[1], &texts[2], &texts[3], &texts[4]);
    const int ids[5] = {IDC_HZ, IDC_V, IDC_HD, IDC_VD, IDC_SD};
    for (int i = 0; i < 5; ++i)
        SetDlgItemText(ids[i], texts[i]);
    m_Exchange = 0;
    UpdateData(FALSE);
    m_Exchange = 1;
}

void CBasicMeasureDlg::ShowPlateAngleError(const CString& text)
{
    CPrompt prompt(L"Plate Angle Error", this, 0, 0);
    prompt.ShowSingleButton(text, CString(), L"", IDI_OK, IDI_OK_DISABLED);
}

void CBasicMeasureDlg::OnSetAngle()
{
    BusyScope busy(m_Busy);
    if (!busy.Entered() || !m_Holder)
        return;
    UpdateData(TRUE);
    CSurveyUtility* util = Util();
    CString error;
    const double angle =
        util ? util->ParseDirectionEntry(m_AngleText, kProjectUnit, kDecimalDegrees, 0, &error, 0, 0, 1) : 0.0;
    CString typed = m_AngleText;
    if (!util || !error.IsEmpty() || typed.Trim().IsEmpty()) {
        ShowPlateAngleError(error);
        if (CWnd* entry = GetDlgItem(IDC_ANGLE))
            entry->SetFocus();
        SelectAllText(this, IDC_ANGLE);
        return;
    }
    if (m_Holder->SetHorizontalAngle(angle, &error) != 1) {
        ShowPlateAngleError(error);
        SelectAllText(this, IDC_ANGLE);
        return;
    }
    m_LastSetAngle = angle;
    Refresh();
}

void CBasicMeasureDlg::OnLaser()
{
    BusyScope busy(m_Busy);
    if (!busy.Entered() || !m_Holder)
        return;
    UpdateData(TRUE);
    m_Holder->ToggleLaserPointer();
    Refresh();
}

void CBasicMeasureDlg::OnMeasure()
{
    BusyScope busy(m_Busy);
    if (!busy.Entered())
        return;
    UpdateData(TRUE);
    if (CT2DialogBar* bar = FrameBar()) {
        const int mode = bar->GetMeasureMode();
        bar->SetMeasureModeValue(0);
        bar->Measure();
        bar->SetMeasureModeValue(mode);
    }
    Refresh();
}

void CBasicMeasureDlg::OnTargetManager()
{
    UpdateData(TRUE);
    if (CT2DialogBar* bar = FrameBar())
        bar->EditTargets();
    Refresh();
}
