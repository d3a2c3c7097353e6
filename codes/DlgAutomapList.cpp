/*
 * Lists the codes of an automap collection beside an edit that completes typed letters, and passes
 * the accepted code on as the topo description. OnInitDialog fills the grid before it places the
 * starting code, because the search reads the row codes FillGrid collects. Typing reaches
 * TypeAhead through EN_CHANGE, taps come through OnNotify, and both end in SetCodeText, which
 * stores the code and shows it. When the edit loses the focus m_bEditLeft is set, and the next
 * key-up then closes the dialog with OK. Rows hold plain pointers to the collection's entries, so
 * the grid is refilled after a deletion.
 */
#include "DlgAutomapList.h"

#include "AutomapCollectionVL.h"
#include "AutomapFile.h"
#include "AutomapImages.h"
#include "AutomapServices.h"
#include "Btn.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "DlgAutomapAttr.h"
#include "Gdi.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "ModelServices.h"
#include "Prompt.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"

#include <algorithm>
#include <unordered_set>

namespace {

enum : UINT {
    IDS_TITLE = 21036,
    // Ours: what an empty list shows (the whole library; the codes in use).
    IDS_NO_CODES = 63120,
    IDS_NO_CODES_IN_USE = 63121,
    IDS_COLUMN_CODE = 21044,
    IDS_COLUMN_DESCRIPTION = 21040,
    IDS_COLUMN_LAYER = 21042,
    IDS_ADD_TITLE = 21037,
    IDS_ADD_QUESTION = 21038,
    IDS_NEW_CODE = 21030,
    IDS_CODE_REFUSED = 21031,
    IDS_CODE_EXISTS = 21032,
    IDS_DELETE_CODE = 15023,
    IDS_NO_CODE = 22087,
    IDS_TAP_FOR_CODE = 22088,
    IDS_BUTTON_NEW = 70405,
    IDS_BUTTON_EDIT = 70406,
    IDS_BUTTON_DELETE = 70407,
    IDS_FILTER = 70408,
    IDS_NO_FILE = 70414,
};
enum : UINT { IDI_PROMPT_OK = 594, IDI_PROMPT_OK_DISABLED = 628 };
constexpr int kPromptSound = 4;
constexpr int kButtonsOkCancel = 3;
constexpr int kColumns = 3;
constexpr int kColumnWidths[kColumns] = {50, 50, 40};
constexpr wchar_t kHelp[] = L"automap_library.htm";

// The filter as last left, for every opening of a list in this run.
int g_filter = 0;

CHiDpi Dpi()
{
    return CKWDialog::AppScaling();
}

// The library entries that points of the open project use.
std::unordered_set<const void*> FeaturesInUse()
{
    // Features are compared by address, so the set answers for exactly the objects the points
    // refer to. Without an app, a project or a point list it stays empty, and a filtered grid then
    // shows no codes.
    std::unordered_set<const void*> used;
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    CgPointsVL* points = doc ? doc->GetCgPoints() : nullptr;
    if (points)
        for (const auto& entry : points->GetMap())
            if (entry.second && entry.second->getFeatureControl())
                used.insert(entry.second->getFeatureControl());
    return used;
}

} // namespace

CDlgAutomapList::CDlgAutomapList(CWnd* parent) : CKWDialog(TemplateId(), parent) {}

CDlgAutomapList::~CDlgAutomapList() = default;

UINT CDlgAutomapList::TemplateId()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? IDD_LANDSCAPE : IDD;
}

int CDlgAutomapList::GetFilter()
{
    return g_filter;
}

void CDlgAutomapList::SetFilter(int on)
{
    // Any non-zero value is stored as 1, the checked state of the box. A list already open keeps
    // its own m_nFilter, which is copied from here only in OnInitDialog.
    g_filter = on ? 1 : 0;
}

