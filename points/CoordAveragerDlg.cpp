/*
 * Shows one averaging entry in a grid and lets the surveyor choose which observations count and
 * whether the mean is weighted. SetAverager must come before DoModal, since the entry decides the
 * columns, buttons and title. A tap on a row or on the check box changes the entry or the flag and
 * then runs Refresh, which recomputes the mean, deviations, residuals and title from scratch. Both
 * ending buttons pass through Validate and differ only in the action that GetResult hands to the
 * caller. Changes go straight into the entry given, so undoing them on Cancel is the caller's
 * task.
 */
#include "CoordAveragerDlg.h"

#include "CgPoint.h"
#include "CoordAvCollectionManager.h"
#include "Gdi.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

namespace {

constexpr wchar_t kHelpPage[] = L"Point_Averaging.htm";
constexpr UINT kListImages = 430;   // one strip; no separate legacy high-density strip is drawn
constexpr int kButtonModeWithPoint = 4;
constexpr int kButtonModeWithoutPoint = 3;
constexpr int kPromptSound = 4;
// Largest difference at which the point's stored coordinates still count as the current average.
// It is applied to the coordinates as they are kept, without a unit conversion.
constexpr double kStoredTolerance = 0.001;

// Header texts by column, with a point and without.
constexpr UINT kColumnsWithPoint[] = {23245, 16237, 15511, 15513, 16238, 15709,
                                      15220, 16248, 26502, 26503, 26504, 16249};
// The first five columns have the same place in both tables, so FillRow fills columns 0 to 4 for
// either kind of entry and stops there when there is no point.
constexpr UINT kColumnsWithoutPoint[] = {23245, 22339, 15511, 15513, 15076};

// Returns a copy of the application's scaling, or a default one when there is no application
// object, so callers need no null check.
CHiDpi Dpi()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? *app->GetHiDpi() : CHiDpi();
}

int IsLandscape()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->IsLandscape() : 0;
}

// A length in the project's unit and precision; from metres (unit code 1)
// when fromMetres is set, with the default count of decimals. Unset: empty.
CString Length(double value, int fromMetres = 0)
{
    if (value == Pnt::kUnset)
        return CString();
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    // Without the utility object the number is shown with three decimals in whatever unit it has;
    // fromMetres has no effect on this path.
    if (!util) {
        CString text;
        text.Format(L"%.3f", value);
        return text;
    }
    DistanceFormat format;
    if (fromMetres)
        format.from = 1;
    return util->FormatDistance(value, format);
}

} // namespace

IMPLEMENT_DYNCREATE(CCoordAveragerDlg, CKWDialog)

BEGIN_MESSAGE_MAP(CCoordAveragerDlg, CKWDialog)
    ON_WM_PAINT()
    ON_COMMAND(CKWDialog::IDC_THIRD_BUTTON, &CCoordAveragerDlg::OnStoreAverage)
    ON_NOTIFY(NM_CLICK, CCoordAveragerDlg::IDC_GRID, &CCoordAveragerDlg::OnGridClick)
    ON_BN_CLICKED(CCoordAveragerDlg::IDC_WEIGHTED, &CCoordAveragerDlg::OnWeightedClicked)
END_MESSAGE_MAP()

CCoordAveragerDlg::CCoordAveragerDlg(CWnd* parent)
    : CKWDialog(IsLandscape() ? IDD_LANDSCAPE : IDD, parent)
{
    // The grid is registered as the dialog's content, but filling is switched off because Layout
    // gives it only part of the client area.
    SetContentControl(&m_Grid);
    SetContentFill(0);
}

// Defined here because the header only forward-declares CImageList, and unique_ptr needs the
// complete type to delete it.
CCoordAveragerDlg::~CCoordAveragerDlg() = default;

void CCoordAveragerDlg::SetAverager(CCoordAverager* entry)
{
    m_pEntry = entry;
    // The method saved with the entry preselects the check box, so an average reviewed again
    // starts with the choice made last time.
    m_Weighted = entry ? entry->GetMethod() : 0;
}

