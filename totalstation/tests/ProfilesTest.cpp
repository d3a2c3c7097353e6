// The driver's model selection and capability tests on the real table, the
// profile lists with their "Settings.xml" sections, the multi-set settings,
// the profile accessors and the driver reset.
#include "InstrumentModelTable.h"
#include "LoadStr.h"
#include "MultiSetRoboticRecords.h"
#include "ProfileT2.h"
#include "T2.h"
#include "T2Host.h"

#include "Encoding.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <thread>
#include <tinyxml.h>

namespace {

// Stands in for the program around the driver and answers the instrument mode from a plain field,
// so a test changes mode by assigning Mode. The driver sees the new value at its next question.
class ProfileModeHost : public T2Host {
public:
    int GetInstrumentMode() override { return Mode; }
    int Mode = 2;
};

// Gives each test a fresh driver with the real model table and a host whose mode the test
// controls. The resource base and the driver's host are global, so they are set before the test
// and put back after it. Members are destroyed in reverse order, so the driver goes before the
// host and the library it was given.
class DriverProfiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::wstring why;
        m_library = vl::res::ResourceLibrary::LoadHost(vl::test::BuildDir() + "/bin/langbase.dll", &why);
        // A fatal failure here keeps the test body from running, so no test works with a missing
        // library or an empty model table.
        ASSERT_TRUE(m_library) << vl::enc::ToUtf8(why);
        vl::res::SetBase(m_library.get());
        ASSERT_EQ(m_t2.LoadResourceData(m_library.get()), 1);
        m_previousHost = SetT2Host(&m_host);
    }
    void TearDown() override
    {
        // The host is a member of this fixture, so the global pointer must leave it before the
        // fixture is destroyed. The same holds for the library behind the resource base.
        SetT2Host(m_previousHost);
        vl::res::SetBase(nullptr);
    }

    // Parses a "Settings.xml" section.
    TiXmlElement* Section(const std::string& xml)
    {
        // The document is reused, so it is cleared before each parse. The element returned belongs
        // to it and is valid until the next call of Section.
        m_doc.Clear();
        m_doc.Parse(xml.c_str());
        return m_doc.RootElement();
    }
    // The sections as the driver writes them, under a root.
    std::string Saved()
    {
        // Saving is not a pure read: writing the total-station section also removes profiles
        // without a model from the driver's list. Call it after any check that depends on the list
        // as loaded.
        TiXmlDocument doc;
        auto* root = new TiXmlElement("TSettings");
        // The document takes ownership of the root here and frees it, so there is no delete.
        doc.LinkEndChild(root);
        m_t2.WriteTSProfilesXml(root);
        m_t2.WriteDistoProfilesXml(root);
        m_t2.WriteMultiSetSettings(root);
        TiXmlPrinter printer;
        doc.Accept(&printer);
        return printer.CStr();
    }

    std::unique_ptr<vl::res::ResourceLibrary> m_library;
    ProfileModeHost m_host;
    T2Host* m_previousHost = nullptr;
    T2 m_t2;
    TiXmlDocument m_doc;
};

TEST_F(DriverProfiles, SelectModelByKindOfModel)
{
    // The second argument asks for the model's defaults to be applied to the profile, here search
    // mode 64 and guide-light level 3. With 0 the model is selected without them.
    ASSERT_EQ(m_t2.SelectModel(0x10001, 1), 1);
    EXPECT_EQ(m_t2.GetModelRecord().ModelId, 0x10001u);
    EXPECT_EQ(m_t2.GetProfile()->Model, 0x10001u);
    EXPECT_EQ(m_t2.GetProfile()->Search.Mode, 64);
    EXPECT_EQ(m_t2.GetProfile()->EGLLevel, 3);

    // Unknown ids change nothing, absent ones included.
    for (int unknown : {0x10400, 0x4000010, 0x100002, 0x12345678, 0}) {
        // The earlier selection is checked after each refused id, so a failed call that clears the
        // record or the profile first would show up at once.
        EXPECT_EQ(m_t2.SelectModel(unknown, 1), 0) << std::hex << unknown;
        EXPECT_EQ(m_t2.GetModelRecord().ModelId, 0x10001u);
        EXPECT_EQ(m_t2.GetProfile()->Model, 0x10001u);
    }

    // A rangefinder and the angle encoder go to the laser-device profile.
    for (int laser : {0x1000002, 0x1000001}) {
        // These devices are still driven through the ordinary model record, but their id is kept
        // in the laser profile and the total-station profile is left without a model.
        ASSERT_EQ(m_t2.SelectModel(laser, 1), 1);
        EXPECT_EQ(m_t2.GetLaserProfile()->Model, static_cast<std::uint32_t>(laser));
        EXPECT_EQ(m_t2.GetProfile()->Model, kNoModelId);
        EXPECT_EQ(m_t2.GetModelRecord().ModelId, static_cast<std::uint32_t>(laser));
    }

    // A 3D laser device empties the model record.
    ASSERT_EQ(m_t2.SelectModel(0x20000004, 0), 1);
    // The device's own data is in the laser record instead. The two capability questions below
    // must therefore look there, since they answer 1 while the model record is empty.
    EXPECT_EQ(m_t2.GetModelRecord().ModelId, kNoModelId);
    EXPECT_EQ(m_t2.GetModelRecord().WakeCommand.Length, 0);
    EXPECT_EQ(m_t2.GetLaserRecord().ModelId, 0x20000004u);
    EXPECT_EQ(m_t2.GetLaserProfile()->Model, 0x20000004u);
    EXPECT_EQ(m_t2.GetProfile()->Model, kNoModelId);
    EXPECT_EQ(m_t2.CanQueryIdentity(), 1);
    EXPECT_EQ(m_t2.IsLaserRangefinder(1), 1);

    // Re-initialising a model applies its profile defaults.
    m_t2.GetProfile()->EdmModeIndex = 4;
    // The EDM mode was set to 4 just before, so the 0 found below proves that the defaults were
    // written and not merely left alone. The search mode likewise moves from 64 to 32.
    ASSERT_EQ(m_t2.SelectModel(0x20008, 1), 1);
    const PortSettings* port = m_t2.GetProfile()->GetPortSetting(0);
    EXPECT_EQ(port->Port, 1);
    EXPECT_EQ(port->Baud, 1200);
    EXPECT_EQ(port->DataBits, 7);
    EXPECT_EQ(port->Parity, 2);
    EXPECT_EQ(m_t2.GetProfile()->Search.Mode, 32);
    EXPECT_EQ(m_t2.GetProfile()->EdmModeIndex, 0);
}

