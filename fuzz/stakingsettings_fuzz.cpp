// The staking manager's keys of the program settings file: the input's lines
// become the bodies of the "STAKING" and "SETTINGS" groups of "Tessar.ini"
// (split at the first byte 0xFF, else all in "STAKING"), which the
// application loads as at start-up, saves, loads again and saves again.
//
// Promises checked: the stake system is 0, 1 or 2; neither slope is 0; the
// two sort orders are never both on; tolerance, close-range distance and
// intervals are finite; every flag is 0 or 1 once written and read; the
// saved file holds the staking keys in their fixed order and reads back
// into the same staking settings (written again, it is the same file).
#include "FuzzSupport.h"
#include "ProgramSettingsFuzz.h"

#include "StkManager.h"
#include "VeltranoApp.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kIniPath[] = L"\\Programs\\Veltrano\\Tessar.ini";
constexpr wchar_t kSavedPath[] = L"\\Programs\\Veltrano\\Saved.ini";
constexpr wchar_t kSavedAgainPath[] = L"\\Programs\\Veltrano\\SavedAgain.ini";

// The keys of "STAKING" in the order the saver writes them.
const char* const kStakingOrder[] = {
    "RefModeTS",          "RefModeGS",          "StkPntIDMethod",     "StkPntIDAdditiveNum", "StkPntIDPrefixValue",
    "StkPntIDSuffixValue", "Tolerance",         "CompassThreshold",   "AutoDisto",           "CutSlope",
    "FillSlope",          "RefPnt",             "RefLine1",           "RefLine2",            "Turn3D",
    "RoboticMode",        "LineMode",           "FadeStakedOut",      "ShowPointResultsDlg", "ShowPointLayoutDlg",
    "StoreStakePoint",    "ShowStakedStoredPoints", "UseStakeList",   "SortStakeListById",   "SortStakeListByPath",
    "FindNextNearest",    "StakeSystem",        "StakeMethodPoint",   "StakeMethodPointRoad", "StakeMethodLine",
};

using vl::fuzz::LoadFromDefaults;
using vl::fuzz::ReadDevice;

CVeltranoApp& App() { return vl::fuzz::ProgramSettingsApp(); }

// Every saved staking setting, as text, for comparing two loads.
std::wstring Snapshot(StkManager& s)
{
    CString text;
    text.Format(L"%d %d %d %ld %s|%s|%.17g %.17g %d %.17g %.17g %s|%s|%s|%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d "
                L"%d %d %.17g %.17g",
                s.m_RefModeTS, s.m_RefModeGS, s.GetStakeIDMethod(), static_cast<long>(s.GetStakeIDAdditiveNum()),
                s.GetStakeIDPrefix().GetString(), s.GetStakeIDSuffix().GetString(), s.m_Tolerance,
                s.m_CompassThreshold, s.m_AutoDisto, s.m_CutSlope, s.m_FillSlope, s.GetRefPnt().GetString(),
                s.GetRefLine1().GetString(), s.GetRefLine2().GetString(), s.m_Turn3D, s.m_RoboticMode, s.m_LineMode,
                s.m_FadeStakedOut, s.m_ShowPointResultsDlg, s.m_ShowPointLayoutDlg, s.m_StoreStakePoint,
                s.m_ShowStakedStoredPoints, s.m_UseStakeList, s.m_SortStakeListById, s.m_SortStakeListByPath,
                s.m_FindNextNearest, s.GetStakeSystem(), s.m_StakeMethodPoint, s.m_StakeMethodPointRoad,
                s.m_StakeMethodLine, s.m_ForceTangential, s.m_DynamicHorizontal, s.m_StationInterval,
                s.m_OffsetInterval);
    return text.wstr();
}

void CheckRules(StkManager& s)
{
    VL_FUZZ_CHECK(s.GetStakeSystem() >= 0 && s.GetStakeSystem() <= 2);
    VL_FUZZ_CHECK(s.m_CutSlope != 0.0 && s.m_FillSlope != 0.0);
    VL_FUZZ_CHECK(!(s.m_SortStakeListById == 1 && s.m_SortStakeListByPath == 1));
    for (double v : {s.m_Tolerance, s.m_CompassThreshold, s.m_CutSlope, s.m_FillSlope, s.m_StationInterval,
                     s.m_OffsetInterval})
        VL_FUZZ_CHECK(std::isfinite(v));
}

// The saved file's "STAKING" keys come in the saver's order.
void CheckKeyOrder(const std::string& text)
{
    const std::size_t group = text.find("[STAKING]");
    VL_FUZZ_CHECK(group != std::string::npos);
    std::size_t at = group;
    for (const char* key : kStakingOrder) {
        const std::size_t next = text.find(std::string("\r\n") + key + "=", at);
        VL_FUZZ_CHECK(next != std::string::npos);
        at = next + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CVeltranoApp& app = App();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\xFF');
    std::string file = "[STAKING]\r\n";
    file += input.substr(0, split);
    file += "\r\n[SETTINGS]\r\n";
    if (split != std::string_view::npos)
        file += input.substr(split + 1);
    file += "\r\n";
    vl::fuzz::WriteDeviceFile(kIniPath, file);

    LoadFromDefaults(app, kIniPath);
    StkManager* stake = app.GetStakeManager();
    VL_FUZZ_CHECK(stake != nullptr);
    CheckRules(*stake);

    app.SaveProgramSettings(kSavedPath);
    const std::wstring first = Snapshot(*stake);
    LoadFromDefaults(app, kSavedPath);
    CheckRules(*stake);
    for (int flag : {stake->m_AutoDisto, stake->m_Turn3D, stake->m_RoboticMode, stake->m_FadeStakedOut,
                     stake->m_ShowPointResultsDlg, stake->m_ShowPointLayoutDlg, stake->m_StoreStakePoint,
                     stake->m_ShowStakedStoredPoints, stake->m_UseStakeList, stake->m_SortStakeListById,
                     stake->m_SortStakeListByPath, stake->m_FindNextNearest, stake->m_ForceTangential,
                     stake->m_DynamicHorizontal})
        VL_FUZZ_CHECK(flag == 0 || flag == 1);
    VL_FUZZ_CHECK(Snapshot(*stake) == first);
    app.SaveProgramSettings(kSavedAgainPath);
    const std::string saved = ReadDevice(kSavedPath);
    VL_FUZZ_CHECK(saved == ReadDevice(kSavedAgainPath));
    CheckKeyOrder(saved);
    return 0;
}
