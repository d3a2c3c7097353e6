/*
 * Edits the control pairs of a localisation on working copies and writes them back when the list
 * page is accepted. One window carries a list page and an edit page that also serves for adding;
 * SetPage switches between them, solving and filling the list or filling the tree. A pair being
 * edited lives in m_Edited until OK puts it into m_Control, and m_Control, m_Similarity and
 * m_Helmert reach the localisation in OnOK alone. Pairs are kept in metres and decimal degrees,
 * while the project's points and the displayed lengths use the project unit, so values are
 * converted at those borders. Map picks hide the page and come back through a static callback that
 * finds it in s_Current.
 */
#include "TransformControlDlg.h"

#include "CgPoint.h"
#include "CgPointsVL.h"
#include "CoordsServices.h"
#include "G2.h"
#include "GPSPosition.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "TransformControlRows.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "VLBaseMainFrame.h"

#include <cwchar>

IMPLEMENT_DYNCREATE(CTransformControlDlg, CKWDialog)

namespace {

enum : UINT {
    IDS_TITLE = 22974,
    IDS_ASK_NO_LOCAL = 16788,
    IDS_ASK_NO_GNSS = 16789,
    IDS_USE_HORIZONTAL = 16792,
    IDS_USE_VERTICAL = 16793,
    IDS_USE_GROUP = 16794,
    IDS_LOCAL_GROUP = 16795,
    IDS_GNSS_GROUP = 16796,
    IDS_ENTRY_GEODETIC = 16797,
    IDS_ENTRY_GRID = 16798,
    IDS_CHOOSE = 22048,
    IDS_NOT_AVAILABLE = 22987,
    IDS_PICK_GNSS_TITLE = 22991,
    IDS_PICK_LOCAL_TITLE = 22992,
    IDS_POINT_ID = 23796,
    IDS_DESCRIPTION = 27599,
    IDS_ASK_DISCARD = 35635,
    IDS_TAP_TO_PICK = 35646,
    IDS_MEASURE = 22888,
    IDS_ENTRY_MODE = 15169,
    IDS_LATITUDE = 15175,
    IDS_LONGITUDE = 15176,
    IDS_HEIGHT = 27605,
    IDS_COLUMN_POINT = 20790,
    // Ours: what the list shows before the first pair.
    IDS_NO_PAIRS = 63140,
    IDS_COLUMN_HORIZONTAL = 22980,
    IDS_COLUMN_VERTICAL = 22981,
    IDS_YES = 22195,
    IDS_NO = 15179,
    IDS_NO_GEODETIC = 74400,
    IDS_ASK_MATCHED = 74401,
    IDS_ASK_DELETE = 74402,
    IDS_NOT_CONVERTED = 74403,
    IDS_CONVERTER_MISSING = 74404,
    IDS_COINCIDENT = 74406,
    IDS_ON_ONE_LINE = 74407,
};
enum : int { kButtonsOkCancel = 3, kPromptSound = 4, kOkIcon = 594, kOkDisabledIcon = 628 };
enum : DWORD { kTreeOptions = OTS_SHADEMARGIN | OTS_SHADETOPLEVEL | OTS_NOTIFY };
enum : int { kProjectUnit = 0, kMetres = 1, kDecimalDegrees = 6, kLatitude = 9, kLongitude = 10 };
enum : int { kLabelLong = 0, kLabelLetter = 2 };
constexpr int kTreeMargin = 20;
constexpr int kButtonHeight = 30;
constexpr double kSelfDistance = 0.0001;
const wchar_t kHelpPage[] = L"transformation_control.htm";
// Windows gives the same number to everyone who registers the same string, so the receiver can
// recognise the message by registering this text.
const UINT kCloseMessage = RegisterWindowMessage(L"TransformControlClose");

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

CSurveyUtility* Utility()
{
    CVLBaseApp* app = App();
    return app ? app->GetUtil() : nullptr;
}

// Prefers the application's manager and falls back to the active one; the result can still be
// null, which callers test.
G2* Manager()
{
    CVLBaseApp* app = App();
    G2* g2 = app ? app->GetG2() : nullptr;
    return g2 ? g2 : G2::GetActive();
}

CVLBaseMainFrame* Frame()
{
    CVLBaseApp* app = App();
    return app ? app->FindBaseFrame() : nullptr;
}

// Used where coordinates of project points enter a pair. Without a utility the value passes
// through unchanged.
double ToMetres(double value)
{
    CSurveyUtility* util = Utility();
    return util ? util->ConvertLength(value, kProjectUnit, kMetres) : value;
}

double FromMetres(double value)
{
    CSurveyUtility* util = Utility();
    return util ? util->ConvertLength(value, kMetres, kProjectUnit) : value;
}

// A length in the project unit as the survey utility shows it.
CString ProjectLength(double value)
{
    CSurveyUtility* util = Utility();
    if (!util) {
        CString text;
        text.Format(L"%.3f", value);
        return text;
    }
    return util->FormatDistance(value, DistanceFormat{0, kProjectUnit, kProjectUnit, -1});
}

CString MetresLength(double metres)
{
    return ProjectLength(FromMetres(metres));
}

// The counterpart of MetresLength: text in the project unit becomes metres. The fallback reads a
// plain number without conversion and gives 0 for text that doesn't start with one.
double ReadLength(const CString& text)
{
    CSurveyUtility* util = Utility();
    return util ? util->ParseDistanceEntry(text, kProjectUnit, kMetres, 1, nullptr, 0, 0)
                : std::wcstod(text.GetString(), nullptr);
}

CString Angle(double degrees, int style)
{
    CSurveyUtility* util = Utility();
    if (!util) {
        CString text;
        text.Format(L"%.9f", degrees);
        return text;
    }
    return util->FormatAngle(degrees, 0, kDecimalDegrees, style, -1);
}

double ReadAngle(const CString& text, int style)
{
    CSurveyUtility* util = Utility();
    return util ? util->ParseDirectionEntry(text, style, kDecimalDegrees, 1, nullptr, 0, 0, 1)
                : std::wcstod(text.GetString(), nullptr);
}

// Which coordinate a display position shows: 0 northing, 1 easting, 2
// elevation (the plain order without a utility).
int CoordIndex(int position)
{
    CSurveyUtility* util = Utility();
    const int index = util ? util->GetCoordIndex(position) : position;
    // A negative index from the utility means no mapping for this position, so the plain order is
    // used.
    return index < 0 ? position : index;
}

CString CoordLabel(int position, int style)
{
    CSurveyUtility* util = Utility();
    if (!util) {
        static const wchar_t* const names[3] = {L"Northing", L"Easting", L"Elevation"};
        return names[position];
    }
    return util->GetCoordLabel(position, style, 0, -1, 0);
}

// The value of a (northing, easting, elevation) triple at a display position.
double& AtPosition(double& north, double& east, double& elevation, int position)
{
    switch (CoordIndex(position)) {
    case 0: return north;
    case 1: return east;
    default: return elevation;
    }
}

CString LoadText(UINT id)
{
    return CString(CLoadStr(id));
}

// A result of 1 is the agreement that callers test for; they treat any other value as a refusal.
int Ask(CWnd* parent, const CString& title, const CString& message)
{
    CPrompt prompt(title, parent, kPromptSound, 0);
    return prompt.AskTwoChoices(message, 1, CString());
}

void Tell(CWnd* parent, const CString& title, const CString& message)
{
    CPrompt prompt(title, parent, kPromptSound, 0);
    prompt.ShowOk(message, CString(), nullptr, kOkIcon, kOkDisabledIcon);
}

void SetHidden(COptionTreeItem* item, bool hidden)
{
    if (item)
        item->SetHidden(hidden ? TRUE : FALSE);
}

} // namespace

