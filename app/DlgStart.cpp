#include "DlgStart.h"

#include "AdminDlg.h"
#include "FileBrowse.h"
#include "FileBrowseVL.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "MenuApp.h"
#include "NewProjEngine.h"
#include "NewProjNameDlg.h"
#include "ProjectFiles.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "WinFile.h"
#include "WinTime.h"

#include <algorithm>

namespace {

// Texts.
constexpr UINT IDS_TITLE = 21706;
constexpr UINT IDS_COL_NAME = 21722;
constexpr UINT IDS_COL_DATE = 21723;
constexpr UINT IDS_NO_FOLDER_TITLE = 21724;
constexpr UINT IDS_NO_FOLDER_1 = 21725;
constexpr UINT IDS_NO_FOLDER_2 = 21726;
constexpr UINT IDS_NO_DATE = 21727;
constexpr UINT IDS_ASK_DELETE = 21730;
constexpr UINT IDS_CANNOT_DELETE_OPEN = 21733;
constexpr UINT IDS_DELETE_FAILED = 21735;
constexpr UINT IDS_OPEN = 21736;
constexpr UINT IDS_EXIT = 21737;
constexpr UINT IDS_BACK = 15026;
constexpr UINT IDS_FOLDER_NOT_ASCII = 16205;
// Ours: what an empty projects folder shows in the list.
constexpr UINT IDS_NO_PROJECTS = 63100;

// Images.
constexpr int IDI_ADMIN_LOCK = 589;
constexpr int IDI_PROJECT_FILES = 3600;
constexpr int IDI_PROJECT_FILES_DISABLED = 3601;
constexpr int IDI_NEW_PROJECT = 568;
constexpr int IDI_FOLDER = 696;
constexpr UINT IDB_LIST_IMAGES = 430;
constexpr int kRowImage = 15;
constexpr int kButtonIcon = 32;

constexpr const wchar_t* kHelpPage = L"project_manager.htm";
constexpr const wchar_t* kSettingsExtension = L".ini";

CHiDpi Dpi()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? *app->GetHiDpi() : CHiDpi();
}

CVeltranoDoc* OpenDoc()
{
    CVeltranoApp* app = GetVeltranoApp();
    return app ? app->GetProjDoc() : nullptr;
}

// Name of the project that is open now; empty without one.
CString OpenProjectName()
{
    CVeltranoDoc* doc = OpenDoc();
    return doc ? doc->GetProjectName() : CString();
}

CString WithoutTrailingSlash(const CString& folder)
{
    CString f = folder;
    while (!f.IsEmpty() && (f.Right(1) == L"\\" || f.Right(1) == L"/"))
        f = f.Left(f.GetLength() - 1);
    return f;
}

} // namespace

CDlgStart::CDlgStart(CWnd* parent)
    : CKWDialog(IDD, parent)
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(3);
    // The list is laid out by the page itself (below the folder button).
    SetContentControl(&m_List);
    SetContentFill(0);
}

CDlgStart::~CDlgStart() = default;

void CDlgStart::SetFolder(LPCTSTR folder)
{
    m_DataFolder = folder ? folder : L"";
    // Project names are joined to the folder directly.
    if (!m_DataFolder.IsEmpty() && m_DataFolder.Right(1) != L"\\")
        m_DataFolder += L"\\";
}

int CDlgStart::Run(CNewProjEngine* engine, int mode)
{
    m_pEngine = engine;
    if (mode == MODE_OPEN_REMEMBERED) {
        m_ProjectPath = m_DataFolder + m_RememberedProject + L"\\";
        return RESULT_OPEN;
    }
    return static_cast<int>(DoModal());
}