TEST_F(DriverProfiles, CapabilitiesOfModels)
{
    // The expected answers are in the order of the checks in the loop below. A new capability
    // needs its place in the struct, in each row and in the loop.
    struct Row {
        int model;
        int search, atr, guide, compensator, pointer, turn, setAngle, modes, poll, identity, robotic, rangefinder;
    };
    // The last row is a model that can be selected and yet answers 0 to every question, so a
    // successful selection says nothing about what the model can do.
    const Row rows[] = {
        // model      srch atr gl comp ptr turn set mod poll id  rob rng
        {0x10001,      1,  1,  1,  1,   1,  1,   1,  1,  1,   1,  1,  0},
        {0x10008,      0,  0,  0,  1,   1,  0,   1,  0,  0,   1,  0,  0},
        {0x10002,      1,  1,  1,  0,   1,  1,   1,  0,  0,   1,  1,  0},
        {0x40001,      1,  1,  1,  0,   1,  1,   1,  1,  0,   1,  1,  0},
        {0x100004,     0,  0,  0,  0,   1,  0,   1,  0,  0,   1,  0,  0},
        {0x1000002,    0,  0,  0,  0,   0,  0,   0,  0,  0,   0,  0,  1},
        {0x1000010,    0,  0,  0,  0,   0,  0,   0,  0,  0,   1,  0,  1},
        {0x1,          0,  0,  0,  0,   0,  0,   0,  0,  0,   0,  0,  0},
    };
    for (const Row& r : rows) {
        // Names the model in hexadecimal when a check fails; without it a failure would not tell
        // which row it came from.
        SCOPED_TRACE(testing::Message() << std::hex << r.model);
        ASSERT_EQ(m_t2.SelectModel(r.model, 0), 1);
        EXPECT_EQ(m_t2.CanSearch(), r.search);
        EXPECT_EQ(m_t2.HasAtr(), r.atr);
        EXPECT_EQ(m_t2.HasGuideLight(), r.guide);
        EXPECT_EQ(m_t2.HasCompensatorSwitch(), r.compensator);
        EXPECT_EQ(m_t2.HasLaserPointer(), r.pointer);
        EXPECT_EQ(m_t2.CanTurn(), r.turn);
        EXPECT_EQ(m_t2.CanSetAngle(), r.setAngle);
        EXPECT_EQ(m_t2.HasMeasureModes(), r.modes);
        EXPECT_EQ(m_t2.HasTrackPoll(), r.poll);
        EXPECT_EQ(m_t2.CanQueryIdentity(), r.identity);
        EXPECT_EQ(m_t2.IsRobotic(), r.robotic);
        EXPECT_EQ(m_t2.IsLaserRangefinder(0), r.rangefinder);
    }
    // The angle encoder counts as a rangefinder unless strictly asked.
    m_t2.SelectModel(0x1000010, 0);
    // The same model answered 1 to the loose question in the table above, where the argument was
    // 0.
    EXPECT_EQ(m_t2.IsLaserRangefinder(1), 0);

    // EDM modes of the motorised GeoCOM model.
    m_t2.SelectModel(0x10001, 0);
    EXPECT_EQ(m_t2.GetEdmLongName(0), L"IR Standard");
    EXPECT_EQ(m_t2.GetEdmShortName(0), L"IR Std");
    // An index with no name and an index outside the modes, such as -1, both give an empty string,
    // so callers can ask for a name without checking the index first.
    EXPECT_EQ(m_t2.GetEdmLongName(15), L"");
    EXPECT_EQ(m_t2.GetEdmLongName(7), L"");
    EXPECT_EQ(m_t2.GetEdmLongName(-1), L"");
    EXPECT_EQ(m_t2.IsEdmModeBuilt(4), 1);
    EXPECT_EQ(m_t2.IsEdmModeBuilt(0), 0);
    EXPECT_EQ(m_t2.IsTapeOrFoilEdmMode(3), 1);
    EXPECT_EQ(m_t2.IsTapeOrFoilEdmMode(0), 0);
    EXPECT_EQ(m_t2.HasReflectorlessEdmMode(), 1);
    // The argument is a set of bits with the same values as the search modes: 0x40 is 64, the mode
    // this model gets by default, and 0x100 is 256.
    EXPECT_EQ(m_t2.HasSearchOption(0x100 | 0x40), 1);
    EXPECT_EQ(m_t2.HasSearchOption(0x1), 0);
    EXPECT_EQ(m_t2.GetMeasureTimeout(), 10);
    EXPECT_EQ(m_t2.HasLaserPlummetIntensity(), 1);

    // Without a model every test answers 0.
    InstrumentModelRecord none;
    // An unknown id leaves the current selection standing, so the state without a model cannot be
    // reached through SelectModel here. An emptied record is written over the driver's own
    // instead.
    T2::ResetModelRecord(none);
    m_t2.GetModelRecord() = none;
    // The answers are 0 or 1, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(m_t2.CanSearch() + m_t2.HasAtr() + m_t2.CanTurn() + m_t2.IsRobotic() + m_t2.HasTrackPoll(), 0);
}

// The record fields a chosen model is driven by, and every command slot.
void ExpectSameRecord(InstrumentModelRecord got, InstrumentModelRecord want)
{
    EXPECT_EQ(got.ModelId, want.ModelId);
    EXPECT_STREQ(got.ModelName, want.ModelName);
    EXPECT_EQ(got.BaudRate, want.BaudRate);
    EXPECT_EQ(got.FrameMode, want.FrameMode);
    // All three characters are compared by count, so a zero among them does not end the comparison
    // early as it would with a C string.
    EXPECT_EQ(std::string(got.ReplyTerminators, 3), std::string(want.ReplyTerminators, 3));
    const std::vector<CommandSlot*> gotSlots = T2::AllSlots(got), wantSlots = T2::AllSlots(want);
    for (std::size_t i = 0; i < gotSlots.size(); ++i) {
        EXPECT_EQ(gotSlots[i]->Length, wantSlots[i]->Length) << i;
        // The whole text buffer is compared, not just the first Length bytes. A leftover character
        // behind a shorter command therefore counts as a difference.
        EXPECT_EQ(std::memcmp(gotSlots[i]->Text, wantSlots[i]->Text, sizeof gotSlots[i]->Text), 0) << i;
    }
    for (int i = 0; i < kEdmModeCount; ++i) {
        EXPECT_STREQ(got.EdmModes[i].LongName, want.EdmModes[i].LongName) << i;
        EXPECT_EQ(got.EdmModes[i].Command.Length, want.EdmModes[i].Command.Length) << i;
    }
}

