// The Halvorind-command driver's exchanges on the driver's clock: the rover
// configuration (the boot wait, the short set-up of two models, the PVT
// mode words), elevation mask, satellite systems, the antenna check, the
// receiver information with the power board behind the joined ports, the
// disk, recording and occupations, the RTK reset and PPP seed, the L-band
// service, rover and base set-up and the link-information rows.
#include "AltusRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace altustest;
using drvscript::Reply;

// Gives a height the four decimals the antenna command carries, so that 2 becomes "2.0000". The
// expected command can then be built from the configuration's own height instead of a fixed
// number.
std::string FormatHeight(double metres)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", metres);
    return text;
}

// Matches a whole command exactly, not a part of one. Sent() has already taken off the CR LF, so
// the text asked for must come without it. Sent() also empties the log, which is why the tests
// keep its result and ask this several times.
bool AlHas(const std::vector<std::string>& sent, const std::string& command)
{
    return std::find(sent.begin(), sent.end(), command) != sent.end();
}

// A receiver that accepts everything and answers the queries the driver
// reads from the given body lines (by command), its status with the up time.
struct AlReceiver {
    // The blocks and lines are fed to this rig's driver, so a receiver serves one rig and must not
    // be called after that rig is gone.
    AltusRig& rig;
    unsigned upTime = 3600;
    // The key is the exact command without CR LF. Each entry reaches the parser as one frame, so
    // it may be a text line or a complete binary block.
    std::map<std::string, std::vector<std::string>> bodies;
    std::vector<std::string> refused;

    // Runs while the driver waits for its reply: what it feeds is parsed before the reply is
    // returned, so the driver has the values when its command succeeds. A command with no entry is
    // accepted and feeds nothing.
    Reply operator()(const std::string& command)
    {
        // Refusal comes first, so a refused query leaves no data behind even when it has a body.
        if (std::find(refused.begin(), refused.end(), command) != refused.end())
            return Reply::Nak;
        // The up time is a 32-bit number at offset 16 of block 4014. The command names COM3, so a
        // driver asking on another port would get no status here.
        if (command == "exeSBFOnce, COM3, ReceiverStatus")
            rig.driver.Feed(SbfBuilder(4014, 32).Put<std::uint32_t>(16, upTime).Finish());
        auto it = bodies.find(command);
        if (it != bodies.end())
            for (const std::string& line : it->second)
                rig.driver.Feed(line);
        return Reply::Ack;
    }
};

TEST(AltusSession, BootWaitAndRoverConfiguration)
{
    // The two sides of the limit: 19 s since start makes the driver wait, 20 s does not.
    const struct {
        unsigned upTime;
        bool waits;
    } boots[] = {{19, true}, {20, false}};
    for (const auto& boot : boots) {
        AltusRig rig;
        AlReceiver receiver{rig, boot.upTime};
        receiver.bodies["getPVTMode"] = {"PVTMode, Rover, StandAlone+RTKFixed, auto"};
        // Passed by reference because std::function would otherwise keep a copy, and changes a
        // test makes to the bodies or refusals later would not be seen.
        rig.Answer(std::ref(receiver));
        rig.profile->Antenna.Model = 194;   // a catalogue antenna the receiver is not asked about
        EXPECT_EQ(rig.driver.ConfigureReceiver(), 1);
        // Copied before Sent(), which clears the script clock.
        const auto pauses = rig.clock.Pauses();
        const auto sent = rig.Sent();
        const std::vector<std::string> start = {"exeSBFOnce, COM3, ReceiverStatus",
                                                "setCOMSettings, COM1, baud2400, bits8, No, bit1, none"};
        // Guards the range begin() + 2 below; a shorter log must stop the test here.
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 2), start);
        const auto statuses = rig.scope.services.statuses;
        EXPECT_EQ(statuses.size(), boot.waits ? 2u : 0u) << boot.upTime;
        // The elevation mask's second, and one more for a receiver up 19 s.
        EXPECT_EQ(std::count(pauses.begin(), pauses.end(), DWORD(1000)), boot.waits ? 2 : 1) << boot.upTime;
        EXPECT_TRUE(AlHas(sent, "setSignalTracking, all"));
        // The receiver reported StandAlone+RTKFixed. The driver keeps both words, adds dgps and
        // writes them all in lower case.
        EXPECT_TRUE(AlHas(sent, "setPVTMode, Rover, standalone+rtkfixed+dgps"));
        EXPECT_TRUE(AlHas(sent, "setElevationMask, PVT,10"));
        // Model 194 is not one the receiver is asked about, so the antenna goes out under the
        // blank-padded NULL name with only its height filled in. The padding is part of the
        // expected text.
        const std::string antenna = "setAntennaOffset, MAIN, 0.0000, 0.0000, " +
                                    FormatHeight(rig.config.GetAntennaHeight(1)) + ", \"NULL                \", APS-3";
        EXPECT_TRUE(AlHas(sent, antenna)) << antenna;
        // One notice for each configuration run, whether it succeeds as here or fails as with the
        // silent receiver in the next test.
        EXPECT_EQ(rig.driver.GetPort()->InactivityNotices.load(), 1);
    }
}

