// The model and communication page of the active GNSS profile: receiver
// make and model, the receiver's port for the link, the controller's port
// (a COM port, a remembered Bluetooth device or a COM number typed by hand)
// with its serial settings, and the connection status. Its first button
// connects or disconnects the receiver; a connection made here closes the
// page. Every choice goes into the active profile at once.
#pragma once

#include "KWDialog.h"
#include "WinString.h"

#include <cstdint>
#include <memory>

class CGPSConfig;
class CStaticEx;

class CPageGPSCfgSen : public CKWDialog {
public:
    enum : UINT { IDD = 343, IDD_LANDSCAPE = 2129 };
    enum : int {
        IDC_STATUS = 975, IDC_MAKE = 2922, IDC_MODEL = 1240, IDC_RECEIVER_PORT = 1218,
        IDC_RECEIVER_PORT_LABEL = 2911, IDC_PORT = 1220, IDC_CUSTOM_PORT = 3463, IDC_BAUD = 1223,
        IDC_BAUD_LABEL = 2971, IDC_PARITY = 1229, IDC_PARITY_LABEL = 2972, IDC_DATA_BITS = 1226,
        IDC_DATA_BITS_LABEL = 3006, IDC_STOP_BITS = 1227, IDC_STOP_BITS_LABEL = 3007, IDC_DEVICE = 2779,
        IDC_DEVICE_LABEL = 2976, IDC_DEVICES = 1151,
    };
    enum : UINT {
        IDS_TITLE = 27389, IDS_NOT_CONNECTED = 25538, IDS_CONNECT = 25539, IDS_CONNECTED = 25541,
        IDS_DISCONNECT = 25542, IDS_BAUD_DETECT = 27391, IDS_PARITY_NONE = 27392,
    };
    // Controller-port list values: Bluetooth, and the "Custom COM" entry
    // (never stored: choosing it stores the default custom port).
    enum : int { PORT_BLUETOOTH = -1, PORT_CUSTOM = -2, CUSTOM_DEFAULT = 66 };
    static constexpr COLORREF kOnline = 0x008000;    // RGB(0, 128, 0)
    static constexpr COLORREF kOffline = 0x0000FF;   // RGB(255, 0, 0)

    explicit CPageGPSCfgSen(CWnd* parent = nullptr);
    ~CPageGPSCfgSen() override;

    // The configuration edited (G2's when none is given before the run).
    void SetConfig(CGPSConfig* config) { m_pConfig = config; }

    // The custom port a typed number gives: its integer part; 66 for a
    // number below 1 (0 and -1 would mean no port and Bluetooth) or one
    // too large for a port number.
    static int CustomPortFromNumber(double value);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

    // Fills every list from the profile and shows what applies.
    void Refresh();
    CString GetStatusText() const { return m_Status; }
    COLORREF GetStatusColour() const;

private:
    void EndConnection();
    void ChooseModel(std::uint32_t id);
    void TakeSelectedDevice();
    void ChooseDevice();
    void ReadCustomPort();
    void PlacePortRow();

    CGPSConfig* m_pConfig = nullptr;
    std::unique_ptr<CStaticEx> m_StatusLine;
    CString m_Status;
    CString m_CustomText;
    int m_Relayout = 0;
    int m_Filling = 0;
    int m_Busy = 0;
};
