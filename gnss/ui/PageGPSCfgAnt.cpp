#include "PageGPSCfgAnt.h"

#include "ControlsList.h"
#include "G2.h"
#include "GPSConfig.h"
#include "LoadStr.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

namespace {

constexpr int kMetres = 1;
enum : int { kButtonsOkOnly = 1, kOkIcon = 594, kOkDisabledIcon = 628 };

UINT TemplateId()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CPageGPSCfgAnt::IDD_LANDSCAPE : CPageGPSCfgAnt::IDD;
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

} // namespace

CPageGPSCfgAnt::CPageGPSCfgAnt(CWnd* parent)
    : CKWDialog(TemplateId(), parent)
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(kButtonsOkOnly);
    SetOkButton(CLoadStr(IDS_OK_CAPTION), kOkIcon, kOkDisabledIcon);
    SetHelpTopic(L"gps_antenna_configuration.htm");
}

CPageGPSCfgAnt::~CPageGPSCfgAnt() = default;

BOOL CPageGPSCfgAnt::OnInitDialog()
{
    CKWDialog::OnInitDialog();
    if (!m_pConfig) {
        CVLBaseApp* app = GetVLBaseApp();
        G2* g2 = app ? app->GetG2() : nullptr;
        m_pConfig = g2 ? g2->GetConfig() : nullptr;
    }
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_MEASURED_TO));
    if (list && m_pConfig) {
        list->ResetContent();
        const ProfileAntenna& a = m_pConfig->GetActiveProfile()->Antenna;
        AntennaList& catalogue = m_pConfig->GetAntennaList();
        auto guard = catalogue.Lock();
        if (const Antenna* antenna =
                catalogue.GetAntenna(a.Model, a.User0APCL1, a.User0OffsetDesc, a.User0OffsetVert, a.User0OffsetHorz)) {
            for (int i = 0; i < antenna->GetOffsetCount(); ++i) {
                const CString& description = antenna->GetOffsetAt(i)->PointDescription;
                const int index =
                    list->AddString(description.IsEmpty() ? CString(CLoadStr(IDS_TO_REFERENCE_POINT)) : description);
                list->SetItemData(index, static_cast<DWORD_PTR>(i));
            }
        }
    }
    Refresh();
    return TRUE;
}

void CPageGPSCfgAnt::Refresh()
{
    if (!m_pConfig)
        return;
    if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_MEASURED_TO)))
        for (int i = 0; i < list->GetCount(); ++i)
            if (static_cast<int>(list->GetItemData(i)) == m_pConfig->GetActiveProfile()->Antenna.ModelOffset)
                list->SetCurSel(i);
    CString height;
    if (CSurveyUtility* util = Util()) {
        DistanceFormat format;
        format.from = kMetres;
        height = util->FormatDistance(m_pConfig->GetActiveProfile()->Antenna.Height, format);
    }
    SetDlgItemText(IDC_HEIGHT, height);
}

void CPageGPSCfgAnt::ReadHeight()
{
    CSurveyUtility* util = Util();
    if (!m_pConfig || !util)
        return;
    CString text;
    GetDlgItemText(IDC_HEIGHT, text);
    text.Trim();
    if (text.IsEmpty())
        return;
    CString error;
    const int unit = util->GetUnitLen(0);
    const double metres = util->ParseDistanceEntry(text, unit, kMetres, 1, &error, 0, 1);
    if (error.IsEmpty())
        m_pConfig->GetActiveProfile()->Antenna.Height = metres;
}

void CPageGPSCfgAnt::OnOK()
{
    ReadHeight();
    CKWDialog::OnOK();
}

BOOL CPageGPSCfgAnt::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDC_HEIGHT && code == EN_KILLFOCUS) {
        ReadHeight();
        Refresh();
        return TRUE;
    }
    if (id == IDC_MEASURED_TO && code == CBN_SELCHANGE) {
        auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_MEASURED_TO));
        const int at = list ? list->GetCurSel() : -1;
        if (m_pConfig && at >= 0)
            m_pConfig->GetActiveProfile()->Antenna.ModelOffset = static_cast<int>(list->GetItemData(at));
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}