TEST(AltusSession, ShortSetUpModelsAndRefusedStatus)
{
    // For these two models the mode is set to "all" outright, without reading the present mode
    // first, and signal tracking and the correction age limits are left alone.
    for (unsigned model : {0x00010008u, 0x80200002u}) {
        AltusRig rig(model);
        AlReceiver receiver{rig};
        rig.Answer(std::ref(receiver));
        EXPECT_EQ(rig.driver.ConfigureReceiver(), 1);
        const auto sent = rig.Sent();
        EXPECT_TRUE(AlHas(sent, "setPVTMode, Rover, all")) << std::hex << model;
        EXPECT_FALSE(AlHas(sent, "setSignalTracking, all")) << std::hex << model;
        EXPECT_FALSE(AlHas(sent, "setDiffCorrMaxAge, 120, 20, 360, 600")) << std::hex << model;
        EXPECT_FALSE(AlHas(sent, "getPVTMode")) << std::hex << model;
    }
    AltusRig rig;
    // Silent stands for no answer at all, unlike Nak, which is a refusal. The status request is
    // repeated until ten have gone unanswered, and then the configuration gives up before changing
    // any setting.
    rig.Answer([](const std::string&) { return Reply::Silent; });
    EXPECT_EQ(rig.driver.ConfigureReceiver(), 0);
    const auto sent = rig.Sent();
    EXPECT_EQ(sent.size(), 10u) << "ten status requests and nothing else";
    EXPECT_EQ(rig.driver.GetPort()->InactivityNotices.load(), 1);
}

TEST(AltusSession, PvtModeWordsMaskAndSystems)
{
    AltusRig rig;
    AlReceiver receiver{rig};
    // The script does not follow the set commands: every query gives these two words again. Each
    // call below therefore starts from StandAlone+RTKFixed, whatever the call before it sent.
    receiver.bodies["getPVTMode"] = {"PVTMode, Rover, StandAlone+RTKFixed, auto"};
    rig.Answer(std::ref(receiver));
    AltusProbe& d = rig.driver;
    // The first argument holds words to add, the second words to remove. StandAlone is already
    // there and is not doubled, so only DGPS joins. The mode is read before the change and again
    // after it.
    EXPECT_EQ(d.UpdatePvtMode(L"StandAlone+DGPS", CString()), 1);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"getPVTMode", "setPVTMode, Rover, standalone+rtkfixed+dgps",
                                                    "getPVTMode"}));
    EXPECT_EQ(d.UpdatePvtMode(CString(), L"StandAlone"), 1);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"getPVTMode", "getPVTMode"})) << "a first word stays";
    // Taking RTKFixed out of StandAlone+RTKFixed leaves standalone. The DGPS added earlier is
    // absent because the scripted reply never had it.
    EXPECT_EQ(d.UpdatePvtMode(CString(), L"RTKFixed"), 1);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"getPVTMode", "setPVTMode, Rover, standalone", "getPVTMode"}));

    // The tracking mask follows the PVT mask but stops at 5 degrees: 15 gives 5, while 3 gives 3.
    EXPECT_EQ(d.ApplyElevationMask(15), 1);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"setElevationMask, PVT,15", "setElevationMask, Tracking,5"}));
    EXPECT_EQ(d.GetElevationMaskApplied(), 15);
    EXPECT_EQ(d.ApplyElevationMask(3), 1);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"setElevationMask, PVT,3", "setElevationMask, Tracking,3"}));
    // The mask of 12 also asks for tracking at 5, which is now refused. The PVT half has been
    // accepted by then, yet the applied value stays at 3, because it changes only when both
    // commands succeed.
    receiver.refused = {"setElevationMask, Tracking,5"};
    EXPECT_EQ(d.ApplyElevationMask(12), 0);
    EXPECT_EQ(d.GetElevationMaskApplied(), 3);
    // Drops the commands logged so far, so that the exact comparison below sees only its own.
    rig.Sent();

    // 0x58 is 0x40 + 0x10 + 0x08 and lacks the 4 that stands for GPS, yet GPS heads the command:
    // it is tracked whether asked for or not. 0x24 is 0x20 + 4 and gives COMPASS beside GPS.
    EXPECT_EQ(d.SetConstellations(0x58), 1);
    EXPECT_EQ(d.SetConstellations(0x24), 1);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"setSatelliteTracking, GPS+GLONASS+GALILEO+SBAS",
                                                    "setSatelliteTracking, GPS+COMPASS"}));
    // Single satellites are folded into systems by their letter: G01 and G02 both set 4 and E11
    // sets 0x10, so the result is 0x14.
    receiver.bodies["getSatelliteTracking"] = {"SatelliteTracking, G01+G02+E11"};
    int systems = 0;
    EXPECT_EQ(d.GetConstellations(systems), 1);
    EXPECT_EQ(systems, 4 | 0x10);
}

