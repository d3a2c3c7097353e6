// What a driver learned about a receiver's radio modem (or a separate radio
// on its port): model, firmware, devices, channel table and the option lists
// the radio dialog offers, each with one selected entry, plus the matrix of
// combinations the radio accepts. G2DataMobileConfig holds the receiver's
// mobile (cellular) devices the same way.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <vector>

// An option list whose entries carry a selected flag; every select operation
// marks the entries it matches and unmarks the others.
template <class T>
class G2DataOptionList {
public:
    void RemoveAll() { m_Entries.clear(); }
    T& Add(const T& entry)
    {
        m_Entries.push_back(entry);
        return m_Entries.back();
    }
    T* GetAt(int index)
    {
        return index >= 0 && index < GetCount() ? &m_Entries[static_cast<std::size_t>(index)] : nullptr;
    }
    const T* GetAt(int index) const
    {
        return index >= 0 && index < GetCount() ? &m_Entries[static_cast<std::size_t>(index)] : nullptr;
    }
    int GetCount() const { return static_cast<int>(m_Entries.size()); }
    void RemoveAt(int index)
    {
        if (index >= 0 && index < GetCount())
            m_Entries.erase(m_Entries.begin() + index);
    }
    // True when an entry matched.
    template <class Match>
    bool SelectWhere(Match match)
    {
        bool any = false;
        for (std::size_t i = 0; i < m_Entries.size(); ++i) {
            m_Entries[i].m_Selected = match(m_Entries[i], static_cast<int>(i)) ? 1 : 0;
            any = any || m_Entries[i].m_Selected == 1;
        }
        return any;
    }
    bool SelectByValue(int value)
    {
        return SelectWhere([value](const T& e, int) { return e.m_Value == value; });
    }
    // The last selected entry, or null.
    const T* GetSelected() const
    {
        for (auto it = m_Entries.rbegin(); it != m_Entries.rend(); ++it)
            if (it->m_Selected == 1)
                return &*it;
        return nullptr;
    }
    int GetSelectedIndex() const
    {
        for (int i = GetCount() - 1; i >= 0; --i)
            if (m_Entries[static_cast<std::size_t>(i)].m_Selected == 1)
                return i;
        return -1;
    }
    int GetSelectedValue(int none) const
    {
        const T* selected = GetSelected();
        return selected ? selected->m_Value : none;
    }

private:
    std::vector<T> m_Entries;
};

class G2DataRadioDeviceConfig {
public:
    virtual ~G2DataRadioDeviceConfig() = default;
    int m_Value = 0;
    int m_Selected = 0;
    CString m_Name;
    int m_A = 0;
    int m_B = 0;
};

class G2DataRadioChannelConfig {
public:
    virtual ~G2DataRadioChannelConfig() = default;
    int m_Selected = 0;
    int m_Number = 0;
    CString m_Name;
    double m_Frequency = 0.0;   // Hz
    int m_Flag = 0;
};

// The entry of the lists of one value and its name.
class G2DataRadioValueConfig {
public:
    virtual ~G2DataRadioValueConfig() = default;
    int m_Selected = 0;
    int m_Value = 0;
    CString m_Name;
};
using G2DataRadioChannelSpacingConfig = G2DataRadioValueConfig;
using G2DataRadioFrequencyBandConfig = G2DataRadioValueConfig;
using G2DataRadioProtocolConfig = G2DataRadioValueConfig;
using G2DataRadioModulationConfig = G2DataRadioValueConfig;
using G2DataRadioNetworkIDConfig = G2DataRadioValueConfig;
using G2DataRadioLinkRateConfig = G2DataRadioValueConfig;
using G2DataRadioFreqHopRegionConfig = G2DataRadioValueConfig;
using G2DataRadioPowerConfig = G2DataRadioValueConfig;
using G2DataRadioSensitivityConfig = G2DataRadioValueConfig;

