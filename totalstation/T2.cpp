// Minimal total-station driver until the total-station driver subsystem is built.
#include "T2.h"

#include "GPSSerial.h"
#include "ResourceLibrary.h"
#include "SettingsXML.h"
#include "VeltranoApp.h"

namespace {
// The driver's model table in the base library.
constexpr UINT kModelDataResource = 3118;
// The demo model and its name.
constexpr int kDemoModelId = 1;
const wchar_t kDemoModelName[] = L"Total Station Demo";
} // namespace

T2::T2() = default;

T2::~T2() = default;

int T2::LoadResourceData(const vl::res::ResourceLibrary* library)
{
    const std::string* data = library ? library->Binary(L"BINARY", kModelDataResource) : nullptr;
    if (!data)
        return 0;
    m_ResourceData = *data;
    return 1;
}

void T2::Disconnect(CProgressWnd*)
{
    // No link is ever opened until the driver's links are built.
    m_Connected = 0;
}

int T2::Connect(CProgressWnd*, int)
{
    // The link code comes with the driver subsystem: nothing can connect.
    return 0;
}

int T2::Reconnect(CProgressWnd*, LPCTSTR)
{
    return 0;
}

void T2::SelectModel(int modelId, int)
{
    m_ModelId = modelId;
    m_ModelName = modelId == kDemoModelId ? CString(kDemoModelName) : CString();
    m_DistoProfile = 0;
}

void T2::SetActiveProfile(LPCTSTR name, int modelId, LPCTSTR modelName, int disto)
{
    m_ActiveProfileName = name ? name : L"";
    m_ModelId = modelId;
    m_ModelName = modelName ? modelName : L"";
    m_DistoProfile = disto ? 1 : 0;
}

CString T2::GetModelName(int modelId) const
{
    if (modelId == kDemoModelId)
        return kDemoModelName;
    return modelId == m_ModelId && modelId != 0 ? m_ModelName : CString();
}

CGPSSerial* T2::GetPort()
{
    if (!m_pPort)
        m_pPort = std::make_unique<CGPSSerial>();
    return m_pPort.get();
}

void T2::StoreSettings()
{
    // The active profile goes back into the profile list first. The profiles
    // live in the kept "TS_Profiles" section until the driver has its own
    // list (which then gains a "Sample" profile when empty); saving the
    // store writes them.
    ApplySelectedProfile(0);
    CVeltranoApp* app = GetVeltranoApp();
    if (CSettingsXML* store = app ? app->GetSettingsXML() : nullptr)
        store->Save();
}