// The loaded table's records are read one at a time as models are chosen,
// possibly on several driver threads at once, and whole when the table is
// listed: each way gives what the table reader gives.
TEST_F(DriverProfiles, ChosenRecordsAndTheListedTableAreTheTableAsRead)
{
    InstrumentModelTable parsed;
    std::string error;
    // The expected rows come from a separate parse of the same binary resource, so the driver's
    // answers are not compared with themselves.
    ASSERT_TRUE(ParseInstrumentModelTable(*m_library->Binary(L"BINARY", 3118), parsed, error)) << error;
    // Each thread has its own pair of lists, made before the threads start. They write without a
    // lock, and the results are checked after the join.
    std::vector<std::vector<CString>> names(4);
    std::vector<std::vector<int>> next(4);
    std::vector<std::thread> threads;
    // The thread's number is captured by value because the loop goes on changing its variable
    // while the threads run. The driver itself is shared, since its reading of records from
    // several threads is what is tried here.
    for (std::size_t t = 0; t < names.size(); ++t)
        threads.emplace_back([&, t] {
            for (const InstrumentModelRecord& r : parsed.Models) {
                names[t].push_back(m_t2.GetModelName(static_cast<int>(r.ModelId)));
                next[t].push_back(m_t2.NextModelOfMake(static_cast<int>(r.ModelId)));
            }
            for (const LaserDeviceRecord& r : parsed.Lasers)
                names[t].push_back(m_t2.GetModelName(static_cast<int>(r.ModelId)));
        });
    for (std::thread& t : threads)
        t.join();
    for (std::size_t t = 0; t < names.size(); ++t) {
        // Each thread lists the models first and the laser devices after them. With the full
        // length assured, index i is model i and the last name belongs to the last laser device.
        ASSERT_EQ(names[t].size(), parsed.Models.size() + parsed.Lasers.size());
        for (std::size_t i = 0; i < parsed.Models.size(); ++i)
            EXPECT_EQ(names[t][i], CString(parsed.Models[i].ModelName));
        EXPECT_EQ(names[t].back(), CString(parsed.Lasers.back().ModelName));
    }
    for (const InstrumentModelRecord& r : parsed.Models) {
        SCOPED_TRACE(testing::Message() << std::hex << r.ModelId);
        // Selecting model after model checks that a record read on its own is complete and keeps
        // nothing from the model selected before it.
        ASSERT_EQ(m_t2.SelectModel(static_cast<int>(r.ModelId), 0), 1);
        ExpectSameRecord(m_t2.GetModelRecord(), r);
    }
    ASSERT_EQ(m_t2.SelectModel(static_cast<int>(parsed.Lasers[0].ModelId), 0), 1);
    EXPECT_STREQ(m_t2.GetLaserRecord().ModelName, parsed.Lasers[0].ModelName);
    EXPECT_EQ(m_t2.SelectModel(0x7FFF0001, 0), 0);

    // The table is listed as late as this on purpose: the listing reads it whole, and the checks
    // above are about records read one at a time.
    ASSERT_EQ(m_t2.GetModelTable().size(), parsed.Models.size());
    for (std::size_t i = 0; i < parsed.Models.size(); ++i) {
        ExpectSameRecord(m_t2.GetModelTable()[i], parsed.Models[i]);
        // The next model of a make is the same from the kept places as from
        // the read rows.
        for (const auto& seen : next)
            EXPECT_EQ(seen[i], m_t2.NextModelOfMake(static_cast<int>(parsed.Models[i].ModelId))) << i;
    }
    // Guards the comparison above: a lookup that answered -1 for every model would agree with
    // itself. At least one model must have a successor.
    EXPECT_NE(std::count(next[0].begin(), next[0].end(), -1), static_cast<long>(next[0].size()));
}

TEST_F(DriverProfiles, ASlotWithTextButLengthZeroIsNoCommand)
{
    // Works on a copy of the table, which is changed for one model and handed back. The model is
    // selected afterwards so that the driver takes the changed record.
    std::vector<InstrumentModelRecord> models(m_t2.GetModelTable());
    for (auto& r : models) {
        if (r.ModelId != 0x10001)
            continue;
        r.SearchCommand.Set("%R1Q,9029,9029:0.5,0.5,0\r\n");
        // The text stays in the slot and the length alone says that there is no command. Code that
        // looked at the text would still find a search command here.
        r.SearchCommand.Length = 0;
        r.AtrOnCommand.Length = r.AtrOffCommand.Length = r.FineAdjustCommand.Length = 0;
    }
    m_t2.SetModelTable(models);
    ASSERT_EQ(m_t2.SelectModel(0x10001, 0), 1);
    EXPECT_EQ(m_t2.CanSearch(), 0);
    EXPECT_EQ(m_t2.HasAtr(), 0);
    // Sending such a slot is refused with 0, in agreement with the capability answers.
    EXPECT_EQ(m_t2.SendSlot(m_t2.GetModelRecord().SearchCommand), 0);
}

// Replies reach the GeoCOM reader for every model of the table that speaks
// GeoCOM, and no other model's frames complete a GeoCOM request.
TEST_F(DriverProfiles, ReaderOfEachModel)
{
    // The models expected to accept a GeoCOM reply. A model added to the table with GeoCOM
    // commands must be entered here too, or its row fails.
    const std::set<std::uint32_t> geoCom = {0x10001, 0x10008, 0x10010, 0x10020, 0x10040, 0x10080, 0x10100,
                                            0x10200, 0x10000001, 0x10000002, 0x10000008, 0x10000020, 0x10000040};
    // Loops over a copy, so the rows stay put whatever the driver does with its own table while
    // models are selected.
    for (const InstrumentModelRecord& r : std::vector<InstrumentModelRecord>(m_t2.GetModelTable())) {
        if (IsDistoProfileModelId(r.ModelId))
            continue;   // selected into the laser-device profile
        SCOPED_TRACE(testing::Message() << std::hex << r.ModelId);
        ASSERT_EQ(m_t2.SelectModel(static_cast<int>(r.ModelId), 0), 1);
        const std::string request = "%R1Q,5003,5003:\r\n";
        // A reply is matched against the last command, so the request is recorded without being
        // sent. The 5003 behind the second comma comes back in the reply and ties the two
        // together.
        m_t2.SetLastCommand(request.c_str(), static_cast<int>(request.size()));
        char reply[] = "%R1P,0,5003:0,123";
        // The buffer is a writable array, and the length leaves out its closing zero: 17
        // characters. A model outside the set must answer 0 to the very same bytes.
        EXPECT_EQ(m_t2.Dispatch(reply, static_cast<int>(sizeof reply - 1), 0), geoCom.count(r.ModelId) ? 1 : 0);
    }
}

TEST_F(DriverProfiles, MakesAndTheirModels)
{
    // A make has an id of its own, and the id of one of its models is not accepted in its place:
    // 0x10000 has a make name, 0x10001 has none.
    EXPECT_EQ(m_t2.GetMakeName(0x40000000), L"Lumbrac");
    EXPECT_EQ(m_t2.GetMakeName(0x10000), L"Leica");
    EXPECT_EQ(m_t2.GetMakeName(0x10001), L"");
    EXPECT_EQ(m_t2.GetMakeName(0x77770000), L"");
    // Walking a make starts with the make's own id, which gives its first model. Each model then
    // gives the next one, until -1 ends the walk: 0x80100000, 0x80100001, -1.
    EXPECT_EQ(m_t2.NextModelOfMake(0x10000), 0x10001);
    EXPECT_EQ(m_t2.NextModelOfMake(0x10001), 0x10008);
    EXPECT_EQ(m_t2.NextModelOfMake(0x10004), -1);
    EXPECT_EQ(m_t2.NextModelOfMake(0x80100000), 0x80100001);
    EXPECT_EQ(m_t2.NextModelOfMake(0x80100001), -1);
    EXPECT_EQ(m_t2.NextLaserModelOfMake(0x20000000), 0x20000004);
    EXPECT_EQ(m_t2.NextLaserModelOfMake(0x20000004), 0x20000008);
    EXPECT_EQ(m_t2.GetModelName(0x20000008), L"Laser device 3D layout 2");
    EXPECT_EQ(m_t2.GetModelName(0x10001), L"Leica GeoCOM motorised 1");
    // An id that is not in the table gives an empty name; SelectModel refuses the same id.
    EXPECT_EQ(m_t2.GetModelName(0x10400), L"");
}

