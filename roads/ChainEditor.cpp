/*
 * Edits the list of point names that makes up a chain, with the chain itself as the working data
 * and a copy in m_pBackup for Cancel. Open binds the chain, its alignment and the calling editor;
 * changes then go to the chain's Names(), after which FillGrid rebuilds the rows and redraws the
 * chain, and UpdateButtons follows. Picking on the map hides the dialog, and the result comes back
 * through OnMapPointPicked or AddLinePoints, which show it again. OnOK and OnCancel both end in
 * Finish, which lets go of the three pointers and hands control back to the alignment editor.
 */
#include "ChainEditor.h"

#include "AlignEditor.h"
#include "AlignmentVL.h"
#include "Btn.h"
#include "CgPoint.h"
#include "ChainVL.h"
#include "DXFObject.h"
#include "Gdi.h"
#include "LoadStr.h"
#include "ModelGraphics.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "ProfileVL.h"
#include "Prompt.h"
#include "RenderHull.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>
#include <cmath>
#include <iterator>

IMPLEMENT_DYNAMIC(CChainEditor, CKWDialog)

namespace {

// The editor built last, set in the constructor and cleared in the destructor. The map pick
// callback finds the editor through it.
CChainEditor* g_ChainEditor = nullptr;

enum : UINT {
    IDS_TITLE = 20784,
    IDS_PICK_LINE = 20785,
    IDS_PICK_POINTS = 20786,
    IDS_CLEAR = 20787,
    IDS_DELETE = 20788,
    IDS_DELETE_CAPTION = 20789,
    IDS_HEADER_NAME = 20790,
    IDS_HEADER_NORTH = 20791,
    IDS_HEADER_EAST = 20792,
    IDS_PROFILE_TITLE = 20793,
    IDS_PROFILE_QUESTION = 20794,
    IDS_PICK_PROMPT = 20795,
    IDS_CLEAR_TITLE = 20797,
    IDS_CLEAR_QUESTION = 20798,
    IDS_DELETE_TITLE = 20799,
    IDS_DELETE_QUESTION = 20800,
    IDS_PROFILE_NAME = 20802,
    IDS_PROFILE_NAME_LABEL = 20803,
    IDS_PROFILE_NAME_TITLE = 20804,
};
// Each bitmap has a legacy twin; UsesLegacyBitmaps() decides which of the two is used.
enum : UINT { IDB_ROWS = 430, IDB_ROWS_LEGACY = 3173, IDB_SELECTED = 521, IDB_SELECTED_LEGACY = 3175 };
// Positions in the row image list, which OnInitDialog fills from one bitmap, so they depend on the
// order of the pictures in both row bitmaps.
enum : int { kFoundImage = 20, kOnCurveImage = 21, kMissingImage = 29 };

struct ButtonDef {
    UINT id;
    int icon;
    UINT text;
};
// m_pButtons[i] is built from entry i, and GetButton turns an id into the same index, so the
// number of entries must match the size of m_pButtons.
const ButtonDef kButtons[4] = {{CChainEditor::IDC_PICK_POINTS, 633, IDS_PICK_POINTS},
                               {CChainEditor::IDC_DELETE, 0, IDS_DELETE},
                               {CChainEditor::IDC_PICK_LINE, 657, IDS_PICK_LINE},
                               {CChainEditor::IDC_CLEAR, 695, IDS_CLEAR}};

// Called while the base class is being constructed, so the screen shape at that moment fixes the
// template. Without an application object the IDD template is used.
UINT TemplateOfScreen()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CChainEditor::IDD_LANDSCAPE : CChainEditor::IDD;
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

CVLBaseMainFrame* Frame()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->FindBaseFrame() : nullptr;
}

} // namespace

CChainEditor::CChainEditor() : CKWDialog(TemplateOfScreen(), nullptr)
{
    g_ChainEditor = this;
    SetContentControl(&m_Grid);
    SetContentFill(0);
    SetButtonMode(3);
}

