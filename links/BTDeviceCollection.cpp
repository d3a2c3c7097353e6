/*
 * Keeps a list of Bluetooth device records, checks their texts and moves them to and from the
 * settings XML. The static checks share one convention, 1 for a pass and 0 for a failure with the
 * reason in the error text, and SetValues, IsValid and AddDevice build on them, so LoadXml and
 * AddDevice let in valid records alone. The collection owns the pointers it holds and deletes them
 * on removal, reload and destruction. The latest collection made with an owner can also be reached
 * program-wide through an atomic pointer.
 */
#include "BTDeviceCollection.h"

#include "LoadStr.h"
#include "SettingsXML.h"

#include <atomic>

namespace {

void Clear(CString* error)
{
    if (error)
        error->Empty();
}

// Returns 0 so that a check can fail in one statement. With withReserved the loaded text serves as
// a format string and gets the reserved characters as its argument; other texts are copied as they
// are.
int Fail(CString* error, UINT text, bool withReserved = false)
{
    if (error) {
        const CString format = CLoadStr(text);
        if (withReserved)
            error->Format(static_cast<LPCTSTR>(format), CBTDevice::kReserved);
        else
            *error = format;
    }
    return 0;
}

bool HasReserved(const CString& text)
{
    return text.FindOneOf(CBTDevice::kReserved) >= 0;
}

// A text that must not be empty, may not hold a reserved character and has a
// length limit.
int CheckField(LPCTSTR value, bool mayBeEmpty, int maxLength, UINT emptyText, UINT reservedText, UINT longText,
               CString* error)
{
    const CString text(value ? value : L"");
    if (text.IsEmpty() && !mayBeEmpty)
        return Fail(error, emptyText);
    if (HasReserved(text))
        return Fail(error, reservedText, true);
    // The limit itself still passes: with maxLength 25 a text of 25 characters is accepted and one
    // of 26 refused.
    if (text.GetLength() > maxLength)
        return Fail(error, longText);
    Clear(error);
    return 1;
}

} // namespace

int CBTDevice::CheckUserName(LPCTSTR text, const CBTDeviceCollection* devices, CString* error)
{
    const CString name(text ? text : L"");
    if (name.IsEmpty())
        return Fail(error, IDS_NAME_EMPTY);
    // Without a collection the loop does not run and just the empty name is refused. A record
    // already in the list would match its own name, so a check of a stored device has to pass
    // null.
    for (int i = 0; devices && i < devices->GetCount(); ++i)
        if (devices->GetAt(i) && devices->GetAt(i)->UserName == name)
            return Fail(error, IDS_USER_NAME_USED);
    Clear(error);
    return 1;
}

int CBTDevice::CheckName(LPCTSTR text, CString* error)
{
    if (!text || !*text)
        return Fail(error, IDS_NAME_EMPTY);
    Clear(error);
    return 1;
}

int CBTDevice::CheckAddress(LPCTSTR text, CString* error)
{
    return CheckField(text, false, kMaxAddress, IDS_ADDRESS_EMPTY, IDS_ADDRESS_RESERVED, IDS_ADDRESS_TOO_LONG, error);
}

int CBTDevice::CheckPin(LPCTSTR text, CString* error)
{
    return CheckField(text, true, kMaxPin, 0, IDS_PIN_RESERVED, IDS_PIN_TOO_LONG, error);
}

int CBTDevice::CheckParam(LPCTSTR text, CString* error)
{
    return CheckField(text, true, kMaxParam, 0, IDS_PARAM_RESERVED, IDS_PARAM_TOO_LONG, error);
}

int CBTDevice::SetValues(LPCTSTR userName, LPCTSTR name, LPCTSTR address, LPCTSTR pin, LPCTSTR param,
                         CString* error)
{
    CString user(userName ? userName : L"");
    // With no collection given this fails for an empty name alone, and the device's name steps in:
    // an empty user name with the name "GPS 7" stores "GPS 7" in both.
    if (!CheckUserName(user, nullptr, nullptr))
        user = name ? name : L"";
    if (!CheckUserName(user, nullptr, error) || !CheckName(name, error) || !CheckAddress(address, error)
        || !CheckPin(pin, error) || !CheckParam(param, error))
        return 0;
    UserName = user;
    Name = name;
    Address = address;
    PIN = pin ? pin : L"";
    Param = param ? param : L"";
    return 1;
}

