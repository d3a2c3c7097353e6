// PortSettings: how to reach one instrument: a COM port with its line
// settings, or a Bluetooth device with its names, address and PIN. Profiles,
// the echo sounder and the correction relay keep their links in it, copy it
// by value and store it in the program settings file.
#pragma once

#include "WinString.h"

class CBTDevice;
class CBTDeviceCollection;
class TiXmlElement;

class PortSettings {
public:
    PortSettings() { SetDefaults(); }

    // Port 1, 9600 baud, 8 data bits, 1 stop bit, no parity, flow 0, all
    // five texts empty.
    void SetDefaults();
    CString GetBluetoothName() const { return BluetoothName; }
    // Stores the five texts; with a collection and an address, the
    // remembered device that matches (this address and user name, else the
    // last one with this address) replaces them.
    void SetBluetoothStrings(LPCTSTR userName, LPCTSTR name, LPCTSTR address, LPCTSTR pin, LPCTSTR parameter,
                             CBTDeviceCollection* devices);
    // The device's texts (looked up as above), or all five empty without one.
    void SetBluetoothDevice(const CBTDevice* device, CBTDeviceCollection* devices);
    // Appends <Port COMSetting="index"> with the eleven fields.
    void WriteXml(TiXmlElement* parent, int index) const;
    // Reads the eleven fields of the element; missing ones stay as they are.
    void ReadXml(const TiXmlElement* element);

    bool operator==(const PortSettings& o) const = default;

    int Port;       // COM port; -1 Bluetooth, -3 long-range radio
    int Baud;
    int DataBits;
    int StopBits;
    int Parity;     // 0 none, 1 odd, 2 even
    int Flow;       // kept and stored, not applied
    CString BluetoothUserName;
    CString BluetoothName;
    CString BluetoothAddress;   // "0x%012I64X"
    CString BluetoothPIN;
    CString BluetoothParameter;
};