CChainEditor::~CChainEditor()
{
    // A newer editor may have registered itself since; its entry must stay.
    if (g_ChainEditor == this)
        g_ChainEditor = nullptr;
    // The pointers are nulled because DestroyWindow below can still send messages, and Layout and
    // UpdateButtons skip a null button.
    for (CBtn*& b : m_pButtons) {
        delete b;
        b = nullptr;
    }
    if (GetSafeHwnd())
        DestroyWindow();
}

CChainEditor* CChainEditor::Instance()
{
    return g_ChainEditor;
}

// Null for an id that is not in kButtons, and for the known ids until OnInitDialog has built the
// buttons, so callers test the result.
CBtn* CChainEditor::GetButton(UINT id) const
{
    for (std::size_t i = 0; i < std::size(kButtons); ++i)
        if (kButtons[i].id == id)
            return m_pButtons[i];
    return nullptr;
}

BOOL CChainEditor::OnInitDialog()
{
    CVLBaseApp* app = GetVLBaseApp();
    m_Relayout = 1;
    SetTitle(Text(IDS_TITLE));
    const CHiDpi dpi = AppScaling();
    m_pImages = std::make_unique<CImageList>();
    const int size = dpi.ScaleX(16);
    // When the list cannot be created the pointer is reset, and FillGrid then hands the grid a
    // null image list.
    if (!m_pImages->Create(size, size, ILC_COLOR24 | ILC_MASK, 40, 1)) {
        m_pImages.reset();
    } else if (HBITMAP hbm = app ? app->LoadResBitmap(app->UsesLegacyBitmaps() ? IDB_ROWS_LEGACY : IDB_ROWS)
                                 : nullptr) {
        CBitmap bitmap;
        // The CBitmap takes over the handle and frees it on leaving the block. The image list
        // keeps its own copy of the pixels, with white as the transparent colour.
        bitmap.Attach(hbm);
        m_pImages->Add(&bitmap, RGB(255, 255, 255));
    }
    CKWDialog::OnInitDialog();
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        m_pButtons[i] = new CBtn;
        m_pButtons[i]->Initialize(this, kButtons[i].id, kButtons[i].icon, Text(kButtons[i].text), 0,
                                  dpi.ScaleX(16), 1);
        m_pButtons[i]->SetFlat(FALSE);
    }
    m_SelectedRow = 0;
    FillGrid();
    UpdateButtons();
    // FALSE tells Windows not to put the focus on the first control itself.
    return FALSE;
}

// The chain, the alignment and the calling editor are borrowed and must outlive the edit. The
// backup is taken before the first change and also marks an edit as under way, so a null chain
// leaves nothing for Abandon to undo.
void CChainEditor::Open(ChainVL* chain, AlignmentVL* alignment, CAlignEditor* alignEditor)
{
    m_pChain = chain;
    m_pAlignment = alignment;
    m_pAlignEditor = alignEditor;
    m_pBackup = chain ? std::make_unique<ChainVL>(*chain) : nullptr;
    m_SelectedRow = 0;
    FillGrid();
    UpdateButtons();
}