int CCoordAveragerDlg::GetResult(int* weighted) const
{
    if (weighted)
        *weighted = m_Weighted;
    return m_Action;
}

CString CCoordAveragerDlg::BuildTitle() const
{
    CString title = CLoadStr(IDS_TITLE);
    CString name;
    if (m_pEntry && m_pEntry->GetPointName(&name))
        title += L" " + name;
    return title;
}

BOOL CCoordAveragerDlg::OnInitDialog()
{
    const bool withPoint = m_pEntry && m_pEntry->GetPoint();
    SetTitle(BuildTitle());
    if (withPoint) {
        // The third button exists only for an entry with a point, because the store-average action
        // needs a point that can take the mean.
        SetButtonMode(kButtonModeWithPoint);
        SetOkButton(CLoadStr(IDS_KEEP));
        SetThirdButton(CLoadStr(IDS_STORE_AVERAGE));
    } else {
        SetButtonMode(kButtonModeWithoutPoint);
    }
    SetHelpTopic(kHelpPage);

    const CHiDpi dpi = Dpi();
    CVLBaseApp* app = GetVLBaseApp();
    m_pImages = std::make_unique<CImageList>();
    const int size = dpi.ScaleX(16);
    // If the image list cannot be created the pointer is reset, and the grid is later filled
    // without images instead of being given an unusable list.
    if (!m_pImages->Create(size, size, ILC_COLOR24 | ILC_MASK, 16, 1)) {
        m_pImages.reset();
    } else if (HBITMAP hbm = app ? app->LoadResBitmap(kListImages) : nullptr) {
        CBitmap bitmap;
        // The CBitmap takes over the handle and deletes it at the end of the block; the image list
        // keeps its own copy of the pixels. White is the mask colour. The strip is cut into
        // squares of the scaled size, so at 16 pixels image 13 starts at x = 208.
        bitmap.Attach(hbm);
        m_pImages->Add(&bitmap, RGB(255, 255, 255));
    }

    CKWDialog::OnInitDialog();
    m_Grid.ShowWindow(SW_SHOW);

    if (m_pEntry) {
        if (m_pImages)
            m_Grid.SetImageList(m_pImages.get());
        const int columns = withPoint ? static_cast<int>(std::size(kColumnsWithPoint))
                                      : static_cast<int>(std::size(kColumnsWithoutPoint));
        m_Grid.SetEditable(FALSE);
        m_Grid.SetListMode(TRUE);
        m_Grid.SetHeaderSort(FALSE);
        // One row more than there are observations: row 0 is the header, so three observations
        // need four rows.
        m_Grid.SetRowCount(m_pEntry->GetObservationCount() + 1);
        m_Grid.SetColumnCount(columns);
        m_Grid.SetFixedRowCount(1);
        m_Grid.SetFixedColumnCount(1);
        for (int c = 0; c < columns; ++c)
            m_Grid.SetItemText(0, c, CLoadStr(withPoint ? kColumnsWithPoint[c] : kColumnsWithoutPoint[c]));

        // Weighting needs every observation's deviations: GNSS only.
        if (CWnd* check = GetDlgItem(IDC_WEIGHTED)) {
            if (!withPoint) {
                check->ShowWindow(SW_HIDE);
            } else {
                bool allGnss = true;
                for (int i = 0; i < m_pEntry->GetObservationCount(); ++i)
                    allGnss = allGnss && m_pEntry->GetObservation(i)->GetSource() == AVG_SOURCE_GNSS;
                check->EnableWindow(allGnss ? TRUE : FALSE);
            }
        }
    }
    Refresh();
    return TRUE;
}

void CCoordAveragerDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    const int ids[6] = {IDC_MEAN_N, IDC_MEAN_E, IDC_MEAN_Z, IDC_SD_N, IDC_SD_E, IDC_SD_Z};
    // The exchange runs both ways. Refresh pushes labels and check box out with UpdateData(FALSE);
    // OnWeightedClicked pulls the box in with UpdateData(TRUE), which also reads the labels back,
    // harmlessly, as Refresh rebuilds them.
    for (int i = 0; i < 6; ++i)
        DDX_Text(pDX, ids[i], m_Labels[i]);
    DDX_Check(pDX, IDC_WEIGHTED, m_Weighted);
}

