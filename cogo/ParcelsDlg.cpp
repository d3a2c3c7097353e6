/*
 * Lists parcels grouped by collection in a two-column grid and writes a chosen parcel's boundary
 * to the project as points and, on request, as one figure. SetParcels hands over the model and
 * Fill turns it into rows, keeping in m_RowObjects the object behind each row; OnNotify passes a
 * tap to OnRowClick, which looks the object up there and changes its state. The dialog holds plain
 * pointers into the project's model, so ForgetProject has to run before that model is freed.
 * StoreBoundary, StoreParcel and DrawBoundary are static and use no dialog state, so they work
 * without an open list.
 */
#include "ParcelsDlg.h"

#include "AlignmentBase.h"
#include "AlignmentElementsVL.h"
#include "CgPoint.h"
#include "CogoToolServices.h"
#include "Figures.h"
#include "Gdi.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "ParcelsVL.h"
#include "PointStoreBatch.h"
#include "ProjectFigures.h"
#include "Prompt.h"
#include "SvPnts.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>
#include <vector>

IMPLEMENT_DYNAMIC(CParcelsDlg, CKWDialog)

int CParcelsDlg::s_FirstFill = 0;

namespace {

enum : UINT {
    IDS_TITLE = 23658, IDS_STORE_TITLE = 23662, IDS_STORE_QUESTION = 23663, IDS_STORE = 71507,
    IDS_STAKE = 71508, IDS_POINTS_ONLY = 71509, IDS_POINTS_AND_LINE = 71510, IDS_CLOSE = 26296,
};
enum : int { IDI_STORE = 605, IDI_STORE_OFF = 3115, IDI_STAKE = 637, IDI_STAKE_OFF = 3103 };
enum : UINT { IDB_ROWS = 430, IDB_ROWS_LEGACY = 3173 };
// Values compared with GetKind. The casts to Curve below rest on kKindCurve alone, so these must
// stay in step with the element classes.
constexpr int kKindLine = 19, kKindCurve = 18, kKindSpiral = 17;
// Largest difference per axis at which two points count as one place: 100.000004 matches 100.0,
// 100.00002 does not.
constexpr double kSamePlace = 0.00001;
constexpr double kUnset = -99999999.0;

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

// The point must not be null, so callers test it first. Easting becomes x and northing becomes y.
Pnt ValueOf(const PointType* p)
{
    return Pnt(L"", p->getEasting(), p->getNorthing(), p->getElevation());
}

// Compares in plan only. Two points one above the other are the same place, so a vertical step in
// a boundary adds no node.
bool SamePlace(const Pnt& a, const Pnt& b)
{
    return std::fabs(a.x - b.x) <= kSamePlace && std::fabs(a.y - b.y) <= kSamePlace;
}

} // namespace

CParcelsDlg::CParcelsDlg() : CKWDialog(IDD, nullptr)
{
    SetContentControl(&m_Grid);
    // The dialog places the grid itself (PlaceGrid).
    SetContentFill(0);
}

CParcelsDlg::~CParcelsDlg()
{
    // The window goes while the grid member and this class's overrides still exist; in the base
    // destructor both would already be gone.
    if (GetSafeHwnd())
        DestroyWindow();
}

// ---- The boundary ----------------------------------------------------------------------

