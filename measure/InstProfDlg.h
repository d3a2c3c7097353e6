// The instrument dialog: the surveyor chooses the kind of instrument (total
// station, laser distance meter, GNSS rover or reference, demo, none),
// picks, creates, deletes or configures its profile, and connects or
// disconnects it. The profiles belong to the total-station driver and the
// GNSS configuration; the instrument type is the application's and changes
// as soon as a choice is tapped.
//
// ConnectInstrument is the program's one way to connect the current
// instrument: the start-up and reconnect flows, the menus and the bars make
// the dialog only to call it, or run it modally to let the surveyor choose.
#pragma once

#include "KWDialog.h"

#include <memory>

class CBtn;
class CComboEx;

class CInstProfDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2856, IDD_LANDSCAPE = 2857 };
    enum : int {
        IDC_NEW = 1190,
        IDC_DELETE = 1188,
        IDC_CONFIGURE = 1184,
        IDC_CREATE = 1263,
        IDC_NAME = 1531,
        IDC_PROFILES = 1216,
        IDC_AUTO = 1401,
        IDC_TOTAL_STATION = 2855,
        IDC_LASER = 3288,
        IDC_ROVER = 2858,
        IDC_REFERENCE = 2859,
        IDC_DEMO = 35660,
        IDC_NONE = 2857,
    };
    enum : UINT {
        IDS_TITLE = 28680,
        IDS_CONNECT_FIRST = 28681,
        IDS_CONNECT = 28682,
        IDS_DISCONNECT = 28683,
        IDS_EMPTY_NAME = 28684,
        IDS_ONLY_PROFILE = 28685,
        IDS_DELETE_PROFILE = 28686,
        IDS_NEW_TITLE = 28687,
        IDS_NEW_MESSAGE = 28688,
        IDS_NEW_NAME = 28689,
        IDS_NAME_TAKEN = 15337,
        IDS_DEMO_TS = 16541,
        IDS_DEMO_GNSS = 16542,
        IDS_CREATE = 63967,
        IDS_NEW = 63968,
        IDS_DELETE = 63969,
        IDS_CONFIGURE = 63958,
    };
    // Instrument types of the application.
    enum : int {
        TYPE_NONE_OUTSIDE = 1,
        TYPE_TOTAL_STATION = 2,
        TYPE_TS_DEMO = 3,
        TYPE_ROVER = 4,
        TYPE_REFERENCE = 16,
        TYPE_ROVER_DEMO = 32,
        TYPE_NONE = 64,
        TYPE_LASER = 256,
    };

    explicit CInstProfDlg(CWnd* parent = nullptr);
    ~CInstProfDlg() override;

    // connect 1: connects the instrument of the application's type with its
    // selected profile; the result of the driver or the GNSS manager (1
    // connected), 1 for the types without an instrument, 0 for unknown
    // types. Any other connect value disconnects both and returns 0.
    int ConnectInstrument(CWnd* parent, int connect);
    // Whether the instrument of the application's type is connected.
    static int IsInstrumentConnected();
    // Re-initialises the instrument bar for the type and refreshes the
    // frame's bars.
    static void RefreshInstrumentBars();

    // ---- The dialog's own operations (taps reach them too) ----
    void SelectType(int type);
    void OnProfileSelected();
    void OnNewProfile();
    void OnCreateProfile();
    void OnDeleteProfile();
    void OnConfigureProfile();
    void RefreshControls(int disconnectOnChange);
    void UpdateConnectButton();

    int GetDialogType() const { return m_Type; }
    int GetDemoIsTotalStation() const { return m_DemoIsTotalStation; }
    // The profile names the list shows and its selection.
    int GetProfileCount() const;
    CString GetProfileText(int index) const;
    int GetProfileSelection() const;
    // The OK button's label.
    CString GetConnectLabel() const;
    // The new profile's name without asking (tests and tools): then
    // OnNewProfile checks it and creates the profile.
    void SetNameForNewProfile(LPCTSTR name) { m_PresetName = name ? name : L""; m_HasPresetName = 1; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void FillTotalStationList(int demo);
    void FillLaserList();
    void FillGnssList(int kind);
    void CheckTypeButton();
    int ProfileExists(const CString& name) const;
    void SaveSettingsStore();
    void ShowMessage(UINT text);
    static int TypeOfButton(int id);

    std::unique_ptr<CBtn> m_btnNew, m_btnDelete, m_btnConfigure, m_btnCreate;
    std::unique_ptr<CComboEx> m_Profiles;
    CString m_strName;
    int m_nSelected = -1;
    int m_nAuto = 0;
    int m_Type = TYPE_NONE;
    int m_DisconnectOnChange = 1;
    int m_DemoIsTotalStation = 0;
    int m_FirstLabel = 1;
    CString m_PresetName;
    int m_HasPresetName = 0;
};