// Row 0 is the header and name i stands in row i + 1. The selection falls back to 0, so callers
// run UpdateButtons afterwards to bring the delete button in line. The map is redrawn even when
// the grid has no window yet.
void CChainEditor::FillGrid()
{
    m_SelectedRow = 0;
    if (m_Grid.GetSafeHwnd()) {
        CVLBaseApp* app = GetVLBaseApp();
        CSurveyUtility* util = app ? app->GetUtil() : nullptr;
        const CHiDpi dpi = AppScaling();
        m_Grid.DeleteAllItems();
        m_Grid.SetColumnCount(3);
        m_Grid.SetFixedRowCount(1);
        m_Grid.SetFixedColumnCount(0);
        m_Grid.SetListMode(TRUE);
        m_Grid.SetEditable(FALSE);
        m_Grid.SetImageList(m_pImages.get());
        const int count = m_pChain ? m_pChain->GetNameCount() : 0;
        m_Grid.SetRowCount(count + 1);
        m_Grid.SetItemText(0, 0, Text(IDS_HEADER_NAME));
        m_Grid.SetItemText(0, 1, Text(IDS_HEADER_NORTH));
        m_Grid.SetItemText(0, 2, Text(IDS_HEADER_EAST));
        const int height = dpi.ScaleY(app && app->IsDevice1947() ? 24 : 18);
        for (int i = 0; i < count; ++i) {
            const CString& name = m_pChain->Names()[static_cast<std::size_t>(i)];
            const int row = i + 1;
            m_Grid.SetItemText(row, 0, name);
            // Names are looked up only when the chain has a parent document; otherwise the rows
            // show the missing image.
            CgPoint* point = m_pChain->GetLXDocParent() ? m_pChain->FindPoint(name) : nullptr;
            m_Grid.SetItemImage(row, 0,
                                !point                                     ? kMissingImage
                                : ChainVL::PointGeometryOf(point) == 2 ? kOnCurveImage
                                                                           : kFoundImage);
            // A name without a point keeps its two coordinate cells empty. y is the northing and x
            // the easting.
            if (point && util) {
                Pnt p;
                point->getPnt(p);
                m_Grid.SetItemText(row, 1, util->FormatDistance(p.y, DistanceFormat{}));
                m_Grid.SetItemText(row, 2, util->FormatDistance(p.x, DistanceFormat{}));
            }
            m_Grid.SetRowHeight(row, height);
        }
        m_Grid.SetRowHeight(0, height);
        m_Relayout = 1;
        Layout();
        m_Grid.Refresh();
    }
    DrawChain(0);
}

void CChainEditor::UpdateButtons()
{
    if (!GetSafeHwnd())
        return;
    // OK needs at least one name and AllPointsExist(), so an empty chain cannot be accepted.
    if (CWnd* ok = GetDlgItem(IDC_FIRST_BUTTON))
        ok->EnableWindow(m_pChain && m_pChain->GetNameCount() > 0 && m_pChain->AllPointsExist() ? TRUE : FALSE);
    if (CBtn* del = GetButton(IDC_DELETE))
        del->EnableWindow(m_SelectedRow > 0 ? TRUE : FALSE);
}

// Appends at the end, so the order of adding is the order of the chain. A name already in the list
// is ignored, compared case-sensitively: adding 1, 2, 3, 1 leaves 1, 2, 3. With refresh 0 the
// caller refills the grid itself after a batch.
void CChainEditor::AddPointName(const CString& name, int refresh)
{
    if (!m_pChain || name.IsEmpty())
        return;
    auto& names = m_pChain->Names();
    if (std::find(names.begin(), names.end(), name) != names.end())
        return;
    names.push_back(name);
    if (refresh) {
        FillGrid();
        UpdateButtons();
    }
}

// Removes the first match. An unknown name changes nothing, but the grid is refilled all the same.
// The delete button is left to the caller.
void CChainEditor::RemovePointName(const CString& name)
{
    if (!m_pChain)
        return;
    auto& names = m_pChain->Names();
    const auto it = std::find(names.begin(), names.end(), name);
    if (it != names.end())
        names.erase(it);
    FillGrid();
}

void CChainEditor::AddLinePoints(FigInfo* line)
{
    // A null line skips the loop but still brings back the dialog that OnPickLine hid. With
    // refresh 0 a line of 200 points fills the grid once at the end, not 200 times.
    if (line)
        for (SegmentPnt* v = line->First(); v; v = v->next)
            AddPointName(v->point.GetIdTxt(), 0);
    ShowModeless(1);
    FillGrid();
    UpdateButtons();
}

void CChainEditor::OnPickLine()
{
    if (CVLBaseMainFrame* frame = Frame())
        frame->ShowSelectLineToolbar(1, this, 0);
    HideModeless();
}

void CChainEditor::OnPickPoints()
{
    CVLBaseMainFrame* frame = Frame();
    if (!frame)
        return;
    // The callback captures nothing and asks Instance() at the time of the pick, so a pick that
    // arrives after the editor is destroyed finds null and does nothing.
    frame->SetPickMode(Text(IDS_PICK_PROMPT), [](UINT code, CgPoint* point) {
        if (CChainEditor* editor = CChainEditor::Instance())
            editor->OnMapPointPicked(static_cast<int>(code), point);
    });
    HideModeless();
}

