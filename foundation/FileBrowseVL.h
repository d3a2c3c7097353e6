// The file browser dialog: a folder tree, the files of the selected folder
// that match the caller's patterns (with size and date), and a name field
// when a file is to be saved. Callers use it through CFileBrowse
// (FileBrowse.h).
//
// Mode bits (combined):
//   1      choose a folder: no file list; the first button is enabled from
//          the start and a double tap on a folder accepts it;
//   2      open a file: the first button is enabled while a file is chosen;
//   4      save a file: a name field; the first button is enabled while the
//          name is not empty;
//   0x10   saving over an existing file is allowed after a question;
//   0x20   a third button shows the chosen file's contents;
//   0x100  no size column;  0x200 no date column.
//
// The tree is filled completely down to and inside the initial folder and
// lazily elsewhere: a folder whose subfolders are not read yet has one
// placeholder child "More", replaced by the subfolders when it is expanded.
#pragma once

#include "ControlsButton.h"
#include "ControlsListCtrl.h"
#include "ControlsTree.h"
#include "EditEx.h"
#include "Gdi.h"
#include "KWDialog.h"
#include "WinString.h"
#include "WinTypes.h"

#include <vector>

class CHiDpi;

class CFileBrowseVL : public CKWDialog {
public:
    enum : UINT { IDD = 2801 };
    enum : int {
        IDC_NAME = 2822,
        IDC_NAME_LABEL = 2823,
        IDC_TREE = 2824,
        IDC_LIST = 2825,
    };
    enum : UINT {
        MODE_FOLDER = 0x1,
        MODE_OPEN = 0x2,
        MODE_SAVE = 0x4,
        MODE_OVERWRITE = 0x10,
        MODE_VIEW = 0x20,
        MODE_NO_SIZE = 0x100,
        MODE_NO_DATE = 0x200,
    };
    enum : UINT {
        IDS_VIEW_BUTTON = 28535,
        IDS_CHOOSE_FOLDER = 28536,
        IDS_OPEN = 28537,
        IDS_SAVE = 28538,
        IDS_INVALID_NAME = 28539,
        IDS_OVERWRITE = 28540,
        IDS_EXISTS = 28541,
        IDS_TOO_LARGE = 28542,
        IDS_VIEW_TITLE = 28543,
        IDS_FILE_WRITTEN = 28544,
        IDS_ROOT = 22338,
        IDS_COLUMN_NAME = 22339,
        IDS_COLUMN_SIZE = 22340,
        IDS_COLUMN_DATE = 22341,
    };
    // Tree icons of the base library.
    enum : UINT { IDI_FOLDER = 2891, IDI_FOLDER_MORE = 2893, IDI_ROOT = 2894 };
    // Data of tree items.
    enum : DWORD_PTR { ITEM_ROOT = 0, ITEM_FOLDER = 1, ITEM_FOLDER_UNREAD = 2, ITEM_PLACEHOLDER = 3 };
    // The largest file the third button shows.
    enum : DWORD { kMaxViewBytes = 500000 };

    explicit CFileBrowseVL(CWnd* pParent = nullptr);
    ~CFileBrowseVL() override;

    void SetMode(UINT mode) { m_nMode = mode; }
    UINT GetMode() const { return m_nMode; }
    // Comma-separated patterns ("*.txt,*.csv").
    void SetFilter(LPCTSTR patterns) { m_strPatterns = patterns ? patterns : L"*"; }
    CString GetFilter() const { return m_strPatterns; }
    void SetInitialFolder(LPCTSTR folder) { m_strFolder = folder ? folder : L""; }
    // A file name to start with (saving); a path keeps only its name.
    void SetFileName(LPCTSTR name) { m_strFileName = name ? name : L""; }
    CString GetFolder() const { return m_strFolder; }
    CString GetPathName() const { return m_strPath; }
    CString GetFileName() const { return m_strFileName; }
    CString GetExtension() const { return ExtensionOf(m_strPath); }

    // ---- Rules ----
    // "%d bytes" below 1024, "%.0f KB" below 1048576, else "%.0f MB".
    static CString FormatSize(DWORD size);
    // Local short date, a space and the local time without seconds.
    static CString FormatFileTime(const FILETIME& time);
    // The name a save gets: a name without "." takes the first extension of
    // the patterns (unless they are "*" or have no extension).
    static CString ApplyDefaultExtension(const CString& name, const CString& patterns);
    // True when the name holds one of *?\/:"'<>|.
    static bool HasInvalidNameChars(const CString& name);
    // Text after the last "." in lower case; empty without a ".".
    static CString ExtensionOf(const CString& path);
    // The patterns of a comma-separated list (n commas: n + 1 patterns).
    static std::vector<CString> SplitPatterns(const CString& patterns);

    // Where the controls go in the content area (left L, top T, right R,
    // bottom B) for the mode and screen; nameHeight is the name field's
    // client height. Hidden controls get an empty rectangle and show FALSE.
    struct Layout {
        CRect tree, list, label, name;
        bool showList = true;
        bool showName = true;
    };
    static Layout ComputeLayout(const CRect& content, int nameHeight, UINT mode, int landscape, const CHiDpi& dpi);

    // ---- Tree ----
    void FillTree(const CString& folder, const CString& pattern, HTREEITEM parent);
    void AddPlaceholder(const CString& folder, const CString& pattern, HTREEITEM item);
    CString GetItemPath(HTREEITEM item) const;
    HTREEITEM GetInitialItem() const { return m_hInitialItem; }
    CTreeCtrl& GetTree() { return m_Tree; }
    CListCtrl& GetList() { return m_List; }

    // ---- File list ----
    void FillFileList(const CString& folder, const CString& patterns);
    // Takes the list's selected entry as the chosen file.
    void TakeListSelection();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnPaint() override;

    afx_msg void OnFolderChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnFolderExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTreeClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTreeDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnView();
    afx_msg void OnNameChange();

protected:
    DECLARE_MESSAGE_MAP()

    // Enables the first button, and the third when the mode has one.
    void EnableAccept(BOOL enable);
    void LayoutControls();

    CTreeCtrl m_Tree;
    CListCtrl m_List;
    CStatic m_NameLabel;
    CEditEx m_NameEdit;
    CString m_strName;
    UINT m_nMode = 0;
    CString m_strFolder;
    CString m_strFileName;
    CString m_strPath;
    CString m_strPatterns = L"*";
    CImageList m_Images;
    HTREEITEM m_hInitialItem = nullptr;
    CString m_strRoots = L"\\";
};
