// Minimal GNSS configuration until the GNSS profiles subsystem is built.
#include "GPSConfig.h"

#include "ConfigIni.h"
#include "VLBaseApp.h"

void CGPSConfig::MigrateIniProfiles(LPCTSTR path, CBTDeviceCollection* /*devices*/)
{
    CVLBaseApp* app = GetVLBaseApp();
    if (!app)
        return;
    CString file = path ? CString(path) : app->GetExeDir() + _T("\\Tessar.ini");
    config_freeAll();
    config_setIniFileName(file);
    if (config_openIniFile() == 1 && config_loadAllGroups() == 1) {
        int type = config_getItemIntValue(_T("INSTRUMENT"), _T("Type"));
        if (type != 0)
            app->SetInstrumentType(type);
    }
    config_freeAll();
    config_closeFile();
}

// ---- Profile selection ----

namespace {
constexpr int kKindRover = 4;
constexpr int kKindReference = 16;
constexpr int kKindRoverDemo = 32;

int SlotOf(int kind)
{
    switch (kind) {
    case kKindRover:
        return 0;
    case kKindReference:
        return 1;
    case kKindRoverDemo:
        return 2;
    default:
        return -1;
    }
}
} // namespace

CGPSConfig::Selection* CGPSConfig::FindSelection(int kind)
{
    const int slot = SlotOf(kind);
    return slot < 0 ? nullptr : &m_Selected[slot];
}

const CGPSConfig::Selection* CGPSConfig::FindSelection(int kind) const
{
    const int slot = SlotOf(kind);
    return slot < 0 ? nullptr : &m_Selected[slot];
}

void CGPSConfig::SelectProfile(int kind, LPCTSTR name, LPCTSTR modelName)
{
    if (Selection* s = FindSelection(kind)) {
        s->kind = kind;
        s->name = name ? name : L"";
        s->model = modelName ? modelName : L"";
    }
}

CString CGPSConfig::GetSelectedProfileName(int kind) const
{
    const Selection* s = FindSelection(kind);
    return s ? s->name : CString();
}

void CGPSConfig::ActivateSelectedProfile(int kind)
{
    const Selection* s = FindSelection(kind);
    m_ActiveKind = s ? kind : 0;
    m_ActiveProfileName = s ? s->name : CString();
    m_ActiveModelName = s ? s->model : CString();
}
