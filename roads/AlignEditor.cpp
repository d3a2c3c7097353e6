/*
 * Drives the dialog in which the elements and station equations of one alignment are listed,
 * added, edited and deleted. EditAlignment takes a snapshot of the geometry and the equations, and
 * from then on edits go straight into the live alignment; Close keeps them or copies the snapshot
 * back, then tells the owner. Fill rebuilds the grid from the alignment, and the selection lives
 * in m_pSelected, a raw pointer into that alignment that must be cleared whenever its object is
 * deleted. Element editors are separate modeless dialogs that report back through OnElementEdited,
 * which moves the following elements along and refreshes list and map. Layout is done on demand:
 * code sets m_Relayout, and PlaceControls does the work and clears it.
 */
#include "AlignEditor.h"

#include "AlignmentElementsVL.h"
#include "AlignmentVL.h"
#include "Btn.h"
#include "ChainVL.h"
#include "Gdi.h"
#include "ChainEditor.h"
#include "CurveEditor.h"
#include "LoadStr.h"
#include "Menu.h"
#include "ModelGraphics.h"
#include "NDCControl.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Prompt.h"
#include "RenderHull.h"
#include "SCSEditor.h"
#include "SpiralEditor.h"
#include "StaEqEditor.h"
#include "StkManagerBase.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>
#include <cmath>
#include <iterator>

IMPLEMENT_DYNAMIC(CAlignEditor, CKWDialog)

namespace {

enum : UINT {
    IDS_TEMPLATE_TITLE = 20063,
    // Ours: what the list of an alignment without elements shows.
    IDS_NO_ELEMENTS = 63160,
    IDS_EDIT = 20064,
    IDS_EDIT_CAPTION = 20065,
    IDS_ADD = 20066,
    IDS_ADD_CAPTION = 20067,
    IDS_FULL_MAP = 20068,
    IDS_PANEL = 20070,
    IDS_DELETE = 20071,
    IDS_DELETE_CAPTION = 20072,
    IDS_TITLE = 20074,
    IDS_PANEL_OFF_1947 = 20075,
    IDS_PANEL_ON_1947 = 20076,
    IDS_PANEL_OFF = 20077,
    IDS_PANEL_ON = 20078,
    IDS_COLUMN_TYPE = 20079,
    IDS_COLUMN_LENGTH = 20080,
    IDS_COLUMN_END = 20081,
    IDS_DELETE_TITLE = 20088,
    IDS_DELETE_TEXT = 20089,
    IDS_EQUATION_BACK = 16161,
    IDS_EQUATION_AHEAD = 16162,
    IDS_MENU_FIRST = 71900,   // 71900-71905: the Add menu's entries
    IDS_EQUATION_TYPE = 71906,
};
enum : UINT { IDB_ROWS = 430, IDB_ROWS_LEGACY = 3173 };
constexpr int kAddIcon = 723;
constexpr int kRowImage = 28;
constexpr int kPortraitOkIcon = 594, kPortraitCancelIcon = 595;
// A COLORREF is laid out as 0x00BBGGRR, so this is red 245, green 245, blue 255: a faint blue.
constexpr COLORREF kRowShade = 0xfff5f5;
constexpr const wchar_t* kHelpPage = L"manual_entry_alignment_c_l.htm";

// The Add menu: command and entry text, in menu order.
const struct {
    UINT command;
    UINT text;
} kAddMenu[] = {
    {CAlignEditor::ID_ADD_LINE, IDS_MENU_FIRST},
    {CAlignEditor::ID_ADD_CURVE, IDS_MENU_FIRST + 1},
    {CAlignEditor::ID_ADD_SPIRAL, IDS_MENU_FIRST + 2},
    {CAlignEditor::ID_ADD_SCS, IDS_MENU_FIRST + 3},
    {CAlignEditor::ID_ADD_CHAIN, IDS_MENU_FIRST + 4},
    {CAlignEditor::ID_ADD_EQUATION, IDS_MENU_FIRST + 5},
};

// The five buttons of the editor, in m_pButtons order.
const struct {
    UINT id;
    int icon;
    UINT text;
} kButtons[] = {
    {CAlignEditor::IDC_EDIT, 0, IDS_EDIT_CAPTION},
    {CAlignEditor::IDC_ADD, kAddIcon, IDS_ADD_CAPTION},
    {CAlignEditor::IDC_FULL_MAP, 0, IDS_FULL_MAP},
    {CAlignEditor::IDC_PANEL, 0, IDS_PANEL_OFF},
    {CAlignEditor::IDC_DELETE, 0, IDS_DELETE_CAPTION},
};

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

// One editor serves every alignment. It is built on the first GetAlignEditor call, and its dialog
// template is picked at that moment, so a change of screen orientation takes effect on the
// template after DestroyAlignEditor and a new request.
std::unique_ptr<CAlignEditor> g_AlignEditor;

bool IsElementKind(int kind)
{
    return kind == CAlignEditor::KIND_CHAIN || kind == CAlignEditor::KIND_SPIRAL ||
           kind == CAlignEditor::KIND_CURVE || kind == CAlignEditor::KIND_LINE;
}

// Gives an empty text for an unset station, so that the marker value is not shown as a number.
// Without the survey utility it falls back to three plain decimals, for example 1234.5 becomes
// 1234.500.
CString FormatStation(double station)
{
    CVLBaseApp* app = App();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    if (station == AlignmentVL::kUnset)
        return CString();
    if (!util) {
        CString text;
        text.Format(L"%.3f", station);
        return text;
    }
    DistanceFormat format;
    format.station = 1;
    return util->FormatDistance(station, format);
}

// Compares in the parent's client coordinates, the ones MoveWindow expects for a child, and leaves
// a window alone that is already in place. PlaceControls can run from painting, where a needless
// move would cause another repaint. A null or uncreated window is accepted, so callers pass button
// lookups unchecked.
void MoveIfMoved(CWnd* wnd, const CRect& rc)
{
    if (!wnd || !wnd->GetSafeHwnd())
        return;
    CRect now;
    wnd->GetWindowRect(&now);
    if (CWnd* parent = wnd->GetParent())
        parent->ScreenToClient(&now);
    if (now != rc)
        wnd->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height());
}

