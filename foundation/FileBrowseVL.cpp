#include "FileBrowseVL.h"
#include "TreeIcons.h"

#include "Dc.h"
#include "DlgResults.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "VLBaseApp.h"
#include "WinFile.h"
#include "WinTime.h"

#include <algorithm>

namespace {
CHiDpi& Dpi()
{
    static CHiDpi standard;
    CVLBaseApp* app = GetVLBaseApp();
    return app ? *app->GetHiDpi() : standard;
}

int IsLandscape()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->IsLandscape() : 0;
}

bool IsFolderEntry(const WIN32_FIND_DATA& fd) { return (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// One-button notice titled with the browser's title.
void Notice(const CString& title, UINT textId)
{
    CPrompt prompt(title, nullptr, 4, 0);
    prompt.ShowSingleButton(CString(CLoadStr(textId)), CString(), nullptr, 594, 628);
}
} // namespace

BEGIN_MESSAGE_MAP(CFileBrowseVL, CKWDialog)
    ON_WM_PAINT()
    ON_NOTIFY(TVN_SELCHANGED, CFileBrowseVL::IDC_TREE, &CFileBrowseVL::OnFolderChanged)
    ON_NOTIFY(TVN_ITEMEXPANDING, CFileBrowseVL::IDC_TREE, &CFileBrowseVL::OnFolderExpanding)
    ON_NOTIFY(NM_CLICK, CFileBrowseVL::IDC_TREE, &CFileBrowseVL::OnTreeClick)
    ON_NOTIFY(NM_DBLCLK, CFileBrowseVL::IDC_TREE, &CFileBrowseVL::OnTreeDblClick)
    ON_NOTIFY(NM_CLICK, CFileBrowseVL::IDC_LIST, &CFileBrowseVL::OnListClick)
    ON_NOTIFY(NM_DBLCLK, CFileBrowseVL::IDC_LIST, &CFileBrowseVL::OnListDblClick)
    ON_COMMAND(CKWDialog::IDC_THIRD_BUTTON, &CFileBrowseVL::OnView)
    ON_EN_CHANGE(CFileBrowseVL::IDC_NAME, &CFileBrowseVL::OnNameChange)
    ON_EN_KILLFOCUS(CFileBrowseVL::IDC_NAME, &CFileBrowseVL::OnNameChange)
END_MESSAGE_MAP()

CFileBrowseVL::CFileBrowseVL(CWnd* pParent) : CKWDialog(IDD, pParent) {}

CFileBrowseVL::~CFileBrowseVL() = default;

// ---- Rules ---------------------------------------------------------------------------------

CString CFileBrowseVL::FormatSize(DWORD size)
{
    CString text;
    if (size < 1024)
        text.Format(L"%d bytes", static_cast<int>(size));
    else if (size < 1048576)
        text.Format(L"%.0f KB", static_cast<double>(size) / 1024.0);
    else
        text.Format(L"%.0f MB", static_cast<double>(size) / 1048576.0);
    return text;
}

CString CFileBrowseVL::FormatFileTime(const FILETIME& time)
{
    FILETIME local;
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &st))
        return CString();
    const std::wstring date = vl::time::FormatDate(st, L"", DATE_SHORTDATE);
    const std::wstring clock = vl::time::FormatTime(st, L"", TIME_NOSECONDS);
    CString text(date);
    if (!date.empty() && !clock.empty())
        text += L" ";
    text += CString(clock);
    return text;
}

CString CFileBrowseVL::ApplyDefaultExtension(const CString& name, const CString& patterns)
{
    if (name.Find(L'.') >= 0 || patterns == L"*" || patterns.Find(L'.') < 0)
        return name;
    CString extensions = patterns;
    extensions.Remove(L'*');
    if (extensions == L".")
        return name;
    const int comma = extensions.Find(L',');
    return name + (comma >= 0 ? extensions.Left(comma) : extensions);
}

bool CFileBrowseVL::HasInvalidNameChars(const CString& name) { return name.FindOneOf(L"*?\\/:\"'<>|") >= 0; }

CString CFileBrowseVL::ExtensionOf(const CString& path)
{
    const int dot = path.ReverseFind(L'.');
    if (dot < 0)
        return CString();
    CString ext = path.Mid(dot + 1);
    ext.MakeLower();
    return ext;
}

