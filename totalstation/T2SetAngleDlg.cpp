#include "T2SetAngleDlg.h"

#include "Btn.h"
#include "EditEx.h"
#include "LoadStr.h"
#include "Shot.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "VLBaseApp.h"

namespace {

constexpr int kButtonModeCancelOnly = 2;
constexpr int kEditLimit = 256;
constexpr wchar_t kSetAngleHelp[] = L"set_angle.htm";

CSurveyUtility* AngleUtility()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

UINT SetAngleTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CT2SetAngleDlg::IDD_LANDSCAPE : CT2SetAngleDlg::IDD;
}

} // namespace

CT2SetAngleDlg::CT2SetAngleDlg(T2* driver, CWnd* parent)
    : CKWDialog(SetAngleTemplate(), parent)
    , m_driver(driver)
    , m_editHz(std::make_unique<CEditEx>())
    , m_editV(std::make_unique<CEditEx>())
{
}

CT2SetAngleDlg::~CT2SetAngleDlg() = default;

BOOL CT2SetAngleDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetButtonMode(kButtonModeCancelOnly);
    SetCancelButton(GetStockCaption26296());
    SetHelpTopic(kSetAngleHelp);
    CKWDialog::OnInitDialog();
    const int ids[5] = {IDC_TURN_TO, IDC_TURN_BY, IDC_PLUS_90, IDC_MINUS_90, IDC_FACE};
    for (int i = 0; i < 5; ++i) {
        m_buttons[i] = std::make_unique<CBtn>();
        const CString label = i == 0 ? CString(CLoadStr(IDS_TURN_TO)) : i == 1 ? CString(CLoadStr(IDS_TURN_BY))
                                                                             : CString();
        m_buttons[i]->Initialize(this, static_cast<UINT>(ids[i]), 0, i < 2 ? static_cast<LPCTSTR>(label) : nullptr,
                                 0, 32, 1);
        m_buttons[i]->SetFlat(FALSE, FALSE);
    }
    SetDlgItemText(IDC_PLUS_90, CString(CLoadStr(IDS_PLUS_90)));
    SetDlgItemText(IDC_MINUS_90, CString(CLoadStr(IDS_MINUS_90)));
    m_editHz->SubclassDlgItem(IDC_HZ, this);
    m_editV->SubclassDlgItem(IDC_V, this);
    m_editHz->Init(EDK_DIRECTION);
    m_editV->Init(EDK_DIRECTION);
    m_editHz->LimitText(kEditLimit);
    m_editV->LimitText(kEditLimit);
    const bool usable = m_driver && m_driver->IsConnected() && m_driver->CanTurn();
    if (!usable) {
        for (const int id : ids)
            if (CWnd* w = GetDlgItem(id))
                w->EnableWindow(FALSE);
        m_editHz->EnableWindow(FALSE);
        m_editV->EnableWindow(FALSE);
    }
    Refresh();
    return TRUE;
}

CString CT2SetAngleDlg::FormatAngle(double value) const
{
    CSurveyUtility* util = AngleUtility();
    if (value == kUndefined || !util)
        return CString();
    return util->FormatAngle(value, 0, 0, 0, -1);
}

void CT2SetAngleDlg::Refresh()
{
    m_showing = true;
    SetDlgItemText(IDC_HZ, FormatAngle(m_horizontal));
    SetDlgItemText(IDC_V, FormatAngle(m_vertical));
    m_showing = false;
    m_editedHz = m_editedV = false;
}

void CT2SetAngleDlg::ReadAngle(int id)
{
    CString text;
    GetDlgItemText(id, text);
    text.Trim();
    double& angle = id == IDC_HZ ? m_horizontal : m_vertical;
    if (text.IsEmpty()) {
        angle = kUndefined;
    } else if (CSurveyUtility* util = AngleUtility()) {
        CString error;
        angle = util->ParseDirectionEntry(text, 0, 0, 1, &error, 0, 0, 1);
    }
    Refresh();
}

BOOL CT2SetAngleDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if ((id == IDC_HZ || id == IDC_V) && code == EN_CHANGE && !m_showing)
        (id == IDC_HZ ? m_editedHz : m_editedV) = true;
    if ((id == IDC_HZ || id == IDC_V) && code == EN_KILLFOCUS) {
        ReadAngle(id);
        return TRUE;
    }
    if (code == BN_CLICKED && (m_editedHz || m_editedV)) {
        // A button that takes no focus leaves the field typed last unread.
        if (m_editedHz)
            ReadAngle(IDC_HZ);
        if (m_editedV)
            ReadAngle(IDC_V);
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_TURN_TO: TurnToTyped(); return TRUE;
        case IDC_TURN_BY: TurnByTyped(); return TRUE;
        case IDC_PLUS_90: TurnQuarter(1); return TRUE;
        case IDC_MINUS_90: TurnQuarter(0); return TRUE;
        case IDC_FACE: ChangeFace(); return TRUE;
        default: break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

int CT2SetAngleDlg::RunTurn(UINT progressText, bool absolute, double hz, double v)
{
    if (!m_driver)
        return 0;
    CProgressWnd* progress = m_driver->ShowProgress(0, 4, CString(CLoadStr(progressText)), CString());
    int error = 0;
    const int turned = absolute ? m_driver->TurnTo(hz, v, 1, progress, &error)
                                : m_driver->TurnBy(hz, v, 1, progress, &error);
    m_driver->HideProgress();
    if (!turned)
        m_driver->ReportLastError(error, CString(CLoadStr(IDS_TURN_FAILED)));
    return turned;
}

int CT2SetAngleDlg::TurnToTyped()
{
    // Empty fields aim at the circle's zero and a level line of sight.
    const double hz = m_horizontal == kUndefined ? 0.0 : m_horizontal;
    const double v = m_vertical == kUndefined ? 90.0 : m_vertical;
    return RunTurn(IDS_PROGRESS_TO, true, hz, v);
}

int CT2SetAngleDlg::TurnByTyped()
{
    const double hz = m_horizontal == kUndefined ? 0.0 : m_horizontal;
    const double v = m_vertical == kUndefined ? 0.0 : m_vertical;
    return RunTurn(IDS_PROGRESS_BY, false, hz, v);
}

int CT2SetAngleDlg::TurnQuarter(int clockwise)
{
    return clockwise ? RunTurn(IDS_PROGRESS_PLUS_90, false, 90.0, 0.0)
                     : RunTurn(IDS_PROGRESS_MINUS_90, false, -90.0, 0.0);
}

int CT2SetAngleDlg::ChangeFace()
{
    if (!m_driver)
        return 0;
    CProgressWnd* progress = m_driver->ShowProgress(0, 4, CString(CLoadStr(IDS_PROGRESS_FACE)), CString());
    Shot reading;
    int error = 0;
    int turned = 0;
    if (m_driver->Measure(&reading, 2, progress, &error, 0) == 1) {
        // The sum goes unreduced: the driver brings it into one turn.
        turned = m_driver->TurnTo(reading.m_HzAngle + 180.0, 360.0 - reading.m_VAngle, 1, progress, &error);
        m_driver->HideProgress();
        if (!turned)
            m_driver->ReportLastError(error, CString(CLoadStr(IDS_TURN_FAILED)));
        return turned;
    }
    m_driver->HideProgress();
    return 0;
}

BOOL CT2SetAngleDlg::DestroyWindow()
{
    if (m_buttons[0])
        m_buttons[0]->Clear();
    if (m_buttons[1])
        m_buttons[1]->Clear();
    return CKWDialog::DestroyWindow();
}
