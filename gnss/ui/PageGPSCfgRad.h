// The receiver radio and L-band beam page. For the receiver's radio link it
// shows the rows the profile's radio model has (channel, frequency,
// protocol, channel spacing, scrambling code, power); for the radios whose
// settings live in the receiver it reads them through the driver when it
// opens and writes them back on OK, for the others it edits the profile's
// radio fields. For the L-band link with beam selection it offers the beams,
// the data rate and the service options. The visible rows are laid out in
// one column at each layout.
#pragma once

#include "G2Base.h"
#include "KWDialog.h"
#include "WinString.h"

#include <memory>
#include <utility>
#include <vector>

class CComboEx;
class CEditEx;
class CGPSConfig;

class CPageGPSCfgRad : public CKWDialog {
public:
    enum : UINT { IDD = 409, IDD_LANDSCAPE = 64986, IDS_RADIO_TITLE = 27273, IDS_LBAND_TITLE = 27271 };
    enum : int {
        IDC_CHANNEL = 1242, IDC_CHANNEL_LABEL = 1555,
        IDC_FREQUENCY = 1336, IDC_FREQUENCY_LABEL = 1556,
        IDC_BEAM = 2803,
        IDC_PROTOCOL = 1337, IDC_PROTOCOL_LABEL = 1561,
        IDC_SPACING = 3122, IDC_SPACING_LABEL = 3121,
        IDC_SCRAMBLING = 2779, IDC_SCRAMBLING_LABEL = 3008,
        IDC_POWER = 2802, IDC_POWER_LABEL = 2915,
        IDC_RATE = 1331, IDC_RATE_LABEL = 1559,
        IDC_OPTION1 = 1402, IDC_OPTION2 = 1403,
    };
    // Page modes: the correction link kinds the page serves.
    enum : int { MODE_RADIO = 4, MODE_LBAND = 0x20 };
    // The receiver's internal radio record the driver reads and writes.
    using InternalRadioSettings = G2Base::RadioState;

    explicit CPageGPSCfgRad(CWnd* parent = nullptr);
    ~CPageGPSCfgRad() override;

    // Runs the page modally for link kind 4 or 0x20; the dialog result.
    INT_PTR Run(int mode);
    void SetConfig(CGPSConfig* config) { m_pConfig = config; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

    void Populate();
    void FillRadioForm();
    void FillLBandForm();

    // The power list for a radio's lowest and highest power (mW): texts and
    // values in list order.
    static std::vector<std::pair<CString, int>> PowerEntries(int minimum, int maximum);
    // Radio models whose settings are read from the receiver.
    static bool IsQueryRadio(int model);

    InternalRadioSettings& GetRadioRecord() { return m_Radio; }
    int GetForm() const { return m_Form; }
    int IsQuery() const { return m_Query; }

    // Accessors of the page's record fields beyond channels, frequency and
    // power.
    static int& ProtocolCount(InternalRadioSettings& r) { return r.Further; }
    static int* ProtocolCodes(InternalRadioSettings& r) { return r.FurtherBlock; }
    static int& Protocol(InternalRadioSettings& r) { return r.ModeCode; }
    static int& Scrambling(InternalRadioSettings& r) { return r.FurtherTail[0]; }
    static int& DataRate(InternalRadioSettings& r) { return r.DataRate(); }
    static int& ChannelSpacing(InternalRadioSettings& r) { return r.FurtherTail[2]; }

private:
    // Runs operation 4 with the page's record in link mode 3 (read) or 4
    // (write); the operation's result, 0 without a driver.
    int ExchangeRadio(int linkMode);
    CComboEx* Combo(int id) const;
    void ShowRow(int id, int label, bool show);
    void OnListChosen(int id);
    void OnFrequencyLeft();

    CGPSConfig* m_pConfig = nullptr;
    int m_PageMode = 0;
    int m_Form = 0;
    int m_Query = 0;
    int m_RadioModel = 0;
    CString m_Title;
    CString m_FrequencyText;
    int m_Option1 = 0, m_Option2 = 0;
    int m_Filled = 0;
    bool m_Filling = false;
    InternalRadioSettings m_Radio;
    std::vector<std::unique_ptr<CComboEx>> m_Combos;
    std::unique_ptr<CEditEx> m_Frequency;
    std::unique_ptr<CEditEx> m_Edit3119;
};