// One row of the configuration matrix.
class G2DataRadioCfgMatrixConfig {
public:
    virtual ~G2DataRadioCfgMatrixConfig() = default;
    int m_Protocol = 0;
    int m_ProtocolEnabled = 0;
    int m_SecondKey = 0;
    int m_SecondEnabled = 0;
    int m_ThirdKey = 0;
    int m_PropertyA = 0;
    int m_PropertyB = 0;
    int m_PropertyC = 0;
};

class G2DataRadioConfig {
public:
    G2DataRadioConfig() { Reset(); }
    virtual ~G2DataRadioConfig() = default;

    // Empties the option lists and settings; the devices, frequency bands,
    // hopping regions and the matrix stay.
    void Reset();
    void SetModel(LPCTSTR label, LPCTSTR value);
    void SetFirmware(LPCTSTR label, LPCTSTR value);
    void SetTitle(LPCTSTR title) { m_Title = title ? title : L""; }

    // Devices.
    bool SelectDeviceByIndex(int index);
    bool SelectDeviceByName(LPCTSTR name);
    int GetSelectedDevice() const { return m_Devices.GetSelectedIndex(); }

    // Channels.
    void AddChannel(int number, LPCTSTR name, double frequency, int flag);
    bool SelectChannel(int number);
    // Every channel less than 100 Hz from the frequency.
    bool SelectChannelByFrequency(double frequency);
    int GetSelectedChannel() const;
    double GetSelectedFrequency() const;
    bool AnyChannelFlagged() const;
    int GetChannelFlag(int number) const;
    // Deletes the channel, then selects the first remaining one.
    void RemoveChannelAt(int index);
    void AddSecondChannel(int number, LPCTSTR name, double frequency, int flag);
    bool SelectSecondChannel(int number);
    int GetSelectedSecondChannel() const;

    // Transmit power: the entry of the nearest value (the first of equally
    // near ones).
    bool SelectNearestPower(int value);
    // The selected sensitivity value, or null.
    const int* GetSelectedSensitivity() const;
    CString GetSelectedProtocolName() const;

    // Configuration matrix.
    void AddCfgMatrix(int protocol, int secondKey, int protocolEnabled, int thirdKey, int secondEnabled,
                      int propertyA, int propertyB, int propertyC);
    void RemoveAllCfgMatrix() { m_Matrix.clear(); }
    bool HasCfgMatrix() const { return !m_Matrix.empty(); }
    bool IsProtocolAllowed(int protocol) const;
    bool IsSecondKeyAllowed(int protocol, int secondKey) const;
    bool IsSecondKeyEnabled(int protocol, int secondKey) const;
    bool IsThirdKeyAllowed(int protocol, int secondKey, int thirdKey) const;
    void GetProperties(int protocol, int& a, int& b, int& c) const;

    // The radio's call sign: the message it sends, its interval (minutes)
    // and the largest interval offered; marks the call sign as present.
    void SetCallSign(CString message, unsigned short interval, unsigned short maximumInterval);
    CString GetCallSignMessage() const { return m_CallSignMessage; }
    unsigned short GetCallSignInterval() const { return m_CallSignInterval; }
    unsigned short GetCallSignMaximum() const { return m_CallSignMaximum; }
    bool HasCallSign() const { return m_CallSignPresent == 1; }

    // Adds a value entry to one of the value lists.
    static void AddValue(G2DataOptionList<G2DataRadioValueConfig>& list, int value, LPCTSTR name);