void CCoordAveragerDlg::Refresh()
{
    if (!m_pEntry)
        return;
    const UINT labels[6] = {IDS_MEAN_N, IDS_MEAN_E, IDS_MEAN_Z, IDS_SD_N, IDS_SD_E, IDS_SD_Z};
    // The captions are loaded anew each time because the values are appended to them below;
    // without this the figures of the previous refresh would stay in the text.
    for (int i = 0; i < 6; ++i)
        m_Labels[i] = CLoadStr(labels[i]);
    m_pEntry->SetMethod(m_Weighted);

    Pnt mean;
    const int count = m_Weighted ? m_pEntry->ComputeWeightedMean(mean) : m_pEntry->ComputeStandardMean(mean);
    if (count != 0) {
        double sd[3] = {Pnt::kUnset, Pnt::kUnset, Pnt::kUnset};
        m_pEntry->ComputeStdDev(mean, &sd[0], &sd[1], &sd[2]);
        // North is the point's y and east its x, so the first two labels take the coordinates in
        // swapped order, while the deviations already come in label order.
        m_Labels[0] += Length(mean.y);
        m_Labels[1] += Length(mean.x);
        m_Labels[2] += Length(mean.z);
        for (int i = 0; i < 3; ++i)
            m_Labels[3 + i] += Length(sd[i]);
    }
    if (m_Grid.GetSafeHwnd()) {
        for (int i = 0; i < m_pEntry->GetObservationCount(); ++i) {
            Pnt residual;
            m_pEntry->ComputeResidual(mean, i, residual);
            FillRow(i, residual);
        }
        m_Grid.Invalidate();
    }

    CString title = BuildTitle();
    // The stored coordinates are not the current average: marked.
    if (CgPoint* point = m_pEntry->GetPoint()) {
        // With the tolerance of 0.001, an average 0.005 east of the stored point gets the mark and
        // one 0.0002 away does not. Without a mean there is nothing to compare and the title stays
        // plain.
        if (count != 0 && mean.IsDefined() &&
            !mean.CompareCoords(point->getEasting(), point->getNorthing(), point->getElevation(), kStoredTolerance))
            title = L"* " + title;
    }
    SetTitle(title);
    // Refresh may run before the window exists; the labels are then only prepared and are not
    // pushed to controls.
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

void CCoordAveragerDlg::FillRow(int i, const Pnt& residual)
{
    const CCoordAv_Point* obs = m_pEntry->GetObservation(i);
    if (!obs)
        return;
    const int r = i + 1;
    const bool withPoint = m_pEntry->GetPoint() != nullptr;
    m_Grid.SetItemImage(r, 0, obs->IsUsed() == 1 ? IMAGE_USED : IMAGE_UNUSED);
    CString text;
    if (withPoint)
        text.Format(L"%d", i);
    else
        text = obs->GetPnt()->GetIdTxt();
    m_Grid.SetItemText(r, 1, text);
    m_Grid.SetItemText(r, 2, Length(residual.x));
    m_Grid.SetItemText(r, 3, Length(residual.z));
    m_Grid.SetItemText(r, 4, withPoint ? obs->GetTime() : obs->GetPnt()->GetDesc());
    if (!withPoint)
        return;
    m_Grid.SetItemText(r, 5, CCoordAv_Point::SourceToText(obs->GetSource()));
    // Other sources leave columns 6 to 11 empty. Nothing has to be cleared on a refresh, since a
    // tap changes only whether an observation is used, not its source.
    if (obs->GetSource() == AVG_SOURCE_GNSS) {
        text.Format(L"%.2f", obs->GetPdop());
        m_Grid.SetItemText(r, 6, text);
        text.Format(L"%d", obs->GetSatellites());
        m_Grid.SetItemText(r, 7, text);
        // The deviations are kept in metres, unlike the residuals, so they are converted to the
        // project's unit while being formatted.
        m_Grid.SetItemText(r, 8, Length(obs->GetStdDevN(), 1));
        m_Grid.SetItemText(r, 9, Length(obs->GetStdDevE(), 1));
        m_Grid.SetItemText(r, 10, Length(obs->GetStdDevZ(), 1));
        m_Grid.SetItemText(r, 11, obs->GetSolution());
    }
}

void CCoordAveragerDlg::OnGridClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* item = reinterpret_cast<NM_GRIDVIEW*>(pNMHDR);
    const int r = item ? item->iRow : -1;
    // Grid row r shows observation r - 1: a tap on row 3 toggles observation 2. Row 0, the header,
    // and taps outside the rows change nothing.
    if (m_pEntry && r > 0 && r <= m_pEntry->GetObservationCount()) {
        m_pEntry->SetObservationUsed(r - 1, m_pEntry->IsObservationUsed(r - 1) ? 0 : 1);
        m_Grid.SetSelectedRange(r, 1, r, m_Grid.GetColumnCount() - 1, TRUE, TRUE);
    }
    Refresh();
    if (pResult)
        *pResult = 0;
}

