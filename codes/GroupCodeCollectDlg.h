// The group-code editor: choose a group, set its pattern and whether its
// codes go to the code panel, add, delete, reorder codes and cycle their line
// states in the grid (delete, up, down, line state, code), add and delete
// groups, and copy the open project's groups to the program defaults.
//
// It works on the collection its caller gives it (a copy of the engine in
// force, taken back only after OK). The store-all switch, the copy to the
// defaults and deleting a group from the defaults take effect at once.
#pragma once

#include "Btn.h"
#include "ComboEx.h"
#include "Gdi.h"
#include "GridCtrl.h"
#include "KWDialog.h"

class CGroupCodeCollect;

class CGroupCodeCollectDlg : public CKWDialog {
    DECLARE_DYNAMIC(CGroupCodeCollectDlg)
public:
    enum : UINT { IDD = 3576, IDD_LANDSCAPE = 3577 };
    enum : int {
        IDC_GROUPS = 2779,
        IDC_NEW_GROUP = 1151,
        IDC_DELETE_GROUP = 1157,
        IDC_ADD_CODE = 1158,
        IDC_TO_DEFAULTS = 1159,
        IDC_BACK_AND_FORTH = 1153,
        IDC_FORWARD = 2935,
        IDC_BACKWARD = 1163,
        IDC_NO_ADVANCE = 3277,
        IDC_PANEL = 3799,
        IDC_STORE_ALL = 3800,
        IDC_PATTERN_LABEL = 3801,
        IDC_GRID = 1150,
    };
    // Icons of the back-and-forth button: going forward, going backward.
    enum : int { kIconForth = 384, kIconBack = 391 };

    explicit CGroupCodeCollectDlg(CWnd* parent = nullptr);
    ~CGroupCodeCollectDlg() override;

    // The groups to edit (not owned).
    void SetCollection(CGroupCodeCollect* collection) { m_pCollection = collection; }
    CGroupCodeCollect* GetCollection() const { return m_pCollection; }
    CGridCtrl& GetGrid() { return m_Grid; }
    CBtn& GetBackAndForthButton() { return m_btnPattern[0]; }

    // The controls from the collection.
    void Refresh();
    // A tap on the grid's cell.
    void OnGridTap(int row, int column);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;

private:
    // The chosen list entry becomes the current group.
    void TakeChosenGroup();
    void OnDeleteGroup();
    void OnCopyToDefaults();
    void OnBackAndForth();

    CGroupCodeCollect* m_pCollection = nullptr;
    CComboEx m_Groups;
    CGridCtrl m_Grid;
    CImageList m_Images;
    CBtn m_btnNewGroup, m_btnDeleteGroup, m_btnAddCode, m_btnToDefaults;
    // Back and forth, forward, backward, no advance.
    CBtn m_btnPattern[4];
};

// A new group, named by the surveyor, optionally a copy of a group of the
// open project or of the defaults.
class CGroupCodeGroupDlg : public CKWDialog {
    DECLARE_DYNAMIC(CGroupCodeGroupDlg)
public:
    enum : UINT { IDD = 3578, IDD_LANDSCAPE = 3579 };
    enum : int { IDC_NAME = 744, IDC_TEMPLATES = 2779, IDC_DESCRIPTION = 823 };

    explicit CGroupCodeGroupDlg(CWnd* parent = nullptr);
    ~CGroupCodeGroupDlg() override;

    void SetCollection(CGroupCodeCollect* collection) { m_pCollection = collection; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The group behind the chosen template entry, or null.
    const class CGroupCodeGroup* ChosenTemplate() const;
    void UpdateDescription();

    CGroupCodeCollect* m_pCollection = nullptr;
    CEditEx m_Name;
    CComboEx m_Templates;
    std::vector<const class CGroupCodeGroup*> m_TemplateGroups;
};

// A new code of a group: typed or picked from the feature-code library, with
// its line state (none, straight or spline).
class CGroupCodeItemDlg : public CKWDialog {
    DECLARE_DYNAMIC(CGroupCodeItemDlg)
public:
    enum : UINT { IDD = 3580, IDD_LANDSCAPE = 3581 };
    enum : int { IDC_HEADING = 821, IDC_CODE = 744, IDC_PICK = 1151, IDC_NONE = 1157, IDC_STRAIGHT = 1158,
                 IDC_SPLINE = 1159 };

    explicit CGroupCodeItemDlg(CWnd* parent = nullptr);
    ~CGroupCodeItemDlg() override;

    // Accepted when not null.
    void SetGroup(class CGroupCodeGroup* group)
    {
        if (group)
            m_pGroup = group;
    }
    int GetLineState() const { return m_LineState; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Refresh();
    void OnPick();

    class CGroupCodeGroup* m_pGroup = nullptr;
    CEditEx m_Code;
    int m_LineState = 0;
    CBtn m_btnPick, m_btnNone, m_btnStraight, m_btnSpline;
};