int CDlgStart::IsProjectFolder(LPCTSTR dataFolder, LPCTSTR name)
{
    const CString n = name ? name : L"";
    // "." and ".." name this folder and its parent, never a project; a name
    // with a separator would reach outside the data folder.
    if (n.IsEmpty() || n == L"." || n == L".." || n.Find(L'\\') >= 0 || n.Find(L'/') >= 0)
        return 0;
    const CString folder = CString(dataFolder ? dataFolder : L"") + n;
    if (!vl::file::IsFolder(folder))
        return 0;
    WIN32_FIND_DATA fd;
    HANDLE h = FindFirstFile(folder + L"\\" + n + kSettingsExtension, &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(h);
    return (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
}

LPARAM CDlgStart::MakeDateKey(const SYSTEMTIME& t)
{
    return static_cast<LPARAM>(t.wYear) * 100000000LL + static_cast<LPARAM>(t.wMonth) * 1000000LL +
           static_cast<LPARAM>(t.wDay) * 10000LL + static_cast<LPARAM>(t.wHour) * 100LL + t.wMinute;
}

BOOL CDlgStart::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetHelpTopic(kHelpPage);
    SetButtonMode(3);
    SetOkButton(CLoadStr(IDS_OPEN));
    if (OpenProjectName().IsEmpty())
        SetCancelButton(CLoadStr(IDS_EXIT));

    const CHiDpi dpi = Dpi();
    CVeltranoApp* app = GetVeltranoApp();
    m_pImages = std::make_unique<CImageList>();
    const int size = dpi.ScaleX(16);
    // One strip of list images; the program draws no separate legacy
    // high-resolution strip.
    const UINT strip = IDB_LIST_IMAGES;
    if (!m_pImages->Create(size, size, ILC_COLOR24 | ILC_MASK, 16, 1)) {
        m_pImages.reset();
    } else if (HBITMAP hbm = app ? app->LoadResBitmap(strip) : nullptr) {
        CBitmap bitmap;
        bitmap.Attach(hbm);
        m_pImages->Add(&bitmap, RGB(255, 255, 255));
    }

    CKWDialog::OnInitDialog();

    const int landscape = app ? app->IsLandscape() : 0;
    m_btnAdminLock.Initialize(this, IDC_ADMIN_LOCK, IDI_ADMIN_LOCK, nullptr, 0, kButtonIcon, 1);
    m_btnProjectFiles.Initialize(this, IDC_PROJECT_FILES, landscape ? IDI_PROJECT_FILES : 0, nullptr, 0,
                                 kButtonIcon, 1);
    m_btnProjectFiles.SetDisabledIcon(IDI_PROJECT_FILES_DISABLED, kButtonIcon, kButtonIcon);
    // New keeps its icon on both screens: it is how the page shows where a
    // project is started, beside the iconed Open and Exit.
    m_btnNewProject.Initialize(this, IDC_NEW_PROJECT, IDI_NEW_PROJECT, nullptr, 0, kButtonIcon, 1);
    m_btnFolder.Initialize(this, IDC_FOLDER, IDI_FOLDER, m_DataFolder, 0, kButtonIcon, 1);
    for (CBtn* b : {&m_btnAdminLock, &m_btnProjectFiles, &m_btnNewProject, &m_btnFolder}) {
        if (b->GetSafeHwnd()) {
            b->EnableLargeFont();
            b->SetFlat(FALSE, TRUE);
        }
    }
    // The base hides a content control it does not size itself.
    m_List.ShowWindow(SW_SHOW);
    if (m_pImages)
        m_List.SetImageList(m_pImages.get());

    if (m_RememberedProject.Find(L'\\') >= 0)
        m_RememberedProject.Empty();
    RefreshList();
    if (!m_SelectedProject.IsEmpty()) {
        if (CWnd* ok = GetBottomButton(0))
            ok->SetFocus();
        return FALSE;
    }
    return TRUE;
}

void CDlgStart::RefreshList()
{
    if (!m_List.GetSafeHwnd())
        return;
    m_List.DeleteAllItems();
    m_List.SetRowCount(1);
    m_List.SetFixedRowCount(1);
    m_List.SetColumnCount(3);
    m_List.SetFixedColumnCount(1);
    m_List.SetListMode(TRUE);
    m_List.SetSingleRowSelection(TRUE);
    m_List.SetEditable(FALSE);
    m_List.SetHeaderSort(FALSE);
    m_List.SetItemText(0, COL_NAME, CLoadStr(IDS_COL_NAME));
    m_List.SetItemText(0, COL_DATE, CLoadStr(IDS_COL_DATE));
    m_List.SetEmptyHint(CString(CLoadStr(IDS_NO_PROJECTS)));

    CVeltranoApp* app = GetVeltranoApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    const bool exists = util ? util->FolderExists(m_DataFolder) : vl::file::IsFolder(m_DataFolder);
    if (!exists) {
        CPrompt prompt(IDS_NO_FOLDER_TITLE, this, 4, 0);
        CString text;
        text.Format(L"%s %s. %s", CString(CLoadStr(IDS_NO_FOLDER_1)), m_DataFolder,
                    CString(CLoadStr(IDS_NO_FOLDER_2)));
        EnableOpenButtons(FALSE);
        OnMoveOrSize();
        // A folder chosen now fills the list itself.
        if (prompt.AskTwoChoices(text, 1, L"") == 1)
            OnChangeFolder();
        return;
    }

    m_SelectedProject.Empty();
    WIN32_FIND_DATA fd;
    HANDLE h = FindFirstFile(WithoutTrailingSlash(m_DataFolder) + L"\\*", &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                continue;
            const CString name = fd.cFileName;
            if (!IsProjectFolder(m_DataFolder, name))
                continue;
            const int row = m_List.InsertRow(L"");
            m_List.SetItemImage(row, COL_ICON, kRowImage);
            m_List.SetItemText(row, COL_NAME, name);
            if (name == m_RememberedProject)
                m_SelectedProject = name;

            vl::file::FileInfo info;
            const CString ini = m_DataFolder + name + L"\\" + name + kSettingsExtension;
            FILETIME local;
            SYSTEMTIME st;
            if (vl::file::GetInfo(ini, info) && FileTimeToLocalFileTime(&info.lastWrite, &local) &&
                FileTimeToSystemTime(&local, &st)) {
                CString date = vl::time::FormatDate(st, L"", DATE_SHORTDATE).c_str();
                if (date.IsEmpty())
                    date.Format(L"%4d-%02d-%02d", st.wYear, st.wMonth, st.wDay);
                m_List.SetItemText(row, COL_DATE, date);
                m_List.SetItemData(row, COL_DATE, MakeDateKey(st));
            } else {
                // Without a date the row sorts with the key 0 (oldest).
                m_List.SetItemText(row, COL_DATE, CLoadStr(IDS_NO_DATE));
                m_List.SetItemData(row, COL_DATE, 0);
            }
        } while (FindNextFile(h, &fd));
        FindClose(h);
    }

    SortList(-1);
    SelectRemembered();
    const bool any = m_List.GetRowCount() > 1;
    EnableOpenButtons(any ? TRUE : FALSE);
    if (any && m_SelectedProject.IsEmpty()) {
        // No project chosen yet: the selection rests on the header row.
        m_List.SetSelectedRange(-1, -1, -1, -1, FALSE, FALSE);
        m_List.SetFocusCell(0, COL_NAME);
    }
    OnMoveOrSize();
}

