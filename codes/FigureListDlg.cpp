#include "FigureListDlg.h"

#include "AutomapFile.h"
#include "DlgNewFig.h"
#include "FeatureAttributes.h"
#include "Figures.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "NDCView.h"
#include "PointsServices.h"
#include "ProjectFigures.h"
#include "TopoServices.h"
#include "TscStat.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNCREATE(CFigureListDlg, CKWDialog)

BEGIN_MESSAGE_MAP(CFigureListDlg, CKWDialog)
    ON_WM_PAINT()
    ON_BN_CLICKED(CFigureListDlg::IDC_NEW, &CFigureListDlg::OnNew)
    ON_BN_CLICKED(CFigureListDlg::IDC_CLOSE_FIGURE, &CFigureListDlg::OnCloseFigure)
    ON_BN_CLICKED(CFigureListDlg::IDC_ACTIVE, &CFigureListDlg::OnToggleActive)
    ON_BN_CLICKED(CFigureListDlg::IDC_SHOW_ALL, &CFigureListDlg::OnShowAll)
    ON_BN_CLICKED(CFigureListDlg::IDC_DELETE, &CFigureListDlg::OnDelete)
    ON_COMMAND(CKWDialog::IDC_THIRD_BUTTON, &CFigureListDlg::OnGisAttributes)
END_MESSAGE_MAP()

namespace {

constexpr wchar_t kHelpPage[] = L"Figure_List.htm";
constexpr int kColumns = 5;
constexpr int kButtonHeight = 32;
constexpr int kColumnPadding = 24;

// The code column: the feature's code (its description when the code is
// empty, the placeholder without a feature), then the figure's description
// when it differs; the points' own code for a code the library lacks.
CString CodeColumn(const FigInfo* figure)
{
    CString text = CFigures::UnlistedCodeOf(figure);
    if (!text.IsEmpty())
        return text;
    if (!figure->feature)
        text = CLoadStr(CFigureListDlg::IDS_NO_CODE);
    else if (!figure->feature->m_strCode.IsEmpty())
        text = figure->feature->m_strCode;
    else
        text = figure->feature->m_strDescription;
    if (!figure->name.IsEmpty() && figure->name != text)
        text += L" " + figure->name;
    return text;
}

// The figure's feature code (what preselects its GIS feature).
CString FigureCode(const FigInfo* figure)
{
    CString code = CFigures::UnlistedCodeOf(figure);
    if (code.IsEmpty() && figure->feature)
        code = figure->feature->m_strCode;
    return code;
}

} // namespace

CFigureListDlg::CFigureListDlg(CWnd* parent) : CKWDialog(IDD, parent)
{
    SetContentControl(&m_Grid);
    SetContentFill(0);
}

CFigureListDlg::~CFigureListDlg() = default;

CFigures* CFigureListDlg::Figures() { return ProjectFigures(); }

BOOL CFigureListDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(4);
    SetThirdButton(L"GIS Attributes");
    SetThirdButtonTooltip(L"View/Edit GIS Attributes");
    SetHelpTopic(kHelpPage);
    CKWDialog::OnInitDialog();
    if (CBtn* gis = GetBottomButton(2))
        gis->EnableWindow(TopoServices::Get().IsGisOn() ? TRUE : FALSE);

    const struct {
        CBtn* button;
        int id;
        UINT text;
    } buttons[] = {{&m_btnNew, IDC_NEW, IDS_NEW},
                   {&m_btnClose, IDC_CLOSE_FIGURE, IDS_CLOSE},
                   {&m_btnShowAll, IDC_SHOW_ALL, IDS_HIDE_ENDED},
                   {&m_btnActive, IDC_ACTIVE, IDS_ACTIVE},
                   {&m_btnDelete, IDC_DELETE, IDS_DELETE}};
    for (const auto& b : buttons) {
        b.button->Initialize(this, b.id, 0, CLoadStr(b.text), b.id == IDC_SHOW_ALL ? 1 : 0, 0, 1);
        b.button->SetFlat(FALSE);   // raised, as buttons to tap
    }
    m_btnShowAll.SetCheck(m_ShowAll ? BST_UNCHECKED : BST_CHECKED);

    m_Grid.ShowWindow(SW_SHOW);
    m_Grid.SetEditable(FALSE);
    m_Grid.SetListMode(TRUE);
    m_Grid.SetSingleRowSelection(TRUE);
    m_Grid.SetHeaderSort(FALSE);
    FillList(1);
    return FALSE;
}

