// The picker of a predefined coordinate system: a group of the dictionary
// (the geographic group "LL" is not offered) and one of its systems, with
// the system's summary below.
#pragma once

#include "KWDialog.h"
#include "WinCollections.h"
#include "WinString.h"

#include <memory>

class CComboBox;

class CGeoPredefDlg : public CKWDialog {
public:
    enum : UINT {
        IDD = 64774,
        IDD_LANDSCAPE = 64775,
        IDS_TITLE = 15479,
        IDS_GROUP = 70710,
        IDS_SYSTEM = 70711,
        IDS_FILTER = 70715
    };
    // IDC_FILTER: the box where a code or part of a name narrows the list.
    enum : int { IDC_SYSTEM = 2787, IDC_GROUP = 2788, IDC_FILTER = 2789, IDC_DESCRIPTION = 1346 };

    explicit CGeoPredefDlg(CWnd* parent = nullptr);
    ~CGeoPredefDlg() override;

    // Keys not to offer (the caller keeps the list alive during the run).
    void SetExcludedSystems(const CStringArray* list) { m_pExclude = list; }
    CString GetSelectedKey() const { return m_strKey; }
    CString GetGroupDescription() const { return m_strGroup; }
    CString GetDescription() const { return m_strDescription; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnSystemChanged();
    void OnGroupChanged();
    void OnFilterChanged();

private:
    void FillLists();
    int ChosenGroup() const;

    std::unique_ptr<CComboBox> m_System;
    std::unique_ptr<CComboBox> m_Group;
    CString m_strDescription;
    CString m_strGroup;
    CString m_strKey;
    const CStringArray* m_pExclude = nullptr;
};
