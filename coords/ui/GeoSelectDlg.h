// The project's coordinate system and vertical datum: the surveyor picks a
// system of the recent list (its summary shown below), the vertical datum
// (WGS84 ellipsoid, the system's datum, or a geoid model of the mapping
// folder), looks at a system's details, edits the recent list (the list
// editor adds predefined and user-defined systems and removes them) and can
// make the choice the default of new projects.
//
// Mode 1 is the ordinary choice; mode 0 is the forced choice after the
// converter could not set up the project's system: it shows the reason on
// opening and cannot be cancelled (Cancel saves the defaults instead).
//
// ApplySelection makes the choice effective: the program's recent list, the
// deletion of user systems the surveyor removed for good, the project's
// system and vertical datum, the GNSS converter, the raw file's
// coordinate-system and vertical-adjustment records (with the system's
// parameters as comments when they changed), the program settings and the
// backup of the user-defined systems.
#pragma once

#include "KWDialog.h"
#include "WinCollections.h"
#include "WinString.h"

#include <memory>

class CBtn;
class CComboBox;
class CComboEx;

class CGeoSelectDlg : public CKWDialog {
public:
    enum : UINT {
        IDD = 64770,
        IDD_LANDSCAPE = 64771,
        IDS_TITLE = 27222,
        IDS_NO_SYSTEM_TITLE = 15480,
        IDS_NO_SYSTEM = 15481,
        IDS_SET_DEFAULT = 27223,
        IDS_DEFAULT_SAVED = 27228,
        IDS_DETAILS = 70701,
        IDS_EDIT_LIST = 70702,
        IDS_SYSTEM_LABEL = 70703,
        IDS_VERTICAL_LABEL = 70704,
    };
    enum : int {
        IDC_VERTICAL = 1278,
        IDC_SYSTEM = 2787,
        IDC_DESCRIPTION = 1346,
        IDC_DETAILS = 1151,
        IDC_EDIT_LIST = 1163,
    };
    // Recent-list entry that is never offered: the correction service's
    // transformation, which the receiver picks itself.
    static constexpr const wchar_t* kRtcmTransformation = L"RTCM: Transformation";

    explicit CGeoSelectDlg(CWnd* parent = nullptr);
    ~CGeoSelectDlg() override;

    // Before the modal run: the mode, the message of mode 0, the recent list
    // (null: the program's; copied, never changed), the key and the vertical
    // datum.
    void SetSelection(int mode, LPCTSTR message, const CStringArray* list, LPCTSTR key, int verticalType,
                      LPCTSTR verticalName);
    // After the run: 0 (nothing changed) when any pointer is null, else 1.
    int GetSelection(CStringArray* list, CString* key, int* verticalType, CString* verticalName) const;
    // Makes the selection effective.
    void ApplySelection();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnSystemChanged();
    void OnVerticalDatumChanged();
    void OnDetails();
    void OnEditList();
    void OnSetDefault();

    const CStringArray& GetRecentSystems() const { return m_Recent; }
    const CStringArray& GetSystemsToDelete() const { return m_Delete; }
    CString GetSelectedKey() const { return m_strKey; }
    int GetVerticalType() const { return m_nVertType; }
    CString GetVerticalName() const { return m_strVertName; }
    int GetMode() const { return m_nMode; }
    int ParametersChanged() const { return m_nParamsChanged; }
    CString GetDescription() const { return m_strDescription; }

private:
    void RefreshSystemList();
    // The three comment records of the system's projection, datum and
    // ellipsoid parameters.
    void WriteSystemParameters();
    void Notice(UINT titleId, const CString& message);

    std::unique_ptr<CComboEx> m_Vertical;
    std::unique_ptr<CComboBox> m_System;
    CString m_strDescription;
    CString m_strKey;
    int m_nVertType = 0;
    CString m_strVertName;
    int m_nMode = 1;
    CStringArray m_Recent;
    CStringArray m_Delete;
    std::unique_ptr<CBtn> m_Details;
    std::unique_ptr<CBtn> m_EditList;
    CString m_strMessage;
    int m_nParamsChanged = 1;
    int m_nUserSystemsEdited = 0;
};