TEST(AltusSession, AntennaCheck)
{
    AltusRig rig;
    AlReceiver receiver{rig};
    // What the receiver lists for its main antenna, one element per line. The offsets are in
    // metres: an up of 0.0911 on L1 is expected in the catalogue as 91.1 mm.
    const std::vector<std::string> listing = {
        "<AntennaInfo version=\"0.1\">", "  <Antenna ID=\"APSAPS-3        NONE\">",
        "    <offset north=\"0.0000\" east=\"0.0000\" up=\"0.0911\" band=\"L1\"/>",
        "    <offset north=\"0.0000\" east=\"0.0000\" up=\"0.0822\" band=\"L2\"/>", "</AntennaInfo>"};
    receiver.bodies["lstAntennaInfo, Main"] = listing;
    rig.Answer(std::ref(receiver));
    rig.profile->Antenna.Model = 101;
    CString message;
    EXPECT_EQ(rig.driver.SetAntenna(message), 1);
    EXPECT_TRUE(message.IsEmpty());
    EXPECT_EQ(rig.driver.IsAntennaCheckPassed(), 1);
    const auto timeouts = rig.clock.Timeouts();
    const auto sent = rig.Sent();
    ASSERT_GE(sent.size(), 4u);
    // 46 is the length of the text compared, which ends after the third number. The name is
    // checked separately on the next line.
    EXPECT_EQ(sent[2].substr(0, 46), "setAntennaOffset, MAIN, 0.0000, 0.0000, 0.0000");
    EXPECT_NE(sent[2].find(", \"APSAPS-3        NONE\", APS-3"), std::string::npos) << sent[2];
    EXPECT_EQ(sent[3], "lstAntennaInfo, Main");
    ASSERT_GE(timeouts.size(), 4u);
    // Timeouts are logged in step with commands, so index 3 belongs to the listing request in
    // sent[3].
    EXPECT_EQ(timeouts[3], DWORD(60000)) << "the listing may take a minute";
    // A passed check also writes the received offsets into the configuration's catalogue entry, so
    // the catalogue is changed by SetAntenna and not only read.
    Antenna* entry = rig.config.GetAntennaList().FindById(101);
    ASSERT_NE(entry, nullptr);
    EXPECT_NEAR(entry->L1Offset, 91.1, 1e-9) << "the receiver's metres become the catalogue's millimetres";
    EXPECT_NEAR(entry->L2Offset, 82.2, 1e-9);

    // The receiver knows the antenna by another name: the surveyor is told.
    std::vector<std::string> other = listing;
    other[1] = "  <Antenna ID=\"NULL                \">";
    receiver.bodies["lstAntennaInfo, Main"] = other;
    EXPECT_EQ(rig.driver.SetAntenna(message), 0);
    EXPECT_EQ(message, CString(G2Altus::kAntennaMissing));

    // A catalogue antenna the receiver does not know (its flag is not 1):
    // only the height, under the empty name, and that is success.
    AltusRig plain;
    AlReceiver accepting{plain};
    plain.Answer(std::ref(accepting));
    plain.profile->Antenna.Model = 100;
    const Antenna* user = plain.config.GetAntennaList().FindById(100);
    ASSERT_NE(user, nullptr);
    // Makes sure that entry 100 still takes the path under test. If the catalogue marked it as
    // known to the receiver, the expectations below would be about another case.
    ASSERT_NE(user->FromReceiver, 1);
    // Clears the text left by the failed check above; otherwise the test for an empty message
    // would say nothing about this call.
    message.Empty();
    EXPECT_EQ(plain.driver.SetAntenna(message), 1);
    EXPECT_TRUE(message.IsEmpty());
    // Success here does not mean a passed check: no listing was requested, so the flag stays 0.
    EXPECT_EQ(plain.driver.IsAntennaCheckPassed(), 0);
    std::vector<std::string> antenna;
    for (const std::string& line : plain.Sent())
        if (line.rfind("setAntennaOffset", 0) == 0 || line.rfind("lstAntennaInfo", 0) == 0)
            antenna.push_back(line);
    ASSERT_EQ(antenna.size(), 1u) << "the height alone, no listing";
    EXPECT_EQ(antenna[0].substr(0, 46), "setAntennaOffset, MAIN, 0.0000, 0.0000, 0.0000");
    EXPECT_NE(antenna[0].find(", \"NULL                \", APS-3"), std::string::npos) << antenna[0];
}

