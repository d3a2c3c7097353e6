#include "AlignEditor.h"

#include "AlignmentElementsVL.h"
#include "AlignmentVL.h"
#include "ControlsList.h"
#include "LXDocVL.h"
#include "LoadStr.h"
#include "NDCView.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CAlignEditor, CKWDialog)

namespace {

enum : UINT { IDS_TITLE = 71512, IDS_LINE = 71513, IDS_CURVE = 71514, IDS_SPIRAL = 71515, IDS_OTHER = 71516 };
constexpr int kKindLine = 19, kKindCurve = 18, kKindSpiral = 17;

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

std::unique_ptr<CAlignEditor> g_AlignEditor;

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

void ForgetAlignEditorProject()
{
    if (g_AlignEditor)
        g_AlignEditor->ForgetProject();
}

CAlignEditor::CAlignEditor() : CKWDialog(IDD, nullptr), m_pCombo(std::make_unique<CComboBox>())
{
    SetContentControl(&m_Grid);
    SetContentFill(0);
}

CAlignEditor::~CAlignEditor()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CAlignEditor::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetButtonMode(2);
    SetCancelButton(GetStockCaption26296());
    CKWDialog::OnInitDialog();
    m_pCombo->SubclassDlgItem(IDC_ALIGNMENT, this);
    FillAlignments();
    Fill();
    return FALSE;
}

void CAlignEditor::SetAlignments(LXDocVL* document, AlignmentVL* current)
{
    m_pDocument = document;
    m_Alignments.clear();
    if (AlignmentsCollectionVL* sets = document ? document->GetAlignments() : nullptr)
        for (auto& set : sets->GetMap())
            if (AlignmentCollectionVL* list = set.second ? set.second->GetAlignmentCollection() : nullptr)
                for (auto& a : list->GetMap())
                    if (a.second)
                        m_Alignments.push_back(a.second);
    m_pAlignment = current && std::find(m_Alignments.begin(), m_Alignments.end(), current) != m_Alignments.end()
                       ? current
                       : (m_Alignments.empty() ? nullptr : m_Alignments.front());
    if (GetSafeHwnd()) {
        FillAlignments();
        Fill();
    }
}

void CAlignEditor::SelectAlignment(AlignmentVL* alignment)
{
    m_pAlignment = alignment;
    Fill();
}

void CAlignEditor::ForgetProject()
{
    if (m_pLineEditor && m_pLineEditor->GetLine())
        m_pLineEditor->Leave(0);
    m_pDocument = nullptr;
    m_pAlignment = nullptr;
    m_Alignments.clear();
    if (GetSafeHwnd()) {
        FillAlignments();
        Fill();
    }
}

void CAlignEditor::FillAlignments()
{
    if (!m_pCombo->GetSafeHwnd())
        return;
    m_pCombo->ResetContent();
    for (std::size_t i = 0; i < m_Alignments.size(); ++i) {
        const int at = m_pCombo->AddString(m_Alignments[i]->getName());
        m_pCombo->SetItemData(at, static_cast<DWORD_PTR>(i));
        if (m_Alignments[i] == m_pAlignment)
            m_pCombo->SetCurSel(at);
    }
}

CoordGeomType* CAlignEditor::GetElement(int row) const
{
    CoordGeomVL* geom = m_pAlignment ? m_pAlignment->GetGeometry() : nullptr;
    if (!geom || row < 0 || row >= static_cast<int>(geom->GeomList().size()))
        return nullptr;
    return geom->GeomList()[static_cast<std::size_t>(row)];
}

