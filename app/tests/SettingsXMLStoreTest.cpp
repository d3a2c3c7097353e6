// The settings store: the frame of "Settings.xml", its section order, the
// store's own sections, sections kept for owners not built yet, and the save.
#include "GroupCodeEngine.h"
#include "SettingsXML.h"
#include "T2.h"

#include "G2.h"
#include "../../foundation/tests/SettingsTestSupport.h"
#include "TargetCollection.h"
#include "VeltranoApp.h"
#include "WinFile.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <sys/resource.h>

namespace {

using vl::test::Host;
using vl::test::ReadDeviceFile;
using vl::test::WriteDeviceFile;

// Paths are in the device's form; Host() turns them into paths of the machine running the tests
// wherever std::filesystem or a system call needs one.
constexpr wchar_t kProgramFolder[] = L"\\Programs\\Veltrano";
// Spelled out in full, so it has to stay kProgramFolder plus the file name: Save() takes no path,
// and the tests look for its result here.
constexpr wchar_t kSettings[] = L"\\Programs\\Veltrano\\Settings.xml";

// The saved text is compared byte for byte, so even the blank before the closing "?>" and the
// newline belong to the expectation.
constexpr const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

// The export settings every save writes, with its initial values.
constexpr const char kDefaultAsciiSpec[] = "    <AsciiOutputSpec>\n"
                                           "        <PrecDef>3</PrecDef>\n"
                                           "        <DelimType>0</DelimType>\n"
                                           "        <AngularFormat>1</AngularFormat>\n"
                                           "        <IncludeHeader>FALSE</IncludeHeader>\n"
                                           "        <IncludeAvgMeas>FALSE</IncludeAvgMeas>\n"
                                           "        <OutputFormat>Standard</OutputFormat>\n"
                                           "    </AsciiOutputSpec>\n";

// Sections in the order the store writes them.
const std::vector<std::string> kSectionOrder = {
    "TargetCollection", "BTDevices", "AsciiOutputFormats", "AsciiOutputSpec", "GNSS_Profiles",
    "GNSS_Correction_Servers", "GroupCodeDefaults", "Offsets", "INSTRUMENT", "Camera",
    "TS_Profiles", "Disto_Profiles", "MultiSetSetting"};

// A hand-edited file's sections, each laid out as TinyXML prints it under the
// root (four-space indentation, an attribute holding '"' in single quotes):
// records, attributes, entities, UTF-8 text, an escaped tab, an empty element
// and a comment.
const std::map<std::string, std::string> kHandEdited = {
    {"TargetCollection",
     "    <TargetCollection>\n"
     "        <Target Name=\"Mini prism\" Manufacturer=\"0\">\n"
     "            <Height>1.800000000000</Height>\n"
     "            <Define>TRUE</Define>\n"
     "        </Target>\n"
     "        <Target Name=\"360&#x09;prism\" />\n"
     "    </TargetCollection>\n"},
    {"BTDevices",
     "    <BTDevices>\n"
     "        <BTDevice>\n"
     "            <UserName>Pole</UserName>\n"
     "            <Name>GNSS Pole 12</Name>\n"
     "            <Address>0x001122334455</Address>\n"
     "            <PIN>0000</PIN>\n"
     "            <Param></Param>\n"
     "        </BTDevice>\n"
     "    </BTDevices>\n"},
    {"AsciiOutputFormats",
     "    <AsciiOutputFormats>\n"
     "        <AsciiOutputFormat>\n"
     "            <FormatName>CSV</FormatName>\n"
     "            <FieldDefines>1,2,3,4,5</FieldDefines>\n"
     "            <SortDefine>1001</SortDefine>\n"
     "            <GNSSTimeDefine>2001</GNSSTimeDefine>\n"
     "        </AsciiOutputFormat>\n"
     "    </AsciiOutputFormats>\n"},
    {"AsciiOutputSpec",
     "    <AsciiOutputSpec>\n"
     "        <PrecDef>4</PrecDef>\n"
     "        <DelimType>1</DelimType>\n"
     "        <AngularFormat>0</AngularFormat>\n"
     "        <IncludeHeader>TRUE</IncludeHeader>\n"
     "        <IncludeAvgMeas>FALSE</IncludeAvgMeas>\n"
     "        <OutputFormat>CSV</OutputFormat>\n"
     "    </AsciiOutputSpec>\n"},
    {"GNSS_Profiles",
     "    <GNSS_Profiles>\n"
     "        <Selected_Rover>0</Selected_Rover>\n"
     "        <Profile00>\n"
     "            <Name>Rover S\xC3\xBC" "d</Name>\n"
     "        </Profile00>\n"
     "    </GNSS_Profiles>\n"},
    {"GNSS_Correction_Servers",
     "    <GNSS_Correction_Servers>\n"
     "        <Server00>\n"
     "            <Type>1</Type>\n"
     "            <Description>State caster</Description>\n"
     "            <Address>caster.example.net</Address>\n"
     "            <Port>2101</Port>\n"
     "            <Username>rover 1</Username>\n"
     "            <Password>p&amp;ss&lt;w&gt;</Password>\n"
     "            <GGA>TRUE</GGA>\n"
     "        </Server00>\n"
     "        <Server01>\n"
     "            <Type>3</Type>\n"
     "            <Description>Network</Description>\n"
     "            <Address>10.0.0.7</Address>\n"
     "            <Port>5017</Port>\n"
     "            <UserID>crew4</UserID>\n"
     "            <StationID>0042</StationID>\n"
     "        </Server01>\n"
     "    </GNSS_Correction_Servers>\n"},
    // The servers' section of an empty list.
    {"NoServers", "    <GNSS_Correction_Servers />\n"},
    {"GroupCodeDefaults",
     "    <GroupCodeDefaults>\n"
     "        <Group Name=\"Kerb \xC3\x89-Line\">\n"
     "            <CodePattern>2</CodePattern>\n"
     "            <ShowPanel>TRUE</ShowPanel>\n"
     "            <CodeItems>\n"
     "                <CodeItem Name=\"E/P \xC3\x89\" LineToggle=\"3\" />\n"
     "            </CodeItems>\n"
     "        </Group>\n"
     "    </GroupCodeDefaults>\n"},
    {"Offsets",
     "    <Offsets>\n"
     "        <RunningState>1</RunningState>\n"
     "        <FromInst>FALSE</FromInst>\n"
     "        <FwdBack>-2.000000000000</FwdBack>\n"
     "        <RightLeft>0.500000000000</RightLeft>\n"
     "        <UpDown>0.000000000000</UpDown>\n"
     "        <Direction>12.500000000000</Direction>\n"
     "        <HzDist>1.250000000000</HzDist>\n"
     "        <VtDist>-0.300000000000</VtDist>\n"
     "    </Offsets>\n"},
    {"INSTRUMENT",
     "    <INSTRUMENT>\n"
     "        <Type>4</Type>\n"
     "    </INSTRUMENT>\n"},
    {"Camera",
     "    <Camera>\n"
     "        <Name>Cam &amp; Co</Name>\n"
     "    </Camera>\n"},
    {"TS_Profiles",
     "    <TS_Profiles>\n"
     "        <Selected_TS>1</Selected_TS>\n"
     "        <Selected_Demo>0</Selected_Demo>\n"
     "        <Profile Name=\"Station &lt;1&gt;\" Model=\"0x100004\">\n"
     "            <Port>COM1</Port>\n"
     "            <!-- edited by hand -->\n"
     "            <Note />\n"
     "        </Profile>\n"
     "    </TS_Profiles>\n"},
    {"Disto_Profiles",
     "    <Disto_Profiles>\n"
     "        <Selected_Disto>0</Selected_Disto>\n"
     "    </Disto_Profiles>\n"},
    {"MultiSetSetting",
     "    <MultiSetSetting>\n"
     "        <MultiSetAutoRun>TRUE</MultiSetAutoRun>\n"
     "        <MultiSetNumOfSets>3</MultiSetNumOfSets>\n"
     "    </MultiSetSetting>\n"},
};

// The offsets record as a store writes it before any offset was set.
const char kDefaultOffsets[] =
    "    <Offsets>\n"
    "        <RunningState>0</RunningState>\n"
    "        <FromInst>TRUE</FromInst>\n"
    "        <FwdBack>0.000000000000</FwdBack>\n"
    "        <RightLeft>0.000000000000</RightLeft>\n"
    "        <UpDown>0.000000000000</UpDown>\n"
    "        <Direction>0.000000000000</Direction>\n"
    "        <HzDist>0.000000000000</HzDist>\n"
    "        <VtDist>0.000000000000</VtDist>\n"
    "    </Offsets>\n";

// Puts a whole settings file together from the kHandEdited sections, in the order given. It serves
// both as input for a load and as the expected text of a save, which works only because each
// section is laid out exactly as the printer would write it.
std::string SettingsFile(const char* version, const std::vector<std::string>& order)
{
    // The root's start tag stands at column 0, which is why the sections carry one level of
    // indentation themselves.
    std::string text = std::string(kDeclaration) + "<TSettings Version=\"" + version + "\">\n";
    // The names are keys of kHandEdited, not always element names: "NoServers" yields an empty
    // GNSS_Correction_Servers element. An unknown key makes at() throw, so a mistyped name fails
    // the test instead of quietly leaving a section out.
    for (const std::string& name : order)
        text += kHandEdited.at(name);
    return text + "</TSettings>\n";
}

// The text without the sections the drivers and the GNSS configuration
// rewrite from their profile lists ("GNSS_Profiles", "TS_Profiles",
// "Disto_Profiles", "MultiSetSetting") and the target collection: the driver
// rewrites them from its profile lists, the collection writes its built-in
// targets with the stored ones (their own tests check their content).
std::string WithoutDriverSections(std::string text)
{
    // The comparisons of hand-edited files pass both the expected and the written text through
    // this list, so a section named here is not compared at all there. A test that cares about one
    // of them has to look for it in the unstripped text.
    for (const char* name : {"TargetCollection", "GNSS_Profiles", "TS_Profiles", "Disto_Profiles", "MultiSetSetting"}) {
        // Four blanks and a tag without attributes: this matches only a section directly under the
        // root. An empty section printed as "<TS_Profiles />" does not match and stays in the
        // text.
        const std::string open = std::string("    <") + name + ">";
        const std::string close = std::string("    </") + name + ">\n";
        const auto start = text.find(open);
        // The end is the start of the closing line, so the length to erase has to include that
        // line. For TS_Profiles the closing line has 19 characters: with start 100 and end 300,
        // 219 characters go, and the next section's indentation follows directly.
        const auto end = text.find(close);
        // Both tags must be there before anything is cut; a text without the section passes
        // through unchanged, so short expected texts can go through the same function.
        if (start != std::string::npos && end != std::string::npos)
            text.erase(start, end + close.size() - start);
    }
    return text;
}

// The built-in code groups as the store writes them (one level deep).
std::string BuiltInGroupsText()
{
    // The expected text comes from a separate engine's defaults rather than from a literal, so it
    // follows the built-in groups when they change. It therefore shows that the store writes the
    // defaults, not that the defaults are right.
    CGroupCodeEngine engine;
    engine.SetDefaults();
    TiXmlDocument doc;
    auto* root = new TiXmlElement("TSettings");
    // The document takes ownership of the root here and deletes it, so the plain new needs no
    // matching delete.
    doc.LinkEndChild(root);
    // Writing below a root gives the section the same depth, and so the same indentation, as in
    // the real file.
    engine.WriteXml(root);
    TiXmlPrinter printer;
    // Has to match the four blanks of the saved file, or both the search below and the comparison
    // with the file would fail.
    printer.SetIndent("    ");
    doc.Accept(&printer);
    const std::string text = printer.CStr();
    // Cuts away the root's own lines and keeps the section from its indentation up to and
    // including its last newline, ready to be joined between other sections.
    const auto start = text.find("    <GroupCodeDefaults>");
    const std::string close = "    </GroupCodeDefaults>\n";
    return text.substr(start, text.find(close) + close.size() - start);
}

// Gives each test a fresh application and a store that has loaded nothing. The test parameter is a
// locale: the expected texts hold decimal points, so a number printed or read with a decimal comma
// shows up as a difference.
class SettingsStore : public vl::test::LocaleTest {
protected:
    void SetUp() override
    {
        vl::test::LocaleTest::SetUp();
        // A skip in the base's SetUp only returns from that function, so without this check the
        // setup would go on for a test that is not going to run.
        if (IsSkipped())
            return;
        // The folder is there before the application is pointed at it and creates its managers. An
        // ASSERT ends SetUp early and keeps the test body from running.
        ASSERT_TRUE(vl::file::CreateDirectories(kProgramFolder));
        m_app.SetExeDir(kProgramFolder);
        m_app.CreateManagers();
        // A known starting type, which the first-save test expects to find in the file as
        // "<Type>2</Type>".
        m_app.SetInstrumentType(2);
    }