int CParcelsDlg::StoreBoundary(CoordGeomVL* boundary, int pointsOnly)
{
    CVLBaseApp* app = App();
    CSvPnts* store = app ? app->GetPnts() : nullptr;
    if (!boundary || !store)
        return 0;
    // One step of the figure to build: the point, the command that joins it, and for an arc centre
    // whether the arc is the major one.
    struct Node {
        Pnt point;
        int command;
        int large;
    };
    std::vector<Node> nodes;
    nodes.reserve(boundary->GeomList().size() * 2 + 1);
    int stored = 0;
    // The boundary's points (and their raw records) are one batch, synced
    // once when the store returns, not once a point.
    CPointStoreBatch batch(app->GetZIRRaw(), store->GetCollection());
    // Stores one point (or finds the stored point it closes on); false when
    // it cannot be stored.
    auto add = [&](const PointType* at, int command, int large) {
        // A missing point counts as success, so the element's other points and the rest of the
        // boundary are still stored.
        if (!at)
            return true;
        Pnt value = ValueOf(at);
        // Elements share their ends, so a start at the last node is dropped. Arc centres are
        // exempt on both sides: a centre has to stay in the node list between its arc's two ends
        // whatever its position.
        if (!nodes.empty() && command != CFigures::CMD_ARC_CENTRE && SamePlace(value, nodes.back().point) &&
            nodes.back().command != CFigures::CMD_ARC_CENTRE)
            return true;
        // A boundary that closes comes back to its first point: the figure
        // joins that point again instead of a second point at the place.
        if (nodes.size() > 1 && command == CFigures::CMD_STRAIGHT && SamePlace(value, nodes.front().point)) {
            // Four lines A-B, B-C, C-D, D-A give the nodes A, B, C, D, A but only four stored
            // points; the last A is a copy of the first node.
            nodes.push_back({nodes.front().point, command, 0});
            return true;
        }
        if (store->StoreComputedPoint(value, nullptr) != 1)
            return false;
        // A value that matched a stored point carries that point; otherwise the new point is
        // looked up by the id now in value. Only the second case raises the count.
        CgPoint* point = value.m_pPoint ? value.m_pPoint : store->LookupPoint(value.GetIdTxt());
        if (!point)
            return false;
        if (value.m_pPoint == nullptr)
            ++stored;
        // The node takes the coordinates read back from the stored point, so the figure runs
        // through the points as the project holds them.
        Pnt kept;
        point->getPnt(kept);
        nodes.push_back({kept, command, large});
        return true;
    };
    for (CoordGeomType* element : boundary->GeomList()) {
        if (!element)
            continue;
        const int kind = element->GetKind();
        bool ok = true;
        if (kind == kKindCurve) {
            auto* curve = static_cast<Curve*>(element);
            int large = 0;
            // The size of the arc can only be worked out with all three points present; otherwise
            // it goes in as the minor arc. Rotation 2 is passed as sense 1, any other value as 0.
            if (curve->getStart() && curve->getCenter() && curve->getEnd()) {
                const int sense = curve->getRot() == 2 ? 1 : 0;
                large = CFigures::IsMajorArc(ValueOf(curve->getStart()), ValueOf(curve->getCenter()),
                                             ValueOf(curve->getEnd()), sense);
            }
            // The order start, centre, end matters: the centre's command and its large flag
            // describe the arc that leads to the node after it. The && stops at the first point
            // that fails.
            ok = add(curve->getStart(), CFigures::CMD_STRAIGHT, 0) &&
                 add(curve->getCenter(), CFigures::CMD_ARC_CENTRE, large) &&
                 add(curve->getEnd(), CFigures::CMD_STRAIGHT, 0);
        } else if (kind == kKindLine || kind == kKindSpiral) {
            // A spiral is reduced to its two ends, so the figure crosses it with a straight
            // segment.
            ok = add(element->getStart(), CFigures::CMD_STRAIGHT, 0) && add(element->getEnd(), CFigures::CMD_STRAIGHT, 0);
        }
        // Points stored before the failing one stay in the project, and no figure is begun.
        if (!ok)
            return -1;
    }
    if (pointsOnly || nodes.size() < 2)
        return stored;
    CFigures* figures = ProjectFigures();
    if (!figures)
        return stored;
    FeatureControl* feature = app->GetTopoFeature();
    FigInfo* figure = nullptr;
    // The nodes are written and drawn as one figure.
    const int immediate = figures->m_ImmediateUpdate;
    const int syncEach = figures->m_DB.GetSyncEachWrite();
    // Both settings are off only while the nodes are added, so the figure is not redrawn and
    // synced for each node. The values saved above go back right after the loop.
    figures->m_ImmediateUpdate = 0;
    figures->m_DB.SetSyncEachWrite(0);
    // The figure is null on the first pass; each call returns the figure that the next node is
    // added to.
    for (const Node& n : nodes)
        figure = figures->AddPointToFigure(n.point, n.command, feature, figure, n.large);
    figures->m_ImmediateUpdate = immediate;
    figures->m_DB.SetSyncEachWrite(syncEach);
    if (figure)
        figures->SaveFigureMarked(figure, 0);
    // The figure's table syncs here while the point database's sync runs
    // on its worker (the batch's end waits for it).
    batch.StartSync();
    figures->m_DB.DBFlush();
    batch.End();
    // Drawing was held back in the loop, so it is made up for here, but only if the figures were
    // set to update at once.
    if (figure && immediate == 1)
        figures->DrawFigure(figure, 0, 0);
    return stored;
}