TEST_F(DriverProfiles, SettingsSectionsRows)
{
    // No "TS_Profiles" in the file: the demo profile and a sample.
    m_t2.ApplySelectedProfile(1);
    // Applying the selection on empty lists fills both of them, so a first start has something to
    // select before any settings exist.
    ASSERT_EQ(m_t2.GetProfileCount(), 2);
    EXPECT_EQ(m_t2.GetProfileAt(0)->Description, L"Total Station Demo");
    EXPECT_EQ(m_t2.GetProfileAt(0)->Model, kDemoModelId);
    EXPECT_EQ(m_t2.GetProfileAt(1)->Description, L"Sample");
    EXPECT_EQ(m_t2.GetLaserProfileCount(), 2);

    const std::string longName(259, 'N');
    // Model ids stand in the file as signed decimal numbers: 65537 is 0x10001, 65538 is 0x10002,
    // and the negative number is 0x88880000, which has its top bit set. Each profile carries
    // values that the reader keeps, replaces or cuts.
    m_t2.ReadTSProfilesXml(Section(
        "<TS_Profiles><Selected_TS>2</Selected_TS><Selected_Demo>0</Selected_Demo>"
        "<Profile Index=\"0\"><Description>Total Station Demo</Description><Model>1</Model></Profile>"
        "<Profile Index=\"1\"><Description>Lost</Description><Model>-2004353024</Model></Profile>"
        "<Profile Index=\"2\"><Description>Shop</Description><Model>65537</Model>"
        "<PrismOffset Apply=\"yes\"><FS>0.03</FS></PrismOffset><LevelSecDiv>45</LevelSecDiv>"
        "<LevelTolerance>0.5</LevelTolerance><Search><Mode>256</Mode><Auto>TRUE</Auto></Search>"
        "<Radio><Connection>12</Connection><Channel>5</Channel></Radio><AutoPole><Model>7</Model></AutoPole></Profile>"
        "<Profile Index=\"3\"><Description>" + longName + "</Description><Model>65538</Model>"
        "<PrismOffset Apply=\"Yes\"/><LevelSecDiv>60</LevelSecDiv><LevelTolerance>0</LevelTolerance></Profile>"
        "</TS_Profiles>"));
    // The profile with the unknown model is still counted after loading; it is dropped at the next
    // save.
    ASSERT_EQ(m_t2.GetProfileCount(), 4);
    const CProfileT2& shop = *m_t2.GetProfileAt(2);
    EXPECT_EQ(shop.PrismOffsetApply, 0) << "\"yes\" in lower case switches the prism constant off";
    EXPECT_DOUBLE_EQ(shop.PrismOffsetFS, 0.03);
    // A division of 45 is not accepted and becomes 30, and the tolerance of 0.5 reads back as 6.0.
    // The other profile shows values that are kept: a division of 60 and a tolerance of 0.
    EXPECT_EQ(shop.GetLevelSecDiv(), 30);
    EXPECT_DOUBLE_EQ(shop.GetLevelTolerance(), 6.0);
    EXPECT_EQ(shop.Search.Mode, 256);
    EXPECT_EQ(shop.Search.Auto, 1);
    EXPECT_EQ(shop.Radio.Kind, CRadio::KindCable) << "radio kinds above 10 become cable";
    EXPECT_EQ(shop.Radio.Channel, 5);
    // This asks the driver and not a list entry, so the 7 also shows that entry 2 has become the
    // working copy.
    EXPECT_EQ(m_t2.GetAutoPoleModel(), 7);
    const CProfileT2& other = *m_t2.GetProfileAt(3);
    EXPECT_EQ(other.PrismOffsetApply, 1);
    EXPECT_EQ(other.GetLevelSecDiv(), 60);
    EXPECT_DOUBLE_EQ(other.GetLevelTolerance(), 0.0);
    // The name is cut to what a profile keeps.
    EXPECT_EQ(other.Description.GetLength(), kProfileNameMax);
    // Entry "Selected_TS" is the working copy, and its model is selected.
    EXPECT_EQ(m_t2.GetProfile()->Description, L"Shop");
    EXPECT_EQ(m_t2.GetModelRecord().ModelId, 0x10001u);

    // Saving drops the profile without a model and numbers the rest 0, 1, 2.
    const std::string saved = Saved();
    EXPECT_EQ(saved.find("Lost"), std::string::npos);
    // The printer indents by four spaces a level. A description lies three levels below the root,
    // hence the 12 spaces, and moving the sections to another depth would break these strings.
    EXPECT_NE(saved.find("<Profile Index=\"0\">\n            <Description>Total Station Demo"), std::string::npos);
    EXPECT_NE(saved.find("<Profile Index=\"1\">\n            <Description>Shop"), std::string::npos);
    EXPECT_NE(saved.find("<Profile Index=\"2\">\n            <Description>NNN"), std::string::npos);
    EXPECT_EQ(saved.find("Index=\"3\""), std::string::npos);
    EXPECT_NE(saved.find("<PrismOffset Apply=\"No\">"), std::string::npos);
    EXPECT_NE(saved.find("<LevelSecDiv>30</LevelSecDiv>"), std::string::npos);
    // The save changed the list in memory as well, from four profiles to three, so indexes taken
    // before a save may no longer fit.
    EXPECT_EQ(m_t2.GetProfileCount(), 3);
}

TEST_F(DriverProfiles, ProfilesSurviveASaveAndALoad)
{
    m_t2.ApplySelectedProfile(1);
    // The name holds the characters that XML must escape, so it comes back whole if both the
    // writer and the reader treat them correctly.
    m_t2.AddProfile(L"Field <1> & \"2\"");
    // The model comes before the values below, because selecting it with 1 applies the defaults
    // and would overwrite some of them.
    m_t2.SelectModel(0x10001, 1);
    CProfileT2& p = *m_t2.GetProfile();
    p.PrismOffsetBS = -0.0344;
    p.EdmMax = 2500.5;
    p.HorzAngle = 12.5;
    p.GetPortSetting(0)->Port = 4;
    p.GetPortSetting(1)->Baud = 115200;
    p.TargetHeightPresets.SetHeight(3, 1.75);
    p.TargetHeightPresets.SetSelection(2);
    p.TargetHeightPresets.SetEnabled(0);
    p.CheckLevel = 1;
    p.UserLockState = 1;
    // The values were set on the working copy. They have to be in its list entry too, since the
    // list is what is read back further down.
    m_t2.SyncProfileWithList(0);
    const std::string first = Saved();

    // A second driver with nothing loaded, so whatever it knows about the profiles comes from the
    // saved text. It needs the model table to recognise the model ids in it.
    T2 other;
    other.SetModelTable(std::vector<InstrumentModelRecord>(m_t2.GetModelTable()));
    TiXmlDocument doc;
    doc.Parse(first.c_str());
    other.ReadDistoProfilesXml(doc.RootElement()->FirstChildElement("Disto_Profiles"));
    other.ReadTSProfilesXml(doc.RootElement()->FirstChildElement("TS_Profiles"));
    ASSERT_EQ(other.GetProfileCount(), m_t2.GetProfileCount());
    // New profiles are appended, so the one added above is the last entry.
    const CProfileT2& back = *other.GetProfileAt(other.GetProfileCount() - 1);
    EXPECT_EQ(back.Description, L"Field <1> & \"2\"");
    EXPECT_DOUBLE_EQ(back.PrismOffsetBS, -0.0344);
    EXPECT_DOUBLE_EQ(back.EdmMax, 2500.5);
    EXPECT_EQ(back.GetPortSetting(0)->Port, 4);
    EXPECT_EQ(back.GetPortSetting(1)->Baud, 115200);
    EXPECT_EQ(back.TargetHeightPresets.Equals(p.TargetHeightPresets), 1);
    EXPECT_DOUBLE_EQ(back.TargetHeightPresets.GetHeight(3), 1.75);
    EXPECT_EQ(back.UserLockState, 1);
    // Saved again, the text is the same.
    TiXmlDocument again;
    auto* root = new TiXmlElement("TSettings");
    again.LinkEndChild(root);
    other.WriteTSProfilesXml(root);
    other.WriteDistoProfilesXml(root);
    other.WriteMultiSetSettings(root);
    TiXmlPrinter printer;
    again.Accept(&printer);
    // Comparing the whole text also catches a written value that is lost on loading, beyond those
    // checked by name above.
    EXPECT_EQ(printer.CStr(), first);
}

