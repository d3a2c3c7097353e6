// The saved correction servers and their "GNSS_Correction_Servers" section.
#include "G2CorrectionServerList.h"

#include "TestSupport.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The section as the program writes it: a caster with log-in, a network
// server with user and station id, and a server numbered past a gap.
const char kServersXml[] =
    "<TSettings>"
    "<GNSS_Correction_Servers>"
    "<Server00><Type>1</Type><Description>State caster</Description><Address>caster.example.org</Address>"
    "<Port>2101</Port><Username>surveyor</Username><Password>s3cret</Password><GGA>TRUE</GGA></Server00>"
    "<Server01><Type>3</Type><Description>Network</Description><Address>10.0.0.7</Address><Port>5017</Port>"
    "<UserID>crew4</UserID><StationID>0042</StationID></Server01>"
    "<Server03><Type>2</Type><Description>Skipped</Description></Server03>"
    "</GNSS_Correction_Servers>"
    "</TSettings>";

// Parses the text into the caller's document and returns its root. The element belongs to the
// document, so the document must live as long as the pointer is used. Text without an element
// gives a null pointer.
TiXmlElement* ParseServers(TiXmlDocument& document, const char* text)
{
    document.Parse(text);
    return document.RootElement();
}

// Saves the list below a new root element and returns the printed XML, so tests can search the
// text or load it again.
std::string SaveServers(const G2CorrectionServerList& list)
{
    TiXmlDocument document;
    // LinkEndChild hands this element to the document, which deletes it, so there is no delete
    // here.
    auto* root = new TiXmlElement("TSettings");
    document.LinkEndChild(root);
    // EXPECT and not ASSERT, because the fatal form cannot be used in a function that returns a
    // value.
    EXPECT_EQ(list.SaveXml(root), 1);
    TiXmlPrinter printer;
    document.Accept(&printer);
    // CStr() points into the printer's own buffer. Converting it to the returned std::string
    // copies the text before the printer is destroyed.
    return printer.CStr();
}

TEST(G2CorrectionServerList, LoadsTheNumberedServersUpToTheFirstGap)
{
    TiXmlDocument document;
    G2CorrectionServerList list;
    // Server00 and Server01 are read, Server02 is missing, and so Server03 is not reached although
    // it is in the section: two servers in all.
    list.LoadXml(ParseServers(document, kServersXml));
    ASSERT_EQ(list.CountByType(0), 2);
    // The index comes first and the type second. Type 0 matches every server, so this is the first
    // of the whole list.
    const G2CorrectionServer* caster = list.GetAtByType(0, 0);
    EXPECT_EQ(caster->m_Type, 1);
    EXPECT_EQ(caster->m_Description, CString(L"State caster"));
    EXPECT_EQ(caster->m_Address, CString(L"caster.example.org"));
    EXPECT_EQ(caster->m_Port, 2101);
    EXPECT_EQ(caster->m_UserName, CString(L"surveyor"));
    EXPECT_EQ(caster->m_Password, CString(L"s3cret"));
    EXPECT_EQ(caster->m_SendGGA, 1);
    // The index counts only servers of the wanted type: the network server is second in the list
    // but number 0 of type 3.
    const G2CorrectionServer* network = list.GetAtByType(0, 3);
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->m_UserId, CString(L"crew4"));
    // The station id is text, so its leading zeros survive.
    EXPECT_EQ(network->m_StationId, CString(L"0042"));

    // Loading again appends (the settings store empties the list before a
    // reload).
    list.LoadXml(document.RootElement());
    EXPECT_EQ(list.CountByType(0), 4);
    G2CorrectionServerList none;
    none.LoadXml(nullptr);
    EXPECT_EQ(none.CountByType(0), 0);
}