int CParcelsDlg::StoreParcel(ParcelVL* parcel, UINT titleId, UINT questionId)
{
    if (!parcel)
        return 0;
    CPrompt prompt(titleId, nullptr, 4, 0);
    // The result is tested with >= 0 because a boundary whose points were all in the project
    // already returns 0 and has still succeeded.
    const int answer = prompt.AskTwoChoices(CString(CLoadStr(questionId)), 1, CString(),
                                            CString(CLoadStr(IDS_POINTS_ONLY)),
                                            CString(CLoadStr(IDS_POINTS_AND_LINE)));
    // The first choice stores the points only, the second joins them too.
    return StoreBoundary(parcel->GetCoordGeom(), answer == 1 ? 1 : 0) >= 0 ? 1 : 0;
}

void CParcelsDlg::DrawBoundary(long segment, CoordGeomVL* boundary, int colour)
{
    CVLBaseApp* app = App();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    if (!model || !segment || !boundary)
        return;
    for (CoordGeomType* element : boundary->GeomList()) {
        if (!element || !element->getStart() || !element->getEnd())
            continue;
        const Pnt a = ValueOf(element->getStart()), b = ValueOf(element->getEnd());
        // A curve without a centre cannot be drawn as an arc and falls through to a straight line
        // between its ends.
        if (element->GetKind() == kKindCurve && static_cast<Curve*>(element)->getCenter()) {
            auto* curve = static_cast<Curve*>(element);
            model->InsertArc(segment, a, b, ValueOf(curve->getCenter()), curve->getRot() == 2 ? 1 : 0, colour, "----",
                             2.0, 0);
        } else {
            model->InsertLineSegment(segment, a, b, colour, "----", 2.0, 0);
        }
    }
}

// ---- The list --------------------------------------------------------------------------

void CParcelsDlg::SetParcels(ParcelsCollectionVL* collections, Object* selected)
{
    // These pointers lead into the old collections and must not outlive the change. With the same
    // collections the mark survives a new call.
    if (collections != m_pCollections) {
        m_pMarked = nullptr;
        m_pCurrentCollection = nullptr;
        m_pCurrentRow = nullptr;
    }
    m_pCollections = collections;
    // The cast gives null for an object that is not a parcel, which leaves Store disabled.
    m_pSelected = dynamic_cast<ParcelVL*>(selected);
    // Before the window exists only the pointers are kept; OnInitDialog then does the filling.
    if (GetSafeHwnd()) {
        UpdateButtons();
        Fill();
    }
}

void CParcelsDlg::ForgetProject()
{
    m_pCollections = nullptr;
    m_pSelected = nullptr;
    m_pMarked = nullptr;
    m_pCurrentRow = nullptr;
    m_pCurrentCollection = nullptr;
    // The row objects go together with the grid rows, so a late tap finds no row and touches no
    // freed parcel.
    m_RowObjects.clear();
    if (m_Grid.GetSafeHwnd())
        m_Grid.DeleteAllItems();
    if (GetSafeHwnd())
        UpdateButtons();
}