void CDlgStart::SortList(int column)
{
    if (column >= 0) {
        if (column != m_nSortColumn) {
            m_nSortColumn = column;
            m_nSortAscending = 1;
        } else {
            m_nSortAscending = m_nSortAscending ? 0 : 1;
        }
    }
    if (m_nSortColumn == COL_NAME)
        m_List.SetCompareFunction(CGridCtrl::pfnCellTextCompare);
    else if (m_nSortColumn == COL_DATE)
        m_List.SetCompareFunction(CGridCtrl::pfnCellItemCompare);
    // Column 0 keeps the compare rule in force.
    if (m_List.GetSafeHwnd() && m_List.GetRowCount() > 2)
        m_List.SortItems(m_nSortColumn, m_nSortAscending ? TRUE : FALSE);
}

int CDlgStart::FindRow(LPCTSTR name) const
{
    const CString n = name ? name : L"";
    if (n.IsEmpty())
        return -1;
    for (int row = 1; row < m_List.GetRowCount(); ++row)
        if (m_List.GetItemText(row, COL_NAME) == n)
            return row;
    return -1;
}

void CDlgStart::SelectRow(int row)
{
    if (row < 1 || row >= m_List.GetRowCount())
        return;
    m_List.SetFocusCell(row, COL_NAME);
    m_List.SetSelectedRange(row, COL_NAME, row, COL_DATE, TRUE, TRUE);
    m_List.EnsureVisible(row, COL_NAME);
}

void CDlgStart::SelectRemembered()
{
    const int row = FindRow(m_RememberedProject);
    if (row > 0)
        SelectRow(row);
}

int CDlgStart::SelectedRow() const
{
    const CCellRange range = m_List.GetSelectedCellRange();
    if (!range.IsValid())
        return -1;
    const int row = range.GetMinRow();
    return row >= 1 && row < m_List.GetRowCount() ? row : -1;
}

void CDlgStart::EnableOpenButtons(BOOL enable)
{
    if (CWnd* ok = GetBottomButton(0))
        ok->EnableWindow(enable);
    if (m_btnProjectFiles.GetSafeHwnd())
        m_btnProjectFiles.EnableWindow(enable);
}