std::vector<CString> CFileBrowseVL::SplitPatterns(const CString& patterns)
{
    std::vector<CString> list;
    int start = 0;
    while (true) {
        const int comma = patterns.Find(L',', start);
        CString one = comma >= 0 ? patterns.Mid(start, comma - start) : patterns.Mid(start);
        one.Trim();
        list.push_back(one);
        if (comma < 0)
            break;
        start = comma + 1;
    }
    return list;
}

CFileBrowseVL::Layout CFileBrowseVL::ComputeLayout(const CRect& content, int nameHeight, UINT mode, int landscape,
                                                   const CHiDpi& dpi)
{
    const int L = content.left;
    const int T = content.top;
    const int R = content.right;
    const int B = content.bottom;
    const int h = nameHeight;
    const int labelWidth = dpi.ScaleX(90);
    Layout out;
    out.showName = (mode & MODE_SAVE) != 0;
    out.showList = (mode & MODE_FOLDER) == 0;
    if (landscape) {
        const int g = (mode & MODE_SAVE) ? (B - T) - h - 4 : (B - T) - 2;
        const int w = (mode & MODE_FOLDER) ? R - L - 2 : (R - L) / 2;
        out.tree = CRect(CPoint(L + 1, T + 1), CSize(w, g));
        out.list = CRect(CPoint(L + 1 + w + 1, T + 1), CSize((R - L) - w - (L + 1) - 2, g));
        const int top = T + 1 + g + 1;
        out.label = CRect(CPoint(L + 8, top), CSize(labelWidth, h));
        out.name = CRect(CPoint(L + labelWidth + 8, top), CSize(R - L - L - labelWidth - 9, h));
    } else {
        int g = (mode & MODE_SAVE) ? ((B - T) - h - 2) / 2 - 2 : (B - T) / 2 - 2;
        if (mode & MODE_FOLDER)
            g = B - T - 2;
        out.tree = CRect(CPoint(L + 1, T + 1), CSize(R - L - 2, g));
        out.list = CRect(CPoint(L + 1, T + g + 2), CSize(R - L - 2, g));
        const int top = T + 2 * g + 3;
        out.label = CRect(CPoint(L + 8, top), CSize(labelWidth, h));
        out.name = CRect(CPoint(L + labelWidth + 8, top), CSize(R - L - L - labelWidth - 9, h));
    }
    return out;
}

// ---- Tree ------------------------------------------------------------------------------------

void CFileBrowseVL::FillTree(const CString& folder, const CString& pattern, HTREEITEM parent)
{
    WIN32_FIND_DATA fd;
    HANDLE find = FindFirstFile(folder + pattern, &fd);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!IsFolderEntry(fd))
            continue;
        const CString name(fd.cFileName);
        HTREEITEM item = m_Tree.InsertItem(name, 2, 2, parent, TVI_LAST);
        if (!item)
            continue;
        m_Tree.SetItemData(item, ITEM_FOLDER);
        const CString path = folder + name + L"\\";
        if (path.CompareNoCase(m_strFolder) == 0)
            m_hInitialItem = item;
        // On the way to the browser's folder: read the subfolders now.
        if (path.GetLength() <= m_strFolder.GetLength() &&
            m_strFolder.Left(path.GetLength()).CompareNoCase(path) == 0) {
            FillTree(path, pattern, item);
        } else {
            AddPlaceholder(path, pattern, item);
            m_Tree.SetItemData(item, ITEM_FOLDER_UNREAD);
        }
    } while (FindNextFile(find, &fd));
    FindClose(find);
}

void CFileBrowseVL::AddPlaceholder(const CString& folder, const CString& pattern, HTREEITEM item)
{
    WIN32_FIND_DATA fd;
    HANDLE find = FindFirstFile(folder + pattern, &fd);
    if (find == INVALID_HANDLE_VALUE)
        return;
    bool hasFolder = false;
    do {
        if (IsFolderEntry(fd)) {
            hasFolder = true;
            break;
        }
    } while (FindNextFile(find, &fd));
    FindClose(find);
    if (hasFolder) {
        HTREEITEM more = m_Tree.InsertItem(L"More", 2, 2, item, TVI_LAST);
        if (more)
            m_Tree.SetItemData(more, ITEM_PLACEHOLDER);
    }
}

