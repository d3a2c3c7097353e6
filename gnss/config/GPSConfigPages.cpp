// Stand-in: the profile editor's menu, its pages and the correction link
// editor belong to the profile pages, which this build does not have yet;
// they open nothing and answer 0. The antenna page and the choice of
// the tolerance set in use are real.
#include "GPSConfig.h"

#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "PageGPSCfgAnt.h"

int CGPSConfig::ShowConfigMenu(CWnd* /*parent*/)
{
    return 0;
}

int CGPSConfig::ChooseTolerance(CWnd* /*parent*/)
{
    return 0;
}

int CGPSConfig::EditCorrectionLink(int /*stopLinkFirst*/, CWnd* /*parent*/)
{
    return 0;
}

int CGPSConfig::ShowSensorPage(CWnd* /*parent*/)
{
    return 0;
}

int CGPSConfig::ShowModemPage(CWnd* /*parent*/)
{
    return 0;
}

int CGPSConfig::ShowReferencePage(CWnd* /*parent*/)
{
    return 0;
}

int CGPSConfig::ShowAutoRecordPage(CWnd* /*parent*/)
{
    return 0;
}

int CGPSConfig::ShowAntennaPage(CWnd* parent)
{
    CPageGPSCfgAnt page(parent);
    page.SetConfig(this);
    return page.DoModal() == IDOK ? 1 : 0;
}

int CGPSConfig::SelectToleranceMode(CWnd* parent)
{
    enum : UINT { IDS_TOLERANCE_TITLE = 26432, IDI_CURRENT = 594, IDI_OTHER = 561 };
    CMenu1Dlg page(parent);
    CString title;
    title.Format(CString(CLoadStr(IDS_TOLERANCE_TITLE)), m_ActiveProfile.GetTolerance().Description.GetString());
    page.SetTitle(title);
    for (int n = 0; n < structProfileG2::kToleranceSets; ++n)
        page.AddItem(m_ActiveProfile.Tolerances[n].Description, n,
                     n == m_ActiveProfile.Selected_Tolerance ? IDI_CURRENT : IDI_OTHER, 0, 1);
    if (page.ShowMenu(0) != CMenu1Dlg::RESULT_PICKED)
        return 0;
    const int picked = page.GetSelectedAction();
    if (picked < 0 || picked >= structProfileG2::kToleranceSets)
        return 0;
    ChangeActiveProfile([picked](structProfileG2& p) { p.Selected_Tolerance = picked; });
    SaveActiveProfile();
    return 1;
}