TEST(AltusSession, ReceiverInformationAlwaysUnjoinsThePorts)
{
    AltusRig rig;
    AlReceiver receiver{rig};
    // The block is binary and holds zero bytes. It survives as a body entry because Feed passes
    // the string's own size and does not stop at a zero. The text at offset 176 is the one that
    // shows up in m_GroupB[0].
    receiver.bodies["exeSBFOnce, COM3, ReceiverSetup"] = {
        SbfBuilder(5902, 224).Text(156, "3021-0457").Text(176, "SIM-RX").Text(196, "4.14.4").Finish()};
    // These two replies are the state to put back: the restore commands must repeat their input
    // and output words exactly.
    receiver.bodies["getDataInOut, COM1"] = {"DataInOut, COM1, CMD, SBF"};
    receiver.bodies["getDataInOut, COM3"] = {"DataInOut, COM3, CMD+RTCMv3, SBF+NMEA+RTCMv3"};
    // 2400 of 3000 makes the 80% and 7800 mV the 7.8 V of the expected text; in the #BEFG reply
    // 12100 becomes 12.1 V in the same way.
    receiver.bodies["#BAFG"] = {"@BA,3000,2400,7800,0,1"};
    receiver.bodies["#BBFG"] = {"@BB,3000,1500,7400,0,2"};
    receiver.bodies["#BEFG"] = {"@BD,12100,1"};
    rig.Answer(std::ref(receiver));
    EXPECT_EQ(rig.driver.QueryReceiverInfo(), 1);
    // The whole exchange in order. The join crosses the ports: COM1 takes DC1 and gives DC2, COM3
    // the reverse. The board is queried only while they are joined, the S characters follow, and
    // the ports are restored in the opposite order, COM3 before COM1.
    const std::vector<std::string> expected = {
        "setSBFOutput, Stream5, none, none, off", "setSBFOutput, Stream6, none, none, off",
        "exeSBFOnce, COM3, ReceiverSetup", "getDataInOut, COM1", "getDataInOut, COM3",
        "setDataInOut, COM1, DC1, DC2", "setDataInOut, COM3, DC2, DC1", "#BAFG", "#BBFG", "#BEFG",
        "SSSSSSSSSS", "setDataInOut, COM3, CMD+RTCMv3, SBF+NMEA+RTCMv3", "setDataInOut, COM1, CMD, SBF"};
    auto sent = rig.Sent();
    // Only the opening of the log is fixed; further commands may follow the restore.
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + long(expected.size())), expected);
    EXPECT_EQ(rig.driver.GetHardware().m_GroupA[0], CString(L"7.8 V (80%) In Use"));
    EXPECT_EQ(rig.driver.GetHardware().m_GroupA[2], CString(L"12.1 V In Use"));
    EXPECT_EQ(rig.driver.GetHardware().m_GroupB[0], CString(L"SIM-RX"));
    EXPECT_EQ(rig.driver.GetPort()->GetFrameMode(), 32);

    // The join refused half-way, and the power board silent: the S
    // characters and the restore still go out, and the texts are cleared.
    const struct {
        const char* what;
        std::vector<std::string> refused;
    } failures[] = {{"second join refused", {"setDataInOut, COM3, DC2, DC1"}}, {"board silent", {"#BBFG"}}};
    for (const auto& f : failures) {
        // Replaces the list, so each pass has a single refusal. In the first pass COM1 has already
        // been switched when COM3 is refused, which is why COM1 must still be restored.
        receiver.refused = f.refused;
        EXPECT_EQ(rig.driver.QueryReceiverInfo(), 0) << f.what;
        sent = rig.Sent();
        EXPECT_TRUE(AlHas(sent, "SSSSSSSSSS")) << f.what;
        EXPECT_TRUE(AlHas(sent, "setDataInOut, COM1, CMD, SBF")) << f.what;
        // The successful query above had filled this text, so finding it empty shows that a failed
        // query clears old values and does not leave them on display.
        EXPECT_TRUE(rig.driver.GetHardware().m_GroupA[0].IsEmpty()) << f.what;
        EXPECT_EQ(rig.driver.GetPort()->GetFrameMode(), 32) << f.what;
    }
}