CString CFileBrowseVL::GetItemPath(HTREEITEM item) const
{
    CString path;
    while (item) {
        const DWORD_PTR data = m_Tree.GetItemData(item);
        if (data != ITEM_FOLDER && data != ITEM_FOLDER_UNREAD)
            break;
        path = m_Tree.GetItemText(item) + L"\\" + path;
        item = m_Tree.GetParentItem(item);
    }
    return L"\\" + path;
}

void CFileBrowseVL::OnFolderExpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* tv = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    HTREEITEM item = tv->itemNew.hItem;
    if (item && m_Tree.GetItemData(item) == ITEM_FOLDER_UNREAD) {
        if (HTREEITEM child = m_Tree.GetChildItem(item)) {
            m_Tree.DeleteItem(child);
            FillTree(GetItemPath(item), L"*", item);
            m_Tree.SetItemData(item, ITEM_FOLDER);
        }
    }
    if (pResult)
        *pResult = 0;
}

void CFileBrowseVL::OnFolderChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* tv = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    HTREEITEM item = tv->itemNew.hItem;
    m_strFolder = GetItemPath(item);
    m_strFileName.Empty();
    m_strPath.Empty();
    if (m_nMode & (MODE_OPEN | MODE_SAVE))
        FillFileList(m_strFolder, m_strPatterns);
    if (tv->itemOld.hItem)
        m_Tree.SetItemState(tv->itemOld.hItem, 0, TVIS_DROPHILITED);
    if (item)
        m_Tree.SetItemState(item, TVIS_DROPHILITED, TVIS_DROPHILITED);
    if (m_nMode & MODE_OPEN)
        EnableAccept(FALSE);
    if (pResult)
        *pResult = 0;
}

void CFileBrowseVL::OnTreeClick(NMHDR*, LRESULT* pResult)
{
    if (m_nMode & MODE_OPEN)
        EnableAccept(FALSE);
    if (pResult)
        *pResult = 0;
}

void CFileBrowseVL::OnTreeDblClick(NMHDR*, LRESULT* pResult)
{
    if (m_nMode & MODE_FOLDER)
        OnOK();
    if (pResult)
        *pResult = 0;
}

// ---- File list ----------------------------------------------------------------------------

void CFileBrowseVL::FillFileList(const CString& folder, const CString& patterns)
{
    BeginWaitCursor();
    m_List.DeleteAllItems();
    struct Entry {
        CString name;
        DWORD size = 0;
        FILETIME written{};
        int index = 0;
    };
    std::vector<Entry> entries;
    for (const CString& pattern : SplitPatterns(patterns)) {
        WIN32_FIND_DATA fd;
        HANDLE find = FindFirstFile(folder + pattern, &fd);
        if (find == INVALID_HANDLE_VALUE)
            continue;
        do {
            if (IsFolderEntry(fd))
                continue;
            Entry e;
            e.name = fd.cFileName;
            e.size = fd.nFileSizeLow;
            e.written = fd.ftLastWriteTime;
            e.index = static_cast<int>(entries.size());
            entries.push_back(e);
        } while (FindNextFile(find, &fd));
        FindClose(find);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.name.CompareNoCase(b.name) < 0; });
    for (const Entry& e : entries) {
        const int row = m_List.InsertItem(m_List.GetItemCount(), e.name);
        if (row < 0)
            continue;
        m_List.SetItemData(row, static_cast<DWORD_PTR>(e.index));
        int column = 1;
        if (!(m_nMode & MODE_NO_SIZE))
            m_List.SetItemText(row, column++, FormatSize(e.size));
        if (!(m_nMode & MODE_NO_DATE))
            m_List.SetItemText(row, column, FormatFileTime(e.written));
    }
    EndWaitCursor();
}

void CFileBrowseVL::TakeListSelection()
{
    const int selected = m_List.GetNextItem(-1, LVNI_SELECTED);
    if (selected < 0)
        return;
    m_strFileName = m_List.GetItemText(selected, 0);
    m_strPath = m_strFolder + m_strFileName;
    if (m_nMode & MODE_SAVE) {
        m_strName = m_strFileName;
        SetDlgItemText(IDC_NAME, m_strName);
    }
    EnableAccept(TRUE);
}

void CFileBrowseVL::OnListClick(NMHDR*, LRESULT* pResult)
{
    TakeListSelection();
    if (pResult)
        *pResult = 0;
}