// A settings file with total-station profiles and no laser section (as the
// simulator's set-up writes it) keeps its selected profile through the load
// and the next save; a profile another program adds to the file while the
// driver runs is kept and taken when the file selects it, and one deleted
// here is not taken back from the file.
TEST_F(DriverProfiles, ProfilesAddedToTheFileSurviveTheNextSave)
{
    const std::string one = "<TSettings><TS_Profiles><Selected_TS>0</Selected_TS>"
                            "<Profile Index=\"0\"><Description>Sim</Description><Model>65537</Model></Profile>"
                            "</TS_Profiles></TSettings>";
    // The parsed root is the whole settings element here, so the section is taken from below it.
    // The reader expects the section itself.
    m_t2.ReadTSProfilesXml(Section(one)->FirstChildElement("TS_Profiles"));
    m_t2.ApplySelectedProfile(1);
    EXPECT_EQ(m_t2.GetProfile()->Description, L"Sim");
    EXPECT_EQ(m_t2.GetProfile()->Model, 0x10001u);
    m_t2.SyncProfileWithList(0);
    EXPECT_NE(Saved().find("<Description>Sim</Description>"), std::string::npos) << Saved();

    const std::string two = "<TSettings><TS_Profiles><Selected_TS>1</Selected_TS>"
                            "<Profile Index=\"0\"><Description>Sim</Description><Model>65537</Model></Profile>"
                            "<Profile Index=\"1\"><Description>Sim2</Description><Model>65537</Model></Profile>"
                            "</TS_Profiles></TSettings>";
    // The driver opens the file by the program's path, so the text is put at the place on the test
    // machine that this path stands for.
    vl::test::WriteHostFile(vl::test::HostPath(L"\\Settings.xml"), two);
    // The file now selects index 1, so the added profile is not just appended to the list but
    // becomes the working copy.
    EXPECT_EQ(m_t2.AdoptProfilesAddedToFile(L"\\Settings.xml"), 1);
    EXPECT_EQ(m_t2.GetProfile()->Description, L"Sim2");
    EXPECT_EQ(m_t2.AdoptProfilesAddedToFile(L"\\Settings.xml"), 0) << "taken once";
    // The profile is looked up by name, since the place an adopted profile takes in the list is
    // not assumed.
    for (int i = 0; i < m_t2.GetProfileCount(); ++i)
        if (m_t2.GetProfileAt(i)->Description == L"Sim2")
            m_t2.DeleteProfile(i);
    // The file still contains Sim2 and still selects it. Its absence from the list is therefore
    // not enough to take it; the driver has to know that it had it before.
    EXPECT_EQ(m_t2.AdoptProfilesAddedToFile(L"\\Settings.xml"), 0) << "deleted here";
    EXPECT_EQ(Saved().find("<Description>Sim2</Description>"), std::string::npos);
}

TEST_F(DriverProfiles, LaserProfilesKeepOnlyLaserModels)
{
    // Model 65537 is a total station and is dropped, while 16777218 is 0x1000002, a rangefinder,
    // and stays. The kept profile moves from index 1 in the file to index 0 in the list.
    m_t2.ReadDistoProfilesXml(Section(
        "<Disto_Profiles><Selected_Disto>1</Selected_Disto>"
        "<Profile Index=\"0\"><Description>TS</Description><Model>65537</Model></Profile>"
        "<Profile Index=\"1\"><Description>Meter</Description><Model>16777218</Model>"
        "<WifiNetworkInfo><Ssid>site</Ssid><Secured>TRUE</Secured></WifiNetworkInfo><ConnType>2</ConnType></Profile>"
        "</Disto_Profiles>"));
    ASSERT_EQ(m_t2.GetLaserProfileCount(), 1);
    EXPECT_EQ(m_t2.GetLaserProfileAt(0)->Description, L"Meter");
    EXPECT_EQ(m_t2.GetLaserProfileAt(0)->GetConnType(), 2);
    EXPECT_EQ(m_t2.GetLaserProfileAt(0)->GetWifiNetwork()->Ssid, L"site");
    EXPECT_EQ(m_t2.GetLaserProfileAt(0)->GetWifiNetwork()->Secured, 1);
    const std::string saved = Saved();
    // The network element lies three levels deep and its children four, which gives the 16 spaces
    // in front of them.
    EXPECT_NE(saved.find("<WifiNetworkInfo>\n                <Ssid>site</Ssid>\n                <Secured>TRUE</Secured>"),
              std::string::npos)
        << saved;
    // An empty section: a sample laser profile.
    m_t2.ReadDistoProfilesXml(Section("<Disto_Profiles/>"));
    ASSERT_EQ(m_t2.GetLaserProfileCount(), 1);
    EXPECT_EQ(m_t2.GetLaserProfileAt(0)->Description, L"Disto Sample");
    EXPECT_EQ(m_t2.GetLaserProfileAt(0)->Model, 0x20000002u);
}

TEST_F(DriverProfiles, MultiSetSettings)
{
    // Both settings are given values before the read, which has no keys for them, so a reader that
    // reset absent keys would be noticed.
    m_t2.SetMultiSetMethod(2);
    m_t2.SetMultiSetAutoRun(0);
    m_t2.ReadMultiSetSettings(Section("<MultiSetSetting><MultiSetAutoRead>FALSE</MultiSetAutoRead>"
                                      "<MultiSetNumOfSets>4</MultiSetNumOfSets></MultiSetSetting>"));
    EXPECT_EQ(m_t2.MultiSetMethod, 2) << "absent keys keep their values";
    EXPECT_EQ(m_t2.MultiSetAutoRun, 0);
    EXPECT_EQ(m_t2.MultiSetAutoRead, 0);
    EXPECT_EQ(m_t2.MultiSetNumOfSets, 4);
    EXPECT_EQ(m_t2.MultiSetSetsInRun, 1) << "not read";
    // Choosing a number of sets also switches automatic running and reading on; both were 0 just
    // before.
    m_t2.SetMultiSetNumOfSets(3);
    EXPECT_EQ(m_t2.MultiSetAutoRun, 1);
    EXPECT_EQ(m_t2.MultiSetAutoRead, 1);
    // Adds to the sets already in the run: 1 + 2 = 3.
    m_t2.AddMultiSetSets(2);
    EXPECT_EQ(m_t2.MultiSetSetsInRun, 3);
    const std::string saved = Saved();
    // The block is compared as one text, so the order of the keys, the words TRUE and FALSE and
    // the indentation are all part of the file format kept here.
    EXPECT_NE(saved.find("<MultiSetSetting>\n        <MultiSetAutoRun>TRUE</MultiSetAutoRun>\n"
                         "        <MultiSetAutoRead>TRUE</MultiSetAutoRead>\n"
                         "        <MultiSetAutoComplete>FALSE</MultiSetAutoComplete>\n"
                         "        <MultiSetReviewReading>FALSE</MultiSetReviewReading>\n"
                         "        <MultiSetReviewNManageSet>FALSE</MultiSetReviewNManageSet>\n"
                         "        <MultiSetSetOnlyRawDataForDupPnt>FALSE</MultiSetSetOnlyRawDataForDupPnt>\n"
                         "        <MultiSetNumOfSets>3</MultiSetNumOfSets>\n"
                         "        <MultiSetMethod>2</MultiSetMethod>\n    </MultiSetSetting>"),
              std::string::npos)
        << saved;
    EXPECT_EQ(m_t2.MultiSetSetsInRun, 3) << "writing sets the sets in the run to the number of sets";
}