TEST(AltusSession, FilesRecordingAndUnsafeTexts)
{
    AltusRig rig;
    AlReceiver receiver{rig};
    rig.Answer(std::ref(receiver));
    AltusProbe& d = rig.driver;
    // A lone asterisk becomes the word "all"; another name is sent as it stands. The second
    // argument is the length of the name, 8 for ROAD.26_.
    EXPECT_EQ(d.DeleteFile("*", 1), 1);
    EXPECT_EQ(d.DeleteFile("ROAD.26_", 8), 1);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"exeRemoveFile, DSK1, all", "exeRemoveFile, DSK1, ROAD.26_"}));

    char name[] = "ROAD";
    // The second argument selects the interval by a single bit: 0x40 gives sec5 and 0x400 gives
    // sec60, while the next bit, 0x800, has no entry and the start is refused before the first
    // command.
    EXPECT_EQ(d.StartRawLogging(name, 0x40, 0), 1);
    auto sent = rig.Sent();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[1], "setFileNaming, DSK1, FileName, ROAD");
    EXPECT_EQ(sent[2], "setMarkerParameters, \"ROAD\"");
    EXPECT_EQ(sent[3], "setSBFOutput, Stream7, DSK1, Rinex+Support+PVTCartesian+PosCart+SatVisibility, sec5");
    EXPECT_EQ(sent[4], "setObserverComment, \"ANTENNA;APS_APS-3       NONE;0.114;0.094\"");
    EXPECT_EQ(d.StartRawLogging(name, 0x400, 0), 1);
    EXPECT_EQ(rig.Sent()[3], "setSBFOutput, Stream7, DSK1, Rinex+Support+PVTCartesian+PosCart+SatVisibility, sec60");
    EXPECT_EQ(d.StartRawLogging(name, 0x800, 0), 0);
    EXPECT_TRUE(rig.Sent().empty()) << "an interval outside the table sends nothing";

    // Stopping switches off Stream1 as well as Stream7. With no naming stored nothing follows;
    // once SetNaming has given a type and a name, the stop ends by sending them back with the name
    // in quotes.
    EXPECT_EQ(d.StopRawLogging(), 1);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"setSBFOutput, Stream1, none, none, off",
                                                    "setSBFOutput, Stream7, none, none, off"}));
    d.SetNaming("Incremental", "veltr");
    EXPECT_EQ(d.StopRawLogging(), 1);
    EXPECT_EQ(rig.Sent().back(), "setFileNaming, DSK1, Incremental, \"veltr\"");

    // Texts that would end a command, its quotes or a comment's field.
    for (const char* bad : {"A,B", "A\"B", "A;B", "A+B", "A|B", "A\rB", "A\nB", "A\tB"}) {
        // A fresh writable copy for each text, since StartRawLogging takes a non-const pointer.
        std::string copy = bad;
        EXPECT_EQ(d.StartRawLogging(copy.data(), 0x10, 0), 0) << bad;
        EXPECT_EQ(d.DeleteFile(bad, int(copy.size())), 0) << bad;
        // The bad text is tried as the point name and then as the note, so both fields must be
        // checked. One empty log at the end of the pass covers all four calls.
        d.MarkOccupation(1, bad, "kerb");
        d.MarkOccupation(1, "P1", bad);
        EXPECT_TRUE(rig.Sent().empty()) << bad;
    }
    EXPECT_FALSE(rig.scope.services.errors.empty()) << "the refusal is shown";
}