void CFigureListDlg::OnPaint()
{
    if (m_nLayoutPending && GetSafeHwnd())
        Layout();
    CKWDialog::OnPaint();
}

void CFigureListDlg::Layout()
{
    CRect rc;
    GetClientRect(&rc);
    LayoutFrame(rc);
    m_nLayoutPending = 0;
    const CHiDpi dpi = AppScaling();
    // One row of buttons along the top: a quarter, a quarter, a sixth, a
    // sixth of the width, the last taking the rest.
    const int height = dpi.ScaleY(kButtonHeight);
    const int width = rc.Width() - 5;
    const int widths[4] = {width / 4, width / 4, width / 6, width / 6};
    CBtn* row[5] = {&m_btnNew, &m_btnClose, &m_btnShowAll, &m_btnActive, &m_btnDelete};
    int x = rc.left + 1;
    for (int i = 0; i < 5; ++i) {
        const int w = i < 4 ? widths[i] : rc.right - 1 - x;
        if (row[i]->GetSafeHwnd())
            row[i]->MoveWindow(x, rc.top, w, height);
        x += w + 1;
    }
    if (m_Grid.GetSafeHwnd()) {
        m_Grid.MoveWindow(rc.left, rc.top + height + 1, rc.Width(), rc.bottom - rc.top - height - 1);
        if (m_Grid.GetColumnCount() > 0)
            m_Grid.ExpandLastColumn();
    }
}

void CFigureListDlg::FillList(int select)
{
    CFigures* figures = Figures();
    m_Grid.DeleteAllItems();
    m_Grid.SetColumnCount(kColumns);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetFixedColumnCount(0);
    m_Grid.SetRowCount(1);
    for (int c = 0; c < kColumns; ++c)
        m_Grid.SetItemText(0, c, CLoadStr(IDS_HEAD_NUMBER + c));
    const CString yes = CLoadStr(IDS_YES), no = CLoadStr(IDS_NO);
    for (int i = 0; figures && i < figures->GetFigureCount(); ++i) {
        FigInfo* figure = figures->GetFigure(i);
        if (!m_ShowAll && figure->ended)
            continue;
        const int row = m_Grid.InsertRow(nullptr);
        CString number, count;
        number.Format(L"%d", figure->number);
        count.Format(L"%4d", CFigures::CountNodes(figure));
        m_Grid.SetItemText(row, 0, number);
        m_Grid.SetItemText(row, 1, figure->ended ? no : yes);
        m_Grid.SetItemText(row, 2, CodeColumn(figure));
        m_Grid.SetItemText(row, 3, count);
        m_Grid.SetItemText(row, 4, CFigures::IsClosed(figure) || figure->closed ? yes : no);
        for (int c = 0; c < kColumns; ++c)
            m_Grid.SetItemData(row, c, reinterpret_cast<LPARAM>(figure));
    }
    // Numbers sort as text ("10" before "9").
    m_Grid.SortTextItems(0, TRUE);

    // The figure the line tools work on, else the one being measured.
    const FigInfo* wanted = nullptr;
    if (figures) {
        const SegmentPnt* edit = figures->GetEditNode();
        wanted = edit && edit->owner ? edit->owner : figures->GetCurrentFigure();
    }
    m_Grid.ResetSelectedRange();
    if (select && wanted) {
        for (int row = 1; row < m_Grid.GetRowCount(); ++row) {
            if (reinterpret_cast<const FigInfo*>(m_Grid.GetItemData(row, 0)) != wanted)
                continue;
            m_Grid.SetSelectedRange(row, 0, row, kColumns - 1, TRUE);
            m_Grid.SetFocusCell(row, 0);
            m_Grid.EnsureVisible(row, 0);
            break;
        }
    }

    // Each column as wide as its widest text and a margin; the last one
    // fills the grid.
    const CHiDpi dpi = AppScaling();
    CDC* dc = m_Grid.GetSafeHwnd() ? m_Grid.GetDC() : nullptr;
    for (int c = 0; c < kColumns; ++c) {
        int widest = 0;
        for (int row = 0; row < m_Grid.GetRowCount(); ++row) {
            const CString text = m_Grid.GetItemText(row, c);
            const int w = dc ? dc->GetTextExtent(text, text.GetLength()).cx : text.GetLength() * 7;
            widest = std::max(widest, w);
        }
        m_Grid.SetColumnWidth(c, widest + dpi.ScaleX(kColumnPadding));
    }
    if (dc)
        m_Grid.ReleaseDC(dc);
    if (m_Grid.GetSafeHwnd()) {
        m_Grid.ExpandLastColumn();
        m_Grid.Invalidate();
    }
}

