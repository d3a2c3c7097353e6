// What the measuring dialogs between the instrument and the shot ask of the
// application: its survey utility, the total-station driver and whether the
// screen is wide. Each is null (or narrow) without an application.
#pragma once

#include "VLBaseApp.h"

class CSurveyUtility;
class T2;

namespace measure_dialogs {

inline CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

inline T2* Driver()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetT2() : nullptr;
}

inline bool Landscape()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape();
}

} // namespace measure_dialogs