// The pick callback is a plain function without an object, so it finds its page here. The pointer
// is not owning: the constructor sets it and the destructor clears it.
CTransformControlDlg* CTransformControlDlg::s_Current = nullptr;

CTransformControlDlg::CTransformControlDlg() : CKWDialog(TemplateId(), nullptr)
{
    m_Edited.Clear();
    s_Current = this;
}

CTransformControlDlg::~CTransformControlDlg()
{
    // A pick still under way belongs to this page: end it, and let a pick
    // that ends later find no page.
    if (m_Picking) {
        if (CVLBaseMainFrame* frame = Frame())
            frame->SetPointPickMode(0);
    }
    // A page created later may have taken the place already; its entry must survive the end of
    // this one.
    if (s_Current == this)
        s_Current = nullptr;
}

CTransformControlDlg* CTransformControlDlg::Current()
{
    return s_Current;
}

UINT CTransformControlDlg::TemplateId()
{
    CVLBaseApp* app = App();
    return app && app->IsLandscape() ? IDD_LANDSCAPE : IDD_PORTRAIT;
}

// A converter set on the page takes precedence over the manager's. The result may be null, and it
// is fetched anew for each use rather than cached.
CGPSPosition* CTransformControlDlg::Converter() const
{
    if (m_pConverter)
        return m_pConverter;
    G2* g2 = Manager();
    return g2 ? g2->GetPosition() : nullptr;
}

// Any id other than edit or delete gives the add button.
CBtn& CTransformControlDlg::GetButton(int id)
{
    return id == IDC_EDIT ? m_BtnEdit : id == IDC_DELETE ? m_BtnDelete : m_BtnAdd;
}

// The values are metres, as the converter delivers them. Each output may be null when the caller
// doesn't need it.
void CTransformControlDlg::GetGnssGrid(double* north, double* east, double* elevation) const
{
    if (north)
        *north = m_GnssNorth;
    if (east)
        *east = m_GnssEast;
    if (elevation)
        *elevation = m_GnssElevation;
}

// ---- Set-up and layout ------------------------------------------------------------------

BOOL CTransformControlDlg::OnInitDialog()
{
    SetTitle(LoadText(IDS_TITLE));
    SetButtonMode(kButtonsOkCancel);
    SetHelpTopic(kHelpPage);
    CKWDialog::OnInitDialog();
    // The captions come from the template.
    m_BtnAdd.Initialize(this, IDC_ADD, 0, nullptr, 0, 32, 1);
    m_BtnEdit.Initialize(this, IDC_EDIT, 0, nullptr, 0, 32, 1);
    m_BtnDelete.Initialize(this, IDC_DELETE, 0, nullptr, 0, 32, 1);
    // Without icons the three read as buttons by their frames.
    for (CBtn* button : {&m_BtnAdd, &m_BtnEdit, &m_BtnDelete})
        button->SetFlat(FALSE);
    // The grid is attached to its template control once; a second attachment of the same window is
    // avoided.
    if (!m_Grid.GetSafeHwnd())
        m_Grid.SubclassDlgItem(IDC_GRID, this);
    m_Grid.SetEditable(FALSE);
    m_Grid.SetColumnCount(COLUMNS);
    m_Grid.SetFixedColumnCount(0);
    m_Grid.SetListMode(TRUE);
    m_Grid.SetSingleRowSelection(TRUE);
    m_Grid.SetHeaderSort(FALSE);
    m_Grid.SetRowCount(1);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetEmptyHint(LoadText(IDS_NO_PAIRS));
    const CString delta(L"\u0394");
    m_Grid.SetItemText(0, 0, LoadText(IDS_COLUMN_POINT));
    m_Grid.SetItemText(0, 1, LoadText(IDS_COLUMN_HORIZONTAL));
    m_Grid.SetItemText(0, 2, LoadText(IDS_COLUMN_VERTICAL));
    // Columns are 0 for the id, 1 and 2 for the use flags, 3 to 5 residuals, 6 to 8 local, 9 to 11
    // geodetic and 12 to 14 map values. Each group of three coordinates follows the display order,
    // so with easting first column 3 is the east residual. FillGrid uses the same numbers and has
    // to change with them.
    for (int p = 0; p < 3; ++p) {
        m_Grid.SetItemText(0, 3 + p, delta + CoordLabel(p, kLabelLetter));
        m_Grid.SetItemText(0, 6 + p, CString(L"Local ") + CoordLabel(p, kLabelLong));
        m_Grid.SetItemText(0, 12 + p, CString(L"Map ") + CoordLabel(p, kLabelLong));
    }
    m_Grid.SetItemText(0, 9, L"Latitude");
    m_Grid.SetItemText(0, 10, L"Longitude");
    m_Grid.SetItemText(0, 11, L"Height");
    RefreshGrid();

    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(kTreeMargin, kTreeMargin);
    if (!m_Tree.Create(WS_CHILD | WS_VISIBLE, rc, this, kTreeOptions, IDC_TREE)) {
        EndDialog(2);
        return TRUE;
    }
    // The dialog handles the tree's notifications in OnNotify, so this has to be set before the
    // surveyor can touch an item.
    m_Tree.SetNotify(TRUE, this);
    BuildEditTree();
    SetPage(m_Page);
    return TRUE;
}

