// Minimal total-station driver until the total-station driver subsystem is built.
#include "T2.h"

#include "ResourceLibrary.h"
#include "SettingsXML.h"
#include "VeltranoApp.h"

namespace {
// The driver's model table in the base library.
constexpr UINT kModelDataResource = 3118;
} // namespace

int T2::LoadResourceData(const vl::res::ResourceLibrary* library)
{
    const std::string* data = library ? library->Binary(L"BINARY", kModelDataResource) : nullptr;
    if (!data)
        return 0;
    m_ResourceData = *data;
    return 1;
}

void T2::Disconnect(int)
{
    // No link is ever opened until the driver's links are built.
    m_Connected = 0;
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