// Runs once for each report of the pick bar. Accepting points 7 and 8 adds two names in two calls,
// each with its own refill; a null point adds nothing, and the dialog is shown again either way.
void CChainEditor::OnMapPointPicked(int code, CgPoint* point)
{
    // After an accepted point the bar stays on for the next one.
    if (code != PICK_ACCEPTED)
        if (CVLBaseMainFrame* frame = Frame())
            frame->EndPickMode();
    if (point)
        AddPointName(point->getName(), 1);
    ShowModeless(1);
}

void CChainEditor::OnClearPoints()
{
    CPrompt prompt(Text(IDS_CLEAR_TITLE), nullptr, 4, 0);
    // The chain is tested once the prompt has closed, right before its names are used.
    if (prompt.ShowOkCancel(Text(IDS_CLEAR_QUESTION), 1, CString()) != 1 || !m_pChain)
        return;
    m_pChain->Names().clear();
    FillGrid();
    UpdateButtons();
}

void CChainEditor::OnDeletePoint()
{
    // Row r holds name r - 1, so with three names rows 1 to 3 are valid, while 0 and 4 do nothing.
    if (!m_pChain || m_SelectedRow <= 0 || m_SelectedRow > m_pChain->GetNameCount())
        return;
    // A copy taken before the prompt, so the name removed is the one the question showed.
    const CString name = m_pChain->Names()[static_cast<std::size_t>(m_SelectedRow - 1)];
    CString message;
    message.Format(Text(IDS_DELETE_QUESTION).GetString(), name.GetString());
    CPrompt prompt(Text(IDS_DELETE_TITLE), nullptr, 4, 0);
    if (prompt.ShowOkCancel(message, 1, CString()) != 1)
        return;
    CVLBaseApp* app = GetVLBaseApp();
    // On this device SelectRow marks the selected point with a marker of kind 7, which must go
    // along with the name.
    if (app && app->IsDevice1947())
        if (NDCModel* scene = vl::model::Scene())
            scene->ClearMarkers(7);
    RemovePointName(name);
    UpdateButtons();
}

void CChainEditor::SelectRow(int row)
{
    // The header row, a negative row or one past the last name counts as no selection, kept as 0.
    m_SelectedRow = row > 0 && m_pChain && row <= m_pChain->GetNameCount() ? row : 0;
    UpdateButtons();
    CVLBaseApp* app = GetVLBaseApp();
    if (m_SelectedRow > 0 && app && app->IsDevice1947()) {
        NDCModel* scene = vl::model::Scene();
        CgPoint* point = m_pChain->FindPoint(m_pChain->Names()[static_cast<std::size_t>(m_SelectedRow - 1)]);
        if (scene && point) {
            // Clearing kind 7 first keeps a single selection marker on the map.
            scene->ClearMarkers(7);
            Pnt p;
            point->getPnt(p);
            scene->InsertMarker(p, app->UsesLegacyBitmaps() ? IDB_SELECTED_LEGACY : IDB_SELECTED, 7, 0);
        }
        if (NDCView* view = app->GetNDCView())
            view->Update(0);
    }
}

// Empties the "selected" segment of the work area and, unless erase is set, builds the chain's
// graphics in it anew, so repeated calls do not pile up old geometry.
void CChainEditor::DrawChain(int erase)
{
    NDCModel* scene = vl::model::Scene();
    HSegment* workarea = scene ? scene->GetWorkarea() : nullptr;
    if (workarea && rh::OpenSegmentByKey(workarea->Key())) {
        rh::OpenSegment("selected");
        rh::FlushContents(".", "everything");
        if (!erase && m_pChain) {
            rh::OpenSegment("geometry");
            m_pChain->BuildGraphics();
            rh::CloseSegment();
        }
        // Closes "selected" and then the work area opened by key. Opens and closes must stay
        // paired, or later drawing would land in the wrong segment.
        rh::CloseSegment();
        rh::CloseSegment();
    }
    CVLBaseApp* app = GetVLBaseApp();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}