void CFileBrowseVL::OnListDblClick(NMHDR*, LRESULT* pResult)
{
    TakeListSelection();
    // Only a double tap on a file accepts: with nothing chosen there is
    // nothing to open.
    if ((m_nMode & (MODE_OPEN | MODE_SAVE)) && m_List.GetNextItem(-1, LVNI_SELECTED) >= 0)
        OnOK();
    if (pResult)
        *pResult = 0;
}

// ---- Buttons and the name field ----------------------------------------------------------------

void CFileBrowseVL::EnableAccept(BOOL enable)
{
    if (CWnd* first = GetDlgItem(IDC_FIRST_BUTTON))
        first->EnableWindow(enable);
    if (m_nMode & MODE_VIEW)
        if (CWnd* third = GetDlgItem(IDC_THIRD_BUTTON))
            third->EnableWindow(enable);
}

void CFileBrowseVL::OnNameChange()
{
    GetDlgItemText(IDC_NAME, m_strName);
    EnableAccept(m_strName.IsEmpty() ? FALSE : TRUE);
}

void CFileBrowseVL::OnView()
{
    std::uint64_t size = 0;
    if (m_strPath.IsEmpty() || vl::file::IsFolder(m_strPath) || !vl::file::GetSize(m_strPath, size))
        return;
    if (size <= kMaxViewBytes) {
        CDlgResults view(nullptr, 170);
        view.SetFile(m_strPath);
        view.SetTitle(CLoadStr(IDS_VIEW_TITLE));
        view.DoModal();
    } else {
        Notice(GetTitle(), IDS_TOO_LARGE);
    }
}

void CFileBrowseVL::OnOK()
{
    if (!(m_nMode & MODE_SAVE)) {
        CKWDialog::OnOK();
        return;
    }
    GetDlgItemText(IDC_NAME, m_strName);
    const CString name = ApplyDefaultExtension(m_strName, m_strPatterns);
    m_strPath = m_strFolder + name;
    if (HasInvalidNameChars(name)) {
        Notice(GetTitle(), IDS_INVALID_NAME);
        return;
    }
    if (GetFileAttributes(m_strPath) != INVALID_FILE_ATTRIBUTES) {
        if (m_nMode & MODE_OVERWRITE) {
            CPrompt prompt(GetTitle(), nullptr, 4, 0);
            if (prompt.AskTwoChoices(CString(CLoadStr(IDS_OVERWRITE)), 1, CString()) != 1)
                return;
        } else {
            Notice(GetTitle(), IDS_EXISTS);
            return;
        }
    }
    m_strFileName = name;
    CKWDialog::OnOK();
}

// ---- Dialog ------------------------------------------------------------------------------------

void CFileBrowseVL::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TREE, m_Tree);
    DDX_Control(pDX, IDC_LIST, m_List);
    DDX_Control(pDX, IDC_NAME_LABEL, m_NameLabel);
    DDX_Control(pDX, IDC_NAME, m_NameEdit);
    DDX_Text(pDX, IDC_NAME, m_strName);
}

