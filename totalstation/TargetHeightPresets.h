// Two small records of the instrument profiles. CTH_Data holds the
// target-height presets of laser layout and auto-location: three preset
// heights (metres), which one is selected (0 none, 1-3) and whether the
// preset feature is on. CWifiNetworkInfo holds the Wi-Fi network of a
// laser-device profile and reads and writes itself as the XML element
// "WifiNetworkInfo".
#pragma once

#include "WinString.h"

class TiXmlElement;

class CTH_Data {
public:
    CTH_Data() = default;
    CTH_Data(const CTH_Data&) = default;
    CTH_Data& operator=(const CTH_Data&) = default;
    virtual ~CTH_Data() = default;

    // n below 4 becomes the selection; other values are ignored.
    void SetSelection(unsigned int n);
    int GetSelection() const { return m_Selection; }
    // 0 or 1 becomes the enabled flag; other values are ignored.
    void SetEnabled(int on);
    // forStaking other than 1: the enabled flag. 1: 0 with a preset
    // selected; else the enabled flag only while the stake manager's
    // staking method is 2 to 5.
    int IsEnabled(int forStaking) const;
    // Height n (1-3), 0.0 for any other n.
    double GetHeight(int n) const;
    // The unset value (within 0.001) stores nothing and returns 1; else
    // height n (1-3) takes h and 0 is returned.
    int SetHeight(int n, double h);
    // n 1-3: the preset's caption and its height; other n: the caption of
    // the feature's state.
    CString FormatLabel(int n) const;
    // Same selection and flag, heights within 0.000001.
    int Equals(const CTH_Data& other) const;
    int Differs(const CTH_Data& other) const { return Equals(other) ? 0 : 1; }
    bool operator==(const CTH_Data& other) const { return Equals(other) == 1; }

private:
    int m_Selection = 0;
    int m_Enabled = 1;
    double m_Heights[3] = {0.1, 0.25, 0.5};
};

class CWifiNetworkInfo {
public:
    CWifiNetworkInfo() = default;
    CWifiNetworkInfo(const CWifiNetworkInfo&) = default;
    CWifiNetworkInfo& operator=(const CWifiNetworkInfo&) = default;
    virtual ~CWifiNetworkInfo() = default;

    // Ssid from the child "Ssid" (at most 259 characters), Secured from the
    // child "Secured" ("TRUE"/"FALSE"); missing children keep the values.
    virtual void ReadXml(const TiXmlElement* element);
    // Appends "WifiNetworkInfo" with "Ssid" and "Secured" to the parent.
    virtual void WriteXml(TiXmlElement* parent) const;

    CString Ssid;
    int Secured = 0;
};
