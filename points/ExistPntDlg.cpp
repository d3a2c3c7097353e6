/*
 * Asks what to do with a point whose id is already stored. The caller hands everything over
 * through SetData before running the dialog, because OnInitDialog builds the message, the average
 * caption and the difference lines from those members and then pushes them to the controls. The
 * answer travels back as the modal end code: OnCommand ends the dialog for the next-id and average
 * buttons, and other commands go to the base class. Nothing is stored here; the caller acts on the
 * code.
 */
#include "ExistPntDlg.h"

#include "LoadStr.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

namespace {

// Runs while the base class is being constructed, so it can't use members of the dialog. Without
// an application object it falls back to portrait.
UINT ChooseTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CExistPntDlg::IDD_LANDSCAPE : CExistPntDlg::IDD_PORTRAIT;
}

// new minus stored of one coordinate as a distance text; empty when either
// value is unset (a 2D point has no elevation to compare).
CString FormatDifference(CSurveyUtility* util, double fresh, double stored)
{
    // The unset value is a marker, not a coordinate, so subtracting it would show a meaningless
    // distance.
    if (!util || fresh == Pnt::kUnset || stored == Pnt::kUnset)
        return CString();
    return util->FormatDistance(fresh - stored, DistanceFormat{});
}

} // namespace

CExistPntDlg::CExistPntDlg(CWnd* parent) : CKWDialog(ChooseTemplate(), parent) {}

CExistPntDlg::~CExistPntDlg() = default;

void CExistPntDlg::SetData(const CString& id, const Pnt& stored, const Pnt& fresh, const CString& nextId,
                           int allowAverage)
{
    m_strAverageCaption = CString(CLoadStr(IDS_AVERAGE)) + L" " + id;
    m_strId = id;
    m_Stored = stored;
    m_New = fresh;
    m_strNextId = nextId;
    m_nAllowAverage = allowAverage;
}

// Works without a dialog window. If there is no utility object or the coordinate order is outside
// 1 to 5, each line is just the five spaces.
void CExistPntDlg::BuildDiffLines(const Pnt& stored, const Pnt& fresh, CString lines[3])
{
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    const CString north = FormatDifference(util, fresh.getNorthing(), stored.getNorthing());
    const CString east = FormatDifference(util, fresh.getEasting(), stored.getEasting());
    const CString elev = FormatDifference(util, fresh.getElevation(), stored.getElevation());
    struct Row {
        UINT label;
        const CString* value;
    };
    // Label and value of each line by coordinate order.
    Row rows[3] = {{0, nullptr}, {0, nullptr}, {0, nullptr}};
    switch (util ? util->GetCoordinateOrder() : 0) {
    case 1:
        rows[0] = {IDS_NORTH, &north}, rows[1] = {IDS_EAST, &east}, rows[2] = {IDS_ELEV, &elev};
        break;
    case 2:
        rows[0] = {IDS_EAST, &east}, rows[1] = {IDS_NORTH, &north}, rows[2] = {IDS_ELEV, &elev};
        break;
    case 3:
        rows[0] = {IDS_X_EAST_ALT, &east}, rows[1] = {IDS_Y_NORTH_ALT, &north}, rows[2] = {IDS_Z_ALT, &elev};
        break;
    case 4:
        rows[0] = {IDS_X_EAST, &east}, rows[1] = {IDS_Y_NORTH, &north}, rows[2] = {IDS_Z, &elev};
        break;
    case 5:
        rows[0] = {IDS_Y_NORTH, &north}, rows[1] = {IDS_X_EAST, &east}, rows[2] = {IDS_Z, &elev};
        break;
    default:
        break;
    }
    // Label 0 marks a row the switch left unfilled. The value pointers refer to the local strings
    // above, so they must be used before this function returns.
    for (int i = 0; i < 3; ++i) {
        lines[i] = rows[i].label ? CString(CLoadStr(rows[i].label)) : CString();
        lines[i] += L"     ";
        if (rows[i].value)
            lines[i] += *rows[i].value;
    }
}

BOOL CExistPntDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(4);
    SetOkButton(CLoadStr(IDS_OVERWRITE));
    SetThirdButton(CLoadStr(IDS_NEXT_ID));
    SetCancelButton(GetStockCaption26291());
    CKWDialog::OnInitDialog();

    m_btnAverage.Initialize(this, IDC_AVERAGE, 0, m_strAverageCaption, 0, 32, 1);
    m_btnAverage.SetFlat(FALSE);
    m_btnAverage.EnableLargeFont(TRUE);

    CString message;
    message.Format(CLoadStr(IDS_MESSAGE), m_strId.GetString(), m_strNextId.GetString());
    m_strMessage = message;
    BuildDiffLines(m_Stored, m_New, m_strDiff);

    // The differences only help to decide on averaging, so they are hidden with the button; their
    // texts are still filled.
    if (!m_nAllowAverage) {
        for (int id : {IDC_DIFF_1, IDC_DIFF_2, IDC_DIFF_3, IDC_AVERAGE})
            if (CWnd* w = GetDlgItem(id))
                w->ShowWindow(SW_HIDE);
    }
    UpdateData(FALSE);
    // FALSE tells Windows not to set the default focus.
    return FALSE;
}

BOOL CExistPntDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // The control id doubles as the end code, so a click on average returns 3573. The flag is
    // tested again here, so that code can't result when averaging wasn't offered.
    if (HIWORD(wParam) == BN_CLICKED && (id == IDC_NEXT_ID || (id == IDC_AVERAGE && m_nAllowAverage))) {
        EndDialog(id);
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CExistPntDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_AVERAGE, m_strAverageCaption);
    DDX_Text(pDX, IDC_DIFF_1, m_strDiff[0]);
    DDX_Text(pDX, IDC_DIFF_2, m_strDiff[1]);
    DDX_Text(pDX, IDC_DIFF_3, m_strDiff[2]);
    DDX_Text(pDX, IDC_MESSAGE, m_strMessage);
}