CString CChainEditor::ProposeProfileName() const
{
    ProfileCollection* profiles = m_pAlignment ? m_pAlignment->GetProfiles() : nullptr;
    CString name;
    for (int n = 1;; ++n) {
        // With the names for 1 and 2 taken, the one for 3 is returned. The text must contain a
        // place for the number, as the loop ends only when a new n leads to a free name.
        name.Format(Text(IDS_PROFILE_NAME).GetString(), n);
        if (!profiles || !profiles->GetMap().Find(name))
            return name;
    }
}

void CChainEditor::MakeProfileFromChain()
{
    if (!m_pChain || !m_pAlignment)
        return;
    const double start = m_pChain->hasValue_StaStart() ? m_pChain->getStaStart() : 0.0;
    CPrompt prompt(Text(IDS_PROFILE_NAME_TITLE), nullptr, 0, 0);
    // Any answer but 1 leaves the road as it was; OnOK still finishes the edit afterwards.
    if (prompt.AskText(Text(IDS_PROFILE_NAME_LABEL), ProposeProfileName(), 0) != 1)
        return;
    const CString name = prompt.GetInputText();
    ProfileCollection* profiles = m_pAlignment->GetProfiles();
    auto* profile = new Profile(profiles);
    profile->setName(name);
    // A profile of that name is replaced by the new one.
    Profile* replaced = profiles->GetMap().Find(name);
    // The old entry is looked up before this, since afterwards the name leads to the new profile.
    profiles->GetMap().SetAt(name, profile);
    auto* vertical = new ProfAlignVL(profile->ProfAlign());
    vertical->setName(name);
    profile->ProfAlign()->GetMap().SetAt(name, vertical);
    m_pAlignment->m_pCurrentProfile = vertical;
    m_pAlignment->m_CurrentProfileName = name;
    // Freed only now that the map and the alignment's current profile both refer to the new one.
    delete replaced;
    CgPoint* previous = nullptr;
    // The first point found gets the start station and later ones add the distance from the point
    // before: start 100 with points 30 and 40 apart gives 100, 130 and 170.
    double station = start;
    for (const CString& n : m_pChain->Names()) {
        CgPoint* point = m_pChain->FindPoint(n);
        // A name without a point gets no PVI, and the next distance runs straight from the last
        // point found.
        if (!point)
            continue;
        if (previous)
            station += previous->Distance(point, 0);
        auto* pvi = new PVI(vertical);
        Pnt p;
        point->getPnt(p);
        pvi->setStation(station);
        pvi->setElevation(p.z);
        vertical->PVIElements().push_back(pvi);
        previous = point;
    }
}

void CChainEditor::OnOK()
{
    CPrompt prompt(Text(IDS_PROFILE_TITLE), nullptr, 4, 0);
    // The profile has to be made before Finish, which clears the chain and the alignment it is
    // built from. Another answer skips the profile, and the chain keeps its edits.
    if (prompt.AskTwoChoices(Text(IDS_PROFILE_QUESTION), 1, CString()) == 1)
        MakeProfileFromChain();
    Finish();
}

void CChainEditor::OnCancel()
{
    // Only the Chain part is assigned, into the same object, so pointers held to the chain stay
    // valid. It comes before Finish so that the turn is measured on the restored chain.
    if (m_pChain && m_pBackup)
        static_cast<Chain&>(*m_pChain) = *m_pBackup;
    Finish();
}

// The backup exists only between Open and Finish, so with no edit under way the call does nothing.
void CChainEditor::Abandon()
{
    if (m_pBackup)
        OnCancel();
}