AutomapCollectionVL* CDlgAutomapList::GetCollection() const
{
    // A collection given by SetCollection wins; otherwise the project's is asked for anew on every
    // call. The result can be null, and the callers here test for it.
    return m_pCollection ? m_pCollection : ModelServices::Get().GetProjectAutomapCollection();
}

int CDlgAutomapList::PickCode(const CString& code)
{
    // The two placeholder texts are compared as loaded from the resources. They count as no code,
    // and the list then opens with an empty edit.
    m_bCodeGiven = !(code.IsEmpty() || code == CString(CLoadStr(IDS_NO_CODE)) || code == CString(CLoadStr(IDS_TAP_FOR_CODE)));
    m_strCode = m_bCodeGiven ? code : CString();
    m_bEditLeft = false;
    m_bTypingForward = true;
    return DoModal() == IDOK ? 1 : 2;
}

void CDlgAutomapList::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_FILTER, m_nFilter);
}

BOOL CDlgAutomapList::OnInitDialog()
{
    AutomapCollectionVL* collection = GetCollection();
    CString title = CLoadStr(IDS_TITLE);
    CString file = collection ? collection->GetFilePath() : CString();
    // Either kind of slash may come last. For "C:\jobs\a.fcf" the last one is at 7 and Mid(8)
    // gives "a.fcf"; without any slash both searches give -1 and Mid(0) keeps the whole name.
    const int slash = std::max(file.ReverseFind(L'\\'), file.ReverseFind(L'/'));
    title += file.IsEmpty() ? CString(CLoadStr(IDS_NO_FILE)) : file.Mid(slash + 1);
    SetTitle(title);
    SetButtonMode(kButtonsOkCancel);
    SetOkButton(L"");
    SetCancelButton(L"");
    SetHelpTopic(kHelp);
    // Set before UpdateData(FALSE) below, which carries it into the check box. FillGrid reads this
    // member and not the box.
    m_nFilter = g_filter;
    CKWDialog::OnInitDialog();

    if (!m_Grid.GetSafeHwnd())
        m_Grid.SubclassDlgItem(IDC_GRID, this);
    if (!m_Edit.GetSafeHwnd())
        m_Edit.SubclassDlgItem(IDC_CODE, this);
    const UINT labels[] = {IDS_BUTTON_NEW, IDS_BUTTON_EDIT, IDS_BUTTON_DELETE};
    const int buttons[] = {IDC_NEW, IDC_EDIT, IDC_DELETE};
    for (int i = 0; i < 3; ++i)
        SetDlgItemText(buttons[i], CLoadStr(labels[i]));
    SetDlgItemText(IDC_FILTER, CLoadStr(IDS_FILTER));

    const CHiDpi dpi = Dpi();
    m_pSymbols = std::make_unique<CImageList>();
    automap::MakeSymbolImages(*m_pSymbols, dpi.ScaleY(16));
    m_Grid.ShowWindow(SW_SHOW);
    m_Grid.SetEditable(FALSE);
    m_Grid.SetListMode(TRUE);
    m_Grid.SetSingleRowSelection(TRUE);
    m_Grid.SetHeaderSort(FALSE);
    m_Grid.SetImageList(m_pSymbols.get());
    UpdateData(FALSE);
    FillGrid();
    m_Edit.SetLimitText(kMaxTyped);
    if (m_bCodeGiven)
        TypeAhead(m_strCode);
    else
        SetCodeText(CString(), 0, 0);
    m_Edit.SetFocus();
    m_Edit.SetSel(0, -1);
    // A flag left over from setting up the controls would make the first key-up close the dialog.
    m_bEditLeft = false;
    m_nLayoutPending = 1;
    return FALSE;
}

void CDlgAutomapList::OnPaint()
{
    if (m_nLayoutPending && m_Grid.GetSafeHwnd())
        LayoutBottomRow();
    CKWDialog::OnPaint();
}

