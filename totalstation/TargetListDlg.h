// The target list shows the targets of one family in a grid (the family's
// built-in targets and the user's own) with new, edit, copy and delete; the
// target editor is the form behind those commands. Both work on the
// collection they are given (the target manager's working copy).
#pragma once

#include "KWDialog.h"
#include "TargetCollection.h"

#include <memory>

class CBtn;
class CGridCtrl;

class CTargetListDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3295, IDD_LANDSCAPE = 3296 };
    enum : int { IDC_GRID = 1150, IDC_NEW = 1158, IDC_EDIT = 1151, IDC_COPY = 1159, IDC_DELETE = 1157 };
    enum : UINT {
        IDS_TITLE = 28850, IDS_NEW = 24001, IDS_EDIT = 19005, IDS_COPY = 28855, IDS_DELETE = 20789,
        IDS_NEW_TITLE = 28858, IDS_EDIT_TITLE = 28856, IDS_COPY_TITLE = 28859, IDS_DELETE_TITLE = 28861,
        IDS_DELETE_QUESTION = 26569, IDS_DELETE_FAILED = 28862, IDS_NAME_EXISTS = 28857,
        IDS_COLUMN_NAME = 22339, IDS_COLUMN_TYPE = 23207, IDS_COLUMN_SHAPE = 28854, IDS_COLUMN_CONSTANT = 28853,
        IDS_COLUMN_CONSTANT_LEICA = 15799, IDS_COLUMN_CONSTANT_KESTRIN = 15798, IDS_COLUMN_ABSOLUTE = 15797,
        IDS_COLUMN_APERTURE = 15579, IDS_CLOSE = 26296,
    };
    enum : int { kColumns = 6 };

    explicit CTargetListDlg(CWnd* parent = nullptr);
    ~CTargetListDlg() override;

    // Before the modal run: the collection (not owned), the selected target
    // (a collection index) and the family listed.
    void SetData(CTargetCollection* targets, int selected, int family);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Closing writes "Settings.xml" and ends the list as OK does.
    void OnCancel() override;

    void Refresh();
    int GetSelectedTarget() const { return m_Selected; }
    int GetSelectedRow() const { return m_SelectedRow; }
    CGridCtrl* GetGrid() const { return m_Grid.get(); }
    // The grid row of a collection index (-1 when it is not listed).
    int RowOfTarget(int index) const;

    void OnNew();
    void OnEdit();
    void OnCopy();
    void OnDelete();

private:
    void FillGrid();

    std::unique_ptr<CGridCtrl> m_Grid;
    CTargetCollection* m_Targets = nullptr;
    int m_Family = 0;
    int m_Selected = 0;
    int m_SelectedRow = -1;
};

class CNewTargetDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3293, IDD_LANDSCAPE = 3294 };
    enum : int {
        IDC_NAME = 744, IDC_TYPE = 2779, IDC_SHAPE = 2802, IDC_FIRST_LABEL = 825, IDC_FIRST = 747,
        IDC_SECOND_LABEL = 3276, IDC_SECOND = 772,
    };
    enum : UINT {
        IDS_EDIT_TITLE = 28856, IDS_NEW_TITLE = 28858, IDS_FIRST_LEICA = 15806, IDS_FIRST_KESTRIN = 15807,
        IDS_SECOND_LEICA = 15805, IDS_SECOND_APERTURE = 28863, IDS_EXISTS = 28860,
    };
    enum : int { kModeNew = 0, kModeEdit = 1, kModeCopy = 2 };
    static constexpr int kNameMax = 16;
    static constexpr const wchar_t* kReadError = L"Unkown error applying values.";
    static constexpr const wchar_t* kApertureError = L"Tthe aperature value must be greater than zero.";

    explicit CNewTargetDlg(CWnd* parent = nullptr);
    ~CNewTargetDlg() override;

    // Keeps the arguments (a new target of its own when none is given), runs
    // the editor and returns its result (IDOK 1).
    virtual int RunFor(int mode, int family, CTargetCollection* targets, CTarget* target);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    const CTarget& GetTarget() const { return *m_Target; }

private:
    void ShowValues();
    void LeaveFirst();
    void LeaveSecond();
    int SelectByData(int comboId, int code);

    int m_Mode = kModeNew;
    int m_Family = 0;
    CTargetCollection* m_Targets = nullptr;
    CTarget m_Own;
    CTarget* m_Target = &m_Own;
};