BOOL CParcelsDlg::OnInitDialog()
{
    // Tells the next Fill that this is a new opening, which is when a lone collection is opened by
    // itself.
    s_FirstFill = 1;
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetButtonMode(4);
    SetOkButton(CString(CLoadStr(IDS_STORE)), IDI_STORE, IDI_STORE_OFF);
    SetThirdButton(CString(CLoadStr(IDS_STAKE)), IDI_STAKE, IDI_STAKE_OFF);
    SetCancelButton(GetStockCaption26296());
    SetHelpTopic(L"Parcels_(XML).htm");
    CVLBaseApp* app = App();
    const CHiDpi dpi = AppScaling();
    m_pImages = std::make_unique<CImageList>();
    const int size = dpi.ScaleX(16);
    // Without an image list the dialog still works, and Fill passes null to the grid. If the first
    // bitmap does not load, the branch below tries the standard one; white is the transparent
    // colour.
    if (!m_pImages->Create(size, size, ILC_COLOR24 | ILC_MASK, 40, 1)) {
        m_pImages.reset();
    } else if (HBITMAP hbm = app ? app->LoadResBitmap(app->UsesLegacyBitmaps() ? IDB_ROWS_LEGACY : IDB_ROWS)
                                 : nullptr) {
        CBitmap bitmap;
        bitmap.Attach(hbm);
        m_pImages->Add(&bitmap, RGB(255, 255, 255));
    } else if (HBITMAP rows = app ? app->LoadResBitmap(IDB_ROWS) : nullptr) {
        CBitmap bitmap;
        bitmap.Attach(rows);
        m_pImages->Add(&bitmap, RGB(255, 255, 255));
    }
    CKWDialog::OnInitDialog();
    if (app && !app->IsLandscape())
        SetCancelButton(L"");
    // The buttons are looked up by id, so this has to follow the base class's initialisation.
    UpdateButtons();
    Fill();
    return FALSE;
}

void CParcelsDlg::UpdateButtons()
{
    const BOOL any = m_pSelected ? TRUE : FALSE;
    if (CWnd* store = GetDlgItem(IDC_FIRST_BUTTON))
        store->EnableWindow(any);
    if (CWnd* stake = GetDlgItem(IDC_THIRD_BUTTON))
        stake->EnableWindow(any);
}

int CParcelsDlg::RowOf(const Object* object) const
{
    for (std::size_t i = 0; i < m_RowObjects.size(); ++i)
        if (m_RowObjects[i] == object)
            return static_cast<int>(i);
    return -1;
}

void CParcelsDlg::Fill()
{
    m_RowObjects.clear();
    if (!m_Grid.GetSafeHwnd())
        return;
    const CHiDpi dpi = AppScaling();
    m_Grid.DeleteAllItems();
    m_Grid.SetFixedRowCount(0);
    m_Grid.SetFixedColumnCount(0);
    m_Grid.SetColumnCount(2);
    m_Grid.SetImageList(m_pImages.get());
    // The flag is used up by the first fill, so a lone collection that the user closes afterwards
    // stays closed.
    const int first = s_FirstFill;
    s_FirstFill = 0;
    struct Row {
        Object* object;
        CString name;
        int image0, image1;
    };
    std::vector<Row> rows;
    if (m_pCollections) {
        const int count = static_cast<int>(m_pCollections->GetMap().GetCount());
        for (auto& entry : m_pCollections->GetMap()) {
            ParcelsVL* collection = entry.second;
            if (!collection)
                continue;
            if (count == 1) {
                m_pCurrentCollection = collection;
                if (first)
                    collection->SetExpanded(1);
            }
            rows.push_back({collection, collection->GetName(),
                            collection->HasState(Object::STATE_SHOWN) ? IMG_SHOWN : IMG_HIDDEN,
                            collection->IsExpanded() ? IMG_EXPANDED : IMG_COLLAPSED});
            ParcelCollectionVL* parcels = collection->GetParcelCollection();
            if (!parcels)
                continue;
            // With one collection holding one parcel there is nothing to choose: the parcel is
            // selected as soon as its row is listed, even after OnRowClick has cleared the
            // selection.
            const bool single = count == 1 && parcels->GetMap().GetCount() == 1;
            for (auto& p : parcels->GetMap()) {
                ParcelVL* parcel = p.second;
                if (!parcel)
                    continue;
                // The flag follows the marked parcel on every fill, shown or
                // not, so that exactly that parcel carries it.
                if (parcel == m_pMarked)
                    parcel->OrState(ParcelVL::STATE_MARKED);
                else
                    parcel->ClearState(ParcelVL::STATE_MARKED);
                if (!collection->IsExpanded())
                    continue;
                if (single)
                    m_pSelected = parcel;
                rows.push_back({parcel, parcel->GetName(), parcel == m_pMarked ? IMG_SHOWN : IMG_HIDDEN, IMG_PARCEL});
            }
        }
    }
    m_Grid.SetRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i);
        m_Grid.SetItemText(r, 1, rows[i].name);
        m_Grid.SetItemData(r, 1, reinterpret_cast<LPARAM>(rows[i].object));
        m_Grid.SetItemImage(r, 0, rows[i].image0);
        m_Grid.SetItemImage(r, 1, rows[i].image1);
        m_Grid.SetRowHeight(r, dpi.ScaleY(18));
        const COLORREF back = i % 2 == 0 ? RGB(255, 255, 255) : RGB(0xF5, 0xF5, 0xFF);
        m_Grid.SetItemBkColour(r, 0, back);
        m_Grid.SetItemBkColour(r, 1, back);
        // Entry i belongs to grid row i; OnRowClick depends on this match.
        m_RowObjects.push_back(rows[i].object);
    }
    m_Grid.SetColumnWidth(0, dpi.ScaleX(24));
    m_Grid.ExpandLastColumn();
    UpdateButtons();
    PlaceGrid();
    m_Grid.Refresh();
}