// Falls back to the portrait template when there is no application object.
UINT TemplateOfScreen()
{
    CVLBaseApp* app = App();
    return app && app->IsLandscape() ? CAlignEditor::IDD_LANDSCAPE : CAlignEditor::IDD;
}

} // namespace

CAlignEditor* GetAlignEditor()
{
    if (!g_AlignEditor)
        g_AlignEditor = std::make_unique<CAlignEditor>();
    return g_AlignEditor.get();
}

void DestroyAlignEditor()
{
    g_AlignEditor.reset();
}

// Tests the pointer instead of calling GetAlignEditor, which would build an editor just to have it
// forget.
void ForgetAlignEditorProject()
{
    if (g_AlignEditor)
        g_AlignEditor->ForgetProject();
}

CAlignEditor::CAlignEditor() : CKWDialog(TemplateOfScreen(), nullptr)
{
    SetContentControl(&m_Grid);
    // The editor places the grid, the buttons and the map panel itself.
    SetContentFill(0);
    SetButtonMode(3);
    SetHelpTopic(kHelpPage);
}

CAlignEditor::~CAlignEditor()
{
    // The element editors were handed this object as their owner, so they go first, while it is
    // still whole. The window follows, destroyed here because overrides of this class are no
    // longer reached from a base class destructor. The button objects are owned as raw pointers
    // and go last.
    m_pLineEditor.reset();
    m_pCurveEditor.reset();
    m_pSpiralEditor.reset();
    m_pSCSEditor.reset();
    m_pChainEditor.reset();
    if (GetSafeHwnd())
        DestroyWindow();
    for (CBtn*& b : m_pButtons) {
        delete b;
        b = nullptr;
    }
}

CBtn* CAlignEditor::GetButton(UINT id) const
{
    // The index in kButtons is also the index in m_pButtons, because OnInitDialog creates the
    // buttons by walking the same table. Reordering the table is harmless, but its length must
    // match the array. An unknown id gives null.
    for (std::size_t i = 0; i < std::size(kButtons); ++i)
        if (kButtons[i].id == id)
            return m_pButtons[i];
    return nullptr;
}

BOOL CAlignEditor::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TEMPLATE_TITLE)));
    CVLBaseApp* app = App();
    const CHiDpi dpi = AppScaling();
    // Portrait: the bottom row is shared with two more buttons, so OK and
    // Cancel show their icons only.
    const bool portrait = app ? app->GetScreenWidth() < app->GetScreenHeight() : true;
    if (portrait) {
        SetOkButton(L"", kPortraitOkIcon);
        SetCancelButton(L"", kPortraitCancelIcon);
    }
    m_pImages = std::make_unique<CImageList>();
    const int size = dpi.ScaleX(16);
    if (!m_pImages->Create(size, size, ILC_COLOR24 | ILC_MASK, 40, 1)) {
        // Without an image list the dialog still works: Fill hands the grid a null list.
        m_pImages.reset();
    } else if (HBITMAP hbm = app ? app->LoadResBitmap(app->UsesLegacyBitmaps() ? IDB_ROWS_LEGACY : IDB_ROWS)
                                 : nullptr) {
        CBitmap bitmap;
        // The CBitmap takes over the handle and deletes it at the end of this block; the image
        // list keeps its own copy of the pixels. White is the mask colour in the call below, so
        // white pixels become transparent.
        bitmap.Attach(hbm);
        m_pImages->Add(&bitmap, RGB(255, 255, 255));
    }
    CKWDialog::OnInitDialog();
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        m_pButtons[i] = new CBtn;
        m_pButtons[i]->Initialize(this, kButtons[i].id, kButtons[i].icon, CString(CLoadStr(kButtons[i].text)), 0,
                                  dpi.ScaleX(16), 1);
        m_pButtons[i]->SetFlat(FALSE);
    }
    // The map is optional and depends on the template having this control, which is why later code
    // checks m_pMap before using it. It starts hidden and PlaceControls shows it when the panel is
    // on.
    if (GetDlgItem(IDC_MAP)) {
        m_pMap = std::make_unique<CNDCControl>();
        m_pMap->SubclassDlgItem(IDC_MAP, this);
        m_pMap->ShowWindow(SW_HIDE);
    }
    m_Relayout = 1;
    Fill();
    UpdateButtons();
    // FALSE tells Windows not to move the focus to the first control.
    return FALSE;
}

// ---- Editing an alignment -------------------------------------------------------------

void CAlignEditor::EditAlignment(AlignmentVL* alignment, CAlignEditorOwner* owner)
{
    // Everything that belongs to the previous alignment is dropped first, above all the selection,
    // which Fill would otherwise compare with the new alignment's items.
    m_pAlignment = alignment;
    m_pOwner = owner;
    m_pSelected = nullptr;
    m_SelectedRow = -1;
    m_Changed = 0;
    m_pGeometry = nullptr;
    m_pGeometryCopy.reset();
    m_pEquationsCopy.reset();
    if (alignment) {
        SetTitle(CString(CLoadStr(IDS_TITLE)) + alignment->getName());
        CoordGeomCollectionVL* geoms = alignment->GetCoordGeoms();
        // Only the first geometry of the alignment is edited. When there is none, m_pGeometry
        // stays null and AddElement refuses to add, while station equations can still be edited.
        m_pGeometry = geoms ? geoms->GetFirst() : nullptr;
        if (m_pGeometry) {
            m_pGeometryCopy = std::make_unique<CoordGeomVL>();
            m_pGeometryCopy->CopyFrom(*m_pGeometry);
        }
        // This snapshot is taken even when there is no geometry, since equations can be edited on
        // their own.
        m_pEquationsCopy = std::make_unique<StaEquationCollection>();
        CopyEquations(*alignment->staequation(), *m_pEquationsCopy);
    }
    Fill();
    UpdateButtons();
    DrawSelection(1);
    // Comes after DrawSelection(1), which has the alignment draw itself: this call empties the
    // alignment's own figure and draws the single elements.
    RedrawElements();
}

