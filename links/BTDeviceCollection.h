// The remembered Bluetooth devices: each device the user paired with, under
// a name of the user's choosing, so that profiles can refer to it and its PIN
// need not be typed again. Kept in "Settings.xml" as the section "BTDevices".
#pragma once

#include "SettingsCollection.h"
#include "WinString.h"

#include <vector>

class CBTDeviceCollection;

class CBTDevice {
public:
    // Texts of the checks (language library).
    enum : UINT {
        IDS_NAME_EMPTY = 15895,
        IDS_ADDRESS_EMPTY = 15898,
        IDS_ADDRESS_RESERVED = 15899,
        IDS_ADDRESS_TOO_LONG = 15900,
        IDS_PIN_RESERVED = 15901,
        IDS_PIN_TOO_LONG = 15902,
        IDS_PARAM_RESERVED = 15903,
        IDS_PARAM_TOO_LONG = 15904,
        IDS_USER_NAME_USED = 15919,
    };
    static constexpr int kMaxAddress = 25;
    static constexpr int kMaxPin = 25;
    static constexpr int kMaxParam = 50;
    // Characters no address, PIN or parameter may hold.
    static constexpr const wchar_t* kReserved = L"~#%&*{}\\/:<>?|\"";

    CBTDevice() = default;
    virtual ~CBTDevice() = default;

    // Checks and stores the five texts (an invalid user name is replaced by
    // the name first); 1 when stored, else 0 with the first failing check's
    // text in *error and nothing changed.
    int SetValues(LPCTSTR userName, LPCTSTR name, LPCTSTR address, LPCTSTR pin, LPCTSTR param, CString* error);
    int IsValid(CString* error) const;

    // Single checks; a passing check empties *error. CheckUserName also
    // refuses a user name another remembered device has (devices given).
    static int CheckUserName(LPCTSTR text, const CBTDeviceCollection* devices, CString* error);
    static int CheckName(LPCTSTR text, CString* error);
    static int CheckAddress(LPCTSTR text, CString* error);
    static int CheckPin(LPCTSTR text, CString* error);
    static int CheckParam(LPCTSTR text, CString* error);

    // Appends one "BTDevice" element with its five texts.
    void WriteXml(TiXmlElement* section) const;

    CString UserName;
    CString Name;
    CString Address;
    CString PIN;
    CString Param;
};

class CBTDeviceCollection : public CSettingsCollection {
public:
    // A collection kept by a settings store becomes the program's
    // remembered devices (the latest such store's).
    explicit CBTDeviceCollection(CSettingsXML* owner);
    ~CBTDeviceCollection() override;

    // The remembered devices of the program's settings store, or null.
    static CBTDeviceCollection* GetProgramDevices();

    // Writes nothing and gives 0 when empty; else the "BTDevices" section.
    int SaveXml(TiXmlElement* root) override;
    // Replaces the list with the section's valid devices; invalid ones are
    // dropped without a message.
    int LoadXml(TiXmlElement* section, double version) override;

    // Takes a valid device (1); an invalid one stays the caller's (0).
    int AddDevice(CBTDevice* device);
    int RemoveAt(int index);
    void RemoveAll();
    // The device with this address and user name, else the last one with
    // this address, else null.
    CBTDevice* FindDevice(LPCTSTR address, LPCTSTR userName) const;
    int GetCount() const { return static_cast<int>(m_devices.size()); }
    CBTDevice* GetAt(int index) const
    {
        return index >= 0 && index < GetCount() ? m_devices[static_cast<std::size_t>(index)] : nullptr;
    }

private:
    std::vector<CBTDevice*> m_devices;
};