void CTransformControlDlg::BuildEditTree()
{
    m_Tree.DeleteAllItems();
    // Resets every item pointer after the items are deleted. The measure row is not always
    // created, and a pointer left from an earlier build would point to a deleted item.
    m_Items = Items();
    Items& it = m_Items;
    auto group = [this](UINT label) { return m_Tree.InsertItem(new COptionTreeItem, nullptr, LoadText(label)); };
    auto check = [this](COptionTreeItem* parent, UINT label) {
        auto* item = static_cast<COptionTreeItemCheckBox*>(
            m_Tree.InsertItem(new COptionTreeItemCheckBox, parent, LoadText(label)));
        item->CreateCheckBoxItem(TRUE, OTI_CHECK_SHOWBOX);
        return item;
    };
    auto statik = [this](COptionTreeItem* parent, UINT text) {
        auto* item = static_cast<COptionTreeItemStatic*>(
            m_Tree.InsertItem(new COptionTreeItemStatic, parent, LoadText(IDS_CHOOSE)));
        item->CreateStaticItem(0);
        item->SetStaticText(LoadText(text));
        return item;
    };
    auto edit = [this](COptionTreeItem* parent, const CString& label) {
        auto* item = static_cast<COptionTreeItemEdit*>(m_Tree.InsertItem(new COptionTreeItemEdit, parent, label));
        item->CreateEditItem(0, 0, 0);
        return item;
    };

    it.useGroup = group(IDS_USE_GROUP);
    it.useHorizontal = check(it.useGroup, IDS_USE_HORIZONTAL);
    it.useVertical = check(it.useGroup, IDS_USE_VERTICAL);

    it.localGroup = group(IDS_LOCAL_GROUP);
    it.pickLocal = statik(it.localGroup, IDS_TAP_TO_PICK);
    it.pointId = edit(it.localGroup, LoadText(IDS_POINT_ID));
    it.description = edit(it.localGroup, LoadText(IDS_DESCRIPTION));
    for (int p = 0; p < 3; ++p)
        it.local[p] = edit(it.localGroup, CoordLabel(p, kLabelLong));

    it.gnssGroup = group(IDS_GNSS_GROUP);
    it.pickGnss = statik(it.gnssGroup, IDS_TAP_TO_PICK);
    G2* g2 = Manager();
    // Decided when the tree is built: a receiver that comes online later doesn't add the row.
    // Until then it.measure stays null.
    if (g2 && g2->IsReceiverOnline() == 1)
        it.measure = statik(it.gnssGroup, IDS_MEASURE);
    it.entryMode = static_cast<COptionTreeItemComboBox*>(
        m_Tree.InsertItem(new COptionTreeItemComboBox, it.gnssGroup, LoadText(IDS_ENTRY_MODE)));
    it.entryMode->CreateComboItem(0);
    int index = it.entryMode->AddString(LoadText(IDS_ENTRY_GEODETIC));
    // The mode is stored as item data, so reading and selecting it don't depend on the position of
    // the entries in the box.
    it.entryMode->SetItemData(index, ENTRY_GEODETIC);
    const CString grid = LoadText(IDS_ENTRY_GRID) + L" (" + CoordsServices::Get().GetProjectCoordSys() + L")";
    index = it.entryMode->AddString(grid);
    it.entryMode->SetItemData(index, ENTRY_GRID);
    it.entryMode->SelectByData(m_EntryMode);
    it.latitude = edit(it.gnssGroup, LoadText(IDS_LATITUDE));
    it.longitude = edit(it.gnssGroup, LoadText(IDS_LONGITUDE));
    it.height = edit(it.gnssGroup, LoadText(IDS_HEIGHT));
    for (int p = 0; p < 3; ++p)
        it.gnssGrid[p] = edit(it.gnssGroup, CoordLabel(p, kLabelLong));
    m_Tree.ExpandAllItems();
    UpdateEntryModeItems();
}

void CTransformControlDlg::OnPaint()
{
    // Layout is put off until a paint asks for it. SetPage merely sets the flag and invalidates,
    // so several page changes in a row cost one layout.
    if (m_LayoutNeeded && m_Tree.GetSafeHwnd())
        LayoutControls();
    CKWDialog::OnPaint();
}

void CTransformControlDlg::LayoutControls()
{
    if (!GetSafeHwnd() || !m_Grid.GetSafeHwnd())
        return;
    CRect content;
    GetClientRect(&content);
    LayoutFrame(content);
    const CHiDpi dpi = AppScaling();
    const int gapX = dpi.ScaleX(1), gapY = dpi.ScaleY(2), height = dpi.ScaleY(kButtonHeight);
    const int top = content.top + gapY;
    // Two equal widths, with the last button taking what remains, so the rounding loss doesn't
    // leave a gap. A content width of 302 gives 301 / 3 - 1 = 99 for the first two.
    const int width = (content.Width() - 1) / 3 - 1;
    int left = content.left + gapX;
    m_BtnAdd.MoveWindow(left, top, width, height);
    left += width + gapX;
    m_BtnEdit.MoveWindow(left, top, width, height);
    left += width + gapX;
    m_BtnDelete.MoveWindow(left, top, content.right - gapX - left, height);
    const int gridTop = top + height + gapY;
    m_Grid.MoveWindow(content.left + gapX, gridTop, content.Width() - 2 * gapX,
                      content.bottom - dpi.ScaleY(1) - gridTop);
    for (int c = 0; c < COLUMNS; ++c)
        m_Grid.AutoSizeColumn(c, GVS_BOTH, TRUE);
    m_Grid.ExpandLastColumn();
    // The tree covers the same area as the buttons and the grid. That works because SetPage shows
    // one set and hides the other.
    m_Tree.MoveWindow(content.left + 1, content.top + 1, content.Width() - 2, content.Height() - 3);
    m_LayoutNeeded = 0;
    m_LaidOut = 1;
}

void CTransformControlDlg::EnsureLaidOut()
{
    // The page is laid out before it is filled. The layout runs at the first
    // paint; when the paint has not come yet it runs here, at once, instead
    // of waiting for it.
    if (!m_LaidOut && m_Tree.GetSafeHwnd()) {
        m_LayoutNeeded = 1;
        LayoutControls();
    }
}

