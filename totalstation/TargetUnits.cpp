#include "TargetUnits.h"

#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "WinNumber.h"

#include <cmath>

namespace vl::targets {

namespace {

constexpr int kProjectUnit = 0;
constexpr int kMetre = 1;
constexpr int kMillimetre = 23;

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

bool Parse(const CString& text, int unitIn, int unitOut, double* value, CString* error)
{
    CString typed = text;
    typed.Trim();
    CString reason;
    CSurveyUtility* util = Util();
    const double read = util ? util->ParseDistanceEntry(typed, unitIn, unitOut, 0, &reason, 0, 0) : 0.0;
    if (!util || typed.IsEmpty() || !reason.IsEmpty() || !std::isfinite(read)) {
        if (error)
            *error = reason;
        return false;
    }
    *value = read;
    return true;
}

} // namespace

T2* Driver()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetT2() : nullptr;
}

CString FormatHeight(double metres)
{
    CSurveyUtility* util = Util();
    return util ? util->FormatDistance(metres, DistanceFormat {0, kMetre, kProjectUnit, -1}) : CString();
}

bool ParseHeight(const CString& text, double* metres, CString* error)
{
    return Parse(text, kProjectUnit, kMetre, metres, error);
}

CString FormatMillimetres(double mm)
{
    // The labels and headers name the unit: the value stands alone.
    CSurveyUtility* util = Util();
    return util ? util->FormatFixed(mm, 1) : CString();
}

bool ParseMillimetres(const CString& text, double* mm)
{
    *mm = 0.0;
    return Parse(text, kMillimetre, kMillimetre, mm, nullptr);
}

} // namespace vl::targets
