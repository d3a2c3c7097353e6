// The SET/GET receiver driver's operations as transcripts against a
// scripted receiver on the driver's clock: connection start, configuration
// with its heartbeat, antenna, outputs, constellations, memory, occupations
// and the correction link as rover and reference station.
#include "Xyz1Transcript.h"

#include <gtest/gtest.h>

namespace {

using namespace xyz1test;

// One unanswered GET,VERSION is forgiven. With silent at 1 the second request gets the reply and
// the connection holds; with silent at 2 both go unanswered and InitConnection gives up after two
// commands instead of asking a third time.
TEST(Xyz1Session, VersionAskedAgainOnce)
{
    for (int silent : {0, 1, 2}) {
        Xyz1Rig rig;
        int calls = 0;
        rig.clock.SetScript([&](const std::string& c) {
            // The count rises before it is compared, so the first "silent" commands get an empty
            // reply list. An empty list is a receiver that says nothing, not one that refuses.
            return ++calls > silent ? Xyz1Lines{Xyz1Accept(c, "HW2,FW5,BD1")} : Xyz1Lines{};
        });
        EXPECT_EQ(rig.driver.InitConnection(), silent < 2 ? 1 : 0) << silent;
        const Xyz1Lines sent = rig.Sent();
        EXPECT_EQ(sent.size(), silent == 0 ? 1u : 2u);
        // FW5 is the second value of the reply and lands in slot 2 of the group; when no reply
        // came the slot stays empty.
        EXPECT_EQ(rig.driver.Texts().m_GroupB[2], CString(silent < 2 ? L"FW5" : L""));
    }
}

TEST(Xyz1Session, ShutdownStopsAndPowersOffOnlyWhenAsked)
{
    Xyz1Rig rig;
    rig.AcceptAll();
    EXPECT_EQ(rig.driver.Shutdown(0, 0), 1);
    EXPECT_TRUE(rig.Sent().empty());
    rig.clock.SetScript([](const std::string& c) {
        return Xyz1Lines{c == "SET,POWEROFF" ? Xyz1Refuse(c) : Xyz1Accept(c)};
    });
    // The stop is accepted and the power-off refused, so the 0 shows that one refused command
    // fails the whole shutdown. The list below also fixes the order: outputs stop before the power
    // goes.
    EXPECT_EQ(rig.driver.Shutdown(1, 1), 0);
    EXPECT_EQ(rig.Sent(), (Xyz1Lines{"UNLOG,ALL", "SET,POWEROFF"}));
}

TEST(Xyz1Session, ConstellationWordsFollowRequestAndAvailableSystems)
{
    Xyz1Rig rig;
    rig.AcceptAll();
    // 0x7C has five bits set (4, 8, 0x10, 0x20 and 0x40) and the command carries five ENABLE
    // words. The empty sixth value keeps the last word in its place.
    EXPECT_EQ(rig.driver.SetConstellations(0x7C), 1);
    EXPECT_EQ(rig.Sent(), (Xyz1Lines{"SET,SATELLITESYSTEM,ENABLE,ENABLE,ENABLE,ENABLE,DISABLE,,ENABLE"}));
    EXPECT_EQ(rig.driver.GetConstellationMask(), 0x7C);
    // QZSS asked of a receiver that cannot switch it: off, yet stored.
    rig.driver.DropAvailable(0x100);
    EXPECT_EQ(rig.driver.SetConstellations(0x100), 1);
    EXPECT_EQ(rig.Sent(), (Xyz1Lines{"SET,SATELLITESYSTEM,DISABLE,DISABLE,DISABLE,DISABLE,DISABLE,,DISABLE"}));
    // The mask holds what was asked for, not what was sent: 0x100 comes back although the words of
    // the command said DISABLE.
    EXPECT_EQ(rig.driver.GetConstellationMask(), 0x100);
    // A refused command leaves the mask.
    rig.clock.SetScript([](const std::string& c) { return Xyz1Lines{Xyz1Refuse(c)}; });
    EXPECT_EQ(rig.driver.SetConstellations(4), 0);
    EXPECT_EQ(rig.driver.GetConstellationMask(), 0x100);
    int mask = -1;
    // The refusing script is still in force. A failed query returns 0 and leaves the caller's
    // variable alone, which is why -1 survives.
    EXPECT_EQ(rig.driver.GetConstellations(mask), 0);
    EXPECT_EQ(mask, -1);
}

TEST(Xyz1Session, OutputsFollowTheTiltSetting)
{
    for (int tilt : {0, 1}) {
        Xyz1Rig rig;
        rig.profile->Tilt.Enable = tilt;
        rig.AcceptAll({{"FEATURES", "RADIO,INS"}});
        // The reply naming INS passes through the parser before the outputs start, so the tilt
        // setting alone decides about the INS.NAVI line. The Sent call after it drops this query
        // from the list compared below.
        rig.driver.SendLine("GET,FEATURES");
        rig.Sent();
        EXPECT_EQ(rig.driver.StartDataOutput(), 1);
        Xyz1Lines expected{"LOG,BESTPOS,ONTIME,1", "LOG,GSA,ONTIME,1",  "LOG,SAV,ONTIME,10",
                           "LOG,SAU,ONTIME,10",    "LOG,VTG,ONTIME,1",  "LOG,ZDA,ONTIME,1",
                           "LOG,REFSTATION,ONTIME,5"};
        if (tilt)
            expected.push_back("LOG,INS.NAVI,ONTIME,1");
        EXPECT_EQ(rig.Sent(), expected) << tilt;
        // Switching the tilt restarts the outputs with the new setting.
        EXPECT_EQ(rig.driver.SetTilt(1 - tilt), 1);
        const Xyz1Lines restarted = rig.Sent();
        // UNLOG,ALL leads the restart, so the outputs of the old setting end before the new ones
        // are asked for. Coming from tilt 0 the INS.NAVI line must appear, coming from tilt 1 it
        // must be gone.
        EXPECT_EQ(restarted.front(), "UNLOG,ALL");
        EXPECT_EQ(Xyz1Has(restarted, "LOG,INS.NAVI,ONTIME,1"), tilt == 0);
        int on = -1;
        EXPECT_EQ(rig.driver.GetTilt(on), 1);
        EXPECT_EQ(on, 1 - tilt);
    }
}

TEST(Xyz1Session, AntennaGeometryGoesIntoTheCatalogue)
{
    for (bool answered : {false, true}) {
        Xyz1Rig rig;
        // A catalogue antenna with two measuring points.
        AntennaList& catalogue = rig.config.GetAntennaList();
        Antenna* antenna = nullptr;
        {
            // The lock covers the search alone; the block closes before SetAntenna runs on the
            // same catalogue.
            auto lock = catalogue.Lock();
            for (int i = 0; i < catalogue.GetCount() && !antenna; ++i) {
                Antenna* a = catalogue.GetAt(i);
                // The checks below read measuring point 1, so an antenna with fewer than two
                // points cannot serve here.
                if (a && a->UserEditable != 1 && a->GetOffsetCount() >= 2)
                    antenna = a;
            }
        }
        ASSERT_NE(antenna, nullptr);
        rig.profile->Antenna.Model = antenna->AntennaId;
        // Noted before the command runs, because a refused query must leave the catalogue entry as
        // it was.
        const double l1 = antenna->L1Offset, radius = antenna->GetOffsetAt(1)->RadiusFromAxis;
        rig.clock.SetScript([&](const std::string& c) {
            if (c == "GET,ANTENNA")
                return Xyz1Lines{answered ? Xyz1Accept(c, "X,65.0,0.5,90.2,92.9") : Xyz1Refuse(c)};
            return Xyz1Lines{Xyz1Accept(c)};
        });
        CString text;
        EXPECT_EQ(rig.driver.SetAntenna(text), answered ? 1 : 0);
        const Xyz1Lines sent = rig.Sent();
        if (!answered) {
            // The refused GET ends the operation: no height command follows it.
            EXPECT_EQ(sent, (Xyz1Lines{"GET,ANTENNA"}));
            EXPECT_DOUBLE_EQ(antenna->L1Offset, l1);
            EXPECT_DOUBLE_EQ(antenna->GetOffsetAt(1)->RadiusFromAxis, radius);
            continue;
        }
        // The reply's 0.5 is added to both offsets, 90.2 + 0.5 = 90.7 and 92.9 + 0.5 = 93.4. The
        // second measuring point takes the same 0.5 negated as its vertical distance and 65.0 as
        // its radius.
        EXPECT_DOUBLE_EQ(antenna->L1Offset, 90.7);
        EXPECT_DOUBLE_EQ(antenna->L2Offset, 93.4);
        EXPECT_DOUBLE_EQ(antenna->GetOffsetAt(0)->VerticalToArp, 0.0);
        EXPECT_DOUBLE_EQ(antenna->GetOffsetAt(1)->VerticalToArp, -0.5);
        EXPECT_DOUBLE_EQ(antenna->GetOffsetAt(1)->RadiusFromAxis, 65.0);
        char height[64];
        std::snprintf(height, sizeof height, "SET,INS.ANTHEIGHT,%.3f", rig.config.GetAntennaHeight(1));
        EXPECT_EQ(sent, (Xyz1Lines{"GET,ANTENNA", height}));
    }
}

TEST(Xyz1Session, OccupationsAndTheirPointNames)
{
    Xyz1Rig rig;
    rig.AcceptAll();
    // Code 3 succeeds without a command, code 1 sends the stop alone, and code 0 sends a stop
    // ahead of its start, so an occupation still open is ended first.
    EXPECT_EQ(rig.driver.MarkOccupation(3, "P1", ""), 1);
    EXPECT_TRUE(rig.Sent().empty());
    EXPECT_EQ(rig.driver.MarkOccupation(1, "P1", ""), 1);
    EXPECT_EQ(rig.Sent(), (Xyz1Lines{"PPK,MARKER-STOP"}));
    EXPECT_EQ(rig.driver.MarkOccupation(0, "P1", ""), 1);
    char start[96];
    std::snprintf(start, sizeof start, "PPK,MARKER-START,P1,1,VERTICAL,%.3f,3600,1000", rig.config.GetAntennaHeight(1));
    EXPECT_EQ(rig.Sent(), (Xyz1Lines{"PPK,MARKER-STOP", start}));
    // A name that would break the command is refused before anything goes.
    for (const char* name : {"P1,2", "P*", "$P", "P|Q", "P\rQ"}) {
        // The empty list shows that the check comes before the stop too, which would otherwise
        // precede the start: a bad name does not end a running occupation.
        EXPECT_EQ(rig.driver.MarkOccupation(0, name, ""), 0) << name;
        EXPECT_TRUE(rig.Sent().empty()) << name;
    }
    // A fatal check, because back() on an empty list is undefined.
    ASSERT_FALSE(rig.scope.services.Errors().empty());
    EXPECT_NE(rig.scope.services.Errors().back().Find(L"point name"), -1);
}

TEST(Xyz1Session, MemoryLoggingAndQueries)
{
    Xyz1Rig rig;
    rig.clock.SetScript([](const std::string& c) {
        return Xyz1Lines{c == "GET,DISKINFO" ? Xyz1Accept(c, "1024,4096") : Xyz1Accept(c, "x,y,z")};
    });
    EXPECT_EQ(rig.driver.GetMemoryInfo(), 1);
    long long total = 0;
    EXPECT_EQ(rig.driver.Files().GetTotalSpace(total), 1);
    // The second value of the disk reply is divided by 1024: 4096 becomes 4.
    EXPECT_EQ(total, 4);
    // A failed query leaves no stale values.
    rig.clock.SetScript([](const std::string&) { return Xyz1Lines{}; });
    EXPECT_EQ(rig.driver.GetMemoryInfo(), 0);
    EXPECT_EQ(rig.driver.Files().GetTotalSpace(total), 0);
    long long free = 0;
    EXPECT_EQ(rig.driver.Files().GetFreeSpace(free), 0);
    rig.Sent();
    CString name = L"x";
    int value = 0;
    // Starting and stopping the raw log changes the driver's own state and sends nothing. A null
    // name reads back as "Default", and after the stop the name is empty.
    EXPECT_EQ(rig.driver.StartRawLogging(nullptr, 0, 0), 1);
    EXPECT_EQ(rig.driver.GetLoggingStatus(name, value), 1);
    EXPECT_EQ(name, CString(L"Default"));
    EXPECT_EQ(rig.driver.StopRawLogging(), 1);
    EXPECT_EQ(rig.driver.GetLoggingStatus(name, value), 1);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_TRUE(rig.Sent().empty());
    rig.clock.SetScript([](const std::string& c) { return Xyz1Lines{Xyz1Accept(c, "x,y,z")}; });
    EXPECT_EQ(rig.driver.QueryReceiverInfo(), 1);
    EXPECT_EQ(rig.Sent(), (Xyz1Lines{"GET,VERSION", "GET,SERIAL", "GET,POWER.BATTERYLEVEL", "GET,POWER.SOURCE",
                                     "GET,MANUFACTUREDATE"}));
}

TEST(Xyz1Session, OneHeartbeatForTheDriversLife)
{
    // Held by pointer so that the reset at the end runs the destructor while a heartbeat thread is
    // alive.
    auto rig = std::make_unique<Xyz1Rig>();
    rig->AcceptAll();
    EXPECT_EQ(rig->driver.ConfigureReceiver(), 1);
    EXPECT_TRUE(rig->driver.IsHeartbeatRunning());
    EXPECT_EQ(rig->driver.ConfigureReceiver(), 1);
    EXPECT_EQ(rig->driver.StartHeartbeat(), 0);   // already running
    const Xyz1Lines sent = rig->Sent();
    // The two configurations and the refused start leave three of these in the test thread's list.
    // What the heartbeat thread sends is kept apart and read through Beats.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "SET,HEART,60"), 3);
    // Each period that ends sends one heartbeat from the driver's thread.
    rig->clock.Tick();
    EXPECT_EQ(rig->clock.Beats(1), (Xyz1Lines{"SET,HEART,60"}));
    rig->clock.Tick();
    // Beats does not clear its list, so the second tick is seen as a total of two, not as one
    // more.
    EXPECT_EQ(rig->clock.Beats(2).size(), 2u);
    // The driver's end stops and joins it.
    EXPECT_EQ(rig->driver.StopHeartbeat(), 1);
    EXPECT_FALSE(rig->driver.IsHeartbeatRunning());
    // Stopping a stopped heartbeat succeeds as well, and the thread can be started again
    // afterwards.
    EXPECT_EQ(rig->driver.StopHeartbeat(), 1);
    EXPECT_EQ(rig->driver.StartHeartbeat(), 1);
    rig.reset();   // the destructor joins the restarted one
}

TEST(Xyz1Session, RoverConfigurationNarrowsThisConnectionsModel)
{
    for (int mode : {4, 16}) {
        Xyz1Rig rig(mode);
        rig.config.ChangeActiveModel([](GNSSModelRecord& m) {
            m.LinkModes = 0x40F;
            m.CorrectionFormats = 0x2003;
        });
        rig.AcceptAll();
        EXPECT_EQ(rig.driver.ConfigureReceiver(), 1);
        const GNSSModelRecord model = rig.config.CopyActiveModel();
        // "None" goes once the receiver lists links; a rover loses the external radio.
        EXPECT_EQ(model.LinkModes, mode == 4 ? 0x40C : 0x40E) << mode;
        // For the rover the formats are replaced, not masked: 0x800 is not among the bits of
        // 0x2003. The reference station keeps the mask it had.
        EXPECT_EQ(model.CorrectionFormats, mode == 4 ? 0x800 : 0x2003) << mode;
        EXPECT_EQ(rig.driver.DefaultAntennaId(), mode == 4 ? 0x64 : 0);
        const Xyz1Lines sent = rig.Sent();
        EXPECT_EQ(sent.front(), "UNLOG,ALL");
        EXPECT_TRUE(Xyz1Has(sent, "GET,FEATURES"));
        EXPECT_TRUE(Xyz1Has(sent, "SET,HEART,60"));
    }
}

}   // namespace
