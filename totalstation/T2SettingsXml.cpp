// Minimal model table and profile handling until the model table and the
// profile lists are built: the model data resource is kept as read, the
// table is what SetModelTable gave, the active profile is what
// SetActiveProfile gave, and the "Settings.xml" sections "TS_Profiles",
// "Disto_Profiles" and "MultiSetSetting" are kept as read and written back
// unchanged.
#include "T2.h"

#include "ResourceLibrary.h"
#include "SettingsXML.h"
#include "VeltranoApp.h"

namespace {
constexpr UINT kModelDataResource = 3118;
const wchar_t kDemoModelName[] = L"Total Station Demo";
} // namespace

int T2::LoadResourceData(const vl::res::ResourceLibrary* library)
{
    const std::string* data = library ? library->Binary(L"BINARY", kModelDataResource) : nullptr;
    if (!data)
        return 0;
    m_ResourceData = *data;
    return 1;
}

void T2::SetModelTable(std::vector<InstrumentModelRecord> models, std::vector<LaserDeviceRecord> lasers)
{
    m_ModelTable = std::move(models);
    m_LaserTable = std::move(lasers);
}

int T2::SelectModel(int modelId, int reinitialise)
{
    (void)reinitialise;
    for (std::size_t i = 0; i < m_ModelTable.size(); ++i) {
        if (m_ModelTable[i].ModelId == static_cast<std::uint32_t>(modelId)) {
            ModelIndex = static_cast<int>(i);
            Model = m_ModelTable[i];
            GetProfile()->Model = static_cast<std::uint32_t>(modelId);
            return 1;
        }
    }
    if (modelId == static_cast<int>(kDemoModelId)) {
        GetProfile()->Model = kDemoModelId;
        return 1;
    }
    return 0;
}

std::uint32_t T2::GetModelId()
{
    return GetActiveProfile()->Model;
}

CString T2::GetModelName(int modelId) const
{
    if (modelId == static_cast<int>(kDemoModelId))
        return kDemoModelName;
    for (const InstrumentModelRecord& record : m_ModelTable)
        if (record.ModelId == static_cast<std::uint32_t>(modelId))
            return CString(record.ModelName);
    return modelId != 0 && static_cast<std::uint32_t>(modelId) == m_ActiveModelId ? m_ActiveModelName : CString();
}

int T2::IsDistoProfileActive()
{
    return m_ActiveDisto;
}

void T2::SetActiveProfile(LPCTSTR name, int modelId, LPCTSTR modelName, int disto)
{
    GetProfile()->Description = name ? name : L"";
    GetProfile()->Model = modelId == 0 ? kNoModelId : static_cast<std::uint32_t>(modelId);
    m_ActiveModelId = static_cast<std::uint32_t>(modelId);
    m_ActiveModelName = modelName ? modelName : L"";
    m_ActiveDisto = disto ? 1 : 0;
}

void T2::StoreSettings()
{
    ApplySelectedProfile(0);
    CVeltranoApp* app = GetVeltranoApp();
    if (CSettingsXML* store = app ? app->GetSettingsXML() : nullptr)
        store->Save();
}

void T2::ReadTSProfilesXml(TiXmlElement* section)
{
    m_TSProfilesSection.Keep(section);
}

void T2::ReadDistoProfilesXml(TiXmlElement* section)
{
    m_DistoProfilesSection.Keep(section);
}

void T2::ReadMultiSetSettings(TiXmlElement* section)
{
    m_MultiSetSection.Keep(section);
}

int T2::WriteTSProfilesXml(TiXmlElement* root)
{
    return m_TSProfilesSection.WriteTo(root) ? 1 : 0;
}

int T2::WriteDistoProfilesXml(TiXmlElement* root)
{
    return m_DistoProfilesSection.WriteTo(root) ? 1 : 0;
}

void T2::WriteMultiSetSettings(TiXmlElement* root)
{
    m_MultiSetSection.WriteTo(root);
}

void T2::ApplySelectedProfile(int /*toActive*/)
{
}
