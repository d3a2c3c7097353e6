// What the inspection dialogs share: the screen's orientation (the
// landscape template), a read-only row-list grid, project-unit texts, and
// the laying out of a dialog once its layout is pending.
#pragma once

#include "GridCtrl.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "WinString.h"

namespace vl::inspection {

inline bool IsLandscapeScreen()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape();
}

// Whole rows are picked, texts are not edited (tick cells only where the
// grid stays editable), no sorting by the header, the grid shown.
inline void PrepareRowList(CGridCtrl& grid, BOOL tickable)
{
    grid.SetEditable(tickable);
    grid.SetListMode(TRUE);
    grid.SetSingleRowSelection(TRUE);
    grid.SetHeaderSort(FALSE);
    grid.ShowWindow(SW_SHOW);
}

// A length or an area in the project's units (in metres, "%.3f", without
// a survey utility).
inline CString ProjectLength(double value, int fromUnit = 0)
{
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    if (!util) {
        CString text;
        text.Format(L"%.3f", value);
        return text;
    }
    DistanceFormat format;
    format.from = fromUnit;
    return util->FormatDistance(value, format);
}

// A typed length in the project's unit; a bad entry shows the parser's
// message and gives 0 (as does having no survey utility).
inline double ParseProjectLength(const CString& text)
{
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    return util ? util->ParseDistanceEntry(text, 0, 0, 1, nullptr, 1, 1) : 0.0;
}

inline CString ProjectArea(double value)
{
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    if (!util) {
        CString text;
        text.Format(L"%.3f", value);
        return text;
    }
    return util->FormatArea(value, 0, 0);
}

} // namespace vl::inspection