BOOL CFileBrowseVL::OnInitDialog()
{
    // 1. Buttons by mode.
    if (m_nMode & MODE_VIEW) {
        SetButtonMode(4);
        SetThirdButton(CLoadStr(IDS_VIEW_BUTTON));
    } else {
        SetButtonMode(3);
    }
    if (m_nMode & MODE_FOLDER)
        SetOkButton(CLoadStr(IDS_CHOOSE_FOLDER));
    else if (m_nMode & MODE_OPEN)
        SetOkButton(CLoadStr(IDS_OPEN));
    else if (m_nMode & MODE_SAVE)
        SetOkButton(CLoadStr(IDS_SAVE));

    // 2. The dialog base.
    CKWDialog::OnInitDialog();

    // 3. Roots, folder and initial name.
    m_strRoots = L"\\";
    if (m_strFolder.IsEmpty() || m_strFolder.Right(1) != L"\\")
        m_strFolder += L"\\";
    CString initialName = m_strFileName;
    const int slash = initialName.ReverseFind(L'\\');
    if (slash >= 0)
        initialName = initialName.Mid(slash + 1);

    // 4. Tree images.
    const CHiDpi& dpi = Dpi();
    LoadTreeIcons(m_Images, {IDI_ROOT, IDI_FOLDER, IDI_FOLDER_MORE});
    m_Tree.SetImageList(&m_Images, TVSIL_NORMAL);

    // 5. Roots and their subfolders.
    m_hInitialItem = nullptr;
    HTREEITEM lastRoot = nullptr;
    for (int i = 0; i < m_strRoots.GetLength(); ++i) {
        const wchar_t letter = m_strRoots.GetAt(i);
        CString rootPath, label;
        if (letter == L'\\') {
            rootPath = L"\\";
            label = CLoadStr(IDS_ROOT);
        } else {
            const wchar_t drive[2] = {letter, 0};
            rootPath.Format(L"%s:\\", drive);
            label.Format(L"Drive %s:", drive);
        }
        HTREEITEM root = m_Tree.InsertItem(label, 0, 0, TVI_ROOT, TVI_LAST);
        if (!root)
            continue;
        m_Tree.SetItemData(root, ITEM_ROOT);
        FillTree(rootPath, L"*", root);
        lastRoot = root;
    }
    if (m_strRoots.GetLength() == 1 && lastRoot)
        m_Tree.Expand(lastRoot, TVE_EXPAND);

    // 6. The initial folder.
    if (m_hInitialItem) {
        HTREEITEM initial = m_hInitialItem;
        m_Tree.SelectSetFirstVisible(initial);
        m_Tree.Expand(initial, TVE_EXPAND);
        m_Tree.SelectItem(initial);
        m_Tree.SelectDropTarget(initial);
        m_strFolder = GetItemPath(initial);
    }

    // 7. File list columns and entries (a tap anywhere on a row takes it).
    if (m_nMode & (MODE_OPEN | MODE_SAVE)) {
        m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
        int column = 0;
        m_List.InsertColumn(column++, CLoadStr(IDS_COLUMN_NAME), LVCFMT_LEFT, dpi.ScaleX(120));
        if (!(m_nMode & MODE_NO_SIZE))
            m_List.InsertColumn(column++, CLoadStr(IDS_COLUMN_SIZE), LVCFMT_LEFT, dpi.ScaleX(60));
        if (!(m_nMode & MODE_NO_DATE))
            m_List.InsertColumn(column, CLoadStr(IDS_COLUMN_DATE), LVCFMT_LEFT, dpi.ScaleX(120));
        FillFileList(m_strFolder, m_strPatterns);
    }

    // 8. Nothing to accept yet (a folder always is).
    if (!(m_nMode & MODE_FOLDER))
        EnableAccept(FALSE);

    // 9. Saving: the initial name.
    if (m_nMode & MODE_SAVE) {
        if (!initialName.IsEmpty()) {
            EnableAccept(TRUE);
            m_strFileName = initialName;
            m_strPath = m_strFolder + initialName;
            m_strName = initialName;
            SetDlgItemText(IDC_NAME, m_strName);
            m_NameEdit.SetSel(0, -1);
            m_NameEdit.ScrollCaret();
        }
        m_NameEdit.SetFocus();
    }

    // 10. The name field.
    m_NameEdit.Init(256, nullptr);
    return FALSE;
}

void CFileBrowseVL::LayoutControls()
{
    CRect content;
    GetClientRect(&content);
    LayoutFrame(content);
    CRect nameClient;
    if (m_NameEdit.GetSafeHwnd())
        m_NameEdit.GetClientRect(&nameClient);
    const Layout layout = ComputeLayout(content, nameClient.Height(), m_nMode, IsLandscape(), Dpi());
    if (m_Tree.GetSafeHwnd())
        m_Tree.MoveWindow(&layout.tree);
    if (m_List.GetSafeHwnd()) {
        if (layout.showList) {
            m_List.MoveWindow(&layout.list);
            m_List.ShowWindow(SW_SHOW);
        } else {
            m_List.ShowWindow(SW_HIDE);
        }
    }
    if (m_NameLabel.GetSafeHwnd() && m_NameEdit.GetSafeHwnd()) {
        if (layout.showName) {
            m_NameLabel.MoveWindow(&layout.label);
            m_NameEdit.MoveWindow(&layout.name);
            m_NameLabel.ShowWindow(SW_SHOW);
            m_NameEdit.ShowWindow(SW_SHOW);
        } else {
            m_NameLabel.ShowWindow(SW_HIDE);
            m_NameEdit.ShowWindow(SW_HIDE);
        }
    }
    m_nLayoutPending = 0;
}

void CFileBrowseVL::OnPaint()
{
    CPaintDC dc(this);
    if (m_nLayoutPending)
        LayoutControls();
    OnPaintContent(&dc);
}
