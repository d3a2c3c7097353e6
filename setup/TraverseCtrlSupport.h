// What the traverse controller's workflow files reach of the program: the
// application, the instrument driver, the survey utility, the measuring
// bar, the map, the raw file and the program's texts, each null when the
// program has none (tests, a run without a map).
#pragma once

#include "LoadStr.h"
#include "NDCView.h"
#include "SurveyUtility.h"
#include "T2BarServices.h"
#include "T2DialogBar.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

class T2;

namespace travctl {

inline CVLBaseApp* App()
{
    return GetVLBaseApp();
}

inline T2* Driver()
{
    CVLBaseApp* app = App();
    return app ? app->GetT2() : nullptr;
}

inline CSurveyUtility* Util()
{
    CVLBaseApp* app = App();
    return app ? app->GetUtil() : nullptr;
}

inline CT2DialogBar* Bar()
{
    return T2BarServices().GetFrameBar();
}

inline NDCView* View()
{
    CVLBaseApp* app = App();
    return app ? app->GetNDCView() : nullptr;
}

inline CVLBaseMainFrame* Frame()
{
    CVLBaseApp* app = App();
    return app ? app->FindBaseFrame() : nullptr;
}

inline CTDSRaw* Raw()
{
    CVLBaseApp* app = App();
    return app ? app->GetZIRRaw() : nullptr;
}

inline CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

// The map prompt line (empty: cleared).
inline void SetPrompt(const CString& text)
{
    if (NDCView* view = View())
        view->SetHudText(text, 0);
}

inline void ClearArrow()
{
    if (NDCView* view = View())
        view->ClearArrow();
}

// Lengths between metres and the project's unit.
inline double ProjectLength(double metres)
{
    CSurveyUtility* util = Util();
    return util ? util->ConvertLength(metres, 1, 0) : metres;
}

inline double Metres(double length)
{
    CSurveyUtility* util = Util();
    return util ? util->ConvertLength(length, 0, 1) : length;
}

// The project point of an id; null for an empty or unknown id.
inline CgPoint* FindPoint(const CString& id)
{
    CVLBaseApp* app = App();
    return app && !id.IsEmpty() ? app->FindPoint(id) : nullptr;
}

// Back to the bar's last primary mode.
inline void RestoreBarMode()
{
    if (CT2DialogBar* bar = Bar())
        bar->RestoreMeasureMode();
}

} // namespace travctl