TEST_F(DriverProfiles, ProfileAccessors)
{
    m_t2.SelectModel(0x10001, 1);
    // Some kinds store the size of the value and others keep its sign: -5 becomes 5 for kind 4 and
    // -7 becomes 7 for kind 9, while kinds 1 and 3 stay negative.
    const struct {
        double value;
        int kind;
        double stored;
    } tolerances[] = {{-5, 4, 5}, {-5, 1, -5}, {-0.02, 3, -0.02}, {-7, 9, 7}, {3, 2, 3}};
    for (const auto& t : tolerances) {
        m_t2.SetProfileTolerance(t.value, t.kind);
        EXPECT_DOUBLE_EQ(m_t2.GetProfileTolerance(t.kind), t.stored) << t.kind;
    }
    // A kind outside the known ones is ignored when set and reads as 0.
    m_t2.SetProfileTolerance(9, 10);
    EXPECT_DOUBLE_EQ(m_t2.GetProfileTolerance(10), 0.0);
    EXPECT_DOUBLE_EQ(m_t2.GetHorzAngleTolerance(), 5.0);

    // Guide-light levels need their command.
    EXPECT_EQ(m_t2.SetEglLevel(2), 1);
    EXPECT_EQ(m_t2.GetEglLevel(), 2);
    // Selected without defaults, so the level of 2 stays in the profile. This model refuses level
    // 2 and takes level 3, and a refused level leaves the stored one as it was.
    m_t2.SelectModel(0x20001, 0);
    EXPECT_EQ(m_t2.SetEglLevel(2), 0);
    EXPECT_EQ(m_t2.GetEglLevel(), 2);
    EXPECT_EQ(m_t2.SetEglLevel(3), 1);
    EXPECT_EQ(m_t2.SetEglLevel(4), 0);

    SearchWindow window;
    window.Mode = 8192;
    window.CenterVert = 80.0;
    m_t2.SetSearchWindow(window);
    SearchWindow out;
    m_t2.GetSearchWindow(&out);
    EXPECT_EQ(out, window);
    // Mode 8192 satisfies the question that covers both styles but not the narrower one about 64.
    EXPECT_EQ(m_t2.IsSearchStyle64Or8192(), 1);
    EXPECT_EQ(m_t2.IsSearchStyle64(), 0);

    // The second argument chooses which offset is set: 2 is the backsight's field. The 9.0 given
    // with 3 does not reach PrismOffsetRF.
    m_t2.SetPrismOffset(0.017, 2);
    m_t2.SetPrismOffset(9.0, 3);
    EXPECT_DOUBLE_EQ(m_t2.GetProfile()->PrismOffsetBS, 0.017);
    EXPECT_DOUBLE_EQ(m_t2.GetProfile()->PrismOffsetRF, 0.0);

    // Level settings of the two models with a fixed tolerance.
    m_t2.GetProfile()->Model = 0x100008;
    m_t2.GetProfile()->SetLevelTolerance(2.0);
    EXPECT_DOUBLE_EQ(m_t2.GetProfile()->GetLevelTolerance(), 3.333333);
}