void CCoordAveragerDlg::OnWeightedClicked()
{
    if (UpdateData(TRUE))
        Refresh();
}

int CCoordAveragerDlg::Validate()
{
    Pnt mean;
    // Computes the same mean that Refresh shows. A count of 0 keeps the dialog open, so a caller
    // that gets IDOK knows that the chosen mean existed at that moment.
    const int count = !m_pEntry ? 0
                      : m_Weighted ? m_pEntry->ComputeWeightedMean(mean)
                                   : m_pEntry->ComputeStandardMean(mean);
    if (count != 0)
        return 1;
    CPrompt prompt(L"Veltrano", this, kPromptSound, 0);
    prompt.ShowSingleButton(CString(CLoadStr(IDS_NO_MEAN)), L"", nullptr, IDI_OK, IDI_OK_DISABLED);
    return 0;
}

void CCoordAveragerDlg::OnOK()
{
    if (!Validate())
        return;
    m_Action = 0;
    CKWDialog::OnOK();
}

void CCoordAveragerDlg::OnStoreAverage()
{
    if (!Validate())
        return;
    m_Action = 1;
    // Calls the base class directly, because this class's own OnOK would set the action back to 0.
    CKWDialog::OnOK();
}

void CCoordAveragerDlg::OnPaint()
{
    if (m_nLayoutPending && GetSafeHwnd())
        Layout();
    CKWDialog::OnPaint();
}

void CCoordAveragerDlg::Layout()
{
    CRect rc;
    GetClientRect(&rc);
    LayoutFrame(rc);
    // Clearing the flag here keeps later paints from laying the dialog out again until a new
    // layout is requested.
    m_nLayoutPending = 0;
    const CHiDpi dpi = Dpi();
    // The grid takes half the height, less 20 scaled units in portrait. A rectangle 600 pixels
    // high gives 300 in landscape and, at scale 1, 280 in portrait.
    int height = rc.Height() / 2;
    if (!IsLandscape())
        height -= dpi.ScaleY(20);
    if (m_Grid.GetSafeHwnd()) {
        m_Grid.SetWindowPos(nullptr, rc.left + 1, rc.top + 1, rc.Width() - 2, height, SWP_NOZORDER | SWP_NOACTIVATE);
        if (m_Grid.GetColumnCount() > 4) {
            // Column 0 holds the row image, column 1 the observation number
            // (or a point id), column 4 a whole date and time (or a
            // description).
            const bool withPoint = m_pEntry && m_pEntry->GetPoint();
            m_Grid.SetColumnWidth(0, dpi.ScaleX(40));
            m_Grid.SetColumnWidth(1, dpi.ScaleX(withPoint ? 40 : 90));
            m_Grid.SetColumnWidth(4, dpi.ScaleX(withPoint ? 136 : 190));
        }
    }
}