void CDlgStart::Tell(LPCTSTR text)
{
    CPrompt prompt(GetTitle(), this, 4, 0);
    prompt.ShowSingleButton(text, L"", nullptr, CKWDialog::IDI_OK, CKWDialog::IDI_OK_DISABLED);
}

void CDlgStart::OnPaint()
{
    if (m_nLayoutPending)
        Layout();
    CKWDialog::OnPaint();
}

void CDlgStart::Layout()
{
    CRect rc;
    GetClientRect(&rc);
    const CRect client = rc;
    LayoutFrame(rc);
    m_nLayoutPending = 0;
    const CHiDpi dpi = Dpi();
    CVeltranoApp* app = GetVeltranoApp();
    const bool landscape = app ? app->IsLandscape() != 0 : client.Width() > client.Height();
    const int barHeight = GetButtonBarHeight();
    const int gap = dpi.ScaleX(1);
    const int top = client.bottom - barHeight;
    const int w = client.Width();

    // Bottom bar: OK, project files, new project, Cancel.
    int widths[3];
    if (landscape) {
        widths[0] = widths[1] = widths[2] = w / 4 - gap;
    } else {
        widths[0] = w * 30 / 100 - gap;
        widths[1] = widths[2] = w * 20 / 100 - gap;
    }
    CWnd* bar[4] = {GetBottomButton(0), &m_btnProjectFiles, &m_btnNewProject, GetBottomButton(1)};
    int x = client.left;
    for (int i = 0; i < 4; ++i) {
        const int width = i < 3 ? widths[i] : client.right - gap - x;
        if (bar[i] && bar[i]->GetSafeHwnd())
            bar[i]->SetWindowPos(nullptr, x, top, std::max(width, 1), barHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        x += width + gap;
    }

    const int left = rc.left + dpi.ScaleX(1);
    const int folderTop = rc.top + dpi.ScaleY(1);
    const int width = rc.Width() - dpi.ScaleX(2);
    // The administrator lock sits square at the right of the folder row:
    // administrator mode starts off, and this is where the access word is
    // typed that opens the locked configuration entries.
    const int lockSide = barHeight;
    if (m_btnFolder.GetSafeHwnd())
        m_btnFolder.SetWindowPos(nullptr, left, folderTop, std::max(width - lockSide - gap, 1), barHeight,
                                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_btnAdminLock.GetSafeHwnd()) {
        m_btnAdminLock.SetWindowPos(nullptr, left + width - lockSide, folderTop, lockSide, barHeight,
                                    SWP_NOZORDER | SWP_NOACTIVATE);
        m_btnAdminLock.ShowWindow(SW_SHOW);
    }
    const int listTop = folderTop + barHeight + dpi.ScaleY(1);
    const int listBottom = top - dpi.ScaleY(1);
    if (m_List.GetSafeHwnd()) {
        m_List.SetWindowPos(nullptr, left, listTop, width, std::max(listBottom - listTop, 1),
                            SWP_NOZORDER | SWP_NOACTIVATE);
        m_List.SetColumnWidth(COL_ICON, dpi.ScaleX(22));
        m_List.SetColumnWidth(COL_NAME, width * 55 / 100);
        m_List.SetColumnWidth(COL_DATE, dpi.ScaleX(10));
        m_List.ExpandLastColumn();
    }
    SelectRemembered();
}

BOOL CDlgStart::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_NEW_PROJECT:
            OnNewProject();
            return TRUE;
        case IDC_PROJECT_FILES:
            OpenSelected(1);
            return TRUE;
        case IDC_FOLDER:
            OnChangeFolder();
            return TRUE;
        case IDC_ADMIN_LOCK: {
            CAdminDlg dlg(this);
            dlg.DoModal();
            return TRUE;
        }
        default:
            break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

BOOL CDlgStart::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == IDC_PROJECT_LIST && (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK)) {
        const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
        const int row = nm->iRow;
        const int col = nm->iColumn;
        if (hdr->code == NM_CLICK) {
            if (row == 0 && col >= 0) {
                SortList(col);
                SelectRemembered();
                m_List.Invalidate();
                m_TappedRow = -1;
            } else if (row > 0 && col == COL_ICON && row == m_TappedRow) {
                SelectRow(row);
                DeleteSelectedProject();
                m_TappedRow = -1;
            } else if (row > 0) {
                // The first tap on a row chooses it, on its icon too.
                SelectRow(row);
                m_TappedRow = row;
            }
        } else if (row > 0) {
            SelectRow(row);
            OnOK();
        }
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

void CDlgStart::OnOK()
{
    OpenSelected(0);
}

void CDlgStart::OpenSelected(int throughFiles)
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    m_SelectedProject = m_List.GetItemText(row, COL_NAME);
    if (m_SelectedProject.IsEmpty())
        return;
    CVeltranoApp* app = GetVeltranoApp();
    const CString open = OpenProjectName();
    if (!open.IsEmpty() && open == m_SelectedProject) {
        if (!throughFiles) {
            if (app)
                if (CMenuApp* menu = app->GetMenuApp())
                    menu->ClearPages();
            EndDialog(IDCANCEL);
            return;
        }
        CVeltranoDoc* doc = OpenDoc();
        if (!doc || !doc->RunProjectFilesDialog())
            return;
        throughFiles = 0;
    }
    if (app)
        app->m_ReviewProjectFiles = throughFiles;
    m_ProjectPath = m_DataFolder + m_SelectedProject + L"\\";
    m_RememberedProject = m_SelectedProject;
    // The caller's project flow closes the open project before it opens the
    // chosen one, so the page makes no framework call of its own here.
    EndDialog(RESULT_OPEN);
}

