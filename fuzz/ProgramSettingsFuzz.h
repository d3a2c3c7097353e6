// What the targets that feed "Tessar.ini" to the program share: one
// application for the whole run with its program folder, the program's
// reader started from the defaults for each input, and a device file's bytes.
#pragma once

#include "ConfigIni.h"
#include "DevicePath.h"
#include "FuzzSupport.h"
#include "SurveyUtility.h"
#include "VeltranoApp.h"
#include "WinFile.h"

#include <fstream>
#include <sstream>
#include <string>

namespace vl::fuzz {

inline constexpr wchar_t kProgramFolder[] = L"\\Programs\\Veltrano";

inline CVeltranoApp& ProgramSettingsApp()
{
    static CVeltranoApp* app = [] {
        auto* a = new CVeltranoApp;
        vl::file::CreateDirectories(kProgramFolder);
        a->SetExeDir(kProgramFolder);
        a->CreateManagers();
        return a;
    }();
    return *app;
}

inline std::string ReadDevice(const wchar_t* path)
{
    std::ifstream in(vl::path::ToHost(path), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The program's reader of the file, from the defaults each time so that one
// input does not depend on the ones before it.
inline void LoadFromDefaults(CVeltranoApp& app, const wchar_t* path)
{
    app.ResetProgramSettings();
    if (CSurveyUtility* util = app.GetUtil())
        util->SetDefaultUnits();
    app.LoadProgramSettings(path);
    config_closeFile();
    config_freeAll();
    app.m_DamagedSettings.clear();
    app.m_AdminWordLost = 0;
    RemoveDamagedCopies(kProgramFolder);
}

} // namespace vl::fuzz