// Makes the target a deep copy of the source, deleting what the target held. It serves both
// directions, taking the snapshot and restoring it. The two collections must be different objects,
// because the target is emptied before the source is read, and pointers to the target's old
// equations are dead afterwards.
void CAlignEditor::CopyEquations(StaEquationCollection& from, StaEquationCollection& to)
{
    for (StaEquation* e : to.List())
        delete e;
    to.List().clear();
    for (StaEquation* e : from.List()) {
        if (!e)
            continue;
        auto* copy = new StaEquation(&to);
        // Each value is copied only if the source has it, so a field without a value stays without
        // one in the copy instead of receiving whatever its getter returns.
        if (e->hasValue_StaAhead())
            copy->setStaAhead(e->getStaAhead());
        if (e->hasValue_StaBack())
            copy->setStaBack(e->getStaBack());
        if (e->hasValue_StaInternal())
            copy->setStaInternal(e->getStaInternal());
        if (e->hasValue_Desc())
            copy->setDesc(e->getDesc());
        to.Add(copy);
    }
}

// Turns a grid row into the object that Fill stored in column 0. Row 0 is the header, so with
// three items the row count is 4 and rows 1 to 3 are accepted; anything else gives null.
Object* CAlignEditor::GetRowItem(int gridRow) const
{
    if (gridRow < 1 || !m_Grid.GetSafeHwnd() || gridRow >= m_Grid.GetRowCount())
        return nullptr;
    return reinterpret_cast<Object*>(m_Grid.GetItemData(gridRow, 0));
}

// Rebuilds the whole grid in the order of GetSortedElements, which mixes elements and equations.
// The selection survives because m_SelectedRow is found again by comparing each item with
// m_pSelected. The rows hold raw pointers, so this must run again after an item is added or
// deleted.
void CAlignEditor::Fill()
{
    if (!m_Grid.GetSafeHwnd())
        return;
    const CHiDpi dpi = AppScaling();
    m_Grid.DeleteAllItems();
    m_Grid.SetColumnCount(3);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetEmptyHint(CString(CLoadStr(IDS_NO_ELEMENTS)));
    m_Grid.SetFixedColumnCount(0);
    m_Grid.SetListMode(TRUE);
    m_Grid.SetSingleRowSelection(TRUE);
    m_Grid.SetEditable(FALSE);
    m_Grid.SetImageList(m_pImages.get());
    m_Grid.ResetSelectedRange();
    std::vector<Object*> items;
    if (m_pAlignment)
        m_pAlignment->GetSortedElements(items);
    // One row more than there are items, for the header. Without an alignment only the header
    // remains.
    m_Grid.SetRowCount(static_cast<int>(items.size()) + 1);
    m_Grid.SetItemText(0, 0, CString(CLoadStr(IDS_COLUMN_TYPE)));
    m_Grid.SetItemText(0, 1, CString(CLoadStr(IDS_COLUMN_LENGTH)));
    m_Grid.SetItemText(0, 2, CString(CLoadStr(IDS_COLUMN_END)));
    m_SelectedRow = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Object* item = items[i];
        const int row = static_cast<int>(i) + 1;
        // The pointer is stored as an Object* because GetRowItem casts the number back to exactly
        // that type; storing a derived pointer could lose a base class offset.
        m_Grid.SetItemData(row, 0, reinterpret_cast<LPARAM>(item));
        m_Grid.SetItemImage(row, 0, kRowImage);
        if (auto* eq = dynamic_cast<StaEquation*>(item)) {
            m_Grid.SetItemText(row, 0, CString(CLoadStr(IDS_EQUATION_TYPE)));
            m_Grid.SetItemText(row, 1, CString(CLoadStr(IDS_EQUATION_BACK)) + FormatStation(eq->getStaBack()));
            m_Grid.SetItemText(row, 2, CString(CLoadStr(IDS_EQUATION_AHEAD)) + FormatStation(eq->getStaAhead()));
        } else if (auto* e = dynamic_cast<CoordGeomType*>(item)) {
            m_Grid.SetItemText(row, 0, e->GetTypeStr());
            CString length;
            length.Format(L"%.4f", e->getLength());
            m_Grid.SetItemText(row, 1, length);
            // The end station is tested for the unset marker before conversion, as converting it
            // would turn the marker into an ordinary looking number. An element without an end
            // station gets an empty cell.
            const double end = m_pAlignment->GetElementEndStation(e);
            m_Grid.SetItemText(row, 2,
                               end == AlignmentVL::kUnset
                                   ? CString()
                                   : FormatStation(m_pAlignment->ToDisplayStation(end, 0, nullptr)));
        }
        // Odd rows are white and even rows shaded, so the first item, in row 1, is white.
        const COLORREF shade = (row % 2) ? RGB(255, 255, 255) : kRowShade;
        for (int c = 0; c < 3; ++c)
            m_Grid.SetItemBkColour(row, c, shade);
        // m_SelectedRow counts items from 0 while grid rows count from 1 below the header: an item
        // in grid row 3 gives 2.
        if (item == m_pSelected)
            m_SelectedRow = row - 1;
        m_Grid.SetRowHeight(row, dpi.ScaleY(24));
    }
    m_Grid.SetRowHeight(0, dpi.ScaleY(24));
    if (m_SelectedRow >= 0) {
        m_Grid.SetSelectedRange(m_SelectedRow + 1, 0, m_SelectedRow + 1, 2);
        m_Grid.SetFocusCell(m_SelectedRow + 1, 0);
    }
    // PlaceControls returns at once unless this is set, and the column widths are worked out
    // there.
    m_Relayout = 1;
    PlaceControls();
    m_Grid.Refresh();
}

