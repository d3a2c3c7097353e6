// The details of one coordinate system as a tree of three sections
// (ellipsoid, datum, projection) below a name box and a description box.
// New: the user picks a projection and a datum transformation type, fills
// every parameter, and OK stores a new user-defined system. Edit: the
// system's values can be changed and OK stores them under its key (a key
// without a colon gets one, so a predefined system is stored as a user copy).
// View: read-only; OK only closes.
//
// CGeocsField holds one parameter: its label, value kind, value, and how it
// is shown and read back. The GNSS report export uses it on its own.
#pragma once

#include "KWDialog.h"
#include "WinCollections.h"
#include "WinString.h"

#include <memory>

class CEditEx;
class CGeoCoordSys;
class COptionTree;
class COptionTreeItem;
class COptionTreeItemComboBox;

class CGeocsField {
public:
    CGeocsField() = default;
    virtual ~CGeocsField();
    CGeocsField(const CGeocsField&) = delete;
    CGeocsField& operator=(const CGeocsField&) = delete;

    void Define(int id, LPCTSTR text, int kind);
    void SetValue(double value);
    int IsSet() const { return m_Set; }
    // The text up to the first "|" (a choice field's label).
    CString GetLabel() const;
    // The value as shown for its kind; empty when unset (kind 6: text 15473).
    CString FormatValue() const;
    // Reads an entered text: unchanged text keeps the value, empty text
    // unsets it. 1 when taken; 0 for an unknown kind.
    int SetValueFromText(const CString& text);
    // role 1: equatorial radius, 2: polar radius feeding the flattening field.
    void LinkAxis(int role, CGeocsField* flattening);
    // On the flattening field (206): takes a radius and derives the value.
    int UpdateFlattening(int role, double radius);

    COptionTreeItem* m_Item = nullptr;
    int m_Id = 0;
    double m_Value = 0.0;
    CString m_Text;
    int m_Kind = 0;
    int m_Set = 0;
    int m_LinkRole = 0;
    CGeocsField* m_Linked = nullptr;
    double m_A = 0.0;
    double m_B = 0.0;
    int m_AKnown = 0;
    int m_BKnown = 0;

    enum : UINT { IDS_NO_FLATTENING = 15473 };
};

// The parameters of the system with the key, as the details show them: one
// label (GetLabel) and one value text (FormatValue) per field, in the order
// the library lists them. list: 0 projection, 1 datum, 2 ellipsoid.
void GetCoordSysParameterTexts(LPCTSTR key, int list, CStringArray& labels, CStringArray& values);

class CGeocsDetailsDlg : public CKWDialog {
public:
    enum : UINT {
        IDD = 64780,
        IDD_LANDSCAPE = 64781,
        IDS_TITLE_NEW = 15456,
        IDS_TITLE_EDIT = 15457,
        IDS_TITLE_VIEW = 15458,
        IDS_PROBLEM = 15459,
        IDS_WRITE_FAILED = 15461,
        IDS_ELLIPSOID = 15462,
        IDS_DATUM = 15463,
        IDS_PROJECTION = 15464,
        IDS_PROJECTION_CHOICE = 15465,
        IDS_DATUM_CHOICE = 15466,
        IDS_CHOOSE = 15467,
        IDS_NO_PROJECTION = 15468,
        IDS_MISSING_PROJECTION = 15469,
        IDS_NO_DATUM = 15470,
        IDS_MISSING_DATUM = 15471,
        IDS_MISSING_ELLIPSOID = 15472,
        IDS_EDIT_SAVED = 28958,
    };
    enum : int { IDC_NAME = 744, IDC_DESCRIPTION = 747, IDC_TREE = 2578 };
    enum : UINT { WM_REBUILD_PROJECTION = 3026, WM_REBUILD_DATUM = 3027 };
    enum : int { MODE_EDIT = 0, MODE_VIEW = 1 };

    CGeocsDetailsDlg();
    ~CGeocsDetailsDlg() override;