// The occupation's geocentric comment against PROJ.
TEST(AltusSession, OccupationComments)
{
    AltusRig rig;
    AlReceiver receiver{rig};
    rig.Answer(std::ref(receiver));
    AltusProbe& d = rig.driver;
    // The position block holds latitude and longitude in radians, hence the factor of pi/180, and
    // the height in metres. It is fed beforehand because the occupation's second comment is
    // computed from the last position received.
    d.Feed(SbfBuilder(4007, 96)
               .Put<std::uint8_t>(14, 4)
               .Put(16, 47.376887 * 0.017453292519943295)
               .Put(24, 8.541694 * 0.017453292519943295)
               .Put(32, 455.653)
               .Finish());
    // Kind 0 begins a point and sends two comments, the second with the coordinates. Kind 1 ends
    // it with one comment, and kind 2 sends nothing yet still returns 1. Empty texts leave their
    // fields empty, so the semicolons keep their places.
    EXPECT_EQ(d.MarkOccupation(0, "", ""), 1);
    auto sent = rig.Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "setObserverComment, \"BEGIN_POINT;;;0.000\"");
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(sent[1].c_str(), "setObserverComment, \"XYZ;%lf;%lf;%lf\"", &x, &y, &z), 3) << sent[1];
    // EPSG:4979 takes latitude first, then longitude and ellipsoidal height; EPSG:4978 is the
    // geocentric system. Five decimals keep the printed rounding well below the tolerance of 0.1
    // mm. The test needs cs2cs on the path.
    FILE* pipe = popen("echo 47.376887 8.541694 455.653 | cs2cs -f %.5f EPSG:4979 EPSG:4978", "r");
    ASSERT_NE(pipe, nullptr);
    double px = 0, py = 0, pz = 0;
    const int read = std::fscanf(pipe, "%lf %lf %lf", &px, &py, &pz);
    // Closed before the count is asserted, so a failed read does not leave the pipe open. If cs2cs
    // cannot be run, popen may still succeed, and it is the count of 3 that fails.
    pclose(pipe);
    ASSERT_EQ(read, 3);
    EXPECT_NEAR(x, px, 1e-4);
    EXPECT_NEAR(y, py, 1e-4);
    EXPECT_NEAR(z, pz, 1e-4);
    EXPECT_EQ(d.MarkOccupation(1, "P7", "kerb"), 1);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"setObserverComment, \"END_POINT;P7;kerb;0.000\""}));
    EXPECT_EQ(d.MarkOccupation(2, "P7", "kerb"), 1);
    EXPECT_TRUE(rig.Sent().empty());
}

TEST(AltusSession, RtkResetAndPppSeed)
{
    // On this model the reset is the filter command alone, without touching satellite tracking.
    AltusRig basic(0x00010008);
    AlReceiver basicReceiver{basic};
    basic.Answer(std::ref(basicReceiver));
    EXPECT_EQ(basic.driver.ResetRtk(), 1);
    EXPECT_EQ(basic.Sent(), (std::vector<std::string>{"exeResetVizFilter, all"}));

    AltusRig rig;
    AlReceiver receiver{rig};
    // The satellites are listed one by one, and the reset must put back this very list after
    // "none". Restoring whole systems would turn on satellites that had been excluded.
    receiver.bodies["getSatelliteTracking"] = {"SatelliteTracking, G01+G02+R01"};
    rig.Answer(std::ref(receiver));
    EXPECT_EQ(rig.driver.ResetRtk(), 1);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"exeResetVizFilter, all", "getSatelliteTracking",
                                                    "setSatelliteTracking, none",
                                                    "setSatelliteTracking, G01+G02+R01"}));
    // Degrees are sent with nine decimals and the height with four, so 455.12346 is rounded to
    // 455.1235. With a second argument of 0 the seed is ignored and zeros are sent in its place.
    G2DataPosGeod seed;
    seed.m_Latitude = 47.123456789;
    seed.m_Longitude = -8.5;
    seed.m_Height = 455.12346;
    EXPECT_EQ(rig.driver.SetPppSeed(seed, 1), 1);
    EXPECT_EQ(rig.driver.SetPppSeed(seed, 0), 1);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"exePPPSetSeedGeod, 47.123456789, -8.500000000, 455.1235",
                                                    "exePPPSetSeedGeod, 0.000000000,0.000000000, 0.0000"}));
}