void CAlignEditor::UpdateButtons()
{
    // Edit and Delete act on m_pSelected, so they are enabled only while there is one. Code that
    // changes the selection or m_PanelOn calls this afterwards.
    const BOOL selected = m_pSelected != nullptr;
    if (CBtn* b = GetButton(IDC_EDIT))
        b->EnableWindow(selected);
    if (CBtn* b = GetButton(IDC_DELETE))
        b->EnableWindow(selected);
    if (CBtn* b = GetButton(IDC_ADD))
        b->EnableWindow(TRUE);
    if (CBtn* b = GetButton(IDC_PANEL)) {
        CVLBaseApp* app = App();
        const bool device1947 = app && app->IsDevice1947();
        const UINT text = device1947 ? (m_PanelOn ? IDS_PANEL_ON_1947 : IDS_PANEL_OFF_1947)
                                     : (m_PanelOn ? IDS_PANEL_ON : IDS_PANEL_OFF);
        b->SetWindowText(CString(CLoadStr(text)));
        b->Invalidate();
    }
}

void CAlignEditor::SelectRow(int gridRow)
{
    if (gridRow < 1) {
        m_SelectedRow = -1;
        return;
    }
    // A row without an item leaves the present selection as it was.
    Object* item = GetRowItem(gridRow);
    if (!item)
        return;
    m_pSelected = item;
    m_SelectedRow = gridRow - 1;
    UpdateButtons();
    // Selecting changes no geometry, so only the highlight is drawn again and not the alignment.
    DrawSelection(0);
}

// ---- Adding, editing and deleting -------------------------------------------------------

CoordGeomType* CAlignEditor::AddElement(int kind)
{
    // Creates an element of the given kind, inserts it in the geometry list, which owns it from
    // then on, and selects it. Returns null when there is nothing to add to or the kind is not one
    // of the four, in both cases before anything is allocated.
    if (!m_pAlignment || !m_pGeometry)
        return nullptr;
    auto& list = m_pGeometry->GeomList();
    CoordGeomType* element = nullptr;
    switch (kind) {
    case KIND_LINE: element = new LineVL(m_pGeometry); break;
    case KIND_CURVE: {
        auto* curve = new CurveVL(m_pGeometry);
        curve->Init();
        element = curve;
        break;
    }
    case KIND_SPIRAL: element = new SpiralVL(m_pGeometry); break;
    case KIND_CHAIN: element = new ChainVL(m_pGeometry); break;
    default: return nullptr;
    }
    // Where it goes: directly after the selected element, or at the end.
    // With a station equation selected, after the element listed above it
    // (first when none is).
    std::size_t at = list.size();
    // With the list line, curve, line and the curve selected, the curve is found at index 1 and
    // the new element goes to index 2, before the last line.
    if (m_pSelected) {
        CoordGeomType* after = dynamic_cast<CoordGeomType*>(m_pSelected);
        bool front = false;
        // The selection is not an element, so it is an equation. The sorted list is walked up to
        // it, remembering the last element passed. If the equation stands between the first and
        // second element, the new one goes to index 1; if no element precedes it, front stays true
        // and the index is 0.
        if (!after) {
            std::vector<Object*> items;
            m_pAlignment->GetSortedElements(items);
            front = true;
            for (Object* item : items) {
                if (item == m_pSelected)
                    break;
                if (auto* e = dynamic_cast<CoordGeomType*>(item)) {
                    after = e;
                    front = false;
                }
            }
        }
        // If the element is not in this list, the index keeps its starting value and the new
        // element is appended.
        const auto it = std::find(list.begin(), list.end(), after);
        if (front)
            at = 0;
        else if (it != list.end())
            at = static_cast<std::size_t>(it - list.begin()) + 1;
    }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), element);
    // Read after the insertion, so index at - 1 is the element just before the new one. The
    // elements behind the new one are not moved here; that happens when its editor reports through
    // OnElementEdited.
    CoordGeomType* predecessor = at > 0 ? list[at - 1] : nullptr;
    // A new chain is not chained; the others follow their predecessor, or
    // start the alignment.
    if (kind != KIND_CHAIN)
        m_pAlignment->ChainElementAfter(element, predecessor);
    // Selecting the new element makes a following AddElement insert right behind it, which the
    // spiral, curve, spiral group in OnAddCommand depends on.
    m_pSelected = element;
    return element;
}

