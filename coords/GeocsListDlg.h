// The editor of the recent list of coordinate systems: one row per system
// (its key, and whether it is user-defined or predefined). "Add" offers a
// predefined system, a new user-defined system, or a copy of a predefined
// system to edit; "Edit" opens a user-defined system's details; "Remove"
// takes a system off the list and, for a user-defined system when the
// surveyor says so, marks it to be deleted from the dictionary when the
// selection is applied.
#pragma once

#include "GeocsCollection.h"
#include "KWDialog.h"

#include <memory>

class CBtn;
class CGridCtrl;

class CGeocsListDlg : public CKWDialog {
public:
    enum : UINT {
        IDD = 64772,
        IDD_LANDSCAPE = 64773,
        IDS_TITLE = 15474,
        IDS_USER_DEFINED = 15476,
        IDS_PREDEFINED = 15477,
        IDS_REMOVE_FAILED = 15478,
        IDS_NOT_EDITABLE_TITLE = 15552,
        IDS_NOT_EDITABLE = 15553,
        IDS_ADD_TITLE = 16615,
        IDS_ADD_PREDEFINED = 16616,
        IDS_ADD_NEW = 16617,
        IDS_ADD_COPY = 16618,
        IDS_ADD = 70705,
        IDS_EDIT = 70706,
        IDS_REMOVE = 70707,
        IDS_DELETE_TITLE = 70708,
        IDS_DELETE_QUESTION = 70709,
    };
    enum : int { IDC_GRID = 1150, IDC_ADD = 1151, IDC_EDIT = 1157, IDC_REMOVE = 1158 };
    // Entries of the "Add" page.
    enum : int { ADD_PREDEFINED = 1, ADD_NEW = 2, ADD_COPY = 3 };

    explicit CGeocsListDlg(CWnd* parent = nullptr);
    ~CGeocsListDlg() override;

    // Before the run: the recent list (its repeated keys removed in place;
    // keys the dictionary lacks are left out) and the selected key.
    void SetList(CStringArray& list, LPCTSTR key);
    // After OK: the list in its new order, the keys to delete merged into
    // toDelete, and the selected key (empty when none). 1.
    int GetResults(CStringArray& list, CStringArray& toDelete, CString& key) const;
    int UserSystemsEdited() const { return m_nUserSystemsEdited; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    void OnAdd();
    void OnEdit();
    void OnRemove();

    CGeocsCollection& GetCollection() { return m_Collection; }
    int GetSelectedIndex() const { return m_nSelected; }
    CGridCtrl* GetGrid() const { return m_Grid.get(); }

private:
    void FillGrid();
    // Runs the predefined picker leaving out the systems marked for
    // deletion; the picked key is added and selected. False on Cancel.
    bool AddPredefined();
    void SelectKey(const CString& key);

    std::unique_ptr<CGridCtrl> m_Grid;
    CGeocsCollection m_Collection;
    int m_nSelected = -1;
    std::unique_ptr<CBtn> m_Add;
    std::unique_ptr<CBtn> m_Edit;
    std::unique_ptr<CBtn> m_Remove;
    int m_nUserSystemsEdited = 0;
};
