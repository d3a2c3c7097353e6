// Port settings records and the remembered Bluetooth devices, in memory and
// in "Settings.xml".
#include "BTDeviceCollection.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "PortSettings.h"
#include "SettingsXML.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

namespace {

// Checks the rules for port settings and remembered Bluetooth devices, first in memory and then
// through XML. What is written by WriteXml or SaveTo is read back into a separate record or store,
// so the values must have travelled through the XML. SetValues decides which texts a device
// accepts, and the collection's FindDevice supplies the texts that port settings take over. This
// helper gives a document its root element; the document owns it, so the pointer is good only
// while the document lives.
TiXmlElement* Root(TiXmlDocument& doc)
{
    auto* root = new TiXmlElement("TSettings");
    doc.LinkEndChild(root);
    return root;
}

TEST(PortSettings, RoundTripsEveryFieldThroughXml)
{
    PortSettings bluetooth;
    bluetooth.Port = -1;
    bluetooth.Baud = 115200;
    bluetooth.DataBits = 7;
    bluetooth.StopBits = 2;
    bluetooth.Parity = 2;
    bluetooth.Flow = 1;
    // The name holds characters that XML must escape. With no collection passed, the texts are
    // taken as given.
    bluetooth.SetBluetoothStrings(L"", L"GNSS <Pole> & co", L"0x00A0B1C2D3E4", L"1234", L"ch=2", nullptr);
    const PortSettings cases[] = {PortSettings(), bluetooth};
    for (const PortSettings& original : cases) {
        // A new document for each case, so the first "Port" child found below is the one just
        // written.
        TiXmlDocument doc;
        TiXmlElement* root = Root(doc);
        original.WriteXml(root, 1);
        const TiXmlElement* port = root->FirstChildElement("Port");
        ASSERT_NE(port, nullptr);
        EXPECT_STREQ(port->Attribute("COMSetting"), "1");
        PortSettings read;
        // Reading leaves a value alone when its element is missing, so these wrong values would
        // survive, and the comparison fail, if the writer left out a default or empty field.
        read.Port = 99;
        read.BluetoothPIN = L"stale";
        read.ReadXml(port);
        EXPECT_TRUE(read == original);
    }
}

TEST(PortSettings, MissingChildrenKeepTheirValues)
{
    TiXmlDocument doc;
    doc.Parse("<Port COMSetting=\"0\"><Port>4</Port><Baud>4800</Baud></Port>");
    PortSettings s;
    // Set beforehand and absent from the XML, so they must come through the read unchanged.
    s.Flow = 2;
    s.BluetoothName = L"kept";
    s.ReadXml(doc.RootElement());
    EXPECT_EQ(s.Port, 4);
    EXPECT_EQ(s.Baud, 4800);
    EXPECT_EQ(s.Flow, 2);
    EXPECT_EQ(s.BluetoothName, CString(L"kept"));
}

class BTDevicesTest : public LangbaseTest {
protected:
    static CBTDevice* Device(LPCTSTR user, LPCTSTR name, LPCTSTR address, LPCTSTR pin = L"", LPCTSTR param = L"")
    {
        auto* d = new CBTDevice;
        EXPECT_EQ(d->SetValues(user, name, address, pin, param, nullptr), 1);
        return d;
    }
    CBTDeviceCollection devices{nullptr};
};

TEST_F(BTDevicesTest, SetValuesChecksEachTextInOrder)
{
    // The table keeps only a pointer to this text, so the string has to outlive the rows.
    const std::wstring longParam(51, L'p');
    struct Row {
        const wchar_t* user;
        const wchar_t* name;
        const wchar_t* address;
        const wchar_t* pin;
        const wchar_t* param;
        UINT error;   // 0: accepted
        // Null for refused rows, where it is not read. An empty user name falls back to the device
        // name: the second row stores "GNSS 12".
        const wchar_t* storedUser;
    } rows[] = {
        {L"Pole", L"GNSS 12", L"0x001122334455", L"0000", L"", 0, L"Pole"},
        {L"", L"GNSS 12", L"0x001122334455", L"", L"", 0, L"GNSS 12"},
        {L"", L"", L"0x001122334455", L"", L"", 15895, nullptr},
        {L"Pole", L"GNSS 12", L"", L"", L"", 15898, nullptr},
        {L"Pole", L"GNSS 12", L"00:11:22:33:44:55", L"", L"", 15899, nullptr},
        {L"Pole", L"GNSS 12", L"0x00112233445566778899AABBC", L"", L"", 15900, nullptr},
        {L"Pole", L"GNSS 12", L"0x1", L"12|4", L"", 15901, nullptr},
        {L"Pole", L"GNSS 12", L"0x1", L"1234567890123456789012345", L"", 0, L"Pole"},
        {L"Pole", L"GNSS 12", L"0x1", L"12345678901234567890123456", L"", 15902, nullptr},
        {L"Pole", L"GNSS 12", L"0x1", L"", L"a?b", 15903, nullptr},
        {L"Pole", L"GNSS 12", L"0x1", L"", longParam.c_str(), 15904, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(vl::enc::ToUtf8(std::wstring(row.address) + L" " + row.pin));
        CBTDevice d;
        // The old text must go in either case: a refusal replaces it and success empties it.
        CString error = L"old";
        EXPECT_EQ(d.SetValues(row.user, row.name, row.address, row.pin, row.param, &error), row.error ? 0 : 1);
        if (row.error) {
            CString expected = CLoadStr(row.error);
            // These three refusals, for ':' in the address, '|' in the PIN and '?' in the
            // parameter, have texts with a place for the reserved characters, so the expected text
            // is formatted with them first.
            if (row.error == 15899 || row.error == 15901 || row.error == 15903)
                expected.Format(static_cast<LPCTSTR>(CString(CLoadStr(row.error))), CBTDevice::kReserved);
            EXPECT_EQ(error, expected);
            // If the string were missing from the table, both texts could be empty and still
            // compare equal.
            EXPECT_FALSE(expected.IsEmpty());
            // A refusal stores nothing, not even the texts that were fine.
            EXPECT_TRUE(d.UserName.IsEmpty());
        } else {
            EXPECT_TRUE(error.IsEmpty());
            EXPECT_EQ(d.UserName, CString(row.storedUser));
        }
    }
}

TEST_F(BTDevicesTest, FindDevicePrefersTheUserNameElseTheLastWithTheAddress)
{
    // Two devices share address 0xA1, so only the user name can tell them apart.
    devices.AddDevice(Device(L"Rover A", L"GNSS", L"0xA1"));
    devices.AddDevice(Device(L"Rover B", L"GNSS", L"0xA1", L"9999"));
    devices.AddDevice(Device(L"Sounder", L"Echo", L"0xB2"));
    EXPECT_EQ(devices.FindDevice(L"0xA1", L"Rover A"), devices.GetAt(0));
    // No device is called "Other", so the last one with the address is returned: index 1, not 0.
    EXPECT_EQ(devices.FindDevice(L"0xA1", L"Other"), devices.GetAt(1));
    // The address has to match first; a known user name under another address is not enough.
    EXPECT_EQ(devices.FindDevice(L"0xC3", L"Sounder"), nullptr);

    // Port settings take a remembered device's texts, user name included;
    // an empty address never looks.
    PortSettings s;
    // "Mine" is not remembered, so the lookup falls back to the last device at 0xA1, and its user
    // name and PIN replace the texts passed in.
    s.SetBluetoothStrings(L"Mine", L"x", L"0xA1", L"", L"", &devices);
    EXPECT_EQ(s.BluetoothUserName, CString(L"Rover B"));
    EXPECT_EQ(s.BluetoothPIN, CString(L"9999"));
    // "Rover A" is remembered, but without an address there is no lookup and the name passed in
    // stays.
    s.SetBluetoothStrings(L"Rover A", L"x", L"", L"1", L"", &devices);
    EXPECT_EQ(s.BluetoothName, CString(L"x"));
    s.SetBluetoothDevice(devices.GetAt(2), &devices);
    EXPECT_EQ(s.BluetoothAddress, CString(L"0xB2"));
    s.SetBluetoothDevice(nullptr, &devices);
    EXPECT_TRUE(s.BluetoothAddress.IsEmpty() && s.BluetoothUserName.IsEmpty());

    // Never given values, so the collection must refuse it; it also lives on the stack.
    CBTDevice invalid;
    EXPECT_EQ(devices.AddDevice(&invalid), 0);
    // With three devices the valid indexes are 0 to 2, so 3 removes nothing.
    EXPECT_EQ(devices.RemoveAt(3), 0);
    EXPECT_EQ(devices.RemoveAt(0), 1);
    EXPECT_EQ(devices.GetCount(), 2);
}

// The section in a whole settings file: written by the store, read back by a
// fresh store, dropped devices and the empty case, the file owner-only and
// well-formed for xmllint.
TEST_F(BTDevicesTest, SettingsFileRoundTrip)
{
    const std::wstring path = L"\\Settings.xml";
    {
        CSettingsXML store;
        EXPECT_EQ(store.SaveTo(path.c_str()), 1);
        // A store without devices writes no section at all.
        EXPECT_EQ(vl::test::ReadHostFile(vl::test::HostPath(path)).find("BTDevices"), std::string::npos);
        CBTDeviceCollection* list = store.GetBTDeviceCollection();
        list->AddDevice(Device(L"Pole", L"GNSS <12> & co", L"0x001122334455", L"0000"));
        list->AddDevice(Device(L"", L"Echo", L"0xB2"));
        EXPECT_EQ(store.SaveTo(path.c_str()), 1);
    }
    const std::string host = vl::test::HostPath(path);
    struct stat st {};
    ASSERT_EQ(::stat(host.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
    // The shell returns 0 only if xmllint is found; without it the check is skipped with a log
    // line and the test can still pass.
    if (std::system("command -v xmllint >/dev/null 2>&1") == 0)
        EXPECT_EQ(std::system(("xmllint --noout '" + host + "'").c_str()), 0);
    else
        GTEST_LOG_(INFO) << "xmllint is not installed: well-formedness not checked";

    // Hand edits: one device with a colon address, one without a user name.
    std::string text = vl::test::ReadHostFile(host);
    const std::string close = "</BTDevices>";
    // Inserted just before the closing tag, so the two devices are read after the two saved ones.
    text.insert(text.find(close), "<BTDevice><UserName>Bad</UserName><Name>n</Name><Address>00:11</Address>"
                                  "</BTDevice><BTDevice><Name>Named</Name><Address>0xC3</Address></BTDevice>");
    vl::test::WriteHostFile(host, text);
    CSettingsXML fresh;
    fresh.Load(path.c_str());
    CBTDeviceCollection* list = fresh.GetBTDeviceCollection();
    // Two saved and two added by hand make four; the one with the colon address is dropped on
    // loading, without stopping the one after it.
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetAt(0)->Name, CString(L"GNSS <12> & co"));
    EXPECT_EQ(list->GetAt(0)->PIN, CString(L"0000"));
    EXPECT_EQ(list->GetAt(1)->UserName, CString(L"Echo"));
    EXPECT_TRUE(list->GetAt(1)->PIN.IsEmpty());
    // The fallback from user name to device name applies to loaded devices too.
    EXPECT_EQ(list->GetAt(2)->UserName, CString(L"Named"));
}

} // namespace
