// The ini engine that reads "Tessar.ini" and the project ".ini" files. The
// input is written as the program folder's "Tessar.ini"; the engine loads it
// and is asked for values of every kind, then the application reads the same
// file as its program settings, as at start-up, and hands the values it took
// to the objects that keep them.
//
// Promises checked: an existing file always opens and loads; a text value
// never holds a line break or ends in a carriage return; a number found by
// the integer reader comes from a non-blank text; a real value is finite or
// the unset value; the settings file the program writes from what it read
// reads back into the same settings (written again, it is the same file).
#include "FuzzSupport.h"
#include "ProgramSettingsFuzz.h"

#include "ConfigIni.h"
#include "DevicePath.h"
#include "SurveyUtility.h"
#include "VeltranoApp.h"
#include "WinFile.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr wchar_t kIniPath[] = L"\\Programs\\Veltrano\\Tessar.ini";
constexpr wchar_t kSavedPath[] = L"\\Programs\\Veltrano\\Saved.ini";
constexpr wchar_t kSavedAgainPath[] = L"\\Programs\\Veltrano\\SavedAgain.ini";

// Names the seeds use, and a few that no file has.
const struct {
    const wchar_t* group;
    const wchar_t* key;
} kQueries[] = {
    {L"VERSION", L"VersionNumber"},     {L"SETTINGS", L"DataPath"},     {L"SETTINGS", L"KeyPadBackGroundColor"},
    {L"SETTINGS", L"PointIDInterval"}, {L"SETTINGS", L"TraceLog"},     {L"DISPLAY", L"ViewRes"},
    {L"DEFAULTS", L"DefaultScale"},    {L"DEFAULTS", L"OcX"},          {L"STAKING", L"StakeSystem"},
    {L"COORDSYSLIST", L"CSListCount"}, {L"G", L"K"},                   {L"settings", L"datapath"},
    {L"", L""},                         {L"SETTINGS", L""},             {L"NoSuchGroup", L"NoSuchKey"},
};

using vl::fuzz::LoadFromDefaults;
using vl::fuzz::ReadDevice;

CVeltranoApp& App() { return vl::fuzz::ProgramSettingsApp(); }

void QueryEngine()
{
    for (const auto& q : kQueries) {
        const CString text = config_getItemValue(q.group, q.key);
        const std::wstring& s = text.wstr();
        VL_FUZZ_CHECK(s.find(L'\n') == std::wstring::npos);
        VL_FUZZ_CHECK(s.empty() || s.back() != L'\r');

        int found = -1;
        const int n = config_getItemIntValue(q.group, q.key, &found);
        VL_FUZZ_CHECK(found == 0 || found == 1);
        VL_FUZZ_CHECK(found == 1 || n == 0);
        VL_FUZZ_CHECK(found == 0 || s.find_first_not_of(L" \t") != std::wstring::npos);

        const int b = config_getItemBoolValue(q.group, q.key);
        VL_FUZZ_CHECK(b == -1 || b == 0 || b == 1);
        config_getItemLongValue(q.group, q.key);
        const double d = config_getItemDblValue(q.group, q.key);
        VL_FUZZ_CHECK(std::isfinite(d));
    }
    // Null names are absent values.
    VL_FUZZ_CHECK(config_getItemValue(nullptr, L"K").IsEmpty());
    VL_FUZZ_CHECK(config_getItemBoolValue(L"G", nullptr) == -1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CVeltranoApp& app = App();
    vl::fuzz::WriteDeviceFile(kIniPath, std::string_view(reinterpret_cast<const char*>(data), size));

    config_freeAll();
    config_setIniFileName(kIniPath);
    VL_FUZZ_CHECK(config_openIniFile() == 1);
    VL_FUZZ_CHECK(config_loadAllGroups() == 1);
    QueryEngine();
    config_closeFile();
    config_freeAll();

    // The program's own reader of the file, from the defaults each time so
    // that one input does not depend on the ones before it; what it took is
    // written back, read again and written again, as at the end of one run
    // and the next.
    LoadFromDefaults(app, kIniPath);
    app.SaveProgramSettings(kSavedPath);
    LoadFromDefaults(app, kSavedPath);
    app.SaveProgramSettings(kSavedAgainPath);
    VL_FUZZ_CHECK(ReadDevice(kSavedPath) == ReadDevice(kSavedAgainPath));

    // The program defaults read from the file (units, precisions, scale)
    // are what a new project and the displays start from.
    if (CSurveyUtility* util = app.GetUtil()) {
        const int len = util->GetUnitLen(1), lenPrec = util->GetPrecLen(1);
        const int ang = util->GetUnitAng(1), angPrec = util->GetPrecAng(1);
        util->FormatDistance(12.345, DistanceFormat{0, 1, len, lenPrec});
        util->FormatDistance(1234.5, DistanceFormat{1, 1, len, lenPrec});
        util->FormatAngle(123.456, 1, 0, ang, angPrec);
        util->FormatAngle(-33.5, 0, 0, ang, angPrec);
        util->FormatArea(1000.0, 0, 0);
        util->FormatVolume(1000.0, 0, 0);
        util->SetDefaultUnits();
    }
    return 0;
}