void CParcelsDlg::OnRowClick(int row, int column)
{
    // Each tap starts from no selection, so a tap on the first column or on a collection also
    // drops the selected parcel, unless Fill selects a lone one again.
    m_pCurrentRow = nullptr;
    m_pSelected = nullptr;
    if (row < 0 || row >= static_cast<int>(m_RowObjects.size())) {
        m_Grid.ResetSelectedRange();
        UpdateButtons();
        return;
    }
    Object* object = m_RowObjects[static_cast<std::size_t>(row)];
    m_pCurrentRow = object;
    auto* collection = dynamic_cast<ParcelsVL*>(object);
    auto* parcel = dynamic_cast<ParcelVL*>(object);
    if (column == 1) {
        if (collection) {
            m_pCurrentCollection = collection;
            // Fill rebuilds m_RowObjects, which is why the object was read out of it beforehand.
            collection->SetExpanded(!collection->IsExpanded());
            Fill();
        } else if (parcel) {
            m_pSelected = parcel;
        }
        UpdateButtons();
        return;
    }
    if (column == 0) {
        // Only m_pMarked changes here; Fill then moves the state flag, so marking one parcel
        // unmarks the previous one.
        if (parcel)
            m_pMarked = parcel->HasState(ParcelVL::STATE_MARKED) ? nullptr : parcel;
        else if (collection)
            collection->setVisible(!collection->HasState(Object::STATE_SHOWN));
        Fill();
        CVLBaseApp* app = App();
        if (NDCView* view = app ? app->GetNDCView() : nullptr)
            view->Update(0);
    }
    UpdateButtons();
}

void CParcelsDlg::StoreSelected()
{
    StoreParcel(m_pSelected, IDS_STORE_TITLE, IDS_STORE_QUESTION);
}

BOOL CParcelsDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr || hdr->idFrom != IDC_GRID || hdr->code != NM_CLICK)
        return CKWDialog::OnNotify(wParam, lParam, pResult);
    const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
    OnRowClick(nm->iRow, nm->iColumn);
    if (pResult)
        *pResult = 0;
    return TRUE;
}

BOOL CParcelsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        if (id == IDC_FIRST_BUTTON) {
            StoreSelected();
            return TRUE;
        }
        if (id == IDC_THIRD_BUTTON)
            return TRUE;   // staking a parcel is not offered yet
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CParcelsDlg::OnCancel()
{
    // The dialog is closed by the base class before the menu is resumed.
    CKWDialog::OnCancel();
    CogoToolServices::Get().ResumeMenu();
}

void CParcelsDlg::PlaceGrid()
{
    // OnSize can arrive while the window is being created, before the grid has one.
    if (!m_Grid.GetSafeHwnd())
        return;
    // The content area under the header and over the buttons, inset.
    const CRect content = GetContentRect(AppScaling());
    // The sizes are held at 0 or more, as a very small window would otherwise give negative ones.
    m_Grid.MoveWindow(content.left + 1, content.top + 2, std::max(content.Width() - 2, 0),
                      std::max(content.Height() - 4, 0));
    m_Grid.ShowWindow(SW_SHOW);
    m_Grid.ExpandLastColumn();
}

void CParcelsDlg::OnSize(UINT nType, int cx, int cy)
{
    CKWDialog::OnSize(nType, cx, cy);
    PlaceGrid();
}