// The multi-set tolerance check against kinds 7 to 9: absolute spreads, the
// distance tolerance in metres against a spread in the project unit (feet
// here), a spread at its tolerance within, an unset spread within.
TEST_F(DriverProfiles, MultiSetToleranceCheck)
{
    // Adds a project unit of feet to the mode host. It lives in the test body, so it must be taken
    // out of the driver's global host before the body ends.
    class FeetHost : public ProfileModeHost {
    public:
        double MetresToProjectLength(double metres) override { return metres / 0.3048; }
    } feet;
    SetT2Host(&feet);
    // The defaults are applied before the tolerances are set, so they cannot replace the values
    // under test.
    m_t2.SelectModel(0x10001, 1);
    m_t2.SetProfileTolerance(5.0, 7);
    m_t2.SetProfileTolerance(10.0, 8);
    m_t2.SetProfileTolerance(0.003, 9);   // 0.00984 ft
    EXPECT_DOUBLE_EQ(m_t2.GetMultiSetTolerance(8), 10.0);
    // Kind 4 is a tolerance of the profile but not one of the multi-set kinds, so it answers 0
    // here.
    EXPECT_DOUBLE_EQ(m_t2.GetMultiSetTolerance(4), 0.0);
    const double unset = -99999999.0;
    // The distance limit is 0.003 / 0.3048 = 0.00984 ft, so 0.0097 is within and 0.0099 is over.
    // The row at the limits uses the host's own division to get exactly the same number. The
    // result is 1 when all three parts are within.
    const struct {
        const char* name;
        double direction, zenith, distance;
        int result, directionIn, zenithIn, distanceIn;
    } rows[] = {
        {"all within", 4.9, 9.9, 0.0097, 1, 1, 1, 1},
        {"at the tolerances", 5.0, -10.0, 0.003 / 0.3048, 1, 1, 1, 1},
        {"direction over", 5.1, 0.0, 0.0, 0, 0, 1, 1},
        {"negative direction over", -5.1, 0.0, 0.0, 0, 0, 1, 1},
        {"zenith over", 0.0, -10.5, 0.0, 0, 1, 0, 1},
        {"distance over in feet", 0.0, 0.0, 0.0099, 0, 1, 1, 0},
        {"all over", 6.0, 11.0, 0.02, 0, 0, 0, 0},
        {"no distance spread", 1.0, 1.0, unset, 1, 1, 1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        structMSRoboticListRec record;
        // Starting from -1, which is neither answer, shows that the check writes all three flags
        // in each row, even after one part has already failed.
        record.m_DirectionInTolerance = record.m_ZenithInTolerance = record.m_DistanceInTolerance = -1;
        EXPECT_EQ(m_t2.CheckMultiSetTolerance(&record, row.direction, row.zenith, row.distance), row.result);
        EXPECT_EQ(record.m_DirectionInTolerance, row.directionIn);
        EXPECT_EQ(record.m_ZenithInTolerance, row.zenithIn);
        EXPECT_EQ(record.m_DistanceInTolerance, row.distanceIn);
    }
    // The record is optional: without one the result is still worked out, and a direction of 6
    // against a tolerance of 5 gives 0.
    EXPECT_EQ(m_t2.CheckMultiSetTolerance(nullptr, 6.0, 0.0, 0.0), 0);
    // The working number of sets of the run.
    m_t2.SetWorkingSets(2);
    // The sets are added to the working number and do not replace it: 2 + 3 = 5.
    m_t2.AddMultiSetSets(3);
    EXPECT_EQ(m_t2.GetWorkingSets(), 5);
    // The local host is about to go out of scope, so the fixture's host takes its place again.
    SetT2Host(&m_host);
}

TEST_F(DriverProfiles, TargetFamilyAndAutoLocationByMode)
{
    // The target family depends on mode and model together: 0x10001 gives 1 in mode 2 and 0 in
    // mode 256, while 0x10002 gives 6 in both. The strict question answers 0 in all of these rows.
    const struct {
        int mode;
        int model;
        int family, autoStrict, autoLoose;
    } rows[] = {
        {2, 0x10002, 6, 0, 0},    {256, 0x10002, 6, 0, 0},  {2, 0x10001, 1, 0, 1},   {256, 0x10001, 0, 0, 1},
        {3, 0x10001, 0, 0, 0},    {2, 0x10000008, 2, 0, 1}, {2, 0x10000004, 4, 0, 0}, {2, 0x40002, 7, 0, 1},
        {2, 0x100004, 0, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.mode << " " << std::hex << r.model);
        m_host.Mode = r.mode;
        // The profile's model is set directly, without SelectModel, because the answers follow the
        // profile and the host's mode.
        m_t2.GetProfile()->Model = static_cast<std::uint32_t>(r.model);
        EXPECT_EQ(m_t2.GetTargetFamily(), r.family);
        EXPECT_EQ(m_t2.CanAutoLocate(1), r.autoStrict);
        EXPECT_EQ(m_t2.CanAutoLocate(0), r.autoLoose);
    }
    // The 3D laser device in layout mode.
    m_host.Mode = 256;
    m_t2.GetLaserProfile()->Model = 0x20000004;
    // The total-station profile still holds the last row's model, which answered 0, so this 1
    // comes from the laser profile.
    EXPECT_EQ(m_t2.CanAutoLocate(1), 1);
    // In this mode automatic location counts as on without having been switched on. Back in mode 2
    // that no longer holds, and it takes an explicit setting to turn it on.
    EXPECT_EQ(m_t2.IsAutoLocationEnabled(), 1);
    m_host.Mode = 2;
    EXPECT_EQ(m_t2.IsAutoLocationEnabled(), 0);
    m_t2.SetAutoLocationEnabled(1);
    EXPECT_EQ(m_t2.IsAutoLocationEnabled(), 1);
}

TEST_F(DriverProfiles, ListOperations)
{
    // Deleting from an empty list selects nothing.
    m_t2.DeleteProfile(0);
    EXPECT_EQ(m_t2.GetProfileCount(), 0);

    // Each added profile becomes the selected one. The demo's name also gives it the demo model
    // and its own selection index, so after three additions the demo index is 1 and the
    // total-station index is 2.
    m_t2.AddProfile(L"North");
    m_t2.AddProfile(L"Total Station Demo");
    m_t2.AddProfile(L"South");
    ASSERT_EQ(m_t2.GetProfileCount(), 3);
    EXPECT_EQ(m_t2.GetProfileAt(1)->Model, kDemoModelId);
    EXPECT_EQ(m_t2.GetSelectedDemoIndex(), 1);
    EXPECT_EQ(m_t2.GetSelectedTsIndex(), 2);

    // An existing name changes nothing.
    m_t2.AddProfile(L"North");
    EXPECT_EQ(m_t2.GetProfileCount(), 3);
    EXPECT_EQ(m_t2.GetSelectedTsIndex(), 2);
    // The repeated name does not select the existing entry either, so the working copy is still
    // the profile added last.
    EXPECT_EQ(m_t2.GetProfile()->Description, L"South");

    CProfileT2 edited;
    edited.Description = L"North";
    edited.EdmMax = 99.0;
    // With 0 the call just asks about the name. With 1 it also stores the edited profile over the
    // entry of that name, so the maximum goes from 10000 to 99 although the answer is still 0.
    EXPECT_EQ(m_t2.IsProfileNameFree(edited, 0), 0);
    EXPECT_DOUBLE_EQ(m_t2.GetProfileAt(0)->EdmMax, 10000.0);
    EXPECT_EQ(m_t2.IsProfileNameFree(edited, 1), 0);
    EXPECT_DOUBLE_EQ(m_t2.GetProfileAt(0)->EdmMax, 99.0);
    edited.Description = L"East";
    EXPECT_EQ(m_t2.IsProfileNameFree(edited, 1), 1);

    // Deleting the selected profile selects the first one.
    m_t2.DeleteProfile(2);
    EXPECT_EQ(m_t2.GetProfileCount(), 2);
    EXPECT_EQ(m_t2.GetProfile()->Description, L"North");
    EXPECT_EQ(m_t2.GetSelectedTsIndex(), 0);

    // The working copy keeps its EDM mode when another profile is selected.
    m_t2.GetProfile()->EdmModeIndex = 5;
    // The EDM mode of 5 belongs to the working copy and is carried over, while the name and the
    // rest come from the newly selected entry.
    m_t2.SelectProfile(1);
    EXPECT_EQ(m_t2.GetProfile()->EdmModeIndex, 5);
    EXPECT_EQ(m_t2.GetProfile()->Description, L"Total Station Demo");

    m_t2.AddLaserProfile(L"Meter");
    m_t2.AddLaserProfile3D(L"Layout");
    // The two ways of adding differ in the model they start with, and the last one added is
    // selected. Deleting it moves the selection to index 0.
    EXPECT_EQ(m_t2.GetLaserProfileAt(0)->Model, 0x20000002u);
    EXPECT_EQ(m_t2.GetLaserProfileAt(1)->Model, 0x20000008u);
    EXPECT_EQ(m_t2.GetSelectedLaserIndex(), 1);
    m_t2.DeleteLaserProfile(1);
    EXPECT_EQ(m_t2.GetLaserProfileCount(), 1);
    EXPECT_EQ(m_t2.GetSelectedLaserIndex(), 0);
}

TEST_F(DriverProfiles, ResetLeavesNoModelAndNoReadings)
{
    // Profiles, model, reading, prism height and error are all given values first, so the checks
    // after the reset cannot pass on a driver that was empty anyway.
    m_t2.ApplySelectedProfile(1);
    m_t2.SelectModel(0x10001, 1);
    m_t2.GetStatus().ReadingHz = 12.0;
    m_t2.SetPrismHeight(1.8);
    m_t2.SetLastError(2, 5);
    m_t2.ResetState();
    EXPECT_EQ(m_t2.GetModelRecord().ModelId, kNoModelId);
    EXPECT_EQ(m_t2.GetLaserRecord().ModelId, kNoModelId);
    EXPECT_EQ(m_t2.GetProfileCount(), 0);
    EXPECT_EQ(m_t2.GetLaserProfileCount(), 0);
    EXPECT_EQ(m_t2.GetProfile()->Model, kNoModelId);
    // The three readings are atomic and are loaded to give plain doubles like the tracking values
    // beside them, as one braced list needs one type. Unset is the large negative mark and not 0,
    // which would be a valid angle.
    for (double v : {m_t2.GetStatus().ReadingHz.load(), m_t2.GetStatus().ReadingV.load(),
                     m_t2.GetStatus().ReadingSlope.load(),
                     m_t2.GetStatus().TrackHz, m_t2.GetStatus().TrackV, m_t2.GetStatus().TrackSlope})
        EXPECT_EQ(v, -99999999.0);
    EXPECT_EQ(m_t2.GetPrismHeight(), 0.0);
    EXPECT_EQ(m_t2.GetLastError(), 0);
    EXPECT_EQ(m_t2.CanSearch(), 0);
}

} // namespace

