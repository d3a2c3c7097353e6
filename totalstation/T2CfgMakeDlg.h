// The first page of the instrument configuration sheet: make and model, the
// link to the controller (a COM port, a typed "COMXX", Bluetooth with a
// remembered device, long-range Bluetooth or the controller's radio), the
// serial parameters, a second port for the models that use one, and the
// connection type and Wi-Fi network of a 3D laser device. Its first button
// connects or disconnects: a connection made here closes the page.
//
// The page works on copies of the active profile's two port records and
// writes a record back through the driver whenever the surveyor changes it
// (the instrument is disconnected then; the next connect uses the change).
#pragma once

#include "KWDialog.h"
#include "PortSettings.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBTDeviceCollection;
class CStaticEx;
class T2;

class CT2CfgMakeDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 530, IDD_LANDSCAPE = 63950 };
    enum : int {
        IDC_MAKE = 2922, IDC_MODEL = 1240, IDC_LINK = 1218, IDC_LINK_LABEL = 2911, IDC_PORT_NUMBER = 3463,
        IDC_BAUD = 1219, IDC_BAUD_LABEL = 2971, IDC_PARITY = 1229, IDC_PARITY_LABEL = 2972,
        IDC_DATA_BITS = 1221, IDC_DATA_BITS_LABEL = 2970, IDC_STOP_BITS = 1227, IDC_STOP_BITS_LABEL = 1178,
        IDC_SECOND_PORT = 2921, IDC_SECOND_PORT_LABEL = 2973, IDC_DEVICE = 2779, IDC_DEVICE_LABEL = 2976,
        IDC_DEVICES = 1151, IDC_SECOND_DEVICE = 2802, IDC_SECOND_DEVICE_LABEL = 2974, IDC_SECOND_DEVICES = 1157,
        IDC_CONN_TYPE = 2804, IDC_CONN_TYPE_LABEL = 823, IDC_WIFI = 2803, IDC_WIFI_LABEL = 821,
        IDC_LASER_REFRESH = 1158, IDC_STATUS = 975,
    };
    enum : UINT {
        IDS_TITLE = 25521, IDS_RADIO_BUTTON = 25523, IDS_COM_PORT = 25534, IDS_PARITY_NONE = 25535,
        IDS_NOT_CONNECTED = 25538, IDS_CONNECT = 25539, IDS_CONNECTED = 25541, IDS_DISCONNECT = 25542,
        IDS_CONN_TYPE_FIRST = 63955,
    };
    // Link values of the main port record's Port.
    enum : int { PORT_BLUETOOTH = -1, PORT_COMXX = -2, PORT_LONG_RANGE = -3 };

    explicit CT2CfgMakeDlg(CWnd* parent = nullptr, T2* driver = nullptr);
    ~CT2CfgMakeDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

    void FillMakeList();
    void FillModelList();
    void RefreshPage();
    // The link choices the controller and the page's model offer: texts
    // and Port values, in the list's order.
    void BuildLinkChoices(std::vector<CString>* texts, std::vector<int>* values) const;
    // The Port of the chosen link; for "COMXX" the typed number.
    int PortFromChoice() const;
    // The number typed for "COMXX": its first two characters; an empty
    // text or one that is not all digits is 66.
    static int ParseComNumber(CString text);
    // Takes the chosen link into the main record and sets the radio kind.
    void ApplyLink();
    bool CanConfigureRadio() const;
    // True when the link is a radio of the controller (no serial lists).
    bool IsControllerRadio() const;

    std::uint32_t GetModel() const { return m_ModelId; }
    const PortSettings& GetMainRecord() const { return m_Main; }
    const PortSettings& GetSecondRecord() const { return m_Second; }

    // The handheld controller's model code (5 to 9 and 23 name controllers
    // with radios of their own); 0 on this system unless a test sets one.
    static int GetControllerModel();
    static void SetControllerModel(int model);

private:
    void ApplyModel();
    void ApplyLaserSettings();
    void SelectLinkChoice(int port);
    void FillDevices(int listId, const PortSettings& record);
    void ChooseDevice(int which);
    void WriteRecord(int index);
    void SetSerialRow(int listId, int labelId, bool show, bool enable);
    bool UtilityProgramPresent() const;
    bool ExternalRadioPresent() const;
    CBTDeviceCollection* Devices() const;
    int InstrumentMode() const;

    T2* m_pDriver;
    std::uint32_t m_ModelId;
    PortSettings m_Main;
    PortSettings m_Second;
    int m_ConnType = 0;
    std::vector<int> m_ComPorts;
    std::vector<int> m_LinkValues;
    int m_Busy = 0;
    int m_Relayout = 0;
    int m_Filling = 0;
    std::unique_ptr<CStaticEx> m_Status;
};