// ---- Opening ------------------------------------------------------------------------------------

void CTransformControlDlg::TakeCopies(CTransform* localisation)
{
    m_pTransform = localisation;
    // m_pSelected points to a pair inside m_Control, which is about to be replaced, so it is
    // dropped first. With a null localisation the former working copies stay as they are.
    m_pSelected = nullptr;
    if (!localisation)
        return;
    m_Control.CopyFrom(&localisation->m_Control);
    m_Similarity.CopyFrom(localisation->GetSimilarity());
    m_Helmert.CopyFrom(localisation->GetHelmert());
}

void CTransformControlDlg::OpenWithTransform(CTransform* localisation)
{
    EnsureLaidOut();
    TakeCopies(localisation);
    // The copies equal the localisation at this point, so Cancel can close without asking about
    // lost changes.
    m_ListChanged = 0;
    RefreshGrid();
    // Row 0 is the header, so a count above 1 means there is at least one pair. With three pairs
    // there are four rows and row 3 is scrolled into view.
    if (m_Grid.GetSafeHwnd() && m_Grid.GetRowCount() > 1)
        m_Grid.EnsureVisible(m_Grid.GetRowCount() - 1, 0);
    SetPage(PAGE_LIST);
}

void CTransformControlDlg::SetMeasuredPosition(CTransform* localisation, double latitude, double longitude,
                                               double height)
{
    EnsureLaidOut();
    if (localisation)
        TakeCopies(localisation);
    // On the edit page the measurement replaces the GNSS position of the pair in work. From any
    // other page it goes to the add page, with a look for a matching project point first.
    int target = PAGE_EDIT;
    if (m_Page != PAGE_EDIT) {
        RefreshGrid();
        if (m_Grid.GetSafeHwnd() && m_Grid.GetRowCount() > 1)
            m_Grid.EnsureVisible(m_Grid.GetRowCount() - 1, 0);
        CgPoint* match = FindMatchingPoint(latitude, longitude, kMatchTolerance);
        // The offer is made only while the pair has no id, so a local point already chosen or
        // named is not overwritten.
        if (match && m_Edited.ID.IsEmpty()) {
            CString question;
            question.Format(LoadText(IDS_ASK_MATCHED).GetString(), match->getName().GetString());
            if (Ask(this, GetTitle(), question) == 1) {
                m_Edited.Local_X = ToMetres(match->getEasting());
                m_Edited.Local_Y = ToMetres(match->getNorthing());
                m_Edited.Local_Z = ToMetres(match->getElevation());
                m_Edited.ID = match->getName();
                m_Edited.Description = match->getDesc();
            }
        }
        target = PAGE_ADD;
    }
    // Set after the question, so the measured position is taken whatever the answer was. SetPage
    // then fills the tree and converts the position to grid values.
    m_Edited.Source_Y = latitude;
    m_Edited.Source_X = longitude;
    m_Edited.Source_Z = height;
    SetPage(target);
}

// Converts the position to the grid, applies the working similarity, and returns the project point
// nearest to the result. The tolerance is inclusive: with points at distances 0.8 and 0.3 and a
// tolerance of 0.5 the second is returned, with 0.2 none is. The pointer belongs to the project's
// points and must not be deleted.
CgPoint* CTransformControlDlg::FindMatchingPoint(double latitude, double longitude, double tolerance)
{
    CGPSPosition* converter = Converter();
    if (!converter)
        return nullptr;
    double north = 0.0, east = 0.0, elevation = 0.0;
    if (converter->GeodeticToGrid(latitude, longitude, 0.0, &north, &east, &elevation) == CGPSPosition::FAILED)
        return nullptr;
    // The converter delivers metres, but the stored points compared below are in the project unit.
    north = FromMetres(north);
    east = FromMetres(east);
    elevation = FromMetres(elevation);
    const CgPoint unlocalised(L"", east, north, elevation, L"");
    double x = east, y = north, z = elevation;
    // Without a localisation both positions are the same, so the search finds the nearest point
    // that isn't the measurement itself.
    if (m_pTransform) {
        const CTransScale scale = m_pTransform->GetScale();
        m_pTransform->TransformGrid(x, y, z, &m_Similarity, &scale, converter);
    }
    const CgPoint localised(L"", x, y, z, L"");
    CVLBaseApp* app = App();
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    CgPointsVL* points = doc ? doc->GetCgPoints() : nullptr;
    if (!points)
        return nullptr;
    CgPoint* best = nullptr;
    double bestDistance = 0.0;
    for (const auto& entry : points->GetMap()) {
        CgPoint* point = entry.second;
        if (!point)
            continue;
        // The stored point of the measurement itself lies on the
        // unlocalised position: it is never the match.
        if (point->Distance(unlocalised, 0) <= kSelfDistance)
            continue;
        const double distance = point->Distance(localised, 0);
        if (!best || distance < bestDistance) {
            best = point;
            bestDistance = distance;
        }
    }
    return best && bestDistance <= tolerance ? best : nullptr;
}

// ---- Pages ----------------------------------------------------------------------------------------

void CTransformControlDlg::SolveWorking()
{
    if (m_pTransform)
        m_SolveResult =
            m_pTransform->ComputeParameters(CTransform::METHOD_OWN, &m_Similarity, &m_Helmert, &m_Control, Converter());
}

// Judges the last solve and doesn't run one. True means that the surveyor was told and that the
// pairs give no solution.
bool CTransformControlDlg::TellIfDegenerate()
{
    if (m_SolveResult == CTransSimilarity::SOLVE_COINCIDENT)
        Tell(this, GetTitle(), LoadText(IDS_COINCIDENT));
    else if (m_SolveResult == CTransSimilarity::SOLVE_ON_ONE_LINE)
        Tell(this, GetTitle(), LoadText(IDS_ON_ONE_LINE));
    else
        return false;
    return true;
}