void CAlignEditor::OnAddCommand(UINT command)
{
    if (!m_pAlignment)
        return;
    switch (command) {
    case ID_ADD_LINE:
    case ID_ADD_CURVE:
    case ID_ADD_SPIRAL:
    case ID_ADD_CHAIN: {
        const int kind = command == ID_ADD_LINE     ? KIND_LINE
                         : command == ID_ADD_CURVE  ? KIND_CURVE
                         : command == ID_ADD_SPIRAL ? KIND_SPIRAL
                                                    : KIND_CHAIN;
        if (CoordGeomType* element = AddElement(kind))
            OpenElementEditor(element);
        break;
    }
    case ID_ADD_SCS: {
        // Each call inserts behind the element the call before has selected, so with a first index
        // of 2 the three end up at 2, 3 and 4 in this order. The reasons for AddElement to fail do
        // not change between the calls, so either all three are added or none.
        CoordGeomType* first = AddElement(KIND_SPIRAL);
        CoordGeomType* curve = first ? AddElement(KIND_CURVE) : nullptr;
        CoordGeomType* last = curve ? AddElement(KIND_SPIRAL) : nullptr;
        if (!last)
            break;
        HideModeless();
        if (!m_pSCSEditor)
            m_pSCSEditor = std::make_unique<CSCSEditor>();
        m_pSCSEditor->ShowModeless(1);
        // The casts rely on the kinds requested above, as no type check is made here.
        m_pSCSEditor->EditGroup(static_cast<SpiralVL*>(first), static_cast<CurveVL*>(curve),
                                static_cast<SpiralVL*>(last), m_pAlignment, this);
        break;
    }
    case ID_ADD_EQUATION: {
        // The dialog starts from the internal station of a selected equation, from the start
        // station of a selected element, or from 0 when nothing is selected.
        double proposed = 0.0;
        if (auto* eq = dynamic_cast<StaEquation*>(m_pSelected))
            proposed = eq->getStaInternal();
        else if (auto* e = dynamic_cast<CoordGeomType*>(m_pSelected))
            proposed = m_pAlignment->GetElementStartStation(e);
        StaEquationCollection* equations = m_pAlignment->staequation();
        CStaEqEditor dialog;
        // The null stands for an equation that does not exist yet. It is created only after OK, so
        // cancelling leaves the collection as it was.
        dialog.Init(m_pAlignment, nullptr, proposed);
        if (dialog.DoModal() == IDOK) {
            auto* equation = new StaEquation(equations);
            dialog.StoreTo(equation);
            equations->Add(equation);
            // Add does not depend on position, so the collection is sorted after it to put the new
            // equation in its place.
            equations->Sort();
        }
        Fill();
        UpdateButtons();
        DrawSelection(1);
        break;
    }
    default: break;
    }
}

CCurveEditor* CAlignEditor::GetCurveEditor()
{
    if (!m_pCurveEditor)
        m_pCurveEditor = std::make_unique<CCurveEditor>();
    return m_pCurveEditor.get();
}

// Hides this dialog and opens the editor for the element's kind, creating that editor on first use
// and keeping it for later. The casts trust GetKind, so each class must report its own kind.
void CAlignEditor::OpenElementEditor(CoordGeomType* element)
{
    if (!element)
        return;
    HideModeless();
    switch (element->GetKind()) {
    case KIND_LINE:
        if (!m_pLineEditor)
            m_pLineEditor = std::make_unique<CLineEditor>();
        m_pLineEditor->ShowModeless(1);
        m_pLineEditor->SetLine(static_cast<LineVL*>(element), m_pAlignment, this);
        break;
    case KIND_CURVE:
        GetCurveEditor()->ShowModeless(1);
        GetCurveEditor()->Open(static_cast<CurveVL*>(element), this);
        break;
    case KIND_SPIRAL:
        if (!m_pSpiralEditor)
            m_pSpiralEditor = std::make_unique<CSpiralEditor>();
        m_pSpiralEditor->ShowModeless(1);
        m_pSpiralEditor->EditSpiral(static_cast<SpiralVL*>(element), m_pAlignment, this);
        break;
    case KIND_CHAIN:
        if (!m_pChainEditor)
            m_pChainEditor = std::make_unique<CChainEditor>();
        m_pChainEditor->ShowModeless(1);
        m_pChainEditor->Open(static_cast<ChainVL*>(element), m_pAlignment, this);
        break;
    // No editor exists for other kinds, so the dialog hidden above is shown again; otherwise
    // neither window would be visible.
    default: ShowModeless(1); break;
    }
}

void CAlignEditor::EditEquation(StaEquation* equation)
{
    if (!equation || !m_pAlignment)
        return;
    CStaEqEditor dialog;
    dialog.Init(m_pAlignment, equation, equation->getStaInternal());
    if (dialog.DoModal() == IDOK) {
        dialog.StoreTo(equation);
        // The edit may have changed the station the equations are ordered by.
        m_pAlignment->staequation()->Sort();
        Fill();
        UpdateButtons();
        DrawSelection(1);
    }
}

void CAlignEditor::OnEdit()
{
    if (auto* eq = dynamic_cast<StaEquation*>(m_pSelected))
        EditEquation(eq);
    else if (auto* e = dynamic_cast<CoordGeomType*>(m_pSelected))
        OpenElementEditor(e);
}

void CAlignEditor::OnLineEdited(LineVL* line, double directionChange, int changed)
{
    // When the line editor reports no change, the direction change is replaced by 0 so that the
    // following elements are not turned.
    OnElementEdited(line, changed ? directionChange : 0.0);
}

void CAlignEditor::OnElementEdited(CoordGeomType* element, double directionChange)
{
    if (!m_pAlignment || !m_pGeometry || !element)
        return;
    // Only the pointer is compared, without reading the element, so a report about one that is no
    // longer in the list is ignored.
    auto& list = m_pGeometry->GeomList();
    if (std::find(list.begin(), list.end(), element) == list.end())
        return;
    // The elements after it follow its new end, turned with it.
    CVLBaseApp* app = App();
    StkManagerBase* stake = app ? app->GetStakeManagerBase() : nullptr;
    // Without a stake manager the last argument falls back to 1.
    m_pAlignment->RotateElementsFrom(element, directionChange, 0, stake ? stake->m_DynamicHorizontal : 1);
    m_pSelected = element;
    // An element left without length goes.
    const double length = element->getLength();
    // The finite test is needed on its own because NaN compares unequal to everything and would
    // pass the two comparisons. This also takes out an element that was just added if its editor
    // reports it without a length.
    if (!std::isfinite(length) || length == kUnsetLength || length == 0.0) {
        RemoveElement(element);
        // RemoveElement has deleted the object, and DrawSelection below would otherwise cast a
        // dead pointer.
        m_pSelected = nullptr;
    }
    Fill();
    UpdateButtons();
    DrawSelection(1);
    RedrawElements();
}

