#include "ManualDistanceDlg.h"

#include "EditEx.h"
#include "LoadStr.h"
#include "MeasureDialogSupport.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {

using measure_dialogs::Driver;
using measure_dialogs::Landscape;
using measure_dialogs::Util;

constexpr int kButtonsOkCancel = 3;
constexpr const wchar_t* kHelpPage = L"measurement_mode_manual_distance.htm";
constexpr int kCurrentUnit = 0;
// Instrument types that may deliver the distance: total station, laser
// distance meter.
constexpr int kTypeTotalStation = 2;
constexpr int kTypeLaserMeter = 256;

UINT ReadingMessage()
{
    static const UINT message = RegisterWindowMessage(L"T2_Message");
    return message;
}

} // namespace

CManualDistanceDlg::CManualDistanceDlg(CWnd* parent)
    : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD, parent), m_Edit(std::make_unique<CEditEx>())
{
}

CManualDistanceDlg::~CManualDistanceDlg()
{
    StopWaiting();
}

BOOL CManualDistanceDlg::OnInitDialog()
{
    SetTitle(m_Caption.IsEmpty() ? CString(CLoadStr(IDS_TITLE)) : m_Caption);
    SetHelpTopic(kHelpPage);
    SetButtonMode(kButtonsOkCancel);
    CKWDialog::OnInitDialog();
    CVLBaseApp* app = GetVLBaseApp();
    const int type = app ? app->GetInstrumentType() : 0;
    T2* t2 = Driver();
    if ((type == kTypeTotalStation || type == kTypeLaserMeter) && t2 && t2->IsLaserRangefinder(0) &&
        t2->IsConnected() == 1) {
        m_WaitingWindow = m_hWnd;
        t2->SetLaserReadingWindow(m_WaitingWindow);
        m_Waiting = 1;
    }
    if (CWnd* slope = GetDlgItem(IDC_SLOPE))
        slope->ShowWindow(m_ShowSlope ? SW_SHOW : SW_HIDE);
    ShowKind();
    if (m_Edit->SubclassDlgItem(IDC_DISTANCE, this))
        m_Edit->Init(EDK_DISTANCE);
    // While the rangefinder is awaited the box starts empty for typing.
    if (!m_Waiting)
        ShowDistance();
    if (m_Edit->GetSafeHwnd()) {
        m_Edit->SetFocus();
        m_Edit->SetSel(0, -1);
    }
    return FALSE;
}

void CManualDistanceDlg::ShowDistance()
{
    CSurveyUtility* util = Util();
    CString text;
    if (util)
        text = util->FormatDistance(m_Distance, DistanceFormat {});
    else
        text.Format(L"%.3f", m_Distance);
    CString shown;
    GetDlgItemText(IDC_DISTANCE, shown);
    if (shown != text)
        SetDlgItemText(IDC_DISTANCE, text);
}

void CManualDistanceDlg::ShowKind()
{
    CheckDlgButton(IDC_SLOPE, m_Kind == kSlope ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_HORIZONTAL, m_Kind == kHorizontal ? BST_CHECKED : BST_UNCHECKED);
}

// The parser shows its own message for a text that does not read; the
// distance then stays as it was (false).
bool CManualDistanceDlg::ReadEntry()
{
    CString text;
    GetDlgItemText(IDC_DISTANCE, text);
    text.Trim();
    CSurveyUtility* util = Util();
    if (!util || text.IsEmpty())
        return true;
    CString error;
    const double value = util->ParseDistanceEntry(text, kCurrentUnit, kCurrentUnit, 1, &error, 0, 1);
    if (!error.IsEmpty() || !std::isfinite(value))
        return false;
    m_Distance = value;
    return true;
}

BOOL CManualDistanceDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == EN_KILLFOCUS && id == IDC_DISTANCE && m_Edit->GetSafeHwnd()) {
        ReadEntry();
        ShowDistance();
        return TRUE;
    }
    if (code == BN_CLICKED && (id == IDC_SLOPE || id == IDC_HORIZONTAL)) {
        m_Kind = id == IDC_SLOPE ? kSlope : kHorizontal;
        ShowKind();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

LRESULT CManualDistanceDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ReadingMessage()) {
        if (wParam == 0)
            OnReading();
        return 0;
    }
    return CKWDialog::WindowProc(message, wParam, lParam);
}

// A reading posted before the dialog stopped waiting may still arrive
// while it closes: only the awaited first reading counts.
void CManualDistanceDlg::OnReading()
{
    if (!m_Waiting)
        return;
    StopWaiting();
    T2* t2 = Driver();
    if (!t2)
        return;
    m_Distance = t2->LaserDistance.load();
    ShowDistance();
    CKWDialog::OnOK();
}

void CManualDistanceDlg::StopWaiting()
{
    m_Waiting = 0;
    if (!m_WaitingWindow)
        return;
    if (T2* t2 = Driver())
        t2->ClearLaserReadingWindow(m_WaitingWindow);
    m_WaitingWindow = nullptr;
}

void CManualDistanceDlg::OnOK()
{
    // A box still being typed in counts as left; one that does not read
    // keeps the dialog open (and the rangefinder awaited).
    if (!ReadEntry()) {
        m_Edit->SetFocus();
        m_Edit->SetSel(0, -1);
        return;
    }
    StopWaiting();
    ShowDistance();
    CKWDialog::OnOK();
}

void CManualDistanceDlg::OnCancel()
{
    StopWaiting();
    CKWDialog::OnCancel();
}