void CChainEditor::Finish()
{
    double change = 0.0;
    if (m_pBackup && m_pChain) {
        // Brings the turn into -180 to 180 degrees: from 350 to 10 the plain difference is -340
        // and the result 20. The backup is dropped only after it has been compared.
        change = std::remainder(m_pChain->GetStartDirection() - m_pBackup->GetStartDirection(), 360.0);
        m_pBackup.reset();
    }
    // Pick mode may still be on, because an accepted point does not end it.
    if (CVLBaseMainFrame* frame = Frame())
        frame->EndPickMode();
    DrawChain(1);
    if (GetSafeHwnd())
        HideModeless();
    // The members are cleared before the alignment editor is called, so if it opens this editor
    // again at once, the new edit is not wiped out here.
    CAlignEditor* editor = m_pAlignEditor;
    ChainVL* chain = m_pChain;
    m_pAlignEditor = nullptr;
    m_pChain = nullptr;
    m_pAlignment = nullptr;
    if (editor) {
        editor->ShowModeless(1);
        editor->OnElementEdited(chain, change);
    }
}

BOOL CChainEditor::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_PICK_POINTS: OnPickPoints(); return TRUE;
        case IDC_PICK_LINE: OnPickLine(); return TRUE;
        case IDC_CLEAR: OnClearPoints(); return TRUE;
        case IDC_DELETE: OnDeletePoint(); return TRUE;
        default: break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

BOOL CChainEditor::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    // The header is read as NM_GRIDVIEW only after the control id and the code have matched, since
    // other notifications carry other structures.
    if (hdr && hdr->idFrom == IDC_GRID && hdr->code == NM_CLICK) {
        const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
        SelectRow(nm->iRow);
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

void CChainEditor::Layout()
{
    if (!m_Grid.GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    const CRect content = GetContentRect(AppScaling());
    // Two rows of three buttons at the bottom: the chain's four and the
    // dialog's OK and Cancel.
    const int width = std::max(client.Width() / 3 - 1, 0);
    // The buttons are 64 high with a gap of 1: with the client's bottom at 320 the lower row
    // starts at 256 and the upper at 191, ending at 255.
    const int lowerTop = client.bottom - 64;
    const int upperTop = lowerTop - 65;
    // Filled left to right, the first three in the upper row. Missing buttons are skipped, so the
    // layout can run before they are built.
    CWnd* slots[6] = {GetButton(IDC_PICK_POINTS), GetButton(IDC_PICK_LINE), GetButton(IDC_DELETE),
                      GetButton(IDC_CLEAR), GetDlgItem(IDC_FIRST_BUTTON), GetDlgItem(IDC_SECOND_BUTTON)};
    for (int i = 0; i < 6; ++i)
        if (slots[i] && slots[i]->GetSafeHwnd())
            slots[i]->MoveWindow(client.left + (i % 3) * (width + 1), i < 3 ? upperTop : lowerTop, width, 64);
    const int gridWidth = std::max(content.Width() - 2, 0);
    // The grid ends 2 above the upper buttons; max keeps a very small window from giving a
    // negative size.
    m_Grid.MoveWindow(content.left + 1, content.top + 2, gridWidth, std::max(upperTop - content.top - 4, 0));
    // The name a third, the coordinates the rest in two halves.
    const int nameWidth = gridWidth / 3;
    m_Grid.SetColumnWidth(0, nameWidth);
    // A grid 238 wide gives the name 79 and the northing 159 / 2 - 2 = 77; ExpandLastColumn then
    // gives the easting what is left, so it must come last.
    m_Grid.SetColumnWidth(1, std::max((gridWidth - nameWidth) / 2 - 2, 0));
    m_Grid.ShowWindow(SW_SHOW);
    m_Grid.ExpandLastColumn();
}

void CChainEditor::OnPaintContent(CDC* pDC)
{
    if (m_Relayout) {
        // Cleared before the call, so a request raised during the layout would still be met at the
        // next paint.
        m_Relayout = 0;
        Layout();
    }
    CKWDialog::OnPaintContent(pDC);
}

void CChainEditor::OnSize(UINT nType, int cx, int cy)
{
    CKWDialog::OnSize(nType, cx, cy);
    m_Relayout = 1;
    Layout();
}