// The page is filled before its controls are shown. Going to the list solves again, which is how
// an added or edited pair takes effect, and it also drops the selection.
void CTransformControlDlg::SetPage(int page)
{
    m_Page = page;
    const bool list = page == PAGE_LIST;
    const bool edit = page == PAGE_EDIT || page == PAGE_ADD;
    if (list) {
        // The solve and the rows share one conversion of each pair.
        if (m_pTransform)
            FillGrid(SolveAndComputeControlRows(*m_pTransform, m_Similarity, m_Helmert, m_Control, Converter(),
                                                &m_SolveResult));
        else
            RefreshGrid();
    } else if (edit && m_Tree.GetSafeHwnd()) {
        // Grid values are converted afresh from the geodetic position, because the pair in
        // m_Edited has just been replaced or cleared.
        FillEditPage(1);
        UpdateEntryModeItems();
        PostOptionTreeUpdate(&m_Tree);
        m_Tree.EnsureVisible(m_Items.useGroup);
    }
    if (m_Grid.GetSafeHwnd()) {
        const int show = list ? SW_SHOW : SW_HIDE;
        m_Grid.ShowWindow(show);
        m_BtnAdd.ShowWindow(show);
        m_BtnEdit.ShowWindow(show);
        m_BtnDelete.ShowWindow(show);
    }
    if (m_Tree.GetSafeHwnd())
        m_Tree.ShowWindow(edit ? SW_SHOW : SW_HIDE);
    m_LayoutNeeded = 1;
    if (GetSafeHwnd())
        Invalidate();
    // Comes last, since filling the list has cleared the selection and Edit and Delete depend on
    // it.
    UpdateButtons();
}

void CTransformControlDlg::UpdateButtons()
{
    if (!m_BtnAdd.GetSafeHwnd())
        return;
    m_BtnAdd.EnableWindow(TRUE);
    m_BtnEdit.EnableWindow(m_pSelected ? TRUE : FALSE);
    m_BtnDelete.EnableWindow(m_pSelected ? TRUE : FALSE);
}

// Shows the rows with the parameters as they stand, without solving. With no localisation the row
// list is empty, and FillGrid puts the not-available text in the residual and map columns.
void CTransformControlDlg::RefreshGrid()
{
    FillGrid(m_pTransform && m_Grid.GetSafeHwnd()
                 ? ComputeControlRows(*m_pTransform, m_Similarity, m_Control, Converter())
                 : std::vector<CTransformControlRow>());
}

void CTransformControlDlg::FillGrid(const std::vector<CTransformControlRow>& rows)
{
    // The rows are about to be rewritten, so a selection kept from before might name a pair that
    // is no longer there.
    m_pSelected = nullptr;
    if (!m_Grid.GetSafeHwnd())
        return;
    m_Grid.SetSelectedRange(-1, -1, -1, -1, TRUE, FALSE);
    const int count = m_Control.GetCount();
    m_Grid.SetRowCount(count + 1);
    const CString yes = LoadText(IDS_YES), no = LoadText(IDS_NO), none = LoadText(IDS_NOT_AVAILABLE);
    for (int i = 0; i < count; ++i) {
        const int r = i + 1;
        CCtrlPnt* pair = m_Control.GetAt(i);
        if (!pair)
            continue;
        m_Grid.SetItemText(r, 0, pair->ID);
        // The row carries a pointer to the pair in m_Control, not a copy. It holds until m_Control
        // is replaced, after which the grid must be filled again before a click is handled.
        m_Grid.SetItemData(r, 0, reinterpret_cast<LPARAM>(pair));
        m_Grid.SetItemText(r, 1, pair->Use_Horizontal == 1 ? yes : no);
        m_Grid.SetItemText(r, 2, pair->Use_Vertical == 1 ? yes : no);
        // Rows are matched to pairs by index. There may be fewer rows than pairs, or none, and
        // then the pair's own values are still shown.
        const CTransformControlRow* row = i < static_cast<int>(rows.size()) ? &rows[static_cast<size_t>(i)] : nullptr;
        double dn = row ? row->dNorth : 0.0, de = row ? row->dEast : 0.0, dz = row ? row->dElevation : 0.0;
        double mn = row ? row->mapNorth : 0.0, me = row ? row->mapEast : 0.0, mz = row ? row->mapElevation : 0.0;
        double ln = pair->Local_Y, le = pair->Local_X, lz = pair->Local_Z;
        for (int p = 0; p < 3; ++p) {
            // Residuals and map values arrive in the project unit, while the local values of the
            // pair are metres, hence the two different formatters.
            m_Grid.SetItemText(r, 3 + p, row && row->haveResiduals ? ProjectLength(AtPosition(dn, de, dz, p)) : none);
            m_Grid.SetItemText(r, 6 + p, MetresLength(AtPosition(ln, le, lz, p)));
            m_Grid.SetItemText(r, 12 + p, row && row->converted ? ProjectLength(AtPosition(mn, me, mz, p)) : none);
        }
        m_Grid.SetItemText(r, 9, Angle(pair->Source_Y, kLatitude));
        m_Grid.SetItemText(r, 10, Angle(pair->Source_X, kLongitude));
        m_Grid.SetItemText(r, 11, MetresLength(pair->Source_Z));
    }
    m_Grid.Refresh();
}

void CTransformControlDlg::OnGridClick(int row)
{
    // Row 0 is the header and carries no pair.
    if (row < 1 || row >= m_Grid.GetRowCount())
        return;
    m_pSelected = reinterpret_cast<CCtrlPnt*>(m_Grid.GetItemData(row, 0));
    m_Grid.SetSelectedRange(row, 0, row, COLUMNS - 1, TRUE);
    UpdateButtons();
}

void CTransformControlDlg::OnGridDblClick(int row)
{
    if (row < 1 || row >= m_Grid.GetRowCount())
        return;
    // Selects first, because OnEdit works on m_pSelected.
    OnGridClick(row);
    OnEdit();
}

void CTransformControlDlg::OnAdd()
{
    m_Edited.Clear();
    m_ConversionFailed = 0;
    SetPage(PAGE_ADD);
}

void CTransformControlDlg::OnEdit()
{
    if (!m_pSelected)
        return;
    // The page edits a copy, so Cancel can drop it while the pair in the list keeps its values.
    m_Edited.CopyFrom(m_pSelected);
    m_ConversionFailed = 0;
    SetPage(PAGE_EDIT);
}