    // Declared before the store, so it is built first and destroyed last. The store has no
    // instrument type of its own in these tests: it saves the application's and sets it there on a
    // load.
    CVeltranoApp m_app;
    CSettingsXML m_store;
};

// Nothing is loaded before this save. That is why the expected text has no BTDevices or
// AsciiOutputFormats and an empty GroupCodeDefaults: the built-in code groups appear only once a
// load has run.
TEST_P(SettingsStore, FirstSaveWritesTheFrameAndTheStoresOwnSections)
{
    // A character outside ASCII, U+00C9, must come out as the two UTF-8 bytes C3 89 in both
    // locales.
    m_store.m_strCameraName = L"Camera \u00C9";
    ASSERT_EQ(m_store.Save(), 1);
    const std::string written = ReadDeviceFile(kSettings);
    // These sections are cut out before the comparison below, so here only their presence is
    // checked.
    for (const char* section : {"<TS_Profiles>", "<Disto_Profiles>", "<MultiSetSetting>"})
        EXPECT_NE(written.find(section), std::string::npos) << section;
    // One comparison of the whole remaining text fixes the order, the indentation and the number
    // format together; an additional section would fail it too.
    EXPECT_EQ(WithoutDriverSections(written), std::string(kDeclaration) +
                                             "<TSettings Version=\"2.2\">\n" +
                                             kDefaultAsciiSpec + "    <GNSS_Correction_Servers />\n"
                                             "    <GroupCodeDefaults />\n" +
                                             kDefaultOffsets +
                                             "    <INSTRUMENT>\n"
                                             "        <Type>2</Type>\n"
                                             "    </INSTRUMENT>\n"
                                             "    <Camera>\n"
                                             "        <Name>Camera \xC3\x89</Name>\n"
                                             "    </Camera>\n"
                                             "</TSettings>\n");
    // Runs over the complete file, including the sections the comparison above leaves out.
    VL_EXPECT_XMLLINT_OK(Host(kSettings));
}

TEST_P(SettingsStore, HandEditedFileSurvivesALoadAndSaveInTheFixedOrder)
{
    // Sections in an order of their own, under an old version.
    std::vector<std::string> edited(kSectionOrder.rbegin(), kSectionOrder.rend());
    // Offsets and MultiSetSetting change places, so the file is neither in the store's order nor
    // its exact reverse. A save that merely kept or reversed the order read would fail.
    std::swap(edited[0], edited[5]);
    WriteDeviceFile(kSettings, SettingsFile("1.0", edited));

    m_store.Load(kSettings);
    EXPECT_EQ(m_app.GetInstrumentType(), 4);
    EXPECT_EQ(m_store.m_strCameraName, L"Cam & Co");

    // The file's targets come after the built-in ones.
    ASSERT_EQ(m_store.GetTargetCollection()->GetCount(), 55);
    // There are 53 built-in targets at indexes 0 to 52, so the file's two are at 53 and 54, which
    // gives the count of 55.
    EXPECT_EQ(m_store.GetTargetCollection()->GetAt(53)->GetName(), CString(L"Mini prism"));
    // The file says "1.800000000000"; under a comma locale a locale-dependent parse would stop at
    // the point and give 1.
    EXPECT_DOUBLE_EQ(m_store.GetTargetCollection()->GetAt(53)->GetHeight(), 1.8);
    // The file spells the tab as the entity "&#x09;"; the name must hold the real character.
    EXPECT_EQ(m_store.GetTargetCollection()->GetAt(54)->GetName(), CString(L"360\tprism"));
    ASSERT_EQ(m_store.Save(), 1);
    const std::string written = ReadDeviceFile(kSettings);
    // The file was read as version 1.0 but is expected back as 2.2, with the sections in
    // kSectionOrder and their entities, empty elements and UTF-8 text unchanged.
    EXPECT_EQ(WithoutDriverSections(written), WithoutDriverSections(SettingsFile("2.2", kSectionOrder)));
    // The driver's sections come last, in their order, with the values read.
    const auto ts = written.find("<TS_Profiles>"), disto = written.find("<Disto_Profiles>"),
               multi = written.find("<MultiSetSetting>");
    // A tag that is not found gives npos, the largest value. Once multi is known to be found, the
    // two comparisons therefore prove that the others were found as well.
    EXPECT_TRUE(ts < disto && disto < multi && multi != std::string::npos);
    EXPECT_NE(written.find("<MultiSetNumOfSets>3</MultiSetNumOfSets>"), std::string::npos);
    VL_EXPECT_XMLLINT_OK(Host(kSettings));
}

TEST_P(SettingsStore, StoreValuesReadBackAfterASave)
{
    // The type lives in the application, which both stores share. It is set back to 2 before the
    // second store loads, so the 256 checked at the end can only come from the file.
    m_app.SetInstrumentType(256);
    // Holds the characters XML treats specially as well as a non-ASCII letter, so writing has to
    // escape them and reading has to undo it.
    m_store.m_strCameraName = L"Kamera S\u00FCd <1> & \"2\"";
    ASSERT_EQ(m_store.SaveTo(kSettings), 1);
    VL_EXPECT_XMLLINT_OK(Host(kSettings));

    CSettingsXML other;
    m_app.SetInstrumentType(2);
    other.m_strCameraName = L"old";
    EXPECT_EQ(other.Load(kSettings), 1);
    EXPECT_EQ(m_app.GetInstrumentType(), 256);
    EXPECT_EQ(other.m_strCameraName, L"Kamera S\u00FCd <1> & \"2\"");
}

// A file holding the bytes a load read whole is known to the driver that
// took its profiles: any change (even of the same length), another reader or
// a damaged read means it must be read again.
TEST_P(SettingsStore, TheFileAsLoadedIsKnownUntilItChanges)
{
    ASSERT_EQ(m_store.SaveTo(kSettings), 1);
    const std::string saved = ReadDeviceFile(kSettings);
    T2* driver = m_app.GetT2();
    ASSERT_TRUE(driver);
    // Saving does not count as loading, even though the store has just produced these very bytes.
    EXPECT_FALSE(m_store.IsFileAsLoaded(kSettings, driver)) << "not loaded yet";
    EXPECT_EQ(m_store.Load(kSettings), 1);
    EXPECT_TRUE(m_store.IsFileAsLoaded(kSettings, driver));
    // The path is compared without regard to case, as device paths are; the next but one check
    // shows that a different file name is still told apart.
    EXPECT_TRUE(m_store.IsFileAsLoaded(L"\\programs\\veltrano\\settings.xml", driver));
    // The second argument is whoever took the values: the file counts as known only for the driver
    // the load handed its profiles to.
    EXPECT_FALSE(m_store.IsFileAsLoaded(kSettings, &m_store)) << "another reader";
    EXPECT_FALSE(m_store.IsFileAsLoaded(L"\\Programs\\Veltrano\\Other.xml", driver));

    std::string edited = saved;
    const std::size_t at = edited.find("<Selected_TS>");
    ASSERT_NE(at, std::string::npos) << saved;
    // "<Selected_TS>" has 13 characters, so this is the first character of the value. Swapping 0
    // and 1 changes one byte and keeps the length, which a check by size alone would not notice.
    char& digit = edited[at + 13];
    digit = digit == '0' ? '1' : '0';
    WriteDeviceFile(kSettings, edited);
    EXPECT_FALSE(m_store.IsFileAsLoaded(kSettings, driver)) << "same length, other bytes";
    // Restoring the bytes makes the file known again although it was written anew, so the content
    // decides and not the time of writing.
    WriteDeviceFile(kSettings, saved);
    EXPECT_TRUE(m_store.IsFileAsLoaded(kSettings, driver));

    // Half a file still yields some values, but the driver may not have received all its profiles,
    // so a damaged read must not count as loaded even while the file stays unchanged.
    WriteDeviceFile(kSettings, saved.substr(0, saved.size() / 2));
    m_store.Load(kSettings);
    ASSERT_TRUE(m_store.WasDamaged());
    EXPECT_FALSE(m_store.IsFileAsLoaded(kSettings, driver)) << "read damaged";
}

INSTANTIATE_TEST_SUITE_P(Locales, SettingsStore, ::testing::Values("C", vl::test::kCommaLocale),
                         vl::test::LocaleName);

// Adds nothing to the fixture; the separate name makes a suite of its own, which is instantiated
// below with the "C" locale only.
class SettingsStoreC : public SettingsStore {};

TEST_P(SettingsStoreC, InstrumentTypeAndCameraFollowTheFile)
{
    struct Case {
        const char* what;
        const char* file;   // null: no file at all
        int type;
        const wchar_t* camera;
    };
    // The expectations show separate fallbacks for the type: 64 when no INSTRUMENT element is
    // found, 1 when the element has no Type text, and 0 when the text is not a number. The camera
    // name becomes empty whenever the file gives none. In the cut file the complete INSTRUMENT
    // element still counts, so its 32 is used.
    const Case cases[] = {
        {"Type 16", "<TSettings><INSTRUMENT><Type>16</Type></INSTRUMENT><Camera><Name>C1</Name></Camera></TSettings>",
         16, L"C1"},
        {"INSTRUMENT without Type", "<TSettings><INSTRUMENT /></TSettings>", 1, L""},
        {"Type without text", "<TSettings><INSTRUMENT><Type></Type></INSTRUMENT></TSettings>", 1, L""},
        {"Type not a number", "<TSettings><INSTRUMENT><Type>rover</Type></INSTRUMENT></TSettings>", 0, L""},
        {"no INSTRUMENT", "<TSettings Version=\"2.2\"><Camera><Name>C2</Name></Camera></TSettings>", 64, L"C2"},
        {"Camera without Name", "<TSettings><Camera /></TSettings>", 64, L""},
        {"another root", "<Settings><INSTRUMENT><Type>16</Type></INSTRUMENT></Settings>", 64, L""},
        {"file cut short", "<TSettings><INSTRUMENT><Type>32</Type></INSTRUMENT><Cam", 32, L""},
        {"empty file", "", 64, L""},
        {"no file", nullptr, 64, L""},
    };
    for (const Case& c : cases) {
        // Without this the case with no file would read the one written by the case before it.
        std::filesystem::remove(Host(kSettings));
        if (c.file)
            WriteDeviceFile(kSettings, c.file);
        // Neither 2 nor "before" is expected by any case, so a load that leaves a value untouched
        // fails instead of passing by chance.
        m_app.SetInstrumentType(2);
        m_store.m_strCameraName = L"before";
        // The return value is not checked, because the cases are about the values a load leaves
        // behind, whether or not it counts as successful.
        m_store.Load(kSettings);
        EXPECT_EQ(m_app.GetInstrumentType(), c.type) << c.what;
        EXPECT_EQ(m_store.m_strCameraName, c.camera) << c.what;
    }
}

TEST_P(SettingsStoreC, FileWithoutRootYieldsItsTopLevelTargets)
{
    WriteDeviceFile(kSettings, std::string(kDeclaration) +
                                   "<TargetCollection>\n"
                                   "    <Target Name=\"Mini prism\">\n"
                                   "        <Type>RL</Type>\n"
                                   "    </Target>\n"
                                   "</TargetCollection>\n");
    // The result is 0 as there is no TSettings root, yet the load still has effects: the target is
    // taken over and the type falls back to 64.
    EXPECT_EQ(m_store.Load(kSettings), 0);
    EXPECT_EQ(m_app.GetInstrumentType(), 64);

    // The target is read (in the older form: no version); the group codes
    // have their defaults (no section).
    ASSERT_EQ(m_store.GetTargetCollection()->GetCount(), 54);
    EXPECT_EQ(m_store.GetTargetCollection()->GetAt(53)->GetName(), CString(L"Mini prism"));
    // The older form gives the type as the text "RL", which is read as 1.
    EXPECT_EQ(m_store.GetTargetCollection()->GetAt(53)->GetType(), 1);
    ASSERT_EQ(m_store.Save(), 1);
    // The save brings the old record into the current form, with the manufacturer as an attribute.
    EXPECT_NE(ReadDeviceFile(kSettings).find("<Target Name=\"Mini prism\" Manufacturer=\"0\">"), std::string::npos);
    // Unlike a save without any load, this one holds the built-in code groups, as the load has put
    // the defaults in place. The camera's element is written even though its name is empty.
    EXPECT_EQ(WithoutDriverSections(ReadDeviceFile(kSettings)), std::string(kDeclaration) +
                                             "<TSettings Version=\"2.2\">\n" + kDefaultAsciiSpec +
                                             "    <GNSS_Correction_Servers />\n" +
                                             BuiltInGroupsText() +
                                             kDefaultOffsets +
                                             "    <INSTRUMENT>\n"
                                             "        <Type>64</Type>\n"
                                             "    </INSTRUMENT>\n"
                                             "    <Camera>\n"
                                             "        <Name></Name>\n"
                                             "    </Camera>\n"
                                             "</TSettings>\n");
}

TEST_P(SettingsStoreC, SectionsMissingFromTheFileKeepOrDropTheirOwnersState)
{
    // The first load gives every owner a state that differs from its defaults; only then can the
    // second load show who keeps it and who drops it.
    WriteDeviceFile(kSettings, SettingsFile("2.2", kSectionOrder));
    m_store.Load(kSettings);

    // A file holding only the store's own sections: targets (back to the
    // built-in ones) and servers are always read (so emptied), group codes
    // fall back to their defaults; every other owner, the GNSS profiles
    // included, keeps what it had.
    WriteDeviceFile(kSettings, SettingsFile("2.2", {"INSTRUMENT", "Camera"}));
    m_store.Load(kSettings);
    ASSERT_EQ(m_store.Save(), 1);
    std::string written = ReadDeviceFile(kSettings);
    // The group codes are the four built-in groups only.
    const auto groups = written.find("    <GroupCodeDefaults>");
    const auto groupsEnd = written.find("    </GroupCodeDefaults>\n");
    ASSERT_TRUE(groups != std::string::npos && groupsEnd != std::string::npos);
    // Stops before the closing tag, which is enough for the searches below. "Kerb" is the group
    // from the first file, so its absence shows that the defaults replace the groups rather than
    // join them.
    const std::string builtIn = written.substr(groups, groupsEnd - groups);
    EXPECT_NE(builtIn.find("<Group Name=\"Road-2Lane\">"), std::string::npos);
    EXPECT_NE(builtIn.find("<Group Name=\"Utilities\">"), std::string::npos);
    EXPECT_EQ(builtIn.find("Kerb"), std::string::npos);
    // The built-in groups have no entry in kHandEdited, so they are cut out, closing line
    // included, before the rest is compared.
    written.erase(groups, groupsEnd + std::string("    </GroupCodeDefaults>\n").size() - groups);
    // The device list, output formats, output settings and offsets come back from the first file,
    // although the second one does not mention them.
    EXPECT_EQ(WithoutDriverSections(written),
              SettingsFile("2.2", {"BTDevices", "AsciiOutputFormats", "AsciiOutputSpec", "NoServers", "Offsets",
                                   "INSTRUMENT", "Camera"}));
    // The driver kept its multi-set settings.
    EXPECT_NE(written.find("<MultiSetNumOfSets>3</MultiSetNumOfSets>"), std::string::npos);
}

TEST_P(SettingsStoreC, FailedSaveLeavesTheOldFileWhole)
{
    const std::string old = SettingsFile("2.2", kSectionOrder);
    WriteDeviceFile(kSettings, old);
    m_store.Load(kSettings);
    // Differs from the file's 4, so a save that got through would change the file and be noticed.
    m_app.SetInstrumentType(16);

    // Any write past the first 64 bytes of a file fails (EFBIG).
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. With the signal ignored, the write returns an error
    // instead, and the store has to deal with it.
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    tiny.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // The limit holds for the whole process, so nothing but the save runs under it; the result is
    // kept and checked only after the limit is lifted.
    const int result = m_store.Save();
    // The limit goes back before the handler does: the other way round, a write past 64 bytes in
    // between could end the test program.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_store.GetLastSaveError(), EFBIG);
    // The old content must be there byte for byte, so a save may not open the existing file for
    // writing before the new text is complete.
    EXPECT_EQ(ReadDeviceFile(kSettings), old);
    // The program folder holds the settings and the installed dictionaries'
    // "mapping" folder, nothing else.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Host(kProgramFolder)))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"Settings.xml", "mapping"})) << "no temporary file is left behind";

    // Once writing works again the save goes through.
    ASSERT_EQ(m_store.Save(), 1);
    // The correction servers have Type elements too, but with 1 and 3, so this text can only come
    // from the instrument section.
    EXPECT_NE(ReadDeviceFile(kSettings).find("<Type>16</Type>"), std::string::npos);
}

// A file cut short, of random bytes or nested deeper than any settings file
// is kept aside as it was (owner-only: it may hold passwords) before what
// could be read of it is used; a whole file is not.
TEST_P(SettingsStoreC, DamagedFilesAreKeptAsideBeforeTheyAreReplaced)
{
    const std::string whole = SettingsFile("2.2", kSectionOrder);
    std::string deep = std::string(kDeclaration) + "<TSettings Version=\"2.2\">";
    // The elements are not closed, so this text is both very deep and cut short. Handling it by
    // plain recursion would take 50,000 nested calls.
    for (int i = 0; i < 50000; ++i)
        deep += "<a>";
    // The cut falls 12 characters after the start of "<Password>": 10 for the tag and 2 of the
    // text, in the middle of "&amp;". The random bytes need their length of 13 given, because the
    // zero byte in sixth place would otherwise end the string. An empty file counts as damaged
    // too, so a copy of zero bytes is expected.
    const struct {
        const char* what;
        std::string bytes;
        bool damaged;
    } cases[] = {
        {"whole", whole, false},
        {"cut inside the correction servers", whole.substr(0, whole.find("<Password>") + 12), true},
        {"random bytes", std::string("\x8f\x01<\xff\xfe\x00garbage", 13), true},
        {"empty", "", true},
        {"nested 50,000 deep", deep, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Also removes the copies of the case before and the "mapping" folder, so whatever lies
        // beside Settings.xml after the load is a copy made by that load.
        std::filesystem::remove_all(Host(kProgramFolder));
        ASSERT_TRUE(vl::file::CreateDirectories(kProgramFolder));
        WriteDeviceFile(kSettings, c.bytes);
        m_store.Load(kSettings);
        EXPECT_EQ(m_store.WasDamaged(), c.damaged);
        std::vector<std::string> copies;
        for (const auto& entry : std::filesystem::directory_iterator(Host(kProgramFolder)))
            if (entry.path().filename() != "Settings.xml")
                copies.push_back(entry.path().filename().string());
        if (!c.damaged) {
            EXPECT_TRUE(copies.empty());
            EXPECT_TRUE(m_store.GetDamagedCopy().IsEmpty());
            continue;
        }
        ASSERT_EQ(copies.size(), 1u);
        // Searching backwards from position 0 can only match at the very start, so this is a test
        // for the prefix; the part after the hyphen is left open.
        EXPECT_EQ(copies[0].rfind("Settings.damaged-", 0), 0u) << copies[0];
        EXPECT_EQ(copies[0].substr(copies[0].size() - 4), ".xml");
        // The store reports the copy by its device path, while the directory listing works with
        // host paths.
        EXPECT_EQ(m_store.GetDamagedCopy(), CString(kProgramFolder) + L"\\" + CString(copies[0].c_str()));
        const std::string copy = Host(kProgramFolder) + "/" + copies[0];
        EXPECT_EQ(vl::test::ReadHostFile(copy), c.bytes);
        // The mask leaves the nine read, write and execute bits, which must be exactly 0600: no
        // access for the group or others.
        EXPECT_EQ(std::filesystem::status(copy).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
}

TEST_P(SettingsStoreC, FileHoldingPasswordsIsReadableByItsOwnerOnly)
{
    WriteDeviceFile(kSettings, SettingsFile("2.2", kSectionOrder));
    // Starts from a file everyone can read, so the check fails if the save takes over the old
    // file's permissions.
    std::filesystem::permissions(Host(kSettings), std::filesystem::perms(0644));
    m_store.Load(kSettings);
    ASSERT_EQ(m_store.Save(), 1);
    EXPECT_EQ(std::filesystem::status(Host(kSettings)).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_P(SettingsStoreC, CollectionSavesThroughItsOwner)
{
    // A collection without an owner has nothing to save through: it reports 0 and must not create
    // a file. The fixture's SetUp makes only the folder, so the file cannot be there already.
    CTargetCollection orphan(nullptr);
    EXPECT_EQ(orphan.SaveSettings(kSettings), 0);
    EXPECT_FALSE(vl::file::Exists(kSettings));

    // Saving the collection writes the owner's complete settings file, root and version included,
    // and not just the targets.
    EXPECT_EQ(m_store.GetTargetCollection()->SaveSettings(kSettings), 1);
    EXPECT_NE(ReadDeviceFile(kSettings).find("<TSettings Version=\"2.2\">"), std::string::npos);
    // Two calls give the same object, so pointers to the collection stay usable between calls.
    EXPECT_EQ(m_store.GetTargetCollection(), m_store.GetTargetCollection());
}

INSTANTIATE_TEST_SUITE_P(Locales, SettingsStoreC, ::testing::Values("C"), vl::test::LocaleName);

} // namespace