    // (null, 0, 0) new; (system, 0, 0) edit; (system, 1, 1) view. The system
    // stays the caller's.
    void SetCoordSys(CGeoCoordSys* system, int mode, int viewOnly);
    // The system OK built; the caller owns it once taken.
    CGeoCoordSys* GetNewCoordSys() const { return m_NewSystem; }
    CGeoCoordSys* TakeNewCoordSys();
    int IsSaved() const { return m_Saved; }
    int CanEdit() const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // For tests and the caller's checks.
    COptionTree* GetTree() const { return m_Tree.get(); }
    const CArray<CGeocsField*, CGeocsField*>& ProjectionFields() const { return m_ProjectionFields; }
    const CArray<CGeocsField*, CGeocsField*>& DatumFields() const { return m_DatumFields; }
    const CArray<CGeocsField*, CGeocsField*>& EllipsoidFields() const { return m_EllipsoidFields; }
    CGeocsField* FindFieldById(int id) const;
    CGeocsField* FindFieldByItem(const COptionTreeItem* item) const;
    COptionTreeItemComboBox* GetProjectionChoice() const { return m_ProjectionChoice; }
    COptionTreeItemComboBox* GetDatumChoice() const { return m_DatumChoice; }
    int GetProjection() const { return m_Projection; }
    int GetDatumType() const { return m_DatumType; }
    // Reacts to a changed item as the tree's notification does.
    LRESULT OnItemChanged(COptionTreeItem* item);
    // The first problem of a definition as OK reports it; 1 when complete.
    int CheckFieldsComplete(CString* message, int* code) const;

private:
    bool InView() const { return m_Mode == MODE_VIEW && m_ViewOnly; }
    void BuildTree();
    void BuildFields(CArray<CGeocsField*, CGeocsField*>& fields, const CArray<int, int>& ids,
                     const CStringArray& labels, const CArray<double, double>& values, const CArray<int, int>& kinds);
    void AddFieldItems(COptionTreeItem* section, CArray<CGeocsField*, CGeocsField*>& fields);
    void AddEllipsoidItems(COptionTreeItem* section, CArray<CGeocsField*, CGeocsField*>& fields);
    COptionTreeItemComboBox* AddChoiceItem(COptionTreeItem* section, UINT label, const CArray<int, int>& codes,
                                           const CStringArray& names, int chosen);
    void RebuildProjection(int initial);
    void RebuildDatum(int initial);
    static void DeleteFields(CArray<CGeocsField*, CGeocsField*>& fields);
    void CollectSetFields(COptionTreeItem* section, CArray<int, int>& ids, CArray<double, double>& values) const;
    int BuildUserCoordSys(CString* message, int* code);
    void SelectProblemItem(int code);
    void DiscardNewSystem();

    std::unique_ptr<COptionTree> m_Tree;
    COptionTreeItem* m_EllipsoidSection = nullptr;
    COptionTreeItem* m_DatumSection = nullptr;
    COptionTreeItem* m_ProjectionSection = nullptr;
    COptionTreeItemComboBox* m_DatumChoice = nullptr;
    COptionTreeItemComboBox* m_ProjectionChoice = nullptr;
    int m_DatumType = -1;
    int m_Projection = -1;
    int m_LayoutPending = 0;
    int m_Mode = 0;
    CGeoCoordSys* m_Source = nullptr;
    CGeoCoordSys* m_NewSystem = nullptr;
    std::unique_ptr<CEditEx> m_NameBox;
    std::unique_ptr<CEditEx> m_DescriptionBox;
    int m_ViewOnly = 0;
    CArray<CGeocsField*, CGeocsField*> m_ProjectionFields;
    CArray<CGeocsField*, CGeocsField*> m_DatumFields;
    CArray<CGeocsField*, CGeocsField*> m_EllipsoidFields;
    CString m_Name;
    CString m_Description;
    int m_Saved = 0;
};