void CTransformControlDlg::OnDelete()
{
    if (!m_pSelected)
        return;
    if (Ask(this, GetTitle(), LoadText(IDS_ASK_DELETE)) != 1)
        return;
    m_ListChanged = 1;
    // Builds a new list from all pairs but the selected one, compared by address, so two pairs
    // with the same id are told apart. From A, B and C with B selected, A and C stay in their
    // order.
    CTransControl kept;
    for (int i = 0; i < m_Control.GetCount(); ++i) {
        CCtrlPnt* pair = m_Control.GetAt(i);
        if (pair != m_pSelected)
            kept.AddCopy(pair, pair->Kind);
    }
    m_Control.CopyFrom(&kept);
    m_pSelected = nullptr;
    // The solve comes before the refresh so that the residuals shown belong to the remaining
    // pairs. The refresh is also needed because the pointers in the grid rows refer to the
    // replaced list.
    SolveWorking();
    RefreshGrid();
    UpdateButtons();
}

// ---- The edit page --------------------------------------------------------------------------

int CTransformControlDlg::HasGnssSide() const
{
    if (m_EntryMode == ENTRY_GRID)
        return m_GnssNorth != 0.0 || m_GnssEast != 0.0 ? 1 : 0;
    return m_Edited.Source_Y != 0.0 || m_Edited.Source_X != 0.0 ? 1 : 0;
}

// Writes the pair to the tree. With convert set, the grid fields come from the geodetic position
// and show zeros when it can't be converted; without it they show the grid values held by the
// page, which keeps what was just typed.
void CTransformControlDlg::FillEditPage(int convert)
{
    Items& it = m_Items;
    if (!it.useGroup)
        return;
    it.useHorizontal->SetCheck(m_Edited.Use_Horizontal == 1 ? TRUE : FALSE);
    it.useVertical->SetCheck(m_Edited.Use_Vertical == 1 ? TRUE : FALSE);
    it.pointId->SetWindowText(m_Edited.ID);
    it.description->SetWindowText(m_Edited.Description);
    double ln = m_Edited.Local_Y, le = m_Edited.Local_X, lz = m_Edited.Local_Z;
    for (int p = 0; p < 3; ++p)
        ShowValue(it.local[p], MetresLength(AtPosition(ln, le, lz, p)), AtPosition(ln, le, lz, p));
    ShowValue(it.latitude, Angle(m_Edited.Source_Y, kLatitude), m_Edited.Source_Y);
    ShowValue(it.longitude, Angle(m_Edited.Source_X, kLongitude), m_Edited.Source_X);
    ShowValue(it.height, MetresLength(m_Edited.Source_Z), m_Edited.Source_Z);
    double gn = m_GnssNorth, ge = m_GnssEast, gz = m_GnssElevation;
    if (convert) {
        gn = ge = gz = 0.0;
        CGPSPosition* converter = Converter();
        if (!converter || converter->GeodeticToGrid(m_Edited.Source_Y, m_Edited.Source_X, m_Edited.Source_Z, &gn,
                                                    &ge, &gz) == CGPSPosition::FAILED)
            gn = ge = gz = 0.0;
    }
    for (int p = 0; p < 3; ++p)
        ShowValue(it.gnssGrid[p], MetresLength(AtPosition(gn, ge, gz, p)), AtPosition(gn, ge, gz, p));
    m_Tree.Invalidate(FALSE);
}

// Keeps the text together with the unrounded value behind it, for TypedValue to compare with.
void CTransformControlDlg::ShowValue(COptionTreeItemEdit* item, const CString& text, double value)
{
    item->SetWindowText(text);
    m_Shown[item] = {text, value};
}

// An untouched field gives back its exact value instead of the rounded text. In a project in
// metres, 123.456789 may be shown as "123.457": left alone it stays 123.456789, changed to
// "123.460" it is read as 123.46. Without this, each pass through the page would shift the
// coordinates by the rounding.
double CTransformControlDlg::TypedValue(COptionTreeItemEdit* item, const std::function<double(const CString&)>& read)
{
    const CString text = item->GetEditText();
    const auto shown = m_Shown.find(item);
    if (shown != m_Shown.end() && shown->second.first == text)
        return shown->second.second;
    return read(text);
}

// Takes the tree into m_Edited and brings the other form of the GNSS position up to date. Returns
// 0 when a GNSS side is present but couldn't be converted, else 1, also when the tree was not
// built. The fields are already taken over when it returns 0, so the surveyor can go on correcting
// them.
int CTransformControlDlg::ReadEditPage()
{
    Items& it = m_Items;
    if (!it.useGroup)
        return 1;
    m_Edited.Use_Horizontal = it.useHorizontal->GetCheck() ? 1 : 0;
    m_Edited.Use_Vertical = it.useVertical->GetCheck() ? 1 : 0;
    m_Edited.ID = it.pointId->GetEditText();
    m_Edited.Description = it.description->GetEditText();
    CSurveyUtility* util = Utility();
    if (it.local[0] && it.local[1] && it.local[2]) {
        // In a Pnt x is the easting and y the northing. It starts from the present values, and
        // each typed value then replaces the coordinate shown at its position.
        Pnt local(L"", m_Edited.Local_X, m_Edited.Local_Y, m_Edited.Local_Z);
        for (int p = 0; p < 3; ++p) {
            const double value = TypedValue(it.local[p], ReadLength);
            if (util)
                util->UpdateCoordValue(p, local, value);
            else
                (p == 0 ? local.y : p == 1 ? local.x : local.z) = value;
        }
        m_Edited.Local_X = local.x;
        m_Edited.Local_Y = local.y;
        m_Edited.Local_Z = local.z;
    }
    const int index = it.entryMode ? it.entryMode->GetCurSel() : -1;
    // Read before the GNSS fields, since the mode decides which form is the entry and which one is
    // derived from it.
    if (index >= 0)
        m_EntryMode = static_cast<int>(it.entryMode->GetItemData(index));
    CGPSPosition* converter = Converter();
    int result = CGPSPosition::FAILED;
    if (m_EntryMode != ENTRY_GEODETIC) {
        if (it.gnssGrid[0] && it.gnssGrid[1] && it.gnssGrid[2]) {
            Pnt grid(L"", m_GnssEast, m_GnssNorth, m_GnssElevation);
            for (int p = 0; p < 3; ++p) {
                const double value = TypedValue(it.gnssGrid[p], ReadLength);
                if (util)
                    util->UpdateCoordValue(p, grid, value);
                else
                    (p == 0 ? grid.y : p == 1 ? grid.x : grid.z) = value;
            }
            m_GnssEast = grid.x;
            m_GnssNorth = grid.y;
            m_GnssElevation = grid.z;
        }
        // The conversion works on local copies, so a failure leaves the former geodetic position
        // in the pair.
        double lat = m_Edited.Source_Y, lon = m_Edited.Source_X, h = m_Edited.Source_Z;
        if (converter)
            result = converter->GridToGeodetic(m_GnssNorth, m_GnssEast, m_GnssElevation, &lat, &lon, &h);
        if (converter && result != CGPSPosition::FAILED) {
            m_Edited.Source_Y = lat;
            m_Edited.Source_X = lon;
            m_Edited.Source_Z = h;
        }
    } else {
        m_Edited.Source_Y = TypedValue(it.latitude, [](const CString& t) { return ReadAngle(t, kLatitude); });
        m_Edited.Source_X = TypedValue(it.longitude, [](const CString& t) { return ReadAngle(t, kLongitude); });
        m_Edited.Source_Z = TypedValue(it.height, ReadLength);
        double n = 0.0, e = 0.0, z = 0.0;
        if (converter)
            result = converter->GeodeticToGrid(m_Edited.Source_Y, m_Edited.Source_X, m_Edited.Source_Z, &n, &e, &z);
        if (converter && result != CGPSPosition::FAILED) {
            m_GnssNorth = n;
            m_GnssEast = e;
            m_GnssElevation = z;
        }
    }
    // A GNSS side the converter could not take leaves the other form stale:
    // the pair may not be taken as it is.
    m_ConversionFailed = HasGnssSide() && (!converter || result == CGPSPosition::FAILED) ? 1 : 0;
    if (!m_ConversionFailed)
        m_ConversionError.Empty();
    else
        m_ConversionError = converter ? converter->GetErrorText() : LoadText(IDS_CONVERTER_MISSING);
    return m_ConversionFailed ? 0 : 1;
}