TEST(AltusSession, LBandServiceReadAndWritten)
{
    AltusRig rig;
    AlReceiver receiver{rig};
    receiver.bodies["lstLBandBeams"] = {"LBandBeams, LBAS1|AORE, 1545865000, baud1200, \"AORE\", 98W, 0"};
    receiver.bodies["getLBandBeams"] = {"LBandBeams, User1, 1545500000, baud1200, User1, , Enabled",
                                        "LBandBeams, User2, 1545600000, baud1200, User2, , Enabled"};
    // User2 is the second selected beam. The listed beam comes first and the user beams follow, so
    // User2 has index 2 counting from zero, the value expected in m_Value5.
    receiver.bodies["getLBandSelectMode"] = {"LBandSelectMode, manual, LBAS1, User2"};
    receiver.bodies["getPPPAutoSeed"] = {"PPPAutoSeed, RTKFixed"};
    receiver.bodies["getPVTMode"] = {"PVTMode, Rover, StandAlone+DGPS, auto"};
    receiver.refused = {"getLBAS1AccessCtrl"};
    rig.Answer(std::ref(receiver));
    AltusProbe& d = rig.driver;
    EXPECT_EQ(d.GetLBandService(), 1) << "the access query may be refused";
    rig.Sent();
    // A reference into the driver: the edits below are what SetLBandService sends.
    G2DataLBandConfig& c = d.GetLBandConfig();
    ASSERT_EQ(c.GetBeamCount(), 3);
    EXPECT_EQ(c.m_Value5, 2.0);
    c.m_Value2[2] = 1;   // PPP on
    // Longer than the command allows: the last expected command carries only its first 19
    // characters, "Granted-and-a-very-".
    c.m_Texts[1] = L"Granted-and-a-very-long-status";
    EXPECT_EQ(d.SetLBandService(), 1);
    // Only the two user beams are written back, not the listed one. The PPP switch adds ppp to the
    // words just read, with the mode queried before and after. The access command comes last.
    const std::vector<std::string> expected = {
        "SetLBandBeams, User1, 1545500000, baud1200, User1, , Enabled",
        "SetLBandBeams, User2, 1545600000, baud1200, User2, , Enabled",
        "setLBandSelectMode, manual, LBAS1, User2", "setPPPDatumOffset, manual, 0.000, 0.000, 0.000",
        "setPPPAutoSeed, RTKFixed", "setLBAS1RefStations, RTCMV, \"all\"", "getPVTMode",
        "setPVTMode, Rover, standalone+dgps+ppp", "getPVTMode", "exeLBAS1AccessCtrl, Granted-and-a-very-"};
    EXPECT_EQ(rig.Sent(), expected);
    c.m_Value5 = 7;
    EXPECT_EQ(d.SetLBandService(), 0) << "no beam at the selected index";
}