// Takes the element out of the list, deletes its figure and the object, and joins its successors
// to what comes before. The caller must clear m_pSelected if it pointed to this element. An
// element that is not in the list is left untouched.
void CAlignEditor::RemoveElement(CoordGeomType* element)
{
    auto& list = m_pGeometry->GeomList();
    const auto it = std::find(list.begin(), list.end(), element);
    if (it == list.end())
        return;
    const std::size_t index = static_cast<std::size_t>(it - list.begin());
    // An alignment without a start point starts where its first element did.
    PointType start;
    const PointType* alignmentStart = m_pAlignment->getStart();
    Pnt p;
    // Applies only to the first element of an alignment that has no usable start point. The point
    // is copied now because it dies with the element: if the first line began at (100, 200), the
    // next element will begin there.
    const bool startFromElement = index == 0 && !(alignmentStart && alignmentStart->GetPnt(p, m_pAlignment)) &&
                                  element->getStart() && element->getStart()->GetPnt(p, element);
    if (startFromElement)
        start.SetPnt(p);
    list.erase(it);
    // A key of 0 means the element has no figure on the map.
    if (element->GetSegmentKey() != 0)
        rh::DeleteByKey(element->GetSegmentKey());
    delete element;
    // After the erase, index names the element that followed. Removing B from A, B, C leaves C at
    // index 1, which is then chained to A.
    ChainFromIndex(index, startFromElement ? &start : nullptr);
}

// Works forward through the list, since each element is placed from its predecessor, which must
// already be in its final position. The element at index 0 has no predecessor and is chained with
// null. An index equal to the list size does nothing.
void CAlignEditor::ChainFromIndex(std::size_t index, const PointType* start)
{
    auto& list = m_pGeometry->GeomList();
    for (std::size_t k = index; k < list.size(); ++k)
        m_pAlignment->ChainElementAfter(list[k], k > 0 ? list[k - 1] : nullptr, start);
}

void CAlignEditor::DeleteSelected()
{
    if (!m_pSelected || !m_pAlignment)
        return;
    if (auto* eq = dynamic_cast<StaEquation*>(m_pSelected)) {
        auto& equations = m_pAlignment->staequation()->List();
        const auto it = std::find(equations.begin(), equations.end(), eq);
        if (it != equations.end()) {
            // The list holds plain pointers, so erasing the entry does not free the equation; it
            // is deleted separately.
            equations.erase(it);
            delete eq;
        }
    } else if (auto* e = dynamic_cast<CoordGeomType*>(m_pSelected)) {
        RemoveElement(e);
    }
    // The object is gone by now, and Fill, UpdateButtons and DrawSelection all look at this
    // pointer.
    m_pSelected = nullptr;
    m_SelectedRow = -1;
    Fill();
    UpdateButtons();
    Invalidate();
    DrawSelection(1);
}

void CAlignEditor::OnDelete()
{
    if (!m_pSelected)
        return;
    CString text;
    // The text shows the row as the user counts it: m_SelectedRow 2 is the third item.
    text.Format(CString(CLoadStr(IDS_DELETE_TEXT)), m_SelectedRow + 1);
    CPrompt prompt(IDS_DELETE_TITLE, this, 4, 0);
    if (prompt.AskTwoChoices(text, 0, CString()) == 1)
        DeleteSelected();
}

// ---- Drawing ------------------------------------------------------------------------------

void CAlignEditor::DrawSelection(int withAlignment)
{
    // Rebuilds the highlight and updates the view; with withAlignment set, the alignment is drawn
    // again first. With no selection, or an equation selected, the highlight is emptied and
    // nothing is put in.
    if (!m_pAlignment)
        return;
    if (withAlignment)
        m_pAlignment->Draw(1);
    NDCModel* scene = vl::model::Scene();
    HSegment* workarea = scene ? scene->GetWorkarea() : nullptr;
    if (workarea && rh::OpenSegmentByKey(workarea->Key())) {
        // The highlight has a segment of its own below the work area, so it can be emptied without
        // touching the drawn elements. BuildGraphics is called while this segment is open, and the
        // two closes below match the two opens.
        rh::OpenSegment("selected");
        rh::FlushContents(".", "geometry");
        rh::SetLineWeight(2.0);
        rh::SetColorByIndex("geometry", 1);
        if (auto* e = dynamic_cast<CoordGeomType*>(m_pSelected)) {
            switch (e->GetKind()) {
            case KIND_LINE: static_cast<LineVL*>(e)->BuildGraphics(); break;
            case KIND_CURVE: static_cast<CurveVL*>(e)->BuildGraphics(); break;
            case KIND_SPIRAL: static_cast<SpiralVL*>(e)->BuildGraphics(); break;
            case KIND_CHAIN: static_cast<ChainVL*>(e)->BuildGraphics(); break;
            default: break;
            }
        }
        rh::CloseSegment();
        rh::CloseSegment();
    }
    CVLBaseApp* app = App();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}

// The alignment's own figure is emptied and each element redrawn in its
// segment, so that the map shows the elements as they are now.
void CAlignEditor::RedrawElements()
{
    if (m_pAlignment && m_pAlignment->GetSegmentKey() != 0 && rh::OpenSegmentByKey(m_pAlignment->GetSegmentKey())) {
        rh::FlushContents(".", "geometry");
        rh::CloseSegment();
    }
    if (m_pGeometry)
        for (CoordGeomType* e : m_pGeometry->GeomList())
            if (e && IsElementKind(e->GetKind())) {
                switch (e->GetKind()) {
                case KIND_LINE: static_cast<LineVL*>(e)->Draw(); break;
                case KIND_CURVE: static_cast<CurveVL*>(e)->Draw(); break;
                case KIND_SPIRAL: static_cast<SpiralVL*>(e)->Draw(); break;
                case KIND_CHAIN: static_cast<ChainVL*>(e)->Draw(); break;
                default: break;
                }
            }
}

// ---- Map panel and full map -----------------------------------------------------------

