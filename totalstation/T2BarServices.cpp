/*
 * Keeps one global pointer to the installed provider and lets every request go through
 * T2BarServices(), which falls back to a provider of default answers when the pointer is null.
 * SetT2BarServices hands back the raw previous pointer, so a nested replacement can be undone with
 * it. The two defaults defined here do real work.
 */
#include "T2BarServices.h"

#include "SurveyUtility.h"
#include "TargetManager.h"
#include "VLBaseApp.h"

namespace {

CT2BarServices g_defaults;
CT2BarServices* g_services = nullptr;

} // namespace

CT2BarServices& T2BarServices()
{
    return g_services ? *g_services : g_defaults;
}

CT2BarServices* SetT2BarServices(CT2BarServices* services)
{
    CT2BarServices* previous = g_services;
    g_services = services;
    return previous;
}

CString CT2BarServices::FormatDistance(double length)
{
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    if (!util) {
        CString text;
        text.Format(L"%.3f", length);
        return text;
    }
    return util->FormatDistance(length, DistanceFormat {});
}

// The target manager, modal; its OK posts "ZT_TaregtUpdate", whose frame
// handler refreshes the bar's target button.
void CT2BarServices::RunTargetManager(int backsight)
{
    CTargetManager manager(nullptr, backsight);
    manager.DoModal();
}
