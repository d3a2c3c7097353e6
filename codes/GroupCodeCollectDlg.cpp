#include "GroupCodeCollectDlg.h"

#include "GroupCodeEngine.h"
#include "LoadStr.h"

namespace {

// The codes of a group in their order, separated by commas.
CString CodesOf(const CGroupCodeGroup& group)
{
    CString codes;
    for (int i = 0; i < group.GetItemCount(); ++i) {
        if (i > 0)
            codes += L", ";
        codes += group.GetItem(i)->GetCode();
    }
    return codes;
}

} // namespace

CGroupCodeCollectDlg::CGroupCodeCollectDlg(CWnd*)
    : CListPageDlg(IDD, IDS_TITLE, {IDS_COL_GROUP, IDS_COL_CODES, IDS_COL_PANEL})
{
}

CGroupCodeCollectDlg::~CGroupCodeCollectDlg() = default;

BOOL CGroupCodeCollectDlg::OnInitDialog()
{
    const BOOL result = CListPageDlg::OnInitDialog();
    // Name 35 %, codes 45 %, panel state 20 % of the list's width.
    CRect rc;
    m_List.GetClientRect(&rc);
    const int width = rc.Width() - 4;
    m_List.SetColumnWidth(0, width * 35 / 100);
    m_List.SetColumnWidth(1, width * 45 / 100);
    m_List.SetColumnWidth(2, width - width * 35 / 100 - width * 45 / 100);
    return result;
}

void CGroupCodeCollectDlg::SetEngine(CGroupCodeEngine* engine)
{
    m_pEngine = engine;
    ClearRows();
    if (!engine)
        return;
    const CString shown = CLoadStr(IDS_PANEL_SHOWN);
    const CString hidden = CLoadStr(IDS_PANEL_HIDDEN);
    for (int g = 0; g < engine->GetGroupCount(); ++g) {
        const CGroupCodeGroup* group = engine->GetGroup(g);
        AddRow({group->GetName(), CodesOf(*group), group->GetShowPanel() == 1 ? shown : hidden});
    }
    if (engine->GetActiveGroup() >= 0 && engine->GetActiveGroup() < engine->GetGroupCount())
        SelectRow(engine->GetActiveGroup());
}
