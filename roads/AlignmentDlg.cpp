/*
 * Shows the roads of the project and of the background LandXML documents in a grid beside a map
 * preview, and lets the user create, open and delete them. FillList walks the documents and
 * rebuilds m_Rows, the table that turns a grid row back into its set or road when OnNotify reports
 * a click. The handlers share m_SelectedRoad: they change it, then UpdateButtons and FillList
 * bring the controls into line with it. Rows and selection are raw pointers, so both have to be
 * dropped before a road is freed. Window placement is deferred through m_LayoutPending until
 * Layout runs.
 */
#include "AlignmentDlg.h"

#include "AlignmentElementsVL.h"
#include "AlignmentVL.h"
#include "BackgroundManager.h"
#include "Gdi.h"
#include "LXDocVL.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Prompt.h"
#include "RoadHolders.h"
#include "RoadsServices.h"
#include "StkManagerBase.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "VLBaseMainFrame.h"
#include "ViewServices.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CAlignmentDlg, CKWDialog)

namespace {

enum : UINT {
    IDS_NEW_NAME = 20121,
    IDS_NEW_TITLE = 20122,
    IDS_NEW_LABEL = 20123,
    IDS_DUPLICATE_TITLE = 20127,
    IDS_DUPLICATE_TEXT = 20128,
    IDS_TITLE = 20129,
    IDS_NEW_ROAD = 20131,
    IDS_SELECT_ROAD = 20133,
    IDS_DELETE_ROAD = 20135,
    IDS_SHOW_MAP = 20139,
    IDS_DELETE_TITLE = 20144,
    IDS_DELETE_QUESTION = 20145,
    IDS_ROAD_BEING_STAKED = 71806,
    IDS_WRITE_FAILED = 71807,
};
// Two image strips for the rows; OnInitDialog takes the legacy one when the application asks for
// it and falls back to the other if it can't be loaded.
enum : UINT { IDB_ROWS = 430, IDB_ROWS_LEGACY = 3173 };
enum : int { IDI_OK = 594, IDI_OK_DISABLED = 628 };
constexpr UINT kResumeMenuCommand = 2589;
constexpr int kKindRoad = 1;

struct ButtonSpec {
    UINT id;
    UINT text;
    int icon;
    int disabledIcon;
};
// Entry i describes m_Buttons[i], so the order and the length must match that array. A
// disabledIcon of 0 means no disabled image is set; the new-road button has none because
// UpdateButtons never disables it.
constexpr ButtonSpec kButtonSpecs[4] = {
    {CAlignmentDlg::IDC_NEW_ROAD, IDS_NEW_ROAD, 3094, 0},
    {CAlignmentDlg::IDC_SELECT_ROAD, IDS_SELECT_ROAD, 3566, 3567},
    {CAlignmentDlg::IDC_DELETE_ROAD, IDS_DELETE_ROAD, 3095, 3201},
    {CAlignmentDlg::IDC_SHOW_MAP, IDS_SHOW_MAP, 2712, 3199},
};

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

CString ProjectName()
{
    CVLBaseApp* app = App();
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    return doc ? doc->GetProjectName() : CString();
}

// Takes the part after the last separator of either kind. For "C:\a/b.xml" the two searches give 2
// and 4, so the text from 5 on, "b.xml", is returned. Without a separator both give -1 and the
// whole path comes back.
CString FileTitle(const CString& path)
{
    const int slash = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

// The documents whose roads are listed, with the label of their set rows:
// the project's (named after the project), then each background LandXML
// document in the background manager's order (its file name).
std::vector<std::pair<LXDocVL*, CString>> RoadDocuments()
{
    std::vector<std::pair<LXDocVL*, CString>> documents;
    CViewServices& services = ViewServices::Get();
    if (LXDocVL* project = services.GetProjectLXDoc())
        documents.emplace_back(project, ProjectName());
    // The project's document is skipped among the layers, so that its roads aren't listed twice if
    // the background manager holds it too.
    if (CBackgroundManager* layers = services.GetBackgroundManager())
        for (int i = 0; i < layers->GetDocumentCount(); ++i)
            if (LXDocVL* document = layers->GetDocument(i); document && document != services.GetProjectLXDoc())
                documents.emplace_back(document, FileTitle(document->GetLXDocFileName()));
    return documents;
}

// Chosen when the dialog is constructed, because the template id goes to the base constructor. A
// later change of orientation doesn't change it for an existing dialog.
UINT TemplateFor()
{
    CVLBaseApp* app = App();
    return app && app->IsLandscape() ? CAlignmentDlg::IDD_LANDSCAPE : CAlignmentDlg::IDD;
}

} // namespace

// Fills list with the roads of all listed documents, including those in collapsed sets, so an
// index here is not a grid row. Returns the index of road, or -1 when road is null or isn't found.
// With a first set of two roads and a second set of one, the road of the second set has index 2.
int CollectRoads(std::vector<AlignmentVL*>& list, const Alignment* road)
{
    list.clear();
    int at = -1;
    for (const auto& [document, label] : RoadDocuments()) {
        (void)label;
        AlignmentsCollectionVL* sets = document->GetAlignments();
        if (!sets)
            continue;
        for (auto& [setName, set] : sets->GetMap()) {
            (void)setName;
            if (!set)
                continue;
            for (auto& [name, alignment] : set->GetAlignments()) {
                (void)name;
                if (!alignment)
                    continue;
                // The size before the push is the index the road is about to get.
                if (road && alignment == road)
                    at = static_cast<int>(list.size());
                list.push_back(alignment);
            }
        }
    }
    return at;
}

CAlignmentDlg::CAlignmentDlg() : CKWDialog(TemplateFor(), nullptr)
{
    SetContentControl(&m_Grid);
    // The dialog places the grid itself.
    SetContentFill(0);
}

// The window goes while the members still exist: the grid, the map and the buttons are child
// windows whose C++ objects belong to this dialog.
CAlignmentDlg::~CAlignmentDlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

// Climbs the owner chain instead of looking at the direct owner only, since a road may hang under
// the set's inner collection, as OnNewRoad builds it. Returns null for a null road or when no
// owner is a set.
Alignments* CAlignmentDlg::SetOf(const AlignmentVL* road)
{
    for (Object* o = road ? road->GetOwner() : nullptr; o; o = o->GetOwner())
        if (auto* set = dynamic_cast<Alignments*>(o))
            return set;
    return nullptr;
}

// The same climb one level further, from a set to its document. It relies on the owner links, so
// OnDeleteRoad calls it while the road still exists.
LXDocVL* CAlignmentDlg::DocumentOf(const Alignments* set)
{
    for (Object* o = set ? set->GetOwner() : nullptr; o; o = o->GetOwner())
        if (auto* document = dynamic_cast<LXDocVL*>(o))
            return document;
    return nullptr;
}

// Accepts any row number: a click outside the rows yields null, which the click handlers treat as
// nothing hit.
Object* CAlignmentDlg::GetRowObject(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_Rows[static_cast<std::size_t>(row)].object : nullptr;
}

// Compares addresses only and never reads through the pointer. Null gives -1, as does a road whose
// set is collapsed, because such a road has no row.
int CAlignmentDlg::RowOf(const Object* object) const
{
    for (std::size_t i = 0; i < m_Rows.size(); ++i)
        if (object && m_Rows[i].object == object)
            return static_cast<int>(i);
    return -1;
}

BOOL CAlignmentDlg::OnInitDialog()
{
    SetTitle(Text(IDS_TITLE));
    SetButtonMode(2);
    SetCancelButton(GetStockCaption26296());
    SetHelpTopic(L"roads.htm");
    CVLBaseApp* app = App();
    const CHiDpi dpi = AppScaling();
    // The image list has to exist before FillList hands it to the grid further down. If it can't
    // be created the pointer is reset, and the grid gets null.
    m_pImageList = std::make_unique<CImageList>();
    const int size = dpi.ScaleX(16);
    if (!m_pImageList->Create(size, size, ILC_COLOR24 | ILC_MASK, 40, 1)) {
        m_pImageList.reset();
    } else {
        HBITMAP rows = app ? app->LoadResBitmap(app->UsesLegacyBitmaps() ? IDB_ROWS_LEGACY : IDB_ROWS) : nullptr;
        if (!rows && app)
            rows = app->LoadResBitmap(IDB_ROWS);
        if (rows) {
            // The CBitmap takes over the handle and deletes it at the end of the block. That is
            // fine because the image list keeps its own copy of the pixels; white becomes the
            // transparent colour.
            CBitmap bitmap;
            bitmap.Attach(rows);
            m_pImageList->Add(&bitmap, RGB(255, 255, 255));
        }
    }
    CKWDialog::OnInitDialog();
    for (std::size_t i = 0; i < m_Buttons.size(); ++i) {
        const ButtonSpec& spec = kButtonSpecs[i];
        // A template may lack a button; its entry is then left uninitialised and the others keep
        // their index.
        if (!GetDlgItem(static_cast<int>(spec.id)))
            continue;
        const CString label = Text(spec.text);
        m_Buttons[i].Initialize(this, spec.id, spec.icon, label, 0, 32, 1);
        m_Buttons[i].SetFlat(FALSE, FALSE);
        if (spec.disabledIcon)
            m_Buttons[i].SetDisabledIcon(spec.disabledIcon, 32, 32);
    }
    if (GetDlgItem(IDC_MAP))
        m_MapView.SubclassDlgItem(IDC_MAP, this);
    UpdateMap();
    FillList();
    if (CWnd* first = GetDlgItem(IDC_NEW_ROAD))
        first->SetFocus();
    m_LayoutPending = 1;
    // FALSE tells the dialog manager that the focus has been set here, so it doesn't move it to
    // the first control.
    return FALSE;
}

// Takes over the active road of the view services, which may have changed while the list was
// hidden. This comes before FillList, which needs the selection to mark its row.
void CAlignmentDlg::Refresh()
{
    m_SelectedRoad = ViewServices::Get().GetActiveAlignment();
    FillList();
    UpdateButtons();
}

// Rebuilds the rows from the documents and then the grid from the rows. The rows are made even
// without a grid window; only the display part is left out then. Anything that adds or removes a
// road or toggles a set must call this, or the row numbers of later clicks no longer fit the
// documents.
void CAlignmentDlg::FillList()
{
    m_Rows.clear();
    // An empty project gets a road set named after it.
    if (LXDocVL* project = ViewServices::Get().GetProjectLXDoc()) {
        AlignmentsCollectionVL* sets = project->GetAlignments();
        const CString name = ProjectName();
        // The count test keeps later fills from adding a second set. Without a project name
        // nothing is made, since the name is also the map key.
        if (sets && sets->GetMap().GetCount() == 0 && !name.IsEmpty()) {
            auto* set = new Alignments(sets);
            set->setName(name);
            sets->GetMap().SetAt(name, set);
            // Its roads draw under the set's segment in the document's.
            if (sets->GetSegmentKey() && set->CreateNDCSegment(name)) {
                set->GetAlignmentCollection()->SetSegmentKey(set->GetSegmentKey());
                set->setCache();
                set->GetAlignmentCollection()->setCache();
                set->OrState(Object::STATE_DRAWN);
                set->setVisible(true);
            }
        }
    }
    int selectedRow = -1;
    // Runs parallel to m_Rows: each push to one is paired with a push to the other, and the
    // display loop reads both with the same index.
    std::vector<std::pair<CString, int>> texts;   // text and image of each row
    for (const auto& [document, label] : RoadDocuments()) {
        AlignmentsCollectionVL* sets = document->GetAlignments();
        if (!sets)
            continue;
        for (auto& [setName, set] : sets->GetMap()) {
            (void)setName;
            if (!set)
                continue;
            // A set row carries the set as both object and set, which is how the display loop
            // recognises it for colouring. Its text is the document's label, so several sets of
            // one document read the same.
            m_Rows.push_back({set, set});
            texts.emplace_back(label, set->IsExpanded() ? IMG_SET_EXPANDED : IMG_SET_COLLAPSED);
            if (!set->IsExpanded())
                continue;
            for (auto& [key, road] : set->GetAlignments()) {
                if (!road)
                    continue;
                // Taken before the push, so it is the row the road will get. In an expanded first
                // set, the set is row 0 and its second road is row 2. A selected road in a
                // collapsed set leaves -1: it stays selected but no row is marked.
                if (road == m_SelectedRoad)
                    selectedRow = static_cast<int>(m_Rows.size());
                m_Rows.push_back({road, set});
                texts.emplace_back(key, IMG_ROAD);
            }
        }
    }
    if (!m_Grid.GetSafeHwnd())
        return;
    const CHiDpi dpi = AppScaling();
    m_Grid.DeleteAllItems();
    m_Grid.SetFixedRowCount(0);
    m_Grid.SetFixedColumnCount(0);
    m_Grid.SetColumnCount(1);
    m_Grid.SetImageList(m_pImageList.get());
    m_Grid.SetRowCount(static_cast<int>(m_Rows.size()));
    for (std::size_t i = 0; i < m_Rows.size(); ++i) {
        const int r = static_cast<int>(i);
        m_Grid.SetItemText(r, 0, texts[i].first);
        m_Grid.SetItemImage(r, 0, texts[i].second);
        m_Grid.SetItemData(r, 0, reinterpret_cast<LPARAM>(m_Rows[i].object));
        m_Grid.SetRowHeight(r, dpi.ScaleY(18));
        if (m_Rows[i].object == m_Rows[i].set)
            m_Grid.SetItemBkColour(r, 0, kSetRowColour);
    }
    m_Grid.ResetSelectedRange();
    if (selectedRow >= 0) {
        m_Grid.SetSelectedRange(selectedRow, 0, selectedRow, 0, FALSE);
        m_Grid.SetFocusCell(selectedRow, 0);
        m_Grid.EnsureVisible(selectedRow, 0);
    }
    UpdateButtons();
    m_LayoutPending = 1;
    Layout();
    m_Grid.Refresh();
}

// Opening and deleting need a selected road; creating and the map don't, so those buttons aren't
// touched. To be called after each change of m_SelectedRoad.
void CAlignmentDlg::UpdateButtons()
{
    if (!GetSafeHwnd())
        return;
    const BOOL any = m_SelectedRoad ? TRUE : FALSE;
    if (CWnd* select = GetDlgItem(IDC_SELECT_ROAD))
        select->EnableWindow(any);
    if (CWnd* remove = GetDlgItem(IDC_DELETE_ROAD))
        remove->EnableWindow(any);
}

// Redraws both the preview and the main view, as a change of the active road shows in each. Either
// may be missing.
void CAlignmentDlg::UpdateMap()
{
    if (m_MapView.GetSafeHwnd())
        m_MapView.Refresh();
    CVLBaseApp* app = App();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}

// Joins the bounding boxes of the road's elements and sets the preview to the result. Elements
// that give no box are passed over, and if none gives one the preview keeps its extents. Nothing
// is redrawn here, so OnGridClick calls UpdateMap afterwards.
void CAlignmentDlg::FrameRoad(AlignmentVL* road)
{
    CoordGeomVL* geom = road ? road->GetGeometry() : nullptr;
    if (!geom || !m_MapView.GetSafeHwnd())
        return;
    double west = 0, south = 0, east = 0, north = 0;
    bool any = false;
    for (CoordGeomType* e : geom->GeomList()) {
        double w, s, ea, n;
        if (!e || !e->FootBox(&w, &s, &ea, &n))
            continue;
        // The first box replaces the zeros. Starting the minimum at 0 would pull the origin into
        // the view: a road from 500100 to 500400 would be framed from 0.
        if (!any) {
            west = w, south = s, east = ea, north = n;
            any = true;
        } else {
            west = std::min(west, w), south = std::min(south, s);
            east = std::max(east, ea), north = std::max(north, n);
        }
    }
    if (!any)
        return;
    // The map works in coordinates local to the scene's origin.
    CVLBaseApp* app = App();
    NDCModel* scene = app ? app->GetNDCModel() : nullptr;
    const HPoint origin = scene && scene->HasOrigin() ? scene->GetOrigin() : HPoint{};
    // With an origin of x 500000, a road from 500100 to 500400 is framed from 100 to 400. Without
    // a scene origin the coordinates pass unchanged.
    m_MapView.SetExtents(west - origin.x, east - origin.x, south - origin.y, north - origin.y, 0.15, 0);
}

// A road row selects the road and makes it active for the whole program; a set row opens or closes
// the set. The selection survives a click on a set, so the buttons still act on the road chosen
// before.
void CAlignmentDlg::OnGridClick(int row)
{
    Object* object = GetRowObject(row);
    if (object && object->GetKind() == kKindRoad) {
        m_SelectedRoad = dynamic_cast<AlignmentVL*>(object);
        ViewServices::Get().SetActiveAlignment(m_SelectedRoad);
        // The preview brings the chosen road into view.
        FrameRoad(m_SelectedRoad);
        if (m_Grid.GetSafeHwnd()) {
            m_Grid.SetSelectedRange(row, 0, row, 0, FALSE);
            m_Grid.SetFocusCell(row, 0);
            m_Grid.Refresh();
        }
        UpdateMap();
    } else if (auto* set = dynamic_cast<Alignments*>(object)) {
        // The set that holds the selected road stays as it is.
        if (!(m_SelectedRoad && SetOf(m_SelectedRoad) == set))
            set->SetExpanded(!set->IsExpanded());
        UpdateMap();
        FillList();
    }
    UpdateButtons();
}

void CAlignmentDlg::OnGridDblClick(int row)
{
    auto* road = dynamic_cast<AlignmentVL*>(GetRowObject(row));
    if (!road || road->GetKind() != kKindRoad)
        return;
    m_SelectedRoad = road;
    OnSelectRoad();
}

// The list is hidden before the road settings open. Does nothing without a selection; OnNewRoad
// and a double click set it first and then come here.
void CAlignmentDlg::OnSelectRoad()
{
    if (!m_SelectedRoad)
        return;
    HideModeless();
    CVLBaseApp* app = App();
    if (StkManagerBase* stake = app ? app->GetStakeManagerBase() : nullptr)
        stake->ShowRoadSettings(m_SelectedRoad, 1);
}

// Adds the road to the first set of the project that isn't null; background documents never
// receive new roads. Cancelling the name prompt leaves everything as it was.
void CAlignmentDlg::OnNewRoad()
{
    LXDocVL* project = ViewServices::Get().GetProjectLXDoc();
    AlignmentsCollectionVL* sets = project ? project->GetAlignments() : nullptr;
    Alignments* set = nullptr;
    if (sets)
        for (auto& entry : sets->GetMap())
            if ((set = entry.second) != nullptr)
                break;
    if (!set)
        return;
    CString proposal;
    // The proposal is numbered by count: a set with three roads proposes 4. That name can be taken
    // already after deletions, which the check in the loop catches.
    proposal.Format(CLoadStr(IDS_NEW_NAME), static_cast<int>(set->GetAlignments().GetCount()) + 1);
    CString title;
    title.Format(CLoadStr(IDS_NEW_TITLE), static_cast<LPCTSTR>(set->getName()));
    CString name;
    for (;;) {
        CPrompt ask(title, this, 0, 0);
        if (ask.AskText(Text(IDS_NEW_LABEL), proposal, 0) != 1)
            return;
        name = ask.GetInputText();
        // Trimmed before the tests, so a name of blanks counts as empty and " A1 " collides with
        // "A1".
        name.Trim();
        if (name.IsEmpty())
            continue;   // a road needs a name: asked again
        if (!set->GetAlignments().Find(name))
            break;
        CString text;
        text.Format(L"%s%s.", static_cast<LPCTSTR>(Text(IDS_DUPLICATE_TEXT)), static_cast<LPCTSTR>(name));
        CPrompt duplicate(IDS_DUPLICATE_TITLE, this, 0, 0);
        duplicate.ShowOk(text, CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
        // The next prompt starts from the rejected name, so the user can amend it.
        proposal = name;
    }
    auto* road = new AlignmentVL(set->GetAlignmentCollection());
    road->InitNew(set, name);
    m_SelectedRoad = road;
    FillList();
    UpdateButtons();
    OnSelectRoad();
}

// Returns false for a null document, when neither path is known and when the write itself fails;
// OnDeleteRoad reports all three with the same message.
bool CAlignmentDlg::WriteDocument(LXDocVL* document)
{
    if (!document)
        return false;
    // The project's document goes to its own user file, a background
    // document to the file it was read from.
    CString path = document->GetLXDocFileName();
    if (path.IsEmpty())
        path = document->GetUserXmlPath();
    if (path.IsEmpty())
        return false;
    return document->WriteLandXMLFile(path, 1, 0, 0, 1, 1, 1);
}

// Takes the road out of its set, makes its holders let go, frees it and then writes the document.
// The order matters: the lookups need the living road, the holders must not keep a freed pointer,
// and the file must be written without the road.
void CAlignmentDlg::OnDeleteRoad()
{
    AlignmentVL* road = m_SelectedRoad;
    if (!road)
        return;
    // A copy, because the message about a failed write needs the name after the road has been
    // freed.
    const CString name = road->GetName();
    // A road that is being staked stays: staking holds it.
    if (RoadHolder::IsRoadBeingStaked(road)) {
        CString text;
        text.Format(CLoadStr(IDS_ROAD_BEING_STAKED), static_cast<LPCTSTR>(name));
        CPrompt refuse(IDS_DELETE_TITLE, this, 0, 0);
        refuse.ShowOk(text, CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
        return;
    }
    CString question;
    question.Format(CLoadStr(IDS_DELETE_QUESTION), static_cast<LPCTSTR>(name));
    CPrompt confirm(IDS_DELETE_TITLE, this, 0, 0);
    if (confirm.ShowOkCancel(question, 1, CString()) != 1)
        return;
    Alignments* set = SetOf(road);
    LXDocVL* document = DocumentOf(set);
    if (set) {
        auto& roads = set->GetAlignments();
        CString key;
        bool found = false;
        // Searched by address, so the removal doesn't depend on the key being equal to the road's
        // name. The key is copied and the removal waits until the loop has ended, since removing
        // an entry would disturb the iteration.
        for (auto& entry : roads)
            if (entry.second == road) {
                key = entry.first;
                found = true;
                break;
            }
        if (found)
            roads.RemoveKey(key);
    }
    // Everything that holds the road lets go of it before it is freed.
    CViewServices& services = ViewServices::Get();
    if (services.GetPickedRoad() == road)
        services.SetPickedRoad(nullptr);
    services.SetActiveAlignment(nullptr);
    RoadHolder::NotifyRoadRemoved(road);
    m_SelectedRoad = nullptr;
    // The rows still point to the road. They are emptied before the delete, so a click that
    // arrives before FillList finds no object.
    m_Rows.clear();
    delete road;
    // A failed write is only reported; the road is already gone from memory and isn't put back.
    if (document && !WriteDocument(document)) {
        CString text;
        text.Format(CLoadStr(IDS_WRITE_FAILED), static_cast<LPCTSTR>(name));
        CPrompt failed(IDS_DELETE_TITLE, this, 0, 0);
        failed.ShowOk(text, CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
    }
    FillList();
    UpdateButtons();
}

// For a road that is removed elsewhere. If it has a row, the whole table and the grid are emptied,
// not just that row, and they stay empty until the next FillList. The pointer is only compared,
// not followed.
void CAlignmentDlg::ForgetRoad(const AlignmentVL* road)
{
    if (!road)
        return;
    if (m_SelectedRoad == road)
        m_SelectedRoad = nullptr;
    if (RowOf(road) >= 0) {
        m_Rows.clear();
        if (m_Grid.GetSafeHwnd())
            m_Grid.DeleteAllItems();
    }
    UpdateButtons();
}

void CAlignmentDlg::OnShowMap()
{
    // Without a driver key the preview has no graphics to show, so the list stays open.
    if (m_MapView.GetDriverKey() == HC_NO_KEY)
        return;
    HideModeless();
    CVLBaseApp* app = App();
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
        frame->ShowMapViewBar(1, this);
}

void CAlignmentDlg::OnClose()
{
    UpdateMap();
    HideModeless();
    // The menu handed over to the list: it may run again.
    RoadsServices::Get().ClearMenuSuspended();
    CVLBaseApp* app = App();
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr) {
        frame->RecalcBars(1);
        if (frame->GetSafeHwnd())
            frame->SendMessage(WM_COMMAND, kResumeMenuCommand, 0);
    }
}

// Cancel takes the same way out as closing, so the menu is resumed in both cases. The base handler
// isn't called.
void CAlignmentDlg::OnCancel()
{
    OnClose();
}

// Clicks on the four road buttons end here; all other commands, including those of the bottom
// buttons, go on to the base.
BOOL CAlignmentDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_NEW_ROAD: OnNewRoad(); return TRUE;
        case IDC_SELECT_ROAD: OnSelectRoad(); return TRUE;
        case IDC_DELETE_ROAD: OnDeleteRoad(); return TRUE;
        case IDC_SHOW_MAP: OnShowMap(); return TRUE;
        default: break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

BOOL CAlignmentDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr || hdr->idFrom != IDC_GRID || (hdr->code != NM_CLICK && hdr->code != NM_DBLCLK))
        return CKWDialog::OnNotify(wParam, lParam, pResult);
    // The cast is valid only after the test above has shown that the message is a click from the
    // grid.
    const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
    if (nm->iColumn == 0) {
        if (hdr->code == NM_CLICK)
            OnGridClick(nm->iRow);
        else
            OnGridDblClick(nm->iRow);
    }
    if (pResult)
        *pResult = 0;
    return TRUE;
}

void CAlignmentDlg::OnPaint()
{
    // The base places its bottom button at each of its layouts; the
    // dialog's own layout then moves it into the button column.
    if (m_nLayoutPending)
        m_LayoutPending = 1;
    CKWDialog::OnPaint();
    Layout();
}

// Only notes that a layout is due; the next paint carries it out.
void CAlignmentDlg::OnSize(UINT nType, int cx, int cy)
{
    CKWDialog::OnSize(nType, cx, cy);
    m_LayoutPending = 1;
}

// Places the grid at the top left, the map below it and the buttons in a column on the right.
// Returns at once when nothing is pending, so it can be called from every paint. A call before the
// window or its buttons exist leaves the flag set for a later one.
void CAlignmentDlg::Layout()
{
    if (!m_LayoutPending || !GetSafeHwnd() || !GetDlgItem(IDC_NEW_ROAD))
        return;
    m_LayoutPending = 0;
    const CHiDpi dpi = AppScaling();
    const CRect c = GetContentRect(dpi);
    const int w = c.Width();
    const int h = c.Height();
    CVLBaseApp* app = App();
    const bool device1947 = app && app->IsDevice1947();
    // On this device the map is hidden, so the grid takes the full height and most of the button
    // bar, which is free because the bottom button moves into the column. Otherwise it gets the
    // upper half.
    const int gridHeight = device1947 ? h + GetButtonBarHeight() - 5 : h / 2;
    if (m_Grid.GetSafeHwnd()) {
        m_Grid.MoveWindow(c.left + 3, c.top + 3, std::max(2 * w / 3, 0), std::max(gridHeight, 0));
        m_Grid.ShowWindow(SW_SHOW);
        m_Grid.ExpandLastColumn();
    }
    if (m_MapView.GetSafeHwnd()) {
        if (device1947) {
            m_MapView.ShowWindow(SW_HIDE);
        } else {
            m_MapView.EnableWindow(TRUE);
            // With h 200 and a scale of 1 the map runs from 104 to 228 below the top: 28 past the
            // content, into the space of the button bar.
            m_MapView.MoveWindow(c.left + 2, c.top + h / 2 + 4, std::max(2 * w / 3, 0),
                                 std::max(dpi.ScaleY(32) + h / 2 - 8, 0));
            m_MapView.ShowWindow(SW_SHOW);
        }
    }
    // With a content width of 240 the grid covers 3 to 163, and the buttons start at 168 and are
    // 68 wide, which leaves 4 free on the right.
    const int x = c.right - (w / 3 - 8);
    const int bw = std::max(w / 3 - 12, 0);
    const int bh = dpi.ScaleY(32);
    int y = c.top + 4;
    const UINT column[] = {IDC_SELECT_ROAD, IDC_NEW_ROAD, IDC_DELETE_ROAD, IDC_SHOW_MAP, IDC_SECOND_BUTTON};
    // The order here is the order on screen. A missing or hidden button is skipped before y
    // advances, so the ones after it close the gap.
    for (UINT id : column) {
        CWnd* button = GetDlgItem(static_cast<int>(id));
        if (!button)
            continue;
        if (id == IDC_SHOW_MAP && device1947) {
            button->ShowWindow(SW_HIDE);
            continue;
        }
        button->MoveWindow(x, y, bw, bh);
        y += bh + 1;
    }
}
