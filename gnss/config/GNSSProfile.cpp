#include "GNSSProfile.h"

void CopyPortSettings(PortSettings& to, const PortSettings& from)
{
    if (&to == &from)
        return;
    to.Port = from.Port;
    to.Baud = from.Baud;
    to.DataBits = from.DataBits;
    to.StopBits = from.StopBits;
    to.Parity = from.Parity;
    to.Flow = from.Flow;
    to.BluetoothUserName = from.BluetoothUserName;
    to.BluetoothName = from.BluetoothName;
    to.BluetoothAddress = from.BluetoothAddress;
    to.BluetoothPIN = from.BluetoothPIN;
    to.BluetoothParameter = from.BluetoothParameter;
}

CString ProfileText(const char* field)
{
    return field ? CString::FromUtf8(field) : CString();
}