int CBTDevice::IsValid(CString* error) const
{
    return CheckUserName(UserName, nullptr, error) && CheckName(Name, error) && CheckAddress(Address, error)
                   && CheckPin(PIN, error) && CheckParam(Param, error)
               ? 1
               : 0;
}

void CBTDevice::WriteXml(TiXmlElement* section) const
{
    TiXmlElement* device = CSettingsXML::AddElement(L"BTDevice", section);
    if (!device)
        return;
    CSettingsXML::WriteString(device, L"UserName", UserName);
    CSettingsXML::WriteString(device, L"Name", Name);
    CSettingsXML::WriteString(device, L"Address", Address);
    CSettingsXML::WriteString(device, L"PIN", PIN);
    CSettingsXML::WriteString(device, L"Param", Param);
}

namespace {
std::atomic<CBTDeviceCollection*> g_programDevices{nullptr};
} // namespace

CBTDeviceCollection::CBTDeviceCollection(CSettingsXML* owner) : CSettingsCollection(owner)
{
    if (owner)
        g_programDevices = this;
}

CBTDeviceCollection::~CBTDeviceCollection()
{
    // The exchange clears the pointer just when it still names this collection; a newer one that
    // has taken its place stays registered. It needs a local variable because a failed exchange
    // writes the current value into it.
    CBTDeviceCollection* self = this;
    g_programDevices.compare_exchange_strong(self, nullptr);
    RemoveAll();
}

CBTDeviceCollection* CBTDeviceCollection::GetProgramDevices()
{
    return g_programDevices.load();
}

int CBTDeviceCollection::SaveXml(TiXmlElement* root)
{
    if (m_devices.empty() || !root)
        return 0;
    TiXmlElement* section = CSettingsXML::AddElement(L"BTDevices", root);
    if (!section)
        return 0;
    for (const CBTDevice* device : m_devices)
        if (device)
            device->WriteXml(section);
    return 1;
}

int CBTDeviceCollection::LoadXml(TiXmlElement* section, double /*version*/)
{
    // The list is emptied first, so a null section gives an empty list and still 1. Pointers got
    // earlier from GetAt or FindDevice are invalid afterwards.
    RemoveAll();
    for (const TiXmlElement* e = section ? section->FirstChildElement("BTDevice") : nullptr; e;
         e = e->NextSiblingElement("BTDevice")) {
        // Declared inside the loop so that each device starts with empty texts and takes nothing
        // over from the one before.
        CString userName, name, address, pin, param;
        CSettingsXML::ReadString(e, L"UserName", &userName);
        CSettingsXML::ReadString(e, L"Name", &name);
        CSettingsXML::ReadString(e, L"Address", &address);
        CSettingsXML::ReadString(e, L"PIN", &pin);
        CSettingsXML::ReadString(e, L"Param", &param);
        auto* device = new CBTDevice;
        if (device->SetValues(userName, name, address, pin, param, nullptr))
            m_devices.push_back(device);
        else
            delete device;
    }
    return 1;
}

int CBTDeviceCollection::AddDevice(CBTDevice* device)
{
    if (!device || !device->IsValid(nullptr))
        return 0;
    m_devices.push_back(device);
    return 1;
}

int CBTDeviceCollection::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return 0;
    // Pointers to this device end here, and the indexes of those behind it drop by one.
    delete m_devices[static_cast<std::size_t>(index)];
    m_devices.erase(m_devices.begin() + index);
    return 1;
}

void CBTDeviceCollection::RemoveAll()
{
    for (CBTDevice* device : m_devices)
        delete device;
    m_devices.clear();
}

CBTDevice* CBTDeviceCollection::FindDevice(LPCTSTR address, LPCTSTR userName) const
{
    const CString a(address ? address : L"");
    const CString u(userName ? userName : L"");
    // An exact match must win wherever it stands, hence a pass of its own. With A/Ann and A/Bob
    // stored, A/Ann gives Ann, while A/Zed has no exact match and gives Bob, the last one at that
    // address.
    for (CBTDevice* device : m_devices)
        if (device && device->Address == a && device->UserName == u)
            return device;
    CBTDevice* last = nullptr;
    for (CBTDevice* device : m_devices)
        if (device && device->Address == a)
            last = device;
    return last;
}