void CAlignEditor::Fill()
{
    if (!m_Grid.GetSafeHwnd())
        return;
    const CHiDpi dpi = AppScaling();
    CVLBaseApp* app = App();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    m_Grid.DeleteAllItems();
    m_Grid.SetFixedRowCount(0);
    m_Grid.SetFixedColumnCount(0);
    m_Grid.SetColumnCount(1);
    m_Grid.SetEditable(FALSE);
    CoordGeomVL* geom = m_pAlignment ? m_pAlignment->GetGeometry() : nullptr;
    const int count = geom ? static_cast<int>(geom->GeomList().size()) : 0;
    m_Grid.SetRowCount(count);
    for (int r = 0; r < count; ++r) {
        CoordGeomType* e = geom->GeomList()[static_cast<std::size_t>(r)];
        UINT kind = IDS_OTHER;
        if (e && e->GetKind() == kKindLine)
            kind = IDS_LINE;
        else if (e && e->GetKind() == kKindCurve)
            kind = IDS_CURVE;
        else if (e && e->GetKind() == kKindSpiral)
            kind = IDS_SPIRAL;
        CString text;
        const CString length = util && e ? util->FormatDistance(e->getLength(), DistanceFormat{}) : CString();
        text.Format(CString(CLoadStr(kind)), r + 1, length.GetString());
        m_Grid.SetItemText(r, 0, text);
        m_Grid.SetRowHeight(r, dpi.ScaleY(22));
    }
    CRect content = GetContentRect(dpi);
    const int comboH = dpi.ScaleY(24);
    if (m_pCombo->GetSafeHwnd())
        m_pCombo->MoveWindow(content.left + 1, content.top + 2, content.Width() - 2, dpi.ScaleY(160));
    m_Grid.MoveWindow(content.left + 1, content.top + comboH + 4, content.Width() - 2,
                      std::max(content.Height() - comboH - 6, 0));
    m_Grid.ShowWindow(SW_SHOW);
    m_Grid.SetColumnWidth(0, content.Width() - 4);
    m_Grid.Refresh();
}

void CAlignEditor::OnRowClick(int row)
{
    CoordGeomType* element = GetElement(row);
    if (!element || element->GetKind() != kKindLine)
        return;
    if (!m_pLineEditor)
        m_pLineEditor = std::make_unique<CLineEditor>();
    HideModeless();
    m_pLineEditor->ShowModeless(1);
    m_pLineEditor->SetLine(static_cast<LineVL*>(element), m_pAlignment, this);
}

void CAlignEditor::OnLineEdited(LineVL* line, double directionChange, int changed)
{
    if (!m_pAlignment || !line)
        return;
    CoordGeomVL* geom = m_pAlignment->GetGeometry();
    if (!geom)
        return;
    auto& list = geom->GeomList();
    auto it = std::find(list.begin(), list.end(), static_cast<CoordGeomType*>(line));
    if (it == list.end())
        return;
    // The following elements start where the one before them ends, turned
    // with the edited element.
    m_pAlignment->RotateElementsFrom(line, changed ? directionChange : 0.0, 0, 1);
    const double length = line->hasValue_Length() ? line->getLength() : 0.0;
    if (!(std::isfinite(length) && length > 0.0)) {
        list.erase(it);
        delete line;
        if (it != list.end() && it != list.begin())
            m_pAlignment->RotateElementsFrom(*it, 0.0, 1, 1);
    }
    m_pAlignment->RebuildStationing(0);
    Fill();
    Redraw();
    // The alignment's own file takes the change.
    if (auto* doc = dynamic_cast<LXDocVL*>(m_pAlignment->GetLXDocParent()))
        if (!doc->GetLXDocFileName().IsEmpty())
            doc->WriteLandXMLFile(doc->GetLXDocFileName(), 1, 0, 0, 0, 0, 0);
}

void CAlignEditor::Redraw()
{
    if (m_pAlignment)
        m_pAlignment->DrawElements();
    CVLBaseApp* app = App();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}

BOOL CAlignEditor::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_ALIGNMENT && HIWORD(wParam) == CBN_SELCHANGE) {
        const int at = m_pCombo->GetCurSel();
        if (at >= 0) {
            const std::size_t index = static_cast<std::size_t>(m_pCombo->GetItemData(at));
            if (index < m_Alignments.size())
                SelectAlignment(m_Alignments[index]);
        }
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

BOOL CAlignEditor::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr || hdr->idFrom != IDC_GRID || hdr->code != NM_CLICK)
        return CKWDialog::OnNotify(wParam, lParam, pResult);
    OnRowClick(reinterpret_cast<const NM_GRIDVIEW*>(lParam)->iRow);
    if (pResult)
        *pResult = 0;
    return TRUE;
}

void CAlignEditor::OnCancel()
{
    CKWDialog::OnCancel();
}