TEST(G2CorrectionServerList, PortsOutsideTheRangeReadAsNoPort)
{
    const struct {
        const char* port;
        // 67637 is 65536 + 2101, so cutting it to 16 bits would turn it into the plausible port
        // 2101, and -1 would become 65535. The range must be checked before any narrowing.
        int expected;
    } cases[] = {{"2101", 2101}, {"65535", 65535}, {"65536", 0}, {"67637", 0}, {"-1", 0}, {"0", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        const std::string xml = std::string("<TSettings><GNSS_Correction_Servers><Server00><Type>1</Type><Port>") +
                                c.port + "</Port></Server00></GNSS_Correction_Servers></TSettings>";
        TiXmlDocument document;
        G2CorrectionServerList list;
        list.LoadXml(ParseServers(document, xml.c_str()));
        // A bad port costs only the port; the server itself is still loaded.
        ASSERT_EQ(list.CountByType(0), 1);
        EXPECT_EQ(list.GetAtByType(0, 0)->m_Port, c.expected);
    }
}

TEST(G2CorrectionServerList, EachTypeKeepsItsOwnLogInFields)
{
    G2CorrectionServerList list;
    G2CorrectionServer caster;
    caster.m_Type = 1;
    caster.m_Description = L"Caster <A&B>";
    caster.m_Address = L"caster.example.org";
    caster.m_Port = 2101;
    caster.m_UserName = L"me";
    caster.m_Password = L"";
    caster.m_SpareText = L"spare";
    caster.m_SpareNumber = 9;
    // The spare fields are copied into the list, but they are not saved: the text comes back empty
    // after the reload below.
    G2CorrectionServer* added = list.AddCopy(caster);
    EXPECT_EQ(added->m_SpareText, CString(L"spare"));
    EXPECT_EQ(added->m_SpareNumber, 9);
    G2CorrectionServer network;
    network.m_Type = 3;
    // Fields that do not belong to type 3 are filled on purpose, to show that the type decides
    // what is written and not whether a field has content.
    network.m_UserName = L"dropped";
    network.m_Password = L"dropped";
    network.m_UserId = L"crew4";
    network.m_StationId = L"0042";
    list.AddCopy(network);
    G2CorrectionServer other;
    other.m_Type = 7;
    other.m_UserId = L"dropped";
    list.AddCopy(other);

    const std::string saved = SaveServers(list);
    EXPECT_NE(saved.find("<Password></Password>"), std::string::npos) << saved;
    // Three servers are numbered 00 to 02 without a gap, which matters because loading stops at
    // the first missing number.
    EXPECT_NE(saved.find("<Server02>"), std::string::npos);

    TiXmlDocument document;
    G2CorrectionServerList loaded;
    loaded.LoadXml(ParseServers(document, saved.c_str()));
    ASSERT_EQ(loaded.CountByType(0), 3);
    const G2CorrectionServer* a = loaded.GetAtByType(0, 1);
    // The characters < & > must be escaped on saving and restored on loading, or the description
    // would break the XML.
    EXPECT_EQ(a->m_Description, CString(L"Caster <A&B>"));
    EXPECT_EQ(a->m_Port, 2101);
    EXPECT_EQ(a->m_UserName, CString(L"me"));
    EXPECT_EQ(a->m_Password, CString());
    EXPECT_EQ(a->m_SpareText, CString());
    const G2CorrectionServer* b = loaded.GetAtByType(0, 3);
    EXPECT_EQ(b->m_UserId, CString(L"crew4"));
    EXPECT_EQ(b->m_StationId, CString(L"0042"));
    EXPECT_EQ(b->m_UserName, CString());
    EXPECT_EQ(b->m_Password, CString());
    EXPECT_EQ(loaded.GetAtByType(0, 7)->m_UserId, CString());
    // Saved again, the same section.
    EXPECT_EQ(SaveServers(loaded), saved);

    // xmllint reads the file.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmllint is not installed (Debian libxml2-utils; scripts/setup installs it)";
    const std::string path = vl::test::DeviceRoot() + "/servers.xml";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // xmllint opens it.
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << saved;
    EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0);
}

TEST(G2CorrectionServerList, PickAndRemove)
{
    G2CorrectionServerList list;
    G2CorrectionServer server;
    for (int type : {1, 2, 2}) {
        server.m_Type = type;
        // The current count becomes the description, giving "0", "1" and "2". The same object is
        // reused for each server, so the list must hold copies.
        server.m_Description.Format(L"%d", list.CountByType(0));
        list.AddCopy(server);
    }
    // Index 1 of type 2 is the third server overall, because the first one has type 1.
    G2CorrectionServer* third = list.GetAtByType(1, 2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->m_Description, CString(L"2"));
    EXPECT_EQ(list.GetAtByType(2, 2), nullptr);
    EXPECT_EQ(list.GetAtByType(-1, 0), nullptr);
    EXPECT_EQ(list.CountByType(2), 2);
    // Equal content at another address. RemoveServer goes by the pointer, so neither this copy nor
    // a null pointer removes anything.
    G2CorrectionServer stranger = *third;
    list.RemoveServer(&stranger);
    list.RemoveServer(nullptr);
    EXPECT_EQ(list.CountByType(0), 3);
    list.RemoveServer(third);
    EXPECT_EQ(list.CountByType(0), 2);
    EXPECT_EQ(list.GetAtByType(1, 0)->m_Description, CString(L"1"));
}

} // namespace

namespace {

// The surveyor's answers about unencrypted casters go with the servers into
// the settings and come back from them, replacing what was kept; a list
// without answers writes no section for them.
TEST(G2CorrectionServerList, KeepsTheAnswersAboutUnencryptedCasters)
{
    G2CorrectionServerList list;
    // -1 means that no answer is kept, which differs from 0 for a refusal and 1 for consent.
    EXPECT_EQ(list.GetPlainAnswer(L"caster.example.org:2101"), -1);
    EXPECT_EQ(SaveServers(list).find("GNSS_Unencrypted_Casters"), std::string::npos);
    list.SetPlainAnswer(L"caster.example.org:2101", 1);
    list.SetPlainAnswer(L"10.0.0.7:2102", 0);
    const std::string saved = SaveServers(list);
    const size_t no = saved.find("<Address>10.0.0.7:2102</Address>");
    ASSERT_NE(no, std::string::npos) << saved;
    // Both searches must stop at the same place: the first Allowed element in the text follows the
    // refused address and reads FALSE.
    EXPECT_EQ(saved.find("<Allowed>"), saved.find("<Allowed>FALSE</Allowed>", no)) << saved;

    TiXmlDocument document;
    G2CorrectionServerList loaded;
    // Loading servers appends, but loading answers replaces, so this earlier one must be gone
    // afterwards and read as -1.
    loaded.SetPlainAnswer(L"old.example.org:2101", 1);
    loaded.LoadXml(ParseServers(document, saved.c_str()));
    EXPECT_EQ(loaded.GetPlainAnswer(L"caster.example.org:2101"), 1);
    EXPECT_EQ(loaded.GetPlainAnswer(L"10.0.0.7:2102"), 0);
    EXPECT_EQ(loaded.GetPlainAnswer(L"old.example.org:2101"), -1);
}

} // namespace