void CDlgAutomapList::LayoutBottomRow()
{
    CRect area;
    GetClientRect(&area);
    LayoutFrame(area);
    m_nLayoutPending = 0;
    // The bottom row in five equal parts: OK, new, edit, delete, Cancel.
    CBtn* ok = GetBottomButton(0);
    CBtn* cancel = GetBottomButton(1);
    if (!ok || !cancel || !ok->GetSafeHwnd())
        return;
    CRect okRect;
    ok->GetWindowRect(&okRect);
    ScreenToClient(&okRect);
    CRect client;
    GetClientRect(&client);
    // The division drops the remainder, and the last button takes it up by reaching to
    // client.right. With a width of 322 a part is 64: the first four buttons are 62 wide after the
    // one-pixel margins, and the last, from 256 to 322, is 64.
    const int part = client.Width() / 5;
    CWnd* row[5] = {ok, GetDlgItem(IDC_NEW), GetDlgItem(IDC_EDIT), GetDlgItem(IDC_DELETE), cancel};
    for (int i = 0; i < 5; ++i) {
        const int left = client.left + i * part;
        const int right = i == 4 ? client.right : left + part;
        if (row[i])
            row[i]->MoveWindow(left + 1, okRect.top, right - left - 2, okRect.Height());
    }
    // Header columns stretched to the grid's width.
    m_Grid.ExpandColumnsToFit(TRUE);
}

void CDlgAutomapList::FillGrid()
{
    const CHiDpi dpi = Dpi();
    m_Grid.DeleteAllItems();
    m_Grid.SetFixedRowCount(0);
    m_Grid.SetColumnCount(kColumns);
    m_Grid.SetRowCount(1);
    m_Grid.SetFixedRowCount(1);
    const UINT heads[kColumns] = {IDS_COLUMN_CODE, IDS_COLUMN_DESCRIPTION, IDS_COLUMN_LAYER};
    for (int c = 0; c < kColumns; ++c) {
        m_Grid.SetItemText(0, c, CLoadStr(heads[c]));
        m_Grid.SetColumnWidth(c, dpi.ScaleX(kColumnWidths[c]));
    }
    // Rows and codes stay in step: the code of grid row r is m_rowCodes[r - 1]. EntryOfRow and
    // FindPrefix depend on this.
    m_rowCodes.clear();
    AutomapCollectionVL* collection = GetCollection();
    std::vector<AutomapObjectVL*> entries;
    if (collection) {
        std::unordered_set<const void*> used;
        if (m_nFilter)
            used = FeaturesInUse();
        entries.reserve(collection->GetMap().size());
        // The collection's order is the ascending order of the code texts,
        // the grid's order by exact text comparison.
        for (const auto& [code, entry] : collection->GetMap()) {
            FeatureControl* feature = entry->GetFeature();
            if (!feature || (m_nFilter && !used.count(feature)))
                continue;
            entries.push_back(entry);
        }
    }
    m_Grid.SetEmptyHint(CString(CLoadStr(m_nFilter ? IDS_NO_CODES_IN_USE : IDS_NO_CODES)));
    m_Grid.SetRowCount(static_cast<int>(entries.size()) + 1);
    m_rowCodes.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const FeatureControl* feature = entries[i]->GetFeature();
        m_Grid.SetItemText(row, 0, entries[i]->getName());
        m_Grid.SetItemImage(row, 0, automap::SymbolImage(feature->m_nMarkerSymbol));
        m_Grid.SetItemText(row, 1, feature->m_strDescription);
        m_Grid.SetItemText(row, 2, feature->m_strLineLayer);
        // The row only borrows the entry, which stays in the collection's map. After an entry is
        // deleted the grid has to be refilled before EntryOfRow is asked for that row.
        m_Grid.SetItemData(row, 0, reinterpret_cast<LPARAM>(entries[i]));
        m_rowCodes.push_back(entries[i]->getName());
    }
    if (m_Grid.GetSafeHwnd())
        m_Grid.ExpandColumnsToFit(TRUE);
    m_nLastRow = static_cast<int>(entries.size());
    m_nNextRow = 1;
    m_Grid.Invalidate();
}