void CAlignEditor::OnTogglePanel()
{
    m_PanelOn = m_PanelOn ? 0 : 1;
    CVLBaseApp* app = App();
    // On this device the dialog has no map panel, as PlaceControls leaves it out. Only the flag,
    // the button text and the view change, and no layout is needed.
    if (app && app->IsDevice1947()) {
        if (NDCView* view = app->GetNDCView())
            view->Update(0);
        UpdateButtons();
        return;
    }
    m_Relayout = 1;
    PlaceControls();
    if (m_pMap)
        m_pMap->Refresh();
    UpdateButtons();
}

void CAlignEditor::ShowFullMap()
{
    if (!m_pMap || !m_pMap->IsReady())
        return;
    CVLBaseApp* app = App();
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    // The frame is looked up before the dialog is hidden, so a failure here leaves the dialog on
    // the screen.
    if (!frame)
        return;
    HideModeless();
    frame->ShowMapViewBar(1, this);
}

// ---- Layout -------------------------------------------------------------------------------

void CAlignEditor::PlaceControls()
{
    if (!m_Grid.GetSafeHwnd() || !m_Relayout)
        return;
    // Cleared before the work, so that one request gives one layout however often painting calls
    // this.
    m_Relayout = 0;
    const CHiDpi dpi = AppScaling();
    CVLBaseApp* app = App();
    const bool panel = m_PanelOn && !(app && app->IsDevice1947());
    CRect client;
    GetClientRect(&client);
    const CRect content = GetContentRect(dpi);
    const int bh = dpi.ScaleY(32);
    const int gap = dpi.ScaleX(2);
    // A quarter of the width less a margin, for the four buttons of the bottom row. With a content
    // width of 400 and a gap of 2 a button is 96 wide and the next starts 100 further on.
    const int bw = content.Width() / 4 - 4;
    CBtn* add = GetButton(IDC_ADD);
    CBtn* del = GetButton(IDC_DELETE);
    CBtn* edit = GetButton(IDC_EDIT);
    if (!panel) {
        const int gridBottom = content.bottom - bh - gap * 2;
        MoveIfMoved(&m_Grid, CRect(content.left + 1, content.top, content.right - 1, gridBottom));
        const int y = content.bottom - bh - gap;
        CBtn* row[] = {add, del, edit};
        for (int i = 0; i < 3; ++i) {
            const int x = content.left + gap + i * (bw + gap * 2);
            MoveIfMoved(row[i], CRect(x, y, x + bw, y + bh));
        }
        if (m_pMap)
            m_pMap->ShowWindow(SW_HIDE);
    } else {
        // Leaves room for three stacked buttons. With a button height of 32 and a gap of 2 the
        // grid ends 104 above the content bottom, the first button starts at 102 above it, and the
        // third ends 2 above it.
        const int gridBottom = content.bottom - 3 * bh - 6 - gap;
        MoveIfMoved(&m_Grid, CRect(content.left + 1, content.top, content.right - 1, gridBottom));
        const int top = gridBottom + gap;
        const int columnX = content.right - bw - gap;
        if (m_pMap) {
            MoveIfMoved(m_pMap.get(), CRect(content.left + 1, top, columnX - gap, content.bottom - gap));
            m_pMap->ShowWindow(SW_SHOW);
        }
        CBtn* column[] = {add, del, edit};
        for (int i = 0; i < 3; ++i) {
            const int y = top + i * (bh + 2);
            MoveIfMoved(column[i], CRect(columnX, y, columnX + bw, y + bh));
        }
    }
    // The bottom row: OK, panel, full map, and Cancel taking the rest.
    const int barTop = client.bottom - GetButtonBarHeight();
    const int barH = GetButtonBarHeight();
    int x = client.left + gap;
    // A missing button is skipped by MoveIfMoved, but x still advances, so the others keep their
    // places.
    CWnd* bottom[] = {GetBottomButton(0), GetButton(IDC_PANEL), GetButton(IDC_FULL_MAP)};
    for (CWnd* w : bottom) {
        MoveIfMoved(w, CRect(x, barTop + 1, x + bw, barTop + barH - 1));
        x += bw + gap * 2;
    }
    MoveIfMoved(GetBottomButton(1), CRect(x, barTop + 1, client.right - gap, barTop + barH - 1));
    // Columns without a horizontal scroll bar: the widths share the grid.
    CRect gridRect;
    m_Grid.GetClientRect(&gridRect);
    const int width = gridRect.Width() - dpi.ScaleX(18);
    m_Grid.SetColumnWidth(0, width * 34 / 100);
    m_Grid.SetColumnWidth(1, width * 30 / 100);
    // The last column takes the remainder, so integer rounding loses nothing: a width of 301 gives
    // 102, 90 and 109.
    m_Grid.SetColumnWidth(2, width - width * 34 / 100 - width * 30 / 100);
    m_Grid.ShowWindow(SW_SHOW);
}

void CAlignEditor::OnPaintContent(CDC* pDC)
{
    CKWDialog::OnPaintContent(pDC);
    // The frame placed its own buttons again: put them back in the row.
    CWnd* ok = GetBottomButton(0);
    CWnd* panel = GetButton(IDC_PANEL);
    if (ok && panel) {
        // Both rectangles are in screen coordinates and can be compared directly. A different top
        // edge, or OK reaching into the panel button, shows that the row has been disturbed.
        // Otherwise no layout is requested here and the call below returns at once unless one was
        // already pending.
        CRect a, b;
        ok->GetWindowRect(&a);
        panel->GetWindowRect(&b);
        if (a.top != b.top || a.right > b.left)
            m_Relayout = 1;
    }
    PlaceControls();
}

void CAlignEditor::OnSize(UINT nType, int cx, int cy)
{
    CKWDialog::OnSize(nType, cx, cy);
    // Only marks the layout as outdated; the next paint carries it out.
    m_Relayout = 1;
}

// ---- Commands -----------------------------------------------------------------------------

