/*
 * Fills, stores and reloads the description of one instrument link. The Bluetooth texts pass
 * through SetBluetoothStrings, which prefers a remembered device over what the caller gave, while
 * ReadXml takes them from the file without that lookup. WriteXml and ReadXml share their element
 * names, so a name changed in one has to change in the other or the stored value is no longer
 * found.
 */
#include "PortSettings.h"

#include "BTDeviceCollection.h"
#include "SettingsXML.h"

namespace {
// Texts are read up to this many characters.
constexpr int kMaxText = 259;

// Reads into a local first, so a failed read leaves the target as it was.
void ReadText(const TiXmlElement* element, LPCTSTR name, CString* target)
{
    CString value;
    if (CSettingsXML::ReadString(element, name, &value))
        *target = value.Left(kMaxText);
}
} // namespace

// The constructor relies on this for the six numbers, which have no initial values of their own; a
// new field needs a line here.
void PortSettings::SetDefaults()
{
    Port = 1;
    Baud = 9600;
    DataBits = 8;
    StopBits = 1;
    Parity = 0;
    Flow = 0;
    BluetoothUserName.Empty();
    BluetoothName.Empty();
    BluetoothAddress.Empty();
    BluetoothPIN.Empty();
    BluetoothParameter.Empty();
}

// Null texts are stored as empty ones. The stored address and user name then serve as the search
// key, and a match overwrites all five texts, the caller's PIN included.
void PortSettings::SetBluetoothStrings(LPCTSTR userName, LPCTSTR name, LPCTSTR address, LPCTSTR pin,
                                       LPCTSTR parameter, CBTDeviceCollection* devices)
{
    BluetoothUserName = userName ? userName : L"";
    BluetoothName = name ? name : L"";
    BluetoothAddress = address ? address : L"";
    BluetoothPIN = pin ? pin : L"";
    BluetoothParameter = parameter ? parameter : L"";
    // Without an address there is nothing to identify a remembered device by, so the given texts
    // stand.
    if (!devices || BluetoothAddress.IsEmpty())
        return;
    if (const CBTDevice* device = devices->FindDevice(BluetoothAddress, BluetoothUserName)) {
        BluetoothUserName = device->UserName;
        BluetoothName = device->Name;
        BluetoothAddress = device->Address;
        BluetoothPIN = device->PIN;
        BluetoothParameter = device->Param;
    }
}

void PortSettings::SetBluetoothDevice(const CBTDevice* device, CBTDeviceCollection* devices)
{
    if (!device) {
        BluetoothUserName.Empty();
        BluetoothName.Empty();
        BluetoothAddress.Empty();
        BluetoothPIN.Empty();
        BluetoothParameter.Empty();
        return;
    }
    // Copies first: the device may be one of the collection's.
    const CString userName = device->UserName, name = device->Name, address = device->Address,
                  pin = device->PIN, parameter = device->Param;
    SetBluetoothStrings(userName, name, address, pin, parameter, devices);
}

// The index goes into an attribute and says which entry this is; the COM port number is the
// separate Port child.
void PortSettings::WriteXml(TiXmlElement* parent, int index) const
{
    TiXmlElement* port = CSettingsXML::AddElement(L"Port", parent);
    if (!port)
        return;
    CString value;
    value.Format(L"%d", index);
    CSettingsXML::SetAttribute(port, L"COMSetting", value);
    CSettingsXML::WriteInt(port, L"Port", Port);
    CSettingsXML::WriteInt(port, L"Baud", Baud);
    CSettingsXML::WriteInt(port, L"DataBits", DataBits);
    CSettingsXML::WriteInt(port, L"StopBits", StopBits);
    CSettingsXML::WriteInt(port, L"Parity", Parity);
    CSettingsXML::WriteInt(port, L"Flow", Flow);
    CSettingsXML::WriteString(port, L"BluetoothUserName", BluetoothUserName);
    CSettingsXML::WriteString(port, L"BluetoothName", BluetoothName);
    CSettingsXML::WriteString(port, L"BluetoothAddress", BluetoothAddress);
    CSettingsXML::WriteString(port, L"BluetoothPIN", BluetoothPIN);
    CSettingsXML::WriteString(port, L"BluetoothParameter", BluetoothParameter);
}

// Since absent fields keep their values, an object that was used before should go through
// SetDefaults first if old values must not show through.
void PortSettings::ReadXml(const TiXmlElement* element)
{
    if (!element)
        return;
    CSettingsXML::ReadInt(element, L"Port", &Port);
    CSettingsXML::ReadInt(element, L"Baud", &Baud);
    CSettingsXML::ReadInt(element, L"DataBits", &DataBits);
    CSettingsXML::ReadInt(element, L"StopBits", &StopBits);
    CSettingsXML::ReadInt(element, L"Parity", &Parity);
    CSettingsXML::ReadInt(element, L"Flow", &Flow);
    ReadText(element, L"BluetoothUserName", &BluetoothUserName);
    ReadText(element, L"BluetoothName", &BluetoothName);
    ReadText(element, L"BluetoothAddress", &BluetoothAddress);
    ReadText(element, L"BluetoothPIN", &BluetoothPIN);
    ReadText(element, L"BluetoothParameter", &BluetoothParameter);
}