AutomapObjectVL* CDlgAutomapList::EntryOfRow(int row) const
{
    // The bounds come from m_rowCodes, so the header row 0, rows past the end and a grid not yet
    // filled all give null before any item data is cast.
    if (row < 1 || row > static_cast<int>(m_rowCodes.size()))
        return nullptr;
    return reinterpret_cast<AutomapObjectVL*>(m_Grid.GetItemData(row, 0));
}

int CDlgAutomapList::FindPrefix(const CString& text) const
{
    // Every code starts with the empty text, so without this test an empty edit would be completed
    // to the first row.
    if (text.IsEmpty())
        return -1;
    const std::wstring& wanted = text.wstr();
    for (std::size_t i = 0; i < m_rowCodes.size(); ++i) {
        const std::wstring& code = m_rowCodes[i].wstr();
        // The comparison is case-sensitive, so it relies on OnCodeChanged having upper-cased the
        // typing. With rows FENCE, TR and TREE, "TR" gives row 2 and "TRE" gives row 3.
        if (code.size() >= wanted.size() && code.compare(0, wanted.size(), wanted) == 0)
            return static_cast<int>(i) + 1;
    }
    return -1;
}

void CDlgAutomapList::SetCodeText(const CString& text, int selStart, int selEnd)
{
    m_strCode = text;
    if (!m_Edit.GetSafeHwnd())
        return;
    // SetWindowText sends EN_CHANGE before it returns. The flag makes OnCodeChanged ignore it;
    // otherwise another search would start from inside this one.
    m_bSettingText = true;
    CString shown;
    m_Edit.GetWindowText(shown);
    if (shown != text)
        m_Edit.SetWindowText(text);
    m_Edit.SetSel(selStart, selEnd);
    m_bSettingText = false;
}

void CDlgAutomapList::SelectRow(int row)
{
    if (row < 1 || row >= m_Grid.GetRowCount())
        return;
    m_Grid.SetSelectedRange(row, 0, row, kColumns - 1, TRUE);
    m_Grid.SetFocusCell(row, 0);
    m_Grid.EnsureVisible(row, 0);
}

void CDlgAutomapList::ClearSelection()
{
    m_Grid.SetSelectedRange(-1, -1, -1, -1, TRUE, FALSE);
}

void CDlgAutomapList::TypeAhead(const CString& typed)
{
    const CString text = typed.Left(kMaxSearched);
    // After Backspace or Delete there is no search: the remaining text would at once be completed
    // again and nothing could be erased.
    const int row = m_bTypingForward ? FindPrefix(text) : -1;
    m_nMatches = row > 0 ? 1 : 0;
    if (row > 0) {
        SelectRow(row);
        m_nNextRow = row + 1;
        // For example, "TR" typed with TREE as the first match puts TREE in the edit with
        // positions 2 to 4 selected, and the next letter overwrites "EE".
        const CString& code = m_rowCodes[static_cast<std::size_t>(row - 1)];
        // The completion is selected so that typing on replaces it.
        SetCodeText(code, text.GetLength(), code.GetLength());
        return;
    }
    SetCodeText(text, text.GetLength(), text.GetLength());
    ClearSelection();
}

void CDlgAutomapList::OnCodeChanged()
{
    if (m_bSettingText)
        return;
    CString text;
    m_Edit.GetWindowText(text);
    text.MakeUpper();
    TypeAhead(text);
}

