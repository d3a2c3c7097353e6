// What the instrument bar's source files share: the instrument kinds, the
// table of measure modes (caption and measure-button icons) and small
// helpers. Not for other folders.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

namespace t2bar {

// Instrument kinds of the application.
constexpr int kTypeTotalStation = 2;
constexpr int kTypeDemo = 3;
constexpr int kTypeLaser = 256;
constexpr int kTypeGnssRover = 4;
constexpr int kTypeGnssReference = 16;
constexpr int kTypeGnssDemo = 32;

constexpr double kUnset = -99999999.0;

// Prompt texts and icons shared by the bar's files.
constexpr UINT kTitleInstrument = 35500;
constexpr UINT kIconOk = 594;
constexpr UINT kIconOkDisabled = 628;
constexpr int kIconMeasure = 665;
constexpr int kIconMeasureDisabled = 3100;
// The GNSS mode that records points continuously (Continuous Topo).
constexpr int kModeContinuousTopo = 35;

// One measure mode: the mode button's caption (0: none; withOption appends
// the measuring option's text), the measure button's icon pair and the icon
// pair shown while a laser-device profile is active (0: the same).
struct ModeEntry {
    int code;
    UINT caption;
    int withOption;
    int icon, disabledIcon;
    int laserIcon, laserDisabledIcon;
};

inline constexpr ModeEntry kModes[] = {
    {0, 28337, 0, 2819, 3149, 3634, 3635},  {1, 28335, 0, 2824, 3148, 3631, 3632},
    {2, 28333, 0, 2823, 3147, 3630, 3633},  {3, 28328, 1, 2825, 3143, 0, 0},
    {4, 28328, 1, 2825, 3143, 0, 0},        {5, 28326, 1, 2818, 3146, 3628, 3629},
    {6, 28340, 0, 2826, 3136, 0, 0},        {7, 28339, 0, 2827, 3151, 0, 0},
    {8, 28341, 0, 2828, 3135, 0, 0},        {9, 28346, 0, 2829, 3141, 0, 0},
    {10, 28342, 0, 2830, 3140, 0, 0},       {11, 28343, 0, 2838, 3152, 3636, 3637},
    {12, 28347, 0, 2831, 3158, 0, 0},       {13, 28349, 0, 2832, 3137, 0, 0},
    {14, 28348, 0, 2833, 3138, 0, 0},       {15, 28350, 0, 2834, 3139, 0, 0},
    {18, 28345, 0, 637, 3103, 0, 0},        {19, 28322, 1, 2820, 3132, 3620, 3623},
    {20, 0, 0, 3634, 3635, 0, 0},           {21, 28322, 1, 2820, 3132, 3620, 3623},
    {22, 16583, 0, 2822, 3144, 3626, 3627}, {25, 28330, 0, 2836, 3131, 0, 0},
    {26, 28331, 1, 2816, 3133, 0, 0},       {27, 28332, 0, 2817, 3134, 3624, 3625},
    {28, 28351, 0, 2821, 3142, 0, 0},       {32, 28316, 0, 0, 0, 0, 0},
    {33, 28301, 0, 665, 3100, 0, 0},        {35, 28307, 0, 665, 3100, 0, 0},
    {36, 28437, 0, 665, 3100, 0, 0},        {37, 28435, 0, 665, 3100, 0, 0},
    {39, 16693, 0, 665, 3100, 0, 0},        {40, 28438, 0, 665, 3100, 0, 0},
    {41, 16571, 0, 665, 3100, 0, 0},        {42, 28439, 0, 665, 3100, 0, 0},
    {43, 28445, 0, 665, 3100, 0, 0},        {44, 28446, 0, 665, 3100, 0, 0},
    {45, 16411, 0, 385, 3290, 0, 0},        {46, 16467, 0, 395, 3290, 0, 0},
    {47, 16824, 0, 385, 3290, 0, 0},        {49, 28429, 0, 665, 3100, 0, 0},
};
// The caption of mode 19 during a robotic multi-set backsight.
constexpr UINT kCaptionMultiSetBacksight = 16776;
// The option suffixes: angles only, angles and distance.
constexpr UINT kSuffixAngles = 28324;
constexpr UINT kSuffixFull = 28323;

const ModeEntry* FindMode(int code);

int InstrumentType();
bool IsTotalStationType(int type);
bool IsGnssType(int type);
// 1 while the GNSS receiver's link is alive (0 without a GNSS manager).
int GnssOnline();
CString Text(UINT id);
// The registered "G2_Message" that carries a GNSS notice.
UINT GnssNoticeMessage();

// Injected time (tests replace them).
extern void (*g_sleeper)(DWORD);
extern DWORD (*g_ticks)();

} // namespace t2bar