namespace {

// The presets' setters ignore values outside their ranges, the unset height
// is refused, heights compare within a millionth, and the captions name the
// preset with its height or the feature's state.
TEST_F(DriverProfiles, TargetHeightPresetRecord)
{
    CTH_Data presets;
    EXPECT_EQ(presets.GetSelection(), 0);
    EXPECT_EQ(presets.IsEnabled(0), 1);
    EXPECT_DOUBLE_EQ(presets.GetHeight(1), 0.1);
    EXPECT_DOUBLE_EQ(presets.GetHeight(2), 0.25);
    EXPECT_DOUBLE_EQ(presets.GetHeight(3), 0.5);
    // Presets are numbered from 1 to 3. The numbers 0 and 4 beside them read as a height of 0.
    EXPECT_DOUBLE_EQ(presets.GetHeight(0), 0.0);
    EXPECT_DOUBLE_EQ(presets.GetHeight(4), 0.0);

    // The selection runs from 0, for none, to 3, and the state is 0 or 1. Values beyond these
    // leave the earlier ones, as the two checks below show.
    presets.SetSelection(4);
    presets.SetEnabled(2);
    EXPECT_EQ(presets.GetSelection(), 0);
    EXPECT_EQ(presets.IsEnabled(0), 1);
    presets.SetSelection(3);
    presets.SetEnabled(0);
    EXPECT_EQ(presets.GetSelection(), 3);
    EXPECT_EQ(presets.IsEnabled(0), 0);

    // A refused height returns 1 and the preset keeps its value. The number is slightly off the
    // unset mark on purpose, so an exact comparison would let it through.
    EXPECT_EQ(presets.SetHeight(2, -99999999.0005), 1) << "the unset value";
    EXPECT_DOUBLE_EQ(presets.GetHeight(2), 0.25);
    EXPECT_EQ(presets.SetHeight(2, 1.2), 0);
    EXPECT_DOUBLE_EQ(presets.GetHeight(2), 1.2);
    // The 0 returned here does not mean that a height was stored; it also comes back for a preset
    // number that does not exist.
    EXPECT_EQ(presets.SetHeight(5, 1.2), 0) << "another preset number changes nothing";

    CTH_Data other = presets;
    EXPECT_EQ(other.Equals(presets), 1);
    // Half a millionth more still counts as equal; the two millionths below do not.
    other.SetHeight(1, presets.GetHeight(1) + 0.0000005);
    EXPECT_EQ(other.Equals(presets), 1) << "within a millionth";
    other.SetHeight(1, presets.GetHeight(1) + 0.000002);
    EXPECT_EQ(other.Differs(presets), 1);
    // Copied afresh so that the heights match again and the selection is the one remaining
    // difference.
    other = presets;
    other.SetSelection(1);
    EXPECT_EQ(other.Differs(presets), 1);

    // The captions come from the string resources, which is why this test needs the fixture's
    // resource base although it does not use the driver.
    EXPECT_EQ(presets.FormatLabel(0), CString(CLoadStr(15575))) << "feature off";
    presets.SetEnabled(1);
    EXPECT_EQ(presets.FormatLabel(7), CString(CLoadStr(15574))) << "feature on";
    // A find result of 0 means that the caption begins with this text. The height must come after
    // it, hence at least 1 in the next check.
    EXPECT_EQ(presets.FormatLabel(2).Find(CString(CLoadStr(15577))), 0);
    EXPECT_GE(presets.FormatLabel(2).Find(L"1.2"), 1);
}

// Staking asks whether presets apply: never while one is selected; else
// only for staking methods 2 to 5 (no stake manager: method 0).
TEST_F(DriverProfiles, TargetHeightPresetsForStaking)
{
    CTH_Data presets;
    EXPECT_EQ(presets.IsEnabled(1), 0) << "no staking method";
    presets.SetSelection(1);
    // Asked with 1, the answer takes staking into account; asked with 0, it gives the stored state
    // alone, which is still on.
    EXPECT_EQ(presets.IsEnabled(1), 0) << "a selected preset";
    EXPECT_EQ(presets.IsEnabled(0), 1);
}

// Stored presets and Wi-Fi records load from their elements and are written
// back under the same names.
TEST_F(DriverProfiles, StoredPresetAndNetworkElementsLoad)
{
    // RL_A, RL_B and RL_C are heights 1 to 3, RL_MODE is the selected preset and AutoLoc is the on
    // or off state. These names are the stored format, so renaming one would lose the presets in
    // existing settings.
    m_t2.ReadTSProfilesXml(Section(
        "<TS_Profiles><Selected_TS>1</Selected_TS><Selected_Demo>0</Selected_Demo>"
        "<Profile Index=\"0\"><Description>Total Station Demo</Description><Model>1</Model></Profile>"
        "<Profile Index=\"1\"><Description>Layout</Description><Model>65537</Model>"
        "<LayoutLocatorTargetHeight><RL_A>1.1</RL_A><RL_B>1.2</RL_B><RL_C>1.3</RL_C><RL_MODE>2</RL_MODE>"
        "<AutoLoc>FALSE</AutoLoc></LayoutLocatorTargetHeight></Profile>"
        "</TS_Profiles>"));
    ASSERT_EQ(m_t2.GetProfileCount(), 2);
    CTH_Data* presets = m_t2.GetProfileAt(1)->GetTargetHeightPresets();
    EXPECT_DOUBLE_EQ(presets->GetHeight(1), 1.1);
    EXPECT_DOUBLE_EQ(presets->GetHeight(3), 1.3);
    EXPECT_EQ(presets->GetSelection(), 2);
    EXPECT_EQ(presets->IsEnabled(0), 0);
    const std::string saved = Saved();
    // The closing tag is left out of the search, so digits written after 1.2 would not matter.
    EXPECT_NE(saved.find("<RL_B>1.2"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<RL_MODE>2</RL_MODE>"), std::string::npos);
    EXPECT_NE(saved.find("<AutoLoc>FALSE</AutoLoc>"), std::string::npos);

    // A network name longer than 259 characters is cut.
    CWifiNetworkInfo wifi;
    // 300 characters are given to be cut to 259. The element after the long name must still be
    // read, which the Secured check confirms.
    TiXmlDocument doc;
    doc.Parse(("<WifiNetworkInfo><Ssid>" + std::string(300, 'w') + "</Ssid><Secured>TRUE</Secured></WifiNetworkInfo>")
                  .c_str());
    wifi.ReadXml(doc.RootElement());
    EXPECT_EQ(wifi.Ssid.GetLength(), 259);
    EXPECT_EQ(wifi.Secured, 1);
}

} // namespace