    CString m_Title;
    int m_ModelValid = 0;
    CString m_ModelLabel, m_ModelValue;
    int m_FirmwareValid = 0;
    CString m_FirmwareLabel, m_FirmwareValue;
    // The radio's frequency (Hz) and the current value a radio reports (the
    // power in mW of some families, the channel count of others).
    double m_StartValue = 0.0;
    int m_StartInt = 0;
    // Values a read stores and a write sends back, each with its valid flag.
    int m_FrequencyValid = 0;
    int m_Fec = 0, m_FecValid = 0;
    int m_Scrambler = 0, m_ScramblerValid = 0;
    int m_Setting2A = 0, m_Setting2AValid = 0;   // Pacific Crest setting 0x2A
    int m_Setting59 = 0, m_Setting59Valid = 0;   // Pacific Crest on/off setting 0x59
    G2DataOptionList<G2DataRadioDeviceConfig> m_Devices;
    G2DataOptionList<G2DataRadioChannelConfig> m_Channels;
    G2DataOptionList<G2DataRadioChannelConfig> m_SecondChannels;
    G2DataOptionList<G2DataRadioChannelSpacingConfig> m_ChannelSpacings;   // none selected: 0
    G2DataOptionList<G2DataRadioFrequencyBandConfig> m_FrequencyBands;
    G2DataOptionList<G2DataRadioProtocolConfig> m_Protocols;                // none: -1
    std::vector<G2DataRadioCfgMatrixConfig> m_Matrix;
    G2DataOptionList<G2DataRadioModulationConfig> m_Modulations;            // none: -1
    G2DataOptionList<G2DataRadioNetworkIDConfig> m_NetworkIds;              // none: -1
    G2DataOptionList<G2DataRadioLinkRateConfig> m_LinkRates;                // none: -1
    G2DataOptionList<G2DataRadioFreqHopRegionConfig> m_HoppingRegions;      // none: -1
    G2DataOptionList<G2DataRadioPowerConfig> m_Powers;                      // none: 0
    G2DataOptionList<G2DataRadioSensitivityConfig> m_Sensitivities;         // none: null
    // Further scalar settings whose meaning the drivers and the radio dialog
    // fix.
    double m_Settings[4] = {};
    int m_SettingInts[6] = {};
    BYTE m_Block[16] = {};
    CString m_SettingText;
    unsigned short m_Setting16[2] = {};
    int m_SettingInt = 0;
    CString m_EndTexts[2];
    CString m_CallSignMessage;
    unsigned short m_CallSignInterval = 0, m_CallSignMaximum = 0;
    int m_CallSignPresent = 0;
};

class G2DataMobileDeviceConfig {
public:
    virtual ~G2DataMobileDeviceConfig() = default;
    int m_Value = 0;
    int m_Selected = 0;
    CString m_Name;
    int m_A = 0;
    int m_B = 0;
    int m_C = 0;
};

class G2DataMobileConfig {
public:
    virtual ~G2DataMobileConfig() = default;
    bool SelectDeviceByIndex(int index)
    {
        return m_Devices.SelectWhere([index](const G2DataMobileDeviceConfig&, int i) { return i == index; });
    }
    bool SelectDeviceByName(LPCTSTR name)
    {
        const CString wanted = name ? name : L"";
        return m_Devices.SelectWhere([&](const G2DataMobileDeviceConfig& e, int) { return e.m_Name == wanted; });
    }
    int GetSelectedDevice() const { return m_Devices.GetSelectedIndex(); }

    G2DataOptionList<G2DataMobileDeviceConfig> m_Devices;
};

// A UHF radio's settings as the radio page edits them and a receiver's
// internal modem reports them: a channel table, the frequency (Hz), the
// power range and power (mW), the protocols the modem offers, the protocol,
// scrambling code and channel spacing (Hz).
struct G2UhfRadioSettings {
    static constexpr int kChannels = 60;
    static constexpr int kMaxProtocols = 16;
    double Channels[kChannels] = {};
    int ChannelCount = 0;
    double Frequency = 0.0;
    int MinPower = 0;
    int MaxPower = 0;
    int Power = 0;
    int ProtocolCount = 0;
    int Protocols[kMaxProtocols] = {};
    int Protocol = 0;
    int ScramblingCode = 0;
    int ChannelSpacing = 0;
};