BOOL CAlignEditor::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    switch (id) {
    case IDC_ADD: {
        CMenu menu;
        menu.CreatePopupMenu();
        for (const auto& entry : kAddMenu)
            menu.AppendMenu(MF_STRING, entry.command, CString(CLoadStr(entry.text)));
        CRect rc;
        if (CBtn* add = GetButton(IDC_ADD))
            add->GetWindowRect(&rc);
        // TPM_RETURNCMD makes the menu return the chosen command instead of posting it, so it must
        // be passed on here. Dismissing the menu returns 0 and nothing happens.
        const int command = menu.TrackPopupMenu(TPM_RETURNCMD, rc.left, rc.top, this);
        if (command > 0)
            OnAddCommand(static_cast<UINT>(command));
        return TRUE;
    }
    case ID_ADD_LINE:
    case ID_ADD_CURVE:
    case ID_ADD_SPIRAL:
    case ID_ADD_SCS:
    case ID_ADD_CHAIN:
    case ID_ADD_EQUATION: OnAddCommand(id); return TRUE;
    case IDC_EDIT: OnEdit(); return TRUE;
    case IDC_DELETE: OnDelete(); return TRUE;
    case IDC_PANEL: OnTogglePanel(); return TRUE;
    case IDC_FULL_MAP: ShowFullMap(); return TRUE;
    default: break;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

BOOL CAlignEditor::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    // The sender is checked before the cast below, because only the grid's notifications carry the
    // larger structure with row and column.
    if (!hdr || hdr->idFrom != IDC_GRID || (hdr->code != NM_CLICK && hdr->code != NM_DBLCLK))
        return CKWDialog::OnNotify(wParam, lParam, pResult);
    const auto* grid = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
    if (hdr->code == NM_CLICK) {
        SelectRow(grid->iRow);
    } else if (grid->iRow > 0 && grid->iColumn == 0) {
        // A double click opens the editor only from the first column of an item row. Elsewhere it
        // has no effect but still counts as handled.
        if (Object* item = GetRowItem(grid->iRow)) {
            m_pSelected = item;
            m_SelectedRow = grid->iRow - 1;
            OnEdit();
        }
    }
    if (pResult)
        *pResult = 0;
    return TRUE;
}

// ---- Closing ------------------------------------------------------------------------------

void CAlignEditor::Close(int keep)
{
    if (m_pAlignment && !keep) {
        // The geometry and the equations as they were when the editor opened.
        if (m_pGeometry && m_pGeometryCopy) {
            // The figures are deleted while the edited elements still exist, because their keys
            // are read from them; afterwards CopyFrom brings back the saved geometry.
            for (CoordGeomType* e : m_pGeometry->GeomList())
                if (e && e->GetSegmentKey() != 0)
                    rh::DeleteByKey(e->GetSegmentKey());
            m_pGeometry->CopyFrom(*m_pGeometryCopy);
        }
        if (m_pEquationsCopy)
            CopyEquations(*m_pEquationsCopy, *m_pAlignment->staequation());
    }
    // Tells the owner how the dialog was left, not whether anything differs: OK without a single
    // edit also gives 1.
    m_Changed = keep ? 1 : 0;
    m_pGeometryCopy.reset();
    m_pEquationsCopy.reset();
    // After a restore the selected object may no longer exist, so the pointer is cleared before
    // anything is drawn.
    m_pSelected = nullptr;
    m_SelectedRow = -1;
    if (m_pAlignment) {
        m_pAlignment->Draw(0);
        NDCModel* scene = vl::model::Scene();
        HSegment* workarea = scene ? scene->GetWorkarea() : nullptr;
        if (workarea && rh::OpenSegmentByKey(workarea->Key())) {
            // Empties the highlight segment that DrawSelection fills, so no selection stays on the
            // map after closing.
            rh::OpenSegment("selected");
            rh::FlushContents(".", "geometry");
            rh::CloseSegment();
            rh::CloseSegment();
        }
        m_pAlignment->DrawStationMarkers(1);
        RedrawElements();
        if (m_pAlignment->LabelsWanted())
            m_pAlignment->DrawStationMarkers(0);
    }
    CVLBaseApp* app = App();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
    HideModeless();
    CAlignEditorOwner* owner = m_pOwner;
    // Cleared before the call, so the owner is told once, and an owner that calls EditAlignment
    // from the callback does not have its new registration wiped afterwards.
    m_pOwner = nullptr;
    if (owner)
        owner->OnAlignEditorClosed(m_Changed);
}

void CAlignEditor::OnOK()
{
    Close(1);
}

void CAlignEditor::OnCancel()
{
    Close(0);
}

void CAlignEditor::ForgetRoad(const AlignmentVL* road)
{
    // Close leaves m_pAlignment set, so this matters even when the dialog is no longer in use.
    // Only the address is compared.
    if (road && m_pAlignment == road)
        ForgetProject();
}

void CAlignEditor::ForgetProject()
{
    // The element editors let go first, before the pointers they were working with are cleared
    // here. Unlike Close, this neither restores the snapshots nor calls the owner, and it draws
    // nothing on the map.
    if (m_pLineEditor && m_pLineEditor->GetLine())
        m_pLineEditor->Leave(0);
    if (m_pCurveEditor)
        m_pCurveEditor->Abandon();
    if (m_pSpiralEditor)
        m_pSpiralEditor->Abandon();
    if (m_pSCSEditor)
        m_pSCSEditor->Abandon();
    if (m_pChainEditor)
        m_pChainEditor->Abandon();
    m_pGeometryCopy.reset();
    m_pEquationsCopy.reset();
    m_pAlignment = nullptr;
    m_pGeometry = nullptr;
    m_pSelected = nullptr;
    m_SelectedRow = -1;
    m_pOwner = nullptr;
    // With the alignment already cleared, Fill leaves just the header, which also removes the item
    // pointers stored in the grid rows.
    if (GetSafeHwnd()) {
        HideModeless();
        Fill();
        UpdateButtons();
    }
}