TEST(AltusSession, RoverAndBaseCommands)
{
    AltusRig rig;
    AlReceiver receiver{rig};
    // COM2 gives out corrections and COM3 does not. A rover must not send them, so only COM2 gets
    // a new output, SBF+NMEA; its input field is left empty.
    receiver.bodies["getDataInOut, COM2"] = {"DataInOut, COM2, CMD, RTCMv3"};
    receiver.bodies["getDataInOut, COM3"] = {"DataInOut, COM3, CMD, SBF+NMEA"};
    rig.Answer(std::ref(receiver));
    AltusProbe& d = rig.driver;
    EXPECT_EQ(d.SetRoverMode(-1), 1);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"setPVTMode, Rover", "getDataInOut, COM2", "getDataInOut, COM3",
                                                    "setDataInOut, COM2, , SBF+NMEA"}));
    EXPECT_EQ(d.SetRoverMode(1), 1);
    EXPECT_EQ(rig.Sent().size(), 4u) << "no correction port yet: no usage or input command";
    d.SetCorrectionPort("COM2");
    EXPECT_EQ(d.SetRoverMode(0x800), 1);
    // Read before Sent() clears the clock. The last command is the one that sets the port's input.
    EXPECT_EQ(rig.clock.Timeouts().back(), DWORD(200000)) << "the port's input word may take 200 s";
    auto sent = rig.Sent();
    const std::vector<std::string> tail = {"setRTCMv2Usage, all", "setRTCMv3Usage, all", "setCMRv2Usage, all",
                                           "setDataInOut, COM2, auto, SBF+NMEA"};
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(sent.end() - 4, sent.end()), tail);
    receiver.refused = {"setRTCMv3Usage, all"};
    EXPECT_EQ(d.SetRoverMode(2), 0) << "a refused usage command fails the rover set-up";
    receiver.refused.clear();
    rig.Sent();

    // Base: RTCM 2 with an unknown message set sends position and mode only.
    rig.profile->Correction.Message = 1;
    rig.profile->Correction.MsgRTCM = 3;
    EXPECT_EQ(d.SetBaseMode(47.0, 8.0, 400.0, 42, 1), 1);
    sent = rig.Sent();
    EXPECT_EQ(sent, (std::vector<std::string>{"setStaticPosGeodetic, Geodetic1, 47.00000000, 8.00000000, 400.000, WGS84",
                                              "setPVTMode, Static, , Geodetic1"}));
    rig.profile->Correction.Message = 2;
    // 4 and 0x20 are GPS and COMPASS. RTCM1124, the BeiDou MSM4 message, is in the expected
    // output; 0x10 is left out here, and Galileo's 1094 is absent.
    d.SetCapabilities(4 | 0x20);
    // The second argument replaces the input word "auto" seen in the rover set-up, and the base
    // must keep it when it sets the port's output.
    d.SetCorrectionPort("COM2", "ASCIIIN");
    EXPECT_EQ(d.SetBaseMode(47.0, 8.0, 400.0, 42, 2), 1);
    sent = rig.Sent();
    EXPECT_TRUE(AlHas(sent, "setRTCMv3Interval, msm4, 1"));
    EXPECT_TRUE(AlHas(sent, "setRTCMv3Formatting, 42"));
    EXPECT_TRUE(AlHas(sent, "setDataInOut, COM2, ASCIIIN, RTCMv3"));
    EXPECT_EQ(sent.back(), "setRTCMv3Output, COM2, RTCM1004+RTCM1006+RTCM1008+RTCM1012+RTCM1013+RTCM1033+RTCM1124");
    rig.profile->Correction.Message = 1;
    rig.profile->Correction.MsgRTCM = 2;
    EXPECT_EQ(d.SetBaseMode(47.0, 8.0, 400.0, 42, 1), 1);
    EXPECT_EQ(rig.Sent().back(), "setRTCMv2Output, COM2, RTCM3+RTCM18|19+RTCM22+RTCM23|24");
    // A refused static position, mode or output is no working base; a
    // refused interval is.
    for (const char* refused : {"setPVTMode, Static, , Geodetic1", "setRTCMv2Output, COM2, RTCM3+RTCM18|19+RTCM22+RTCM23|24",
                                "setRTCMv2Interval, RTCM1, 1"}) {
        receiver.refused = {refused};
        // The comparison is with a truth value: 1 is expected only for the text holding
        // "Interval", and 0 for the refused mode and output.
        EXPECT_EQ(d.SetBaseMode(47.0, 8.0, 400.0, 42, 1), std::string(refused).find("Interval") != std::string::npos)
            << refused;
    }
    receiver.refused.clear();
    rig.Sent();

    // The receiver's own base position, only when it sends corrections.
    receiver.bodies["getDataInOut, COM2"] = {"DataInOut, COM2, CMD, none"};
    receiver.bodies["getStaticPosGeodetic, Geodetic1"] = {"StaticPosGeodetic, Geodetic1, 47.5, 8.25, 410.5, WGS84"};
    // Marker values: a query that finds no corrections going out must leave the caller's variables
    // as they were.
    double lat = 1, lon = 2, h = 3;
    EXPECT_EQ(d.GetBasePosition(lat, lon, h), 0);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"getDataInOut, COM2", "getDataInOut, COM3"}));
    EXPECT_EQ(lat, 1.0);
    // One port with a correction format among its outputs is enough, here CMRv2 beside SBF on
    // COM3. Only then is the static position asked for.
    receiver.bodies["getDataInOut, COM3"] = {"DataInOut, COM3, CMD, SBF+CMRv2"};
    EXPECT_EQ(d.GetBasePosition(lat, lon, h), 1);
    EXPECT_EQ(lat, 47.5);
    EXPECT_EQ(h, 410.5);
}

TEST(AltusSession, LinkInformationRows)
{
    // The kind goes into the profile's mode through the rig. For kind 4, 119 is 103 + 16, so the
    // second row adds one bit to the first. For kind 16 the mask needs both link 8 and mobile
    // 0x80: the last two rows each change one of them and get 0.
    const struct {
        int kind, link, mobile, mask;
    } rows[] = {{4, 2, 1, 103}, {4, 8, 0x80, 119}, {16, 8, 0x80, 0x40010}, {16, 8, 2, 0}, {16, 2, 0x80, 0}};
    for (const auto& r : rows) {
        AltusRig rig(0x00010001, r.kind);
        rig.profile->Correction.Mode = r.link;
        rig.profile->Mobile.Mode = r.mobile;
        EXPECT_EQ(rig.driver.GetLinkInfoMask(), r.mask) << r.kind << " " << r.link << " " << r.mobile;
    }
}

}   // namespace