void CTransformControlDlg::ShowConversionError()
{
    CString message;
    message.Format(LoadText(IDS_NOT_CONVERTED).GetString(), m_ConversionError.GetString());
    Tell(this, GetTitle(), message);
}

// The fields of the other form are hidden, not removed, so they keep their values and can be
// filled while out of sight.
void CTransformControlDlg::UpdateEntryModeItems()
{
    Items& it = m_Items;
    const bool geodetic = m_EntryMode == ENTRY_GEODETIC;
    SetHidden(it.latitude, !geodetic);
    SetHidden(it.longitude, !geodetic);
    SetHidden(it.height, !geodetic);
    for (COptionTreeItemEdit* grid : it.gnssGrid)
        SetHidden(grid, geodetic);
}

BOOL CTransformControlDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_ADD: OnAdd(); return TRUE;
        case IDC_EDIT: OnEdit(); return TRUE;
        case IDC_DELETE: OnDelete(); return TRUE;
        default: break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

BOOL CTransformControlDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The control id is checked before the cast below, because the larger grid structure is there
    // only for notifications of the grid.
    if (header && header->idFrom == static_cast<UINT_PTR>(IDC_GRID) &&
        (header->code == NM_CLICK || header->code == NM_DBLCLK)) {
        const auto* grid = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
        if (header->code == NM_DBLCLK)
            OnGridDblClick(grid->iRow);
        else
            OnGridClick(grid->iRow);
        *pResult = 0;
        return TRUE;
    }
    auto* note = reinterpret_cast<NMOPTIONTREE*>(lParam);
    if (note && static_cast<UINT>(wParam) == static_cast<UINT>(IDC_TREE)) {
        if (note->hdr.code == OTN_ITEMCOMMITTED) {
            *pResult = OnTreeItemChanged(note->otiItem);
            return TRUE;
        }
        if (note->hdr.code == OTN_ITEMTAPPED) {
            *pResult = OnTreeItemClicked(note->otiItem);
            return TRUE;
        }
        // The pick and measure rows act on the tap; they are never opened
        // for editing, so they keep showing their text.
        if (note->hdr.code == OTN_ACTIVATING) {
            // The test for a null item matters: m_Items.measure is null without a receiver and
            // would otherwise match it.
            const COptionTreeItem* item = note->otiItem;
            *pResult = item && (item == m_Items.pickLocal || item == m_Items.pickGnss || item == m_Items.measure)
                           ? 1
                           : 0;
            return TRUE;
        }
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CTransformControlDlg::OnTreeItemChanged(COptionTreeItem* item)
{
    if (!item)
        return 0;
    Items& it = m_Items;
    const bool coordinate = item == it.local[0] || item == it.local[1] || item == it.local[2] ||
                            item == it.latitude || item == it.longitude || item == it.height ||
                            item == it.gnssGrid[0] || item == it.gnssGrid[1] || item == it.gnssGrid[2];
    if (coordinate) {
        const bool gnss = !(item == it.local[0] || item == it.local[1] || item == it.local[2]);
        // One changed coordinate rereads the whole page, which derives the other GNSS form, and
        // the refill shows it. The refill must not convert again: in grid mode the typed values
        // would be replaced by ones that went through the geodetic position and back.
        const int converted = ReadEditPage();
        FillEditPage(0);
        PostOptionTreeUpdate(&m_Tree);
        m_EditChanged = 1;
        // A failed conversion is told right after a GNSS field was changed. A change to a local
        // coordinate stays quiet, and OK reports the failure then.
        if (gnss && !converted)
            ShowConversionError();
        return 0;
    }
    if (item == it.entryMode) {
        // The combo box already holds the new mode, so this reads the fields of the form being
        // switched to. Changing the form alone doesn't count as an edit of the pair.
        ReadEditPage();
        UpdateEntryModeItems();
        PostOptionTreeUpdate(&m_Tree);
        return 0;
    }
    // The use flags, the id and the description are only noted as changed here; ReadEditPage
    // collects them with the next coordinate change or at OK.
    m_EditChanged = 1;
    return 0;
}

LRESULT CTransformControlDlg::OnTreeItemClicked(COptionTreeItem* item)
{
    if (!item)
        return 0;
    Items& it = m_Items;
    if (item == it.pickLocal) {
        StartPick(PICK_LOCAL, IDS_PICK_LOCAL_TITLE);
    } else if (item == it.pickGnss) {
        StartPick(PICK_GNSS, IDS_PICK_GNSS_TITLE);
    } else if (item == it.measure) {
        if (G2* g2 = Manager())
            g2->ExecuteCommand(MEASURE_CONTROL_COMMAND);
    }
    return 0;
}

// ---- Map picks ------------------------------------------------------------------------------

void CTransformControlDlg::StartPick(int target, UINT title)
{
    CVLBaseMainFrame* frame = Frame();
    if (!frame)
        return;
    // The target and the flag are set before pick mode starts, so the callback finds them. Without
    // a frame the method has returned already and the page stays visible.
    m_PickTarget = target;
    m_Picking = 1;
    HideModeless();
    frame->SetPointPickMode(1, LoadText(title), &CTransformControlDlg::PointPickCallback);
}

// Runs as a static function, because the frame takes a plain function pointer and may call it
// after the page has been destroyed.
void CTransformControlDlg::PointPickCallback(UINT code, CgPoint* point)
{
    if (s_Current) {
        s_Current->OnPointPicked(code, point);
        return;
    }
    // The page is gone: the pick ends and nothing else happens.
    if (CVLBaseMainFrame* frame = Frame())
        frame->SetPointPickMode(0);
}

void CTransformControlDlg::OnPointPicked(UINT code, CgPoint* point)
{
    // Cleared first, so the destructor doesn't end a pick that is already over.
    m_Picking = 0;
    if (CVLBaseMainFrame* frame = Frame())
        frame->SetPointPickMode(0);
    // Any other code or a null point changes nothing in the pair, but the page is still shown
    // again below.
    if (code == CVLBaseMainFrame::kPointPicked && point) {
        if (m_PickTarget == PICK_LOCAL) {
            m_Edited.ID = point->getName();
            m_Edited.Description = point->getDesc();
            m_Edited.Local_Y = ToMetres(point->getNorthing());
            m_Edited.Local_X = ToMetres(point->getEasting());
            m_Edited.Local_Z = ToMetres(point->getElevation());
            m_EditChanged = 1;
            // A local pick doesn't touch the GNSS position, so nothing has to be converted. The
            // GNSS pick below replaces the geodetic values and asks for new grid values.
            FillEditPage(0);
        } else if (m_PickTarget == PICK_GNSS) {
            // A point with grid coordinates alone can't serve as the GNSS side, and the pair keeps
            // the position it had.
            if (point->HasGeodetic() == 1) {
                m_Edited.Source_Y = point->GetLat();
                m_Edited.Source_X = point->GetLon();
                m_Edited.Source_Z = point->GetHgt();
                m_EditChanged = 1;
                m_ConversionFailed = 0;
                FillEditPage(1);
            } else {
                Tell(this, GetTitle(), LoadText(IDS_NO_GEODETIC));
            }
        }
        PostOptionTreeUpdate(&m_Tree);
    }
    ShowModeless();
}

// ---- OK and Cancel --------------------------------------------------------------------------

void CTransformControlDlg::PostClose()
{
    CVLBaseApp* app = App();
    CWnd* main = app ? app->GetMainWnd() : nullptr;
    if (main && main->GetSafeHwnd())
        main->PostMessage(kCloseMessage, 0, 0);
}

void CTransformControlDlg::OnOK()
{
    switch (m_Page) {
    case PAGE_LIST:
        // Pairs that give no localisation are not taken.
        if (TellIfDegenerate())
            return;
        if (m_pTransform) {
            m_pTransform->m_Control.CopyFrom(&m_Control);
            // The settings are read, changed and set back as a whole, so the ones this page
            // doesn't edit keep their values.
            CTransform::Settings settings = m_pTransform->GetSettings();
            settings.Similarity.CopyFrom(m_Similarity);
            settings.Helmert.CopyFrom(m_Helmert);
            m_pTransform->SetSettings(settings);
            // A failed save is told with the file's name; the localisation
            // stays as set.
            m_pTransform->SaveJobFiles(m_ListChanged);
        }
        PostClose();
        return;
    case PAGE_EDIT:
        if (!ReadEditPage()) {
            ShowConversionError();
            return;
        }
        m_ListChanged = 1;
        // The pair in the list is overwritten in place, so it keeps its position. SetPage must
        // come after this, because it solves with the changed list and drops m_pSelected.
        if (m_pSelected)
            m_pSelected->CopyFrom(&m_Edited);
        SetPage(PAGE_LIST);
        UpdateButtons();
        // Uses the solve that SetPage just ran. The pair stays in the list after the message; what
        // a degenerate set blocks is accepting the list page.
        TellIfDegenerate();
        return;
    case PAGE_ADD: {
        if (!ReadEditPage()) {
            ShowConversionError();
            return;
        }
        bool take = true;
        // All three local values must be zero for this question, while the GNSS one below ignores
        // the height. Both are asked when both sides are empty, even after a refusal of the first,
        // and one refusal is enough to stay on the page.
        if (m_Edited.Local_X == 0.0 && m_Edited.Local_Y == 0.0 && m_Edited.Local_Z == 0.0)
            take = Ask(this, GetTitle(), LoadText(IDS_ASK_NO_LOCAL)) == 1 && take;
        if (m_Edited.Source_Y == 0.0 && m_Edited.Source_X == 0.0)
            take = Ask(this, GetTitle(), LoadText(IDS_ASK_NO_GNSS)) == 1 && take;
        if (!take)
            return;
        m_ListChanged = 1;
        // The list gets its own copy, so m_Edited can be cleared for the next pair without
        // affecting it.
        m_Control.AddCopy(&m_Edited, CCtrlPnt::KIND_GEODETIC);
        SetPage(PAGE_LIST);
        UpdateButtons();
        TellIfDegenerate();
        return;
    }
    default:
        return;
    }
}

// On the edit page Cancel drops the pair in work and returns to the list; on the list page it
// closes. The localisation needs no restoring, as nothing has been written to it before OK on the
// list.
void CTransformControlDlg::OnCancel()
{
    switch (m_Page) {
    case PAGE_EDIT:
    case PAGE_ADD: {
        if (m_EditChanged == 1 && Ask(this, GetTitle(), LoadText(IDS_ASK_DISCARD)) != 1)
            return;
        const int page = m_Page;
        m_Edited.Clear();
        m_ConversionFailed = 0;
        SetPage(PAGE_LIST);
        if (page == PAGE_ADD)
            UpdateButtons();
        return;
    }
    case PAGE_LIST:
        // Asks only if a pair was added, edited or deleted since the list was opened; a refusal
        // keeps the page and its working copies.
        if (m_ListChanged == 1 && Ask(this, GetTitle(), LoadText(IDS_ASK_DISCARD)) != 1)
            return;
        PostClose();
        return;
    default:
        return;
    }
}
