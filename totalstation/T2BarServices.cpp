#include "T2BarServices.h"

#include "DistOffsetDlg.h"
#include "DlgManualShot.h"
#include "InstProfDlg.h"
#include "ManualDistanceDlg.h"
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

void SetT2BarServices(CT2BarServices* services)
{
    g_services = services;
}

int CT2BarServices::RunManualShotDialog(Shot* shot)
{
    CDlgManualShot dialog;
    dialog.SetMode(CDlgManualShot::kModeDistance);
    CDlgManualShot::RememberObservation(shot->m_HzAngle, shot->m_VAngle, shot->m_SlopeDist);
    if (dialog.DoModal() != IDOK)
        return 2;
    dialog.GetShot(shot);
    return 1;
}

int CT2BarServices::RunDistanceOffsetDialog(double* along, double* lateral, double* height)
{
    CDistOffsetDlg dialog;
    if (dialog.DoModal() != IDOK)
        return 2;
    *along = dialog.GetAlong();
    *lateral = dialog.GetAcross();
    *height = dialog.GetVertical();
    return 1;
}

int CT2BarServices::RunManualDistanceDialog(double* distance, int* horizontal)
{
    CManualDistanceDlg dialog;
    if (dialog.DoModal() != IDOK)
        return 2;
    *distance = dialog.GetDistance();
    *horizontal = dialog.GetDistanceKind() == CManualDistanceDlg::kHorizontal ? 1 : 0;
    return 1;
}

int CT2BarServices::ConnectInstrumentProfile()
{
    CInstProfDlg dialog(nullptr);
    dialog.DoModal();
    return CInstProfDlg::IsInstrumentConnected();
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
