#include "TargetHeightPresets.h"

#include "LoadStr.h"
#include "SettingsXML.h"
#include "StkManagerBase.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {

enum : UINT {
    IDS_PRESETS_ON = 15574,
    IDS_PRESETS_OFF = 15575,
    IDS_PRESET_1 = 15576,   // 15577 and 15578 for presets 2 and 3
};
constexpr double kUnsetHeight = -99999999.0;
constexpr double kSameHeight = 0.000001;
// Longest network name kept.
constexpr int kSsidMax = 259;

bool ValidPreset(int n)
{
    return n >= 1 && n <= 3;
}

} // namespace

void CTH_Data::SetSelection(unsigned int n)
{
    if (n < 4)
        m_Selection = static_cast<int>(n);
}

void CTH_Data::SetEnabled(int on)
{
    if (on == 0 || on == 1)
        m_Enabled = on;
}

int CTH_Data::IsEnabled(int forStaking) const
{
    if (forStaking != 1)
        return m_Enabled;
    if (m_Selection != 0)
        return 0;
    CVLBaseApp* app = GetVLBaseApp();
    StkManagerBase* stake = app ? app->GetStakeManagerBase() : nullptr;
    const int method = stake ? stake->GetStakingMethod() : 0;
    return method >= 2 && method <= 5 ? m_Enabled : 0;
}

double CTH_Data::GetHeight(int n) const
{
    return ValidPreset(n) ? m_Heights[n - 1] : 0.0;
}

int CTH_Data::SetHeight(int n, double h)
{
    if (std::fabs(h - kUnsetHeight) < 0.001)
        return 1;
    if (ValidPreset(n))
        m_Heights[n - 1] = h;
    return 0;
}

CString CTH_Data::FormatLabel(int n) const
{
    if (!ValidPreset(n))
        return CString(CLoadStr(m_Enabled ? IDS_PRESETS_ON : IDS_PRESETS_OFF));
    CString label(CLoadStr(IDS_PRESET_1 + static_cast<UINT>(n - 1)));
    CVLBaseApp* app = GetVLBaseApp();
    if (CSurveyUtility* util = app ? app->GetUtil() : nullptr) {
        // The heights are metres; the caption shows the project unit.
        DistanceFormat format;
        format.from = 1;
        label += util->FormatDistance(m_Heights[n - 1], format);
    } else {
        CString height;
        height.Format(L"%.3f", m_Heights[n - 1]);
        label += height;
    }
    return label;
}

int CTH_Data::Equals(const CTH_Data& other) const
{
    if (m_Selection != other.m_Selection || m_Enabled != other.m_Enabled)
        return 0;
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(m_Heights[i] - other.m_Heights[i]) < kSameHeight))
            return 0;
    return 1;
}

void CWifiNetworkInfo::ReadXml(const TiXmlElement* element)
{
    if (!element)
        return;
    CString ssid;
    if (CSettingsXML::ReadString(element, L"Ssid", &ssid))
        Ssid = ssid.GetLength() > kSsidMax ? ssid.Left(kSsidMax) : ssid;
    CSettingsXML::ReadBool(element, L"Secured", &Secured);
}

void CWifiNetworkInfo::WriteXml(TiXmlElement* parent) const
{
    TiXmlElement* element = CSettingsXML::AddElement(L"WifiNetworkInfo", parent);
    if (!element)
        return;
    CSettingsXML::WriteString(element, L"Ssid", Ssid);
    CSettingsXML::WriteBool(element, L"Secured", Secured);
}
