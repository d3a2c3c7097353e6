// The surface manager: the surface sets of the open project and of its
// background documents as a tree (set, its surfaces, each surface's display
// options). Tapping a surface's icon switches its contours, TIN and faces on
// (it becomes the active surface that stakeout takes design elevations from)
// or all off; tapping an option's icon toggles that option. The buttons open
// a surface file (".dfb") as a further set, remove the selected file set,
// save the point-database surface to a surface file, and open the surface
// settings and volume dialogs; a double tap shows a surface's information.
//
// The application keeps one manager for the run (modeless, shown and
// hidden). Other dialogs fill their surface combo boxes through
// FillSurfaceCombo / FillSurfaceComboExcept; the project settings file
// stores the loaded surface files through GetSurfaceFileEntry /
// GetSurfaceFileConf and brings them back through LoadSurfaceFile.
#pragma once

#include "ControlsTree.h"
#include "Gdi.h"
#include "KWDialog.h"
#include "WinString.h"

class CComboBox;
class SurfaceVL;
class SurfacesVL;

class CSurfaceMgrDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2039 };
    enum : UINT {
        IDC_SETTINGS = 1151,
        IDC_VOLUME = 1152,
        IDC_OPEN = 1153,
        IDC_REMOVE = 1157,
        IDC_SAVE = 1263,
        IDC_TREE = 1375,
    };
    enum : UINT {
        IDS_SETTINGS = 15077,
        IDS_VOLUME = 15634,
        IDS_OPEN = 15635,
        IDS_SAVE = 15636,
        IDS_REMOVE = 15637,
        IDS_SAVE_TITLE = 22003,
        IDS_OPEN_TITLE = 22004,
        IDS_OPEN_BAD_NAME = 26560,
        IDS_SAVE_BAD_NAME = 26561,
        IDS_TITLE = 28785,
        IDS_CONTOURS = 28786,
        IDS_TIN = 28787,
        IDS_TIN_FACES = 28788,
        IDS_INFO_TITLE = 28789,
        IDS_BUILD_FAILED = 28790,
        IDS_NOT_BUILT = 28791,
        IDS_NO_SURFACE = 28792,
        IDS_NOTHING_TO_REMOVE = 28845,
        // Ours: the save could not write the file; the name in the file
        // would be longer than a surface file keeps.
        IDS_SAVE_FAILED = 77700,
        IDS_SAVE_NAME_TOO_LONG = 77701,
    };
    // Icons of the tree: off, on, partly on, surface set.
    enum : UINT { IDI_OFF = 2843, IDI_ON = 2841, IDI_PARTLY = 2842, IDI_SET = 2844 };
    enum : int { kImageOff = 0, kImageOn = 1, kImagePartly = 2, kImageSet = 3 };
    // The longest surface name a surface file keeps (bytes).
    static constexpr int kMaxFileSurfaceName = 63;

    explicit CSurfaceMgrDlg(CWnd* parent = nullptr);
    ~CSurfaceMgrDlg() override;

    // ---- Services for other dialogs
    // Empties the box and lists every built surface of all sets (item data
    // the SurfaceVL); selects the active surface when listed, else the first
    // entry; an empty box is disabled.
    static void FillSurfaceCombo(CComboBox* combo);
    // The same without the excluded surface; selects the given surface's
    // entry (the first when it is not listed or null). The selected entry's
    // surface, or null with the box disabled when it is empty.
    static SurfaceVL* FillSurfaceComboExcept(CComboBox* combo, SurfaceVL* selected, SurfaceVL* excluded);
    // Adds the sets not yet in the tree (after ClearTree or a project load:
    // all of them).
    void RefreshTree();
    // A combo box of the dialog that opened the manager, filled again with
    // FillSurfaceCombo when the manager closes (null for none). It is held
    // by its window, so that a box whose dialog has gone is left alone.
    void SetComboToRefill(CComboBox* combo);
    CComboBox* GetComboToRefill() const;

    // ---- The project settings file
    // The source path of the n-th surface set that has one (relative to the
    // project folder when it lies in it), empty past the last.
    virtual CString GetSurfaceFileEntry(int n) const;
    // "Contour=%s,TIN=%s,TINFace=%s" of that set (its last surface's flags).
    virtual CString GetSurfaceFileConf(int n) const;
    // Loads one stored surface file with the display flags of its text.
    virtual void LoadSurfaceFile(LPCTSTR path, LPCTSTR name, LPCTSTR extension, LPCTSTR config);
    // The project closed: the tree emptied and the window closed.
    void ClearTree();
    // The project loaded: the next RefreshTree starts from an empty tree.
    void ClearTreeFilled() { m_TreeFilled = false; }
    bool IsTreeFilled() const { return m_TreeFilled; }

    // ---- Commands (the buttons and the tree)
    void OnSettings();
    void OnVolume();
    void OnOpenSurfaceFile();
    void OnRemoveSurfaceFile();
    void OnSaveSurface();
    void OnShowInfo();
    // What a tap on the icon of a tree item does.
    void TapItemIcon(HTREEITEM item);
    // Builds, drops and draws the current surface (every surface when none
    // is current) by its display flags; force rebuilds the built ones.
    void UpdateDisplays(bool force);
    // The selected tree item's surface (an option item gives its surface);
    // null, after a prompt when asked, when there is none or it is not built.
    SurfaceVL* GetSelectedSurface(int prompt);
    SurfaceVL* GetCurrentSurface() const { return m_pCurrentSurface; }

    CTreeCtrl& GetTree() { return m_Tree; }
    // The tree item of a set or a surface (null when not in the tree).
    HTREEITEM FindItem(const void* object) const;
    // The image of a tree item (-1 without the item).
    int GetItemImage(HTREEITEM item) const;

    // The surface sets of the project and its background documents, in
    // their order; for each the key.
    static int GetSetCount();
    static SurfacesVL* GetSet(int n, CString* name = nullptr);
    // The display text of a surface's flags.
    static CString FormatConf(const SurfaceVL* surface);

    // ---- Framework overrides
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnCancel() override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void BuildTree();
    HTREEITEM FindSetItem(SurfacesVL* set);
    void AddDisplayItems(HTREEITEM surfaceItem, const SurfaceVL* surface);
    void UpdateTreeIcons();
    void UpdateButtons();
    void MarkCurrentForRebuild();
    void EnsureSegments(SurfaceVL* surface);
    void RecenterOnSurface(const SurfaceVL* surface);
    void Notice(UINT textId);
    void NoticeText(const CString& title, const CString& text);
    // The set holding a surface (null when none does).
    static SurfacesVL* SetOf(const SurfaceVL* surface);

    CTreeCtrl m_Tree;
    CImageList m_Images;
    bool m_TreeFilled = false;
    HWND m_hComboToRefill = nullptr;
    SurfaceVL* m_pCurrentSurface = nullptr;
};