BOOL CDlgAutomapList::PreTranslateMessage(MSG* pMsg)
{
    // The key is seen here before it is dispatched to the edit, so the typing direction is already
    // right when the resulting EN_CHANGE reaches OnCodeChanged. Enter leaves the direction as it
    // was.
    if (pMsg->message == WM_KEYDOWN) {
        const UINT key = static_cast<UINT>(pMsg->wParam);
        if (key == VK_BACK || key == VK_DELETE)
            m_bTypingForward = false;
        else if (key != VK_RETURN)
            m_bTypingForward = true;
    } else if (pMsg->message == WM_KEYUP) {
        const UINT key = static_cast<UINT>(pMsg->wParam);
        if (m_bEditLeft) {
            // Enter in the edit, or any key that took the focus out of it,
            // accepts the typed code.
            PostMessage(WM_CLOSE, 0, 0);
        } else if ((key == VK_UP || key == VK_DOWN) && GetFocus() == &m_Grid) {
            // Read on key-up, when the grid has already moved its selection for the key-down. The
            // header row or an empty selection leaves the edit alone.
            const std::vector<int> rows = m_Grid.GetSelectedRows(0);
            if (!rows.empty() && rows.front() > 0)
                if (AutomapObjectVL* entry = EntryOfRow(rows.front()))
                    SetCodeText(entry->getName(), 0, -1);
        }
    }
    return CKWDialog::PreTranslateMessage(pMsg);
}

BOOL CDlgAutomapList::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case IDC_CODE:
        if (code == EN_CHANGE)
            OnCodeChanged();
        else if (code == EN_KILLFOCUS)
            m_bEditLeft = true;
        else if (code == EN_SETFOCUS)
            m_bEditLeft = false;
        return CKWDialog::OnCommand(wParam, lParam);
    case IDC_FILTER:
        if (code == BN_CLICKED) {
            UpdateData(TRUE);
            g_filter = m_nFilter;
            FillGrid();
        }
        return TRUE;
    case IDC_NEW:
        OnNewCode();
        return TRUE;
    case IDC_EDIT:
        OnEditCode();
        return TRUE;
    case IDC_DELETE:
        OnDeleteCode();
        return TRUE;
    default:
        return CKWDialog::OnCommand(wParam, lParam);
    }
}

