/*
 * The dialog copies the surface library's global settings into its members when it opens and
 * writes them back only in OnOK, so leaving it any other way changes nothing. Lengths and
 * elevations pass through the members as display text, made by Distance and read by ParseDistance.
 * DoDataExchange moves the members to and from the controls, and EnableEdits works from the
 * members, so UpdateData(TRUE) has to come before it after a tap.
 */
#include "SurfaceSettingDlg.h"

#include "SurfaceServices.h"

#include "Controls.h"
#include "LoadStr.h"
#include "DfSettings.h"
#include "Mesaform.h"
#include "SurveyUtilityBase.h"
#include "VLBaseApp.h"

namespace {

CSurveyUtilityBase* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->UtilBase() : nullptr;
}

CString Distance(double value)
{
    CSurveyUtilityBase* util = Util();
    // The utility object formats the value as the program shows distances; without it the text has
    // three decimals, so 12.5 becomes "12.500".
    if (util)
        return util->FormatDistance(value, DistanceFormat{});
    CString text;
    text.Format(L"%.3f", value);
    return text;
}

// A typed distance; a bad entry is told by the parser and gives 0.
double ParseDistance(const CString& text)
{
    CSurveyUtilityBase* util = Util();
    return util ? util->ParseDistanceEntry(text, 0, 0, 1, nullptr, 1, 1) : 0.0;
}

// The template is picked while the dialog is constructed, from the orientation at that moment;
// both templates serve the same control ids.
UINT TemplateId()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CSurfaceSettingDlg::IDD_LANDSCAPE : CSurfaceSettingDlg::IDD;
}

} // namespace

CSurfaceSettingDlg::CSurfaceSettingDlg(CWnd* parent) : CKWDialog(TemplateId(), parent) {}

CSurfaceSettingDlg::~CSurfaceSettingDlg() = default;

void CSurfaceSettingDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CONTOUR_INTERVAL, m_ContourInterval);
    DDX_Text(pDX, IDC_MIN_ELEV, m_MinElev);
    DDX_Text(pDX, IDC_MAX_ELEV, m_MaxElev);
    DDX_Text(pDX, IDC_GRID_SIZE, m_GridSize);
    DDX_Text(pDX, IDC_MAX_SIDE, m_MaxSide);
    DDX_Check(pDX, IDC_FILTER, m_Filter);
    DDX_Check(pDX, IDC_TGRID, m_Tgrid);
    DDX_Check(pDX, IDC_SIDE_LIMIT, m_SideLimit);
    DDX_Check(pDX, IDC_COLOURS, m_Colours);
}

BOOL CSurfaceSettingDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetHelpTopic(L"Surface_Settings.htm");
    CKWDialog::OnInitDialog();

    // The members are filled after the base class has set up the window, so nothing shows until
    // the UpdateData(FALSE) at the end.
    m_ContourInterval = Distance(dfGetContourInterval());
    m_MinElev = Distance(dfGetMinElev());
    m_MaxElev = Distance(dfGetMaxElev());
    m_GridSize = Distance(dfGetGridSize());
    m_MaxSide = Distance(dfGetMaxside());
    m_Colours = SurfaceServices::Get().GetSurfaceColours() ? 1 : 0;
    m_Filter = dfGetFilterElev() ? 1 : 0;
    // Only the library value 1 ticks the box; any other value shows as plain TIN mode.
    m_Tgrid = dfGetTinOrTgrid() == 1 ? 1 : 0;
    // The library has no separate switch for the side limit: a longest side of 0 means none. A
    // stored 25 ticks the box, a stored 0 clears it and leaves the edit disabled.
    m_SideLimit = dfGetMaxside() != 0.0 ? 1 : 0;
    for (UINT id : {static_cast<UINT>(IDC_CONTOUR_INTERVAL), static_cast<UINT>(IDC_MIN_ELEV),
                    static_cast<UINT>(IDC_MAX_ELEV), static_cast<UINT>(IDC_GRID_SIZE),
                    static_cast<UINT>(IDC_MAX_SIDE)})
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(id)))
            edit->LimitText(kMaxEntry);
    EnableEdits();
    UpdateData(FALSE);
    return TRUE;
}

void CSurfaceSettingDlg::EnableEdits()
{
    const auto enable = [this](UINT id, int on) {
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(on ? TRUE : FALSE);
    };
    enable(IDC_GRID_SIZE, m_Tgrid);
    enable(IDC_MAX_SIDE, m_SideLimit);
    enable(IDC_MIN_ELEV, m_Filter);
    enable(IDC_MAX_ELEV, m_Filter);
}

BOOL CSurfaceSettingDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == IDC_TGRID || id == IDC_SIDE_LIMIT || id == IDC_FILTER)) {
        // The base class handles the tap first; then the new tick is read into the members, which
        // EnableEdits looks at. Without the read the edits would follow the previous state.
        const BOOL handled = CKWDialog::OnCommand(wParam, lParam);
        UpdateData(TRUE);
        EnableEdits();
        return handled;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CSurfaceSettingDlg::OnOK()
{
    UpdateData(TRUE);
    dfSetContourInterval(ParseDistance(m_ContourInterval));
    // The bounds go to the library whether the filter is on or not.
    dfSetMinElev(ParseDistance(m_MinElev));
    dfSetMaxElev(ParseDistance(m_MaxElev));
    dfSetFilterElev(m_Filter);
    dfSetGridSize(ParseDistance(m_GridSize));
    // Clearing the box stores 0 whatever the disabled edit still shows, so the typed length is not
    // kept for the next opening.
    dfSetMaxside(m_SideLimit ? ParseDistance(m_MaxSide) : 0.0);
    dfSetTinOrTgrid(m_Tgrid ? 1 : 0);
    SurfaceServices::Get().SetSurfaceColours(m_Colours);
    SurfaceServices::Get().SaveProgramSettings();
    CKWDialog::OnOK();
}
