// Minimal total-station driver until the total-station driver subsystem is built.
#include "T2.h"

#include "SettingsXML.h"
#include "VeltranoApp.h"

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
