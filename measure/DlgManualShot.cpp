#include "DlgManualShot.h"

#include "EditEx.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {
constexpr int kPromptSound = 4;
constexpr int kButtonsOkCancel = 3;
// Current unit in, decimal degrees or the current length unit out.
constexpr int kCurrentUnit = 0;
constexpr int kDecimalDegrees = 0;

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}
} // namespace

CDlgManualShot::CDlgManualShot(CWnd* parent)
    : CKWDialog(GetVLBaseApp() && GetVLBaseApp()->IsLandscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent)
    , m_editHz(std::make_unique<CEditEx>())
    , m_editV(std::make_unique<CEditEx>())
    , m_editSlope(std::make_unique<CEditEx>())
{
}

CDlgManualShot::~CDlgManualShot() = default;

BOOL CDlgManualShot::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(kButtonsOkCancel);
    CKWDialog::OnInitDialog();
    m_editHz->SubclassDlgItem(IDC_HZ, this);
    m_editV->SubclassDlgItem(IDC_V, this);
    m_editSlope->SubclassDlgItem(IDC_SLOPE, this);
    m_editHz->Init(EDK_DIRECTION);
    m_editV->Init(EDK_DIRECTION);
    m_editSlope->Init(EDK_DISTANCE);
    // The distance label names the project's length unit.
    if (CSurveyUtility* util = Util()) {
        CString label;
        label.Format(CString(CLoadStr(IDS_SLOPE_LABEL)),
                     static_cast<LPCTSTR>(CSurveyUtilityBase::GetUnitLenSymbol(util->GetUnitLen())));
        SetDlgItemText(IDC_SLOPE_LABEL, label);
    }
    m_editHz->SetFocus();
    return FALSE;
}

bool CDlgManualShot::ReadEntries(const CString& hz, const CString& v, const CString& slope, double* hzOut,
                                 double* vOut, double* slopeOut, UINT* messageOut)
{
    CSurveyUtility* util = Util();
    auto angle = [util](CString text, double* out) {
        text.Trim();
        if (text.IsEmpty() || !util)
            return false;
        CString error;
        const double value = util->ParseDirectionEntry(text, kCurrentUnit, kDecimalDegrees, 0, &error, 0, 0, 1);
        if (!error.IsEmpty() || !std::isfinite(value) || value < 0.0 || value >= 360.0)
            return false;
        *out = value;
        return true;
    };
    if (!angle(hz, hzOut)) {
        *messageOut = IDS_BAD_HZ;
        return false;
    }
    if (!angle(v, vOut)) {
        *messageOut = IDS_BAD_V;
        return false;
    }
    CString distance = slope;
    distance.Trim();
    if (distance.IsEmpty()) {
        *slopeOut = 0.0;
        return true;
    }
    CString error;
    const double value =
        util ? util->ParseDistanceEntry(distance, kCurrentUnit, kCurrentUnit, 0, &error, 0, 0) : -1.0;
    if (!util || !error.IsEmpty() || !std::isfinite(value) || value < 0.0) {
        *messageOut = IDS_BAD_SLOPE;
        return false;
    }
    *slopeOut = value;
    return true;
}

void CDlgManualShot::Complain(UINT message, CEditEx* field)
{
    CPrompt prompt(GetTitle(), this, kPromptSound, 0);
    prompt.ShowOk(CString(CLoadStr(message)), CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
    if (field->GetSafeHwnd()) {
        field->SetFocus();
        field->SetSel(0, -1);
    }
}

void CDlgManualShot::OnOK()
{
    CString hz, v, slope;
    GetDlgItemText(IDC_HZ, hz);
    GetDlgItemText(IDC_V, v);
    GetDlgItemText(IDC_SLOPE, slope);
    UINT message = 0;
    if (!ReadEntries(hz, v, slope, &m_Hz, &m_V, &m_Slope, &message)) {
        Complain(message, message == IDS_BAD_HZ ? m_editHz.get() : message == IDS_BAD_V ? m_editV.get()
                                                                                      : m_editSlope.get());
        return;
    }
    CKWDialog::OnOK();
}

void CDlgManualShot::GetShot(Shot* shot) const
{
    if (!shot)
        return;
    shot->m_HzAngle = m_Hz;
    shot->m_VAngle = m_V;
    shot->m_SlopeDist = m_Slope;
}