BOOL CDlgAutomapList::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == static_cast<UINT_PTR>(IDC_GRID) &&
        (header->code == NM_CLICK || header->code == NM_DBLCLK)) {
        const auto* grid = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
        OnRowTapped(grid->iRow, header->code == NM_DBLCLK);
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

void CDlgAutomapList::OnRowTapped(int row, bool twice)
{
    // The tap may have taken the focus from the edit and so set this flag. It is cleared even for
    // a tap on the header, or the next key-up would accept the code.
    m_bEditLeft = false;
    AutomapObjectVL* entry = EntryOfRow(row);
    if (!entry)
        return;
    SelectRow(row);
    SetCodeText(entry->getName(), 0, -1);
    if (twice)
        OnOK();
}

void CDlgAutomapList::OnClose()
{
    // Posted when a key has taken the focus out of the code edit.
    OnOK();
}

void CDlgAutomapList::OnOK()
{
    if (m_Edit.GetSafeHwnd()) {
        CString text;
        m_Edit.GetWindowText(text);
        m_strCode = text;
    }
    m_bEditLeft = false;
    AutomapCollectionVL* collection = GetCollection();
    CEdFcfDoc* library = collection ? collection->GetLibrary() : nullptr;
    // The question comes only for a non-empty code that the library lacks, and only with a
    // collection to add it to and the prompt setting at 1. Declining it, or an add that is
    // refused, does not stop OK: the topo description is still set and the dialog closes.
    if (!m_strCode.IsEmpty() && collection && !(library && library->FindFeatNotDefault(m_strCode)) &&
        AutomapServices::Get().GetPromptNewDesc() == 1) {
        CPrompt prompt(IDS_ADD_TITLE, nullptr, kPromptSound, 0);
        if (prompt.AskTwoChoices(m_strCode + CString(CLoadStr(IDS_ADD_QUESTION)), 1, CString()) == 1) {
            if (AutomapObjectVL* entry = collection->GetOrAddCode(m_strCode)) {
                entry->UpdateFromFeature();
                collection->WriteFile(nullptr);
                RefreshAfterChange(m_strCode);
            }
        }
    }
    AutomapServices::Get().SetTopoDescription(m_strCode);
    CKWDialog::OnOK();
}

void CDlgAutomapList::OnCancel()
{
    m_bEditLeft = false;
    CKWDialog::OnCancel();
}

void CDlgAutomapList::ShowMessage(UINT textId)
{
    CPrompt prompt(static_cast<LPCTSTR>(GetTitle()), nullptr, kPromptSound, 0);
    prompt.ShowSingleButton(CString(CLoadStr(textId)), CString(), nullptr, IDI_PROMPT_OK, IDI_PROMPT_OK_DISABLED);
}

void CDlgAutomapList::RefreshAfterChange(const CString& code)
{
    // The grid comes first because TypeAhead searches the row codes it rebuilds. Typing counts as
    // forward again, or a Backspace pressed earlier would suppress the search.
    FillGrid();
    m_bTypingForward = true;
    TypeAhead(code);
}

void CDlgAutomapList::OnNewCode()
{
    AutomapCollectionVL* collection = GetCollection();
    if (!collection)
        return;
    CPrompt ask(static_cast<LPCTSTR>(GetTitle()), nullptr, kPromptSound, 0);
    if (ask.AskText(CString(CLoadStr(IDS_NEW_CODE)), CString(), kMaxTyped) != 1)
        return;
    CString code = ask.GetInputText();
    code.MakeUpper();
    CEdFcfDoc* library = collection->GetLibrary();
    if (collection->Lookup(code) || (library && library->FindFeatNotDefault(code))) {
        ShowMessage(IDS_CODE_EXISTS);
        return;
    }
    // This tells a new entry from one that GetOrAddCode found already there; only a new one may be
    // taken back after a cancel.
    BOOL created = FALSE;
    AutomapObjectVL* entry = collection->GetOrAddCode(code, &created);
    if (!entry) {
        ShowMessage(IDS_CODE_REFUSED);
        return;
    }
    entry->UpdateFromFeature();
    CDlgAutomapAttr attributes(this);
    if (attributes.EditEntry(entry) == 1) {
        attributes.Apply(entry);
        AutomapServices::Get().RelinkFeatures();
        RefreshAfterChange(code);
        return;
    }
    // Cancelled: a code this step added goes again (its library entry stays
    // until the next load).
    if (created && collection->MapRemoveKey(code)) {
        entry->CacheUnload();
        delete entry;
    }
}

void CDlgAutomapList::OnEditCode()
{
    const std::vector<int> rows = m_Grid.GetSelectedRows(0);
    AutomapObjectVL* entry = rows.empty() ? nullptr : EntryOfRow(rows.front());
    if (!entry)
        return;
    CDlgAutomapAttr attributes(this);
    if (attributes.EditEntry(entry) == 1)
        attributes.Apply(entry);
    CString text;
    m_Edit.GetWindowText(text);
    RefreshAfterChange(text);
}

void CDlgAutomapList::OnDeleteCode()
{
    const std::vector<int> rows = m_Grid.GetSelectedRows(0);
    AutomapObjectVL* entry = rows.empty() ? nullptr : EntryOfRow(rows.front());
    AutomapCollectionVL* collection = GetCollection();
    if (!entry || !collection)
        return;
    const CString code = entry->getName();
    CString message;
    message.Format(CString(CLoadStr(IDS_DELETE_CODE)).GetString(), code.GetString());
    CPrompt ask(static_cast<LPCTSTR>(GetTitle()), nullptr, kPromptSound, 0);
    if (ask.AskTwoChoices(message, 1, CString()) != 1)
        return;
    // The order matters: the entry leaves the map, is unloaded and deleted, and then the file is
    // written without it and the features are linked anew. FillGrid comes last and drops the row
    // that still holds the deleted entry's address; nothing may call EntryOfRow for that row
    // before.
    collection->MapRemoveKey(code);
    entry->CacheUnload();
    delete entry;
    collection->WriteFile(nullptr);
    AutomapServices::Get().RelinkFeatures();
    FillGrid();
}