FigInfo* CFigureListDlg::GetRowFigure() const
{
    const CCellRange range = m_Grid.GetSelectedCellRange();
    if (!range.IsValid() || range.GetMinRow() < 1)
        return nullptr;
    return reinterpret_cast<FigInfo*>(m_Grid.GetItemData(range.GetMinRow(), 0));
}

void CFigureListDlg::EndCurrentIf(const FigInfo* figure)
{
    CFigures* figures = Figures();
    if (figures && figure && figures->GetCurrentFigure() == figure)
        PointsServices::Get().SetLineToggle(0);
}

void CFigureListDlg::OnNew()
{
    CFigures* figures = Figures();
    if (!figures)
        return;
    CDlgNewFig dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    CVLBaseApp* app = GetVLBaseApp();
    TscStat* job = app ? app->GetJobInfo() : nullptr;
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    CEdFcfDoc* library = doc ? doc->GetFeatDoc() : nullptr;
    FigInfo* figure = CFigures::NewFigInfo();
    figure->number = static_cast<short>(figures->GetNextNumAvailFrom(job ? job->m_CurrentFigure : 1));
    figure->source = 0;
    figure->ended = 0;
    figure->feature = library ? library->FindFeat(dialog.GetCode()) : nullptr;
    figure->name = dialog.GetDescription();
    figure->index = static_cast<short>(figures->GetNextFeatureIndex(figure->feature));
    // Written to the figures table with its first node.
    figures->AddFigure(figure, 1);
    figures->SetCurrentFigureDirect(figure);
    FillList(1);
}

void CFigureListDlg::OnCloseFigure()
{
    CFigures* figures = Figures();
    FigInfo* figure = GetRowFigure();
    if (!figures || !figure)
        return;
    figures->CloseFigure(figure);
    figures->SaveFigureMarked(figure, 0);
    EndCurrentIf(figure);
    if (CVLBaseApp* app = GetVLBaseApp())
        if (NDCView* view = app->GetNDCView())
            view->Update(0);
    FillList(1);
}

void CFigureListDlg::OnToggleActive()
{
    CFigures* figures = Figures();
    FigInfo* figure = GetRowFigure();
    if (!figures || !figure)
        return;
    // Active again when it was ended, ended when it was active.
    figures->SaveFigureMarked(figure, figure->ended);
    FillList(1);
    EndCurrentIf(figure);
}

void CFigureListDlg::OnShowAll()
{
    m_ShowAll = m_btnShowAll.GetCheck() == BST_CHECKED ? 0 : 1;
    FillList(1);
}

void CFigureListDlg::OnDelete()
{
    CFigures* figures = Figures();
    FigInfo* figure = GetRowFigure();
    if (!figures || !figure)
        return;
    // Deleting the figure being measured ends it.
    figures->DeleteFigureAsk(figure);
    FillList(1);
}

void CFigureListDlg::OnGisAttributes()
{
    CTopoServices& services = TopoServices::Get();
    CFeatureAttributes* db = services.IsGisOn() ? FeatureAttributeServices::Get().GetFeatureAttributes() : nullptr;
    FigInfo* figure = GetRowFigure();
    if (!db || !figure)
        return;
    CString key;
    key.Format(L"%d", figure->number);
    FeatureDef* chosen = nullptr;
    if (db->EditAttributes(1, 0, key, FigureCode(figure), &chosen) == 1)
        db->StoreAttributes(key, 0);
}

void CFigureListDlg::OnOK()
{
    m_pSelected = GetRowFigure();
    CKWDialog::OnOK();
}

// ---- Picking a figure --------------------------------------------------------------------

FigInfo* CFigures::PickFigure(int showAll)
{
    CFigureListDlg list;
    list.SetShowAll(showAll);
    if (list.DoModal() != IDOK)
        return nullptr;
    // The list may have deleted figures: only a figure still held counts.
    FigInfo* picked = list.GetSelectedFigure();
    for (int i = 0; picked && i < GetFigureCount(); ++i)
        if (GetFigure(i) == picked)
            return picked;
    return nullptr;
}