void CDlgStart::OnNewProject()
{
    CNewProjNameDlg dlg(this);
    if (m_pEngine) {
        CVeltranoApp* app = GetVeltranoApp();
        CString error;
        if (!m_pEngine->Init(m_DataFolder, app ? app->GetUtil() : nullptr, app ? app->GetJobInfo() : nullptr,
                             &error)) {
            Tell(error);
            return;
        }
    }
    dlg.SetEngine(m_pEngine);
    if (dlg.DoModal() == IDOK && m_pEngine) {
        const CString name = m_pEngine->GetProjectName();
        m_ProjectPath = m_DataFolder + name + L"\\";
        m_RememberedProject = name;
        EndDialog(RESULT_NEW);
        return;
    }
    SetCancelButton(CLoadStr(IDS_BACK));
    RefreshButtons();
}

void CDlgStart::DeleteSelectedProject()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const CString name = m_List.GetItemText(row, COL_NAME);
    if (name.IsEmpty())
        return;
    m_SelectedProject = name;
    const CString open = OpenProjectName();
    if (!open.IsEmpty() && open == name) {
        Tell(CLoadStr(IDS_CANNOT_DELETE_OPEN));
        return;
    }
    CPrompt prompt(GetTitle(), this, 4, 0);
    if (prompt.AskTwoChoices(CString(CLoadStr(IDS_ASK_DELETE)) + name + L"'?", 0, L"") != 1)
        return;
    const CString path = m_DataFolder + name;
    // Only a listed project folder is ever deleted: never ".", ".." or a
    // name that reaches elsewhere.
    if (IsProjectFolder(m_DataFolder, name) && DeleteFolderTree(path)) {
        if (m_RememberedProject == name)
            m_RememberedProject.Empty();
        RefreshList();
        return;
    }
    CString text;
    text.Format(L"%s %s.", CString(CLoadStr(IDS_DELETE_FAILED)), path);
    Tell(text);
}

int CDlgStart::DeleteFolderTree(LPCTSTR path)
{
    const CString p = WithoutTrailingSlash(path ? path : L"");
    const int slash = std::max(p.ReverseFind(L'\\'), p.ReverseFind(L'/'));
    const CString last = p.Mid(slash + 1);
    if (p.IsEmpty() || last.IsEmpty() || last == L"." || last == L"..")
        return 0;
    if (!vl::file::IsFolder(p))
        return 0;
    // The platform's tree deletion removes links as links and never follows
    // them, so a link inside a project cannot take anything outside with it.
    return vl::file::DeleteTree(p) ? 1 : 0;
}

void CDlgStart::OnChangeFolder()
{
    CFileBrowse browse;
    browse.SetMode(CFileBrowseVL::MODE_FOLDER);
    browse.SetTitle(GetTitle());
    browse.SetInitialPath(m_DataFolder);
    if (browse.DoModal() != IDOK)
        return;
    // In folder mode the browser hands the choice back as its folder path.
    CString folder = browse.GetFolderPath();
    if (folder.IsEmpty())
        folder = browse.GetPathName();
    if (folder.IsEmpty())
        return;
    if (!CProjectFiles::IsAsciiOnly(folder)) {
        Tell(CLoadStr(IDS_FOLDER_NOT_ASCII));
        return;
    }
    SetFolder(folder);
    if (m_btnFolder.GetSafeHwnd())
        m_btnFolder.SetWindowText(m_DataFolder);
    RefreshList();
}
